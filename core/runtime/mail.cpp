#include "core/runtime/mail.h"

#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "platform/mail_composer.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

QString Last_Save_Pdf_Folder() {
    QString folder = ini::general::lastSavePdfLocation();
    // A folder that is not there is no place to propose a file in (the dialogs refuse it as not
    // writable): the user's documents, as when none is set.
    folder = folder == QLatin1String("*") ? QString() : Local_Path(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = User_Documents_Folder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString Get_Last_Saved_Pdf() {
    const QString folder = Last_Save_Pdf_Folder();
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Readable, QDir::Name);
    QFileInfo newest;
    for (const QFileInfo& f : files)
        if (!newest.exists() || f.lastModified() > newest.lastModified())
            newest = f;
    return newest.exists() ? folder + newest.fileName() : QString();
}

void Send_Mail_With_Attachment(const QString& subject, const QString& filePath) {
    if (!QFileInfo(filePath).isFile())
        throw std::runtime_error(("Attachment file not found: " + filePath).toStdString());
    const MailComposeResult r =
        Compose_Mail(subject, QStringLiteral("מצורף מסמך."), QFileInfo(filePath).absoluteFilePath());
    if (!r.started)
        throw std::runtime_error(r.error.toStdString());
}
