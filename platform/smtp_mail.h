#pragma once
// Sends one HTML mail over SMTP (libcurl) on a worker thread and reports the end of the sending on the
// thread that owns the sender, with an error text that is empty on success.
//
// Invariants:
//  - With a login the password goes only over TLS (STARTTLS, or TLS from the start on port 465), unless
//    the mail allows a login in clear; a server without TLS then refuses the mail with the client's text.
//  - Addresses and the subject are checked or encoded before they reach the wire: no text of a mail can
//    add a header or an SMTP command. A mail with an address that is not a plain address is refused
//    before any connection.
//  - The password is never part of an error text or a log line.
//  - Several mails may be in flight; each ends with its own tag. The sender's destruction aborts the
//    sendings still running and waits for their threads.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <list>
#include <memory>

struct SmtpMail {
    QString fromAddr;
    // Addresses separated by "," or ";"; each may be written as name <address>.
    QString recipients;
    QString subject;
    QString htmlBody;
    QString serverAddr;
    int serverPort = 587;
    // No login when either is empty.
    QString userName;
    QString password;
    // Send the password over a connection without TLS when the server offers none.
    bool allowPlainLogin = false;
    // A file of trusted certificates besides the system's; empty: the system's only.
    QString caFile;
};

// The addresses of a recipients text, in order; false with the refused part in bad when one is not a
// plain address.
bool Parse_Mail_Addresses(const QString& text, QStringList& addresses, QString& bad);

// The message as it goes after DATA: headers with the subject encoded, and the body in base64.
QByteArray Build_Mail_Message(const SmtpMail& mail, const QStringList& to);

// Sends the mail at once on the calling thread; the error text, empty on success.
QString Send_Mail_Now(const SmtpMail& mail, const std::atomic<bool>* abort = nullptr);

class SmtpSender : public QObject {
    Q_OBJECT
public:
    explicit SmtpSender(QObject* parent = nullptr);
    ~SmtpSender() override;

    // Starts the sending and returns at once; closed(tag, error) follows on this object's thread.
    void send(const SmtpMail& mail, qint64 tag);
    // Sendings started and not yet reported.
    int inFlight() const { return int(m_threads.size()); }

signals:
    void closed(qint64 tag, const QString& error);

private:
    std::atomic<bool> m_abort{false};
    std::list<std::unique_ptr<QThread>> m_threads;
};
