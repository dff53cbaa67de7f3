#pragma once
// Hands a new mail to the desktop's mail composer (xdg-email), so the user sees it, completes it and
// sends it; nothing is sent without the user.

#include <QString>

struct MailComposeResult {
    bool started = false;
    QString error; // why the composer could not be started, for the user
};

// Starts the composer with the subject, the body and one attachment. The program is looked up on
// PATH and started directly with its arguments (no shell), so no text can change the command.
MailComposeResult Compose_Mail(const QString& subject, const QString& body, const QString& attachment);
