#pragma once
// A real mail server for the tests: testsupport/smtp_sink.py (aiosmtpd) started on loopback on a port
// the system chooses, stopped with the object. Each accepted message is read back as its sender,
// recipients, decoded subject and body, and whether the client logged in over TLS.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

class SmtpSink {
public:
    struct Options {
        QString login;    // "user:password": a login is required
        bool tls = false; // STARTTLS is required; caFile() names the certificate to trust
        QString refuse;   // every recipient is refused with 550 and this text
    };
    // Starts the server with its files below folder; port() is 0 when it could not start.
    SmtpSink(const QString& folder, const Options& options);
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    int port() const { return m_port; }
    QString caFile() const;
    // The messages accepted so far, in order of arrival.
    QList<QJsonObject> messages() const;
    // The login attempts the server saw, each as its mechanism and whether it came over TLS.
    QStringList loginAttempts() const;
    QString error() const { return m_error; }

private:
    QString m_folder;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
