// The tag reader on a pseudo-terminal pair made by socat: the test writes the reader's lines on the far
// end and reads what the reader is sent. The timers are stepped by hand.

#include "core/runtime/ini.h"
#include "links/tests/udp_peer.h"
#include "links/tiris_reader.h"
#include "testsupport/test_env.h"

#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTimer>

namespace tiris_reader_test {

// Fixture that joins two pseudo-terminals: the test plays the tag reader on "reader" through far,
// and the form under test opens "unit" as its serial port. SetUp shows the form and then stops its
// timers, so that a tick happens only when a test calls the timer's method.
class TirisReaderTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        socat.start("socat",
                    {"pty,raw,echo=0,link=" + path("reader"), "pty,raw,echo=0,link=" + path("unit")});
        ASSERT_TRUE(socat.waitForStarted());
        // A started socat has not necessarily made its two links yet, and opening a port before
        // they exist would fail.
        ASSERT_TRUE(
            pumpUntil([&] { return QFileInfo::exists(path("reader")) && QFileInfo::exists(path("unit")); }));
        // The link is resolved to the terminal device behind it, here and for the form's Device
        // setting.
        far.setPortName(QFileInfo(path("reader")).canonicalFilePath());
        ASSERT_TRUE(far.open(QIODevice::ReadWrite)) << far.errorString().toStdString();
        Put_INI("TIRIS3", "Port", "1");
        Put_INI("TIRIS3", "Wt_f_cler", "5");
        Put_INI("TIRIS3", "Device", QFileInfo(path("unit")).canonicalFilePath());
        // The unit number picks the settings section, here TIRIS3, so it must be set before
        // FormShow.
        reader.Unit_id = 3;
        reader.FormShow();
        ASSERT_TRUE(reader.Com1->isOpen());
        EXPECT_TRUE(reader.ChkForNum->isActive());
        EXPECT_TRUE(reader.Checker->isActive());
        // The setting is in seconds and the timer in milliseconds: 5 becomes 5000.
        EXPECT_EQ(reader.Timer1->interval(), 5000);
        EXPECT_EQ(reader.Caption, "Unit 3");
        reader.ChkForNum->stop();
        reader.Checker->stop();
        reader.Timer1->stop();
        // Also takes this first prompt off the line; sent keeps it, so later counts start from 1.
        EXPECT_EQ(prompts(), 1); // "L" when shown
    }
    void TearDown() override {
        reader.Com1->close();
        far.close();
        socat.terminate();
        socat.waitForFinished();
        TestEnv::TearDown();
    }

    // The "L" prompts that reached the reader so far.
    int prompts() {
        pumpUntil([&] { return far.waitForReadyRead(20); }, 200);
        sent += far.readAll();
        return int(sent.count('L'));
    }

    QProcess socat;
    QSerialPort far;
    TFrm_Tiris_chk reader;
    QByteArray sent;
};

TEST_F(TirisReaderTest, ReadingsFromTheLine) {
    const QByteArray tag21 = "0123456789ABCDEFGHIJK"; // 21 characters
    // The part behind the R, CR included, must have 22 characters, and the badge is that part
    // without its first five: 22 - 5 = 17. Twenty characters and CR make 21, so there is no
    // reading. In the last case 25 characters are cut to 22, which loses the CR and keeps the X.
    const struct {
        const char* what;
        QByteArray line;
        bool reading;
        QString badge;
    } cases[] = {
        {"two characters, R, 21 characters and CR", "xyR" + tag21 + "\r", true, "56789ABCDEFGHIJK\r"},
        {"a tag part of 21 characters", "xyR" + tag21.left(20) + "\r", false, ""},
        {"no R: the whole line", tag21 + "\r", true, "56789ABCDEFGHIJK\r"},
        {"the tag part cut to 22", "R" + tag21 + "XYZ\r", true, "56789ABCDEFGHIJKX"},
    };
    for (const auto& c : cases) {
        reader.LON.clear();
        far.write(c.line);
        far.flush();
        // C holds the last character received, so a CR means that the whole line has been taken.
        ASSERT_TRUE(pumpUntil([&] { return reader.C == QChar(13); })) << c.what;
        // Cleared so that the wait of the next case cannot be satisfied by this line's CR.
        reader.C = QChar();
        reader.ChkForNumTimer();
        EXPECT_EQ(reader.Badge_state, c.reading) << c.what;
        if (c.reading) {
            EXPECT_EQ(reader.Badge_id, c.badge) << c.what;
            EXPECT_EQ(reader.Label1, c.badge) << c.what;
        } else {
            EXPECT_EQ(reader.Label1, "There isn't number") << c.what;
        }
    }
}

TEST_F(TirisReaderTest, OneTagTwiceInATickIsListedOnce) {
    const QByteArray line = "ABR0123456789ABCDEFGHIJK\r";
    // The "x" behind them shows both lines were taken.
    far.write(line + line + "x");
    far.flush();
    // S holds the line still being collected; it is just "x" only after both CRs have ended their
    // lines.
    ASSERT_TRUE(pumpUntil([&] { return reader.S == "x"; }));
    EXPECT_EQ(reader.LON, QStringList{"0123456789ABCDEFGHIJK\r"});
    reader.ChkForNumTimer();
    EXPECT_TRUE(reader.Badge_state);
    // The first tick used up the only entry, so a second one finds no reading; a tag listed twice
    // would still give one here.
    reader.ChkForNumTimer();
    EXPECT_FALSE(reader.Badge_state);
    EXPECT_EQ(reader.Label1, "There isn't number");
}

TEST_F(TirisReaderTest, SilentReaderIsPromptedFromItsThirdSecond) {
    // Running totals that include the prompt from SetUp: two silent seconds add nothing, then the
    // third, fourth and fifth add one each, giving 2, 3 and 4.
    const int expected[] = {1, 1, 2, 3, 4};
    for (int second = 0; second < 5; ++second) {
        reader.CheckerTimer();
        EXPECT_EQ(prompts(), expected[second]) << "second " << second + 1;
    }
    // A character from the reader starts the count again.
    far.write("x");
    far.flush();
    ASSERT_TRUE(pumpUntil([&] { return reader.No_Char_Counter == 0; }));
    // Two silent seconds after the reset stay below the third, so the total remains 4.
    reader.CheckerTimer();
    reader.CheckerTimer();
    EXPECT_EQ(prompts(), 4);
}

TEST_F(TirisReaderTest, SettingsThatAreNotWholeNumbers) {
    // Only the port is not a whole number; the waiting time is valid, so the exception comes from
    // the port setting, and it comes before the serial port is opened.
    Put_INI("TIRIS4", "Port", "COM2");
    Put_INI("TIRIS4", "Wt_f_cler", "5");
    TFrm_Tiris_chk other;
    other.Unit_id = 4;
    EXPECT_THROW(other.FormShow(), std::runtime_error);
    EXPECT_FALSE(other.Com1->isOpen());
}

} // namespace tiris_reader_test
