/*
 * Turns file names written the Windows way into paths that exist on this system. Local_Path chains
 * the two steps: Map_Windows_Path rewrites the text without looking for the file, then
 * Find_File_No_Case searches the disk for the real spelling. The root is worked out again on each
 * call, so a change of the environment variable takes effect at once.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
bool isDriveLetterPath(const QString& p) {
    return p.size() >= 2 && p.at(1) == QLatin1Char(':') && p.at(0).isLetter() && p.at(0).unicode() < 128;
}

// Qt knows the program's folder only once the application object exists; before that the link in
// /proc is resolved and its last component, the program's name, cut off.
QString programDir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}
} // namespace

QString Installation_Root() {
    const QString env = qEnvironmentVariable("SOVRANE_ROOT").trimmed();
    QString root =
        env.isEmpty() ? QDir::cleanPath(programDir() + QStringLiteral("/..")) : QDir::cleanPath(env);
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString Map_Windows_Path(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!isDriveLetterPath(p))
        return p;
    // Lower case, so that "D:" and "d:" lead to the same drive_d folder.
    const QChar drive = p.at(0).toLower();
    QString rest = p.mid(2);
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    const QString root = Installation_Root();
    static const QString quenta = QStringLiteral("quenta");
    // The name must end there or be followed by "/": "C:\Quenta2\a.ini" is another folder and
    // becomes <root>/drive_c/Quenta2/a.ini.
    if (drive == QLatin1Char('c') && (rest.compare(quenta, Qt::CaseInsensitive) == 0 ||
                                      rest.startsWith(quenta + QLatin1Char('/'), Qt::CaseInsensitive))) {
        // What is left is empty or starts with "/", so it can be appended to the root as it is.
        rest = rest.mid(quenta.size());
        return rest.isEmpty() ? root : root + rest;
    }
    const QString driveDir = root + QStringLiteral("/drive_") + drive;
    return rest.isEmpty() ? driveDir : driveDir + QLatin1Char('/') + rest;
}

QString Find_File_No_Case(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString found = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        const QString candidate = found.isEmpty() ? part : QDir(found).filePath(part);
        // An exact name wins over one that differs in case. "." and ".." are taken as they stand,
        // because the listing below leaves them out.
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(candidate)) {
            found = candidate;
            continue;
        }
        const QDir dir(found.isEmpty() ? QStringLiteral(".") : found);
        QString match;
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        }
        // One component without a match gives back the whole path as it came, including the parts
        // already matched in another case.
        if (match.isEmpty())
            return path;
        found = found.isEmpty() ? match : QDir(found).filePath(match);
    }
    return found;
}

QString Local_Path(const QString& path) {
    return Find_File_No_Case(Map_Windows_Path(path));
}

QString Serial_Port_Device(int port) {
    return QStringLiteral("/dev/ttyS") + QString::number(port - 1);
}

QString User_Documents_Folder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
