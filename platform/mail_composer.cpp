/*
 * Looks up xdg-email, passes it the mail as separate arguments and leaves it running on its own.
 * Each failure returns early with a text in error and started still false.
 */
#include "platform/mail_composer.h"

#include <QProcess>
#include <QStandardPaths>

MailComposeResult Compose_Mail(const QString& subject, const QString& body, const QString& attachment) {
    MailComposeResult res;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        res.error = QStringLiteral("No desktop mail composer found (xdg-email is not installed).");
        return res;
    }
    const QStringList args{QStringLiteral("--utf8"),
                           QStringLiteral("--subject"),
                           subject,
                           QStringLiteral("--body"),
                           body,
                           QStringLiteral("--attach"),
                           attachment};
    // The composer stays open after we return; detached, so closing the program does not close it.
    if (!QProcess::startDetached(program, args)) {
        res.error = QStringLiteral("The desktop mail composer could not be started: ") + program;
        return res;
    }
    // Only says that the process was launched: a detached program's exit code is not seen here,
    // nor whether the user sent the mail.
    res.started = true;
    return res;
}
