// The main of every test executable: a QApplication on the offscreen platform, the screen engine's
// steps of the form start-up as the programs install them, then GoogleTest.

#include "screens/forms/form_steps.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Install_Form_Start_Steps();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
