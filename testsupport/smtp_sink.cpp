#include "testsupport/smtp_sink.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <algorithm>

SmtpSink::SmtpSink(const QString& folder, const Options& options) : m_folder(folder) {
    QDir().mkpath(folder);
    // The system's interpreter: its aiosmtpd is the packaged one.
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const QByteArray source = qgetenv("SOVRANE_SOURCE_DIR");
    const QString script = (source.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(source)) +
                           QStringLiteral("/testsupport/smtp_sink.py");
    QStringList args{script, "--out", folder};
    if (!options.login.isEmpty())
        args << "--login" << options.login;
    if (options.tls)
        args << "--tls" << folder;
    if (!options.refuse.isEmpty())
        args << "--refuse" << options.refuse;
    m_process.start(python, args);
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return;
    }
    while (m_process.waitForReadyRead(20000) || m_process.canReadLine()) {
        if (!m_process.canReadLine())
            continue;
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (line.startsWith("PORT ")) {
            m_port = line.mid(5).toInt();
            return;
        }
    }
    m_error = QString::fromUtf8(m_process.readAllStandardError());
}

SmtpSink::~SmtpSink() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString SmtpSink::caFile() const {
    return QDir(m_folder).filePath("cert.pem");
}

QList<QJsonObject> SmtpSink::messages() const {
    QStringList names = QDir(m_folder).entryList({"*.json"}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.section('.', 0, 0).toInt() < b.section('.', 0, 0).toInt();
    });
    QList<QJsonObject> list;
    for (const QString& name : names) {
        QFile f(QDir(m_folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            list << QJsonDocument::fromJson(f.readAll()).object();
    }
    return list;
}

QStringList SmtpSink::loginAttempts() const {
    QFile f(QDir(m_folder).filePath("auth_attempts"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
