// The main of every test executable: a QApplication on the offscreen platform, the screen engine's
// steps of the form start-up and the fields' captions as the programs install them, the test reaction
// to a message under a transaction, then GoogleTest.

#include "core/runtime/message_sink.h"
#include "screens/data/field_captions.h"
#include "screens/forms/startup/form_steps.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Install_Form_Start_Steps();
    Install_Field_Captions();
    // A box under a transaction would hold the write lock; in a test it fails the test in any build.
    Set_Message_Under_Transaction_Fault([](const QString& text) {
        ADD_FAILURE() << "message or question while the thread holds a transaction: " << text.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
