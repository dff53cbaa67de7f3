/*
 * Reads the weight and moment of a weighbridge ticket, finds the import and backup folders, and
 * moves a registered file from one to the other. The move copies, compares sizes and only then
 * deletes the original, and a failure comes back in the result's error text.
 */
#include "production/stock/weighbridge_file.h"

#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/text_clean.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

double Weighbridge_Quantity(const QString& netWeight, int entryUnit) {
    // A text that is no number counts as 0. "12500" gives 12.5 in unit 2 and 12500 in any other.
    const double weight = Str_To_Float_Def(netWeight, 0);
    return entryUnit == 2 ? weight / 1000 : weight;
}

bool Weighbridge_Moment(const QString& text, DateTime& at) {
    // The character between date and time is not looked at, so a "T" there works as well as a
    // space.
    const QDate date = QDate::fromString(text.mid(0, 10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return false;
    at = DateTime::fromQDateTime(QDateTime(date, time));
    return true;
}

namespace {

QString folderSetting(const char* key, const char* defaultName) {
    QString folder;
    Get_GenInfo(QStringLiteral("StockImport"), QString::fromLatin1(key), QString(), folder);
    folder = folder.trimmed();
    // The default name is appended directly, so the program folder must end with its separator.
    return folder.isEmpty() ? appContext().programDir() + QString::fromLatin1(defaultName) : folder;
}

} // namespace

QString Stock_Import_Folder() {
    return folderSetting("ImportFolder", "StockImport");
}

QString Stock_Backup_Folder() {
    return folderSetting("BackupFolder", "StockBackup");
}

BackupResult Backup_Import_File(const QString& importFolder, const QString& backupFolder,
                                const QString& fileName) {
    BackupResult r;
    const QDir backup(backupFolder);
    if (!backup.exists()) {
        r.folderMissing = true;
        r.error = QStringLiteral("Stock Backup Folder is missing");
        return r;
    }
    const QString source = QDir(importFolder).filePath(fileName);
    const QFileInfo info(fileName);
    QString name = fileName;
    // If "a.b.txt" is taken, "a.b (1).txt" is tried, then "a.b (2).txt", until a name is free.
    for (int n = 1; backup.exists(name); ++n)
        name = info.completeBaseName() + QStringLiteral(" (%1)").arg(n) +
               (info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix());
    QFile file(source);
    if (!file.copy(backup.filePath(name))) {
        r.error = file.errorString();
        return r;
    }
    if (QFileInfo(backup.filePath(name)).size() != QFileInfo(source).size()) {
        // The short copy is removed, which also frees its name for the next try.
        QFile::remove(backup.filePath(name));
        r.error = QStringLiteral("the copy is incomplete");
        return r;
    }
    if (!QFile::remove(source)) {
        r.error = QStringLiteral("the file cannot be deleted from the import folder");
        // The file is now in both folders: moved stays false, but the name of the copy is
        // reported.
        r.backupName = name;
        return r;
    }
    r.moved = true;
    r.backupName = name;
    return r;
}
