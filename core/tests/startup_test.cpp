/*
 * Runs Apply_Visual_Style over a table of ini contents and checks three results for each: the
 * application's style, the messages collected in the sink and the ini's bytes afterwards.
 */
#include "core/forms/startup.h"
#include "core/runtime/ini.h"
#include "testsupport/test_env.h"

#include <QApplication>
#include <QFile>
#include <QStyle>

class StartupTest : public TestEnv {};

TEST_F(StartupTest, VisualStyleFromTheIni) {
    const QString platformDefault = QApplication::style()->name();
    struct Case {
        const char* name;
        QByteArray ini;
        QString style;       // the style applied afterwards
        QString message;     // empty: none
        QByteArray iniAfter; // empty: unchanged
    } cases[] = {
        {"not set: Windows is written", "[OTHER]\nA=1\n", platformDefault, "",
         "[OTHER]\nA=1\n[GENERAL]\nSTYLE_NAME=Windows\n"},
        {"a style Qt knows", "[general]\nstyle_name= fusion \n", "fusion", "", ""},
        {"Windows is the platform's look", "[GENERAL]\nSTYLE_NAME=Windows\n", platformDefault, "", ""},
        {"unknown style", "[GENERAL]\nSTYLE_NAME=Carbon\n", "", "Style 'Carbon' not found", ""},
    };
    for (const auto& c : cases) {
        // The style belongs to the whole process, so without this reset the fusion case would
        // carry over into the Windows case, which expects the platform's own look.
        QApplication::setStyle(platformDefault);
        sink->messages.clear();
        setIni(c.ini);
        Apply_Visual_Style();
        // An empty expected style stands for the platform default: the Carbon case must leave that
        // in place and report one message.
        EXPECT_EQ(QApplication::style()->name(), c.style.isEmpty() ? platformDefault : c.style.toLower())
            << c.name;
        EXPECT_EQ(sink->messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Bytes are compared, so a style that is already set, known or not, must leave the file
        // exactly as written, spaces included.
        EXPECT_EQ(f.readAll(), c.iniAfter.isEmpty() ? c.ini : c.iniAfter) << c.name;
    }
}
