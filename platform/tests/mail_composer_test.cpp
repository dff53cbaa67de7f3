// The mail hand-over starts the desktop composer with the subject, body and attachment as separate
// arguments; a recording xdg-email on PATH stands in for the desktop.

#include "platform/mail_composer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace mail_composer_test {

class MailComposer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin.isValid());
        oldPath = qgetenv("PATH");
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    // Puts a recording xdg-email first on PATH; it writes each argument on its own line.
    void installRecorder() {
        QFile f(bin.filePath("xdg-email"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
            "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.path().toUtf8() + ":/usr/bin:/bin");
    }

    QStringList recordedArgs() {
        QFile f(bin.filePath("args.txt"));
        for (int i = 0; i < 100 && !f.exists(); ++i)
            QThread::msleep(50);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir bin;
    QByteArray oldPath;
};

TEST_F(MailComposer, StartsTheComposerWithSubjectBodyAndAttachment) {
    installRecorder();
    const QString subject =
        QString::fromUtf8("Docket 17; $(rm -rf ~) \xD7\xAA\xD7\xA2\xD7\x95\xD7\x93\xD7\x94");
    const MailComposeResult r = Compose_Mail(subject, "body line", "/tmp/a b.pdf");
    ASSERT_TRUE(r.started) << r.error.toStdString();
    EXPECT_EQ(recordedArgs(), (QStringList{"--utf8", "--subject", subject, "--body", "body line", "--attach",
                                           "/tmp/a b.pdf"}));
}

TEST_F(MailComposer, MissingComposerIsAClearError) {
    qputenv("PATH", bin.path().toUtf8());
    const MailComposeResult r = Compose_Mail("s", "b", "/tmp/x.pdf");
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.error.contains("xdg-email"));
}

} // namespace mail_composer_test
