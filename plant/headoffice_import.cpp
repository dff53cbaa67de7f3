#include "plant/headoffice_import.h"

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/service_flags.h"
#include "core/runtime/settings.h"
#include "core/types/format_settings.h"
#include "orders/entry/app_orders.h"
#include "orders/requests/load_request_plant.h"
#include "plant/plant_context.h"
#include "plant/zolt_log.h"
#include "platform/paths.h"
#include "reports/exchange/ascii_run.h"
#include "reports/exchange/xml_file.h"
#include "reports/exchange/xml_import.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <stdexcept>

namespace {

constexpr int kImportErrCode = 1911;
constexpr int kFileErrCode = 1100;
constexpr int kFilesPerPass = 10;

// A folder of the settings as a local path ending in "/".
QString localFolder(const QString& folder) {
    QString path = Local_Path(folder);
    while (path.endsWith(QLatin1Char('/')) && path.size() > 1)
        path.chop(1);
    return path + QLatin1Char('/');
}

// The folder's files sorted by name; empty when it cannot be read.
QStringList folderFiles(const QString& folder, bool* readable = nullptr) {
    QDir dir(folder);
    if (readable)
        *readable = dir.exists();
    if (!dir.exists())
        return {};
    return dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

// Copies the file to the target and deletes it when the copy is there; false (the file stays) when the
// copy could not be made.
bool moveTo(const QString& file, const QString& target) {
    if (!QFile::copy(file, target)) {
        Log_Zolt(QStringLiteral("Could not copy ") + file + QStringLiteral(" to ") + target +
                     QStringLiteral(", the file stays"),
                 kFileErrCode);
        return false;
    }
    QFile::remove(file);
    return true;
}

// Moves the file into the folder (made when missing), replacing a file of that name; false when it stays.
bool moveInto(const QString& file, const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString target = folder + name;
    if (QFileInfo::exists(target))
        QFile::remove(target);
    return moveTo(file, target);
}

// The widths of the columns that remember received files by name and by where they lie.
constexpr int kNameWidth = 255;
constexpr int kPathWidth = 1000;

QString hexDigest(const QByteArray& bytes, QCryptographicHash::Algorithm algorithm) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

// A key for a column of that many characters: the text when it fits, else its start and a digest of the
// whole, so that texts that differ only past the cut stay apart.
QString fittedKey(const QString& text, int width) {
    if (text.size() <= width)
        return text;
    const QString digest = hexDigest(text.toUtf8(), QCryptographicHash::Sha1);
    return text.left(width - digest.size() - 1) + u'#' + digest;
}

// The digest of a file's content; empty when it cannot be read.
QString contentDigest(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

// Received files remembered in the database (XQ_RCVD_FILES): those imported already that could not be
// removed or backed up, by where they lie, size and time of change, so that each is imported once, also
// when it stays in its folder across a restart; and the files of load requests, by name and content.
struct FileStamp {
    QString path;
    qint64 size = 0;
    qint64 changed = 0;
};

FileStamp stampOf(const QString& file) {
    const QFileInfo info(file);
    return {fittedKey(info.absoluteFilePath(), kPathWidth), info.size(),
            info.lastModified().toMSecsSinceEpoch()};
}

QString nameKey(const QString& file) {
    return fittedKey(QFileInfo(file).fileName().toUpper(), kNameWidth);
}

bool keptAside(const QString& file) {
    const FileStamp f = stampOf(file);
    return First_Number(QStringLiteral("select count(*) from XQ_RCVD_FILES where RCF_PATH = :P and RCF_SIZE "
                                       "= :S and RCF_CHANGED = :C"),
                        {{"P", f.path}, {"S", f.size}, {"C", f.changed}})
               .value_or(0) > 0;
}

// Remembers the file where it lies, so that it is passed over while it stays there; received: its rows
// are stored, and it is remembered by its name and content too (a file of load requests received again
// is a repeat). A file refused or failed is never remembered as received: put back, it is taken.
void rememberFile(const QString& file, bool received = true) {
    const FileStamp f = stampOf(file);
    // Not received: an empty name (never null, the column takes none), which no file's name meets.
    const QString name = received ? nameKey(file) : QStringLiteral("");
    const QString digest = received ? contentDigest(file) : QString();
    if (First_Number(QStringLiteral("select count(*) from XQ_RCVD_FILES where RCF_PATH = :P and RCF_SIZE = "
                                    ":S and RCF_CHANGED = :C and RCF_NAME = :N and RCF_DIGEST = :D"),
                     {{"P", f.path}, {"S", f.size}, {"C", f.changed}, {"N", name}, {"D", digest}})
            .value_or(0) > 0)
        return;
    Exec_Sql(
        QStringLiteral("insert into XQ_RCVD_FILES (RCF_NAME, RCF_PATH, RCF_SIZE, RCF_CHANGED, "
                       "RCF_IMPORTED, RCF_DIGEST) values (:N, :P, :S, :C, :T, :D)"),
        {{"N", name}, {"P", f.path}, {"S", f.size}, {"C", f.changed}, {"T", Now().days()}, {"D", digest}});
}

// Why a file of load requests is not imported: the same file (its name carries the request's key and
// the number of the sender's pass) with the same content was imported before. The same name with other
// content is the sender's change of its requests, which the guard of received rows lets through as far
// as the plant has not taken them. A file remembered before its content was, is taken for the same.
QString repeatedRequests(const QString& file) {
    const QString digest = contentDigest(file);
    bool seen = false;
    auto q = Open_Sql(QStringLiteral("select RCF_DIGEST from XQ_RCVD_FILES where RCF_NAME = :N"),
                      {{"N", nameKey(file)}});
    for (q->First(); !q->Eof(); q->Next()) {
        seen = true;
        const QString before = q->Fields(0).AsString();
        if (before.isEmpty() || before == digest)
            return QStringLiteral("its load requests were received before");
    }
    if (seen)
        Log_Zolt(QStringLiteral("Received ") + file +
                     QStringLiteral(" again with other content: taken as a change"),
                 0);
    return QString();
}

void keepAside(const QString& file, const QString& why) {
    rememberFile(file);
    Log_Zolt(QStringLiteral("Imported ") + file + QStringLiteral(" ") + why +
                 QStringLiteral(": kept aside, it is not imported again"),
             kFileErrCode);
}

// Removes a file after its import; one that stays is kept aside.
void settleImported(ImportHost& view, const QString& file) {
    if (!view.removeFile(file))
        keepAside(file, QStringLiteral("could not be removed"));
}

QStringList notKeptAside(const QString& folder, const QStringList& files) {
    QStringList out;
    for (const QString& f : files)
        if (!keptAside(folder + f))
            out << f;
    return out;
}

// The name a file is set aside under, with room for the note beside it: a name too long for the file
// system is shortened, with a digest of the whole and its extension kept; copy n (from 2) of a name
// carries "~n" before its extension.
QString asideName(const QString& name, int n) {
    constexpr int kNameBytes = 255 - 7; // ".REASON"
    const QString number = n > 1 ? u'~' + QString::number(n) : QString();
    const int dot = int(name.lastIndexOf(u'.'));
    const QString extension = dot >= 0 && name.size() - dot <= 5 ? name.mid(dot) : QString();
    const QString stem = name.left(name.size() - extension.size());
    if ((stem + number + extension).toUtf8().size() <= kNameBytes)
        return stem + number + extension;
    QString shortened;
    for (const QChar c : name) {
        if ((shortened + c).toUtf8().size() > 200)
            break;
        shortened += c;
    }
    return shortened + u'~' + hexDigest(name.toUtf8(), QCryptographicHash::Sha1).left(8) + number + extension;
}

// Moves a file into the folder (made when missing) under a name of its own there: files set aside
// never replace one another, nor their notes. The name it got, or empty when the file stays.
QString setAside(const QString& file, const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    QString kept;
    for (int n = 1; kept.isEmpty(); ++n) {
        const QString candidate = asideName(name, n);
        if (!QFileInfo::exists(folder + candidate) &&
            !QFileInfo::exists(folder + candidate + QStringLiteral(".REASON")))
            kept = candidate;
    }
    if (!moveTo(file, folder + kept))
        return QString();
    if (kept != name)
        Log_Zolt(file + QStringLiteral(" set aside as ") + folder + kept, kFileErrCode);
    return kept;
}

// Sets a received file aside without importing it (further): moved into the folder with a note beside it
// that says why, and the reason logged. The pass goes on with the next file; a restart would not help.
void refuseFile(const QString& file, const QString& folder, const QString& name, const QString& reason) {
    Log_Zolt(QStringLiteral("Refused ") + file + QStringLiteral(": ") + reason, kFileErrCode);
    if (!QFileInfo::exists(file))
        return;
    const QString kept = setAside(file, folder, name);
    if (kept.isEmpty()) {
        rememberFile(file, false); // where it is, once
        return;
    }
    QFile note(folder + kept + QStringLiteral(".REASON"));
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        note.write(reason.toUtf8() + '\n');
}

// The size limit of a received file in KB. A setting that is no whole number above 0 leaves the
// default, and the log says so once for each such text.
int importFileLimitKb() {
    const auto& setting = ini::concrete::maxImportFileKb;
    const int fallback = setting.defaultValue;
    static QString reported;
    static const ResetStep reset([] { reported.clear(); });
    if (!setting.isSet())
        return fallback;
    const int kb = setting.valueOr(0);
    if (kb >= 1)
        return kb;
    if (const QString text = setting.text(); text != reported) {
        reported = text;
        Log_Zolt(
            QStringLiteral("CONCRETE/%1 is \"%2\", not a whole number of KB above 0: a received file may "
                           "have %3 KB, the default")
                .arg(QLatin1String(setting.key), text)
                .arg(fallback),
            kFileErrCode);
    }
    return fallback;
}

// Refuses (sets aside with its reason) a file too large to read whole without stalling the cycle;
// true when it did.
bool refusedForSize(const QString& file, const QString& folder, const QString& name) {
    const int limitKb = importFileLimitKb();
    const qint64 size = QFileInfo(file).size();
    if (size <= qint64(limitKb) * 1024)
        return false;
    refuseFile(file, folder, name,
               QStringLiteral("%1 bytes, more than the %2 KB a received file may have (CONCRETE/%3)")
                   .arg(size)
                   .arg(limitKb)
                   .arg(QLatin1String(ini::concrete::maxImportFileKb.key)));
    return true;
}

// Refuses a head-office file whose name no sender of the exchange writes: one longer than the names the
// exchange remembers. True when it did.
bool refusedForName(const QString& file, const QString& folder, const QString& upperName) {
    if (upperName.size() <= kNameWidth)
        return false;
    refuseFile(file, folder, upperName,
               QStringLiteral("its name is longer than the %1 characters a received file's name may have")
                   .arg(kNameWidth));
    return true;
}

void requestRestart() {
    Service_Flags().Kill_Server = true;
    Plant().Restart_after_destroy = true;
    Plant().ftp_wdog_counter = 1;
}

bool isAsciiImport(const QString& upperName) {
    return upperName.endsWith(QLatin1String("TXT")) && upperName.startsWith(QLatin1String("IMP"));
}

// An "IMP" text file that names an ASCII definition, and is read by it.
bool readsAscii(const QString& upperName) {
    return isAsciiImport(upperName) && Ascii_Import_Def_Of(upperName) > 0;
}

// The columns of the application-order insert; the integer ones are those the element table does not
// name otherwise.
const QStringList& orderColumns() {
    static const QStringList columns{QStringLiteral("CORT_PLANT"),
                                     QStringLiteral("CORT_ORDER_NUM"),
                                     QStringLiteral("CORT_PLACED_BY"),
                                     QStringLiteral("CORT_REQ_DATE"),
                                     QStringLiteral("CORT_ITEM"),
                                     QStringLiteral("CORT_INCLUDE_TRANS"),
                                     QStringLiteral("CORT_ELEMENT"),
                                     QStringLiteral("CORT_QNT"),
                                     QStringLiteral("CORT_ADD_WATER_ON_SITE"),
                                     QStringLiteral("CORT_CREATE_DATE"),
                                     QStringLiteral("CORT_STATUS"),
                                     QStringLiteral("CORT_FREQ"),
                                     QStringLiteral("CORT_QNT_PER_HOUR"),
                                     QStringLiteral("CORT_CUST_CODE"),
                                     QStringLiteral("CORT_CONTRACT"),
                                     QStringLiteral("CORT_SITE"),
                                     QStringLiteral("CORT_DESTINATION"),
                                     QStringLiteral("CORT_POURING_METHOD"),
                                     QStringLiteral("CORT_REMARK")};
    return columns;
}

bool isTextColumn(const QString& name) {
    return name == QLatin1String("CORT_PLACED_BY") || name == QLatin1String("CORT_ITEM") ||
           name == QLatin1String("CORT_REMARK") || name == QLatin1String("CORT_INCLUDE_TRANS");
}

double toFloat(const QString& text) {
    double value = 0;
    if (!parseNumber(text, value))
        throw std::runtime_error(("'" + text + "' is not a valid floating point value").toStdString());
    return value;
}

int toInteger(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(("'" + text + "' is not a valid integer value").toStdString());
    return value;
}

DateTime toDateTime(const QString& text) {
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    const QDate date = Parse_Short_Date(blank < 0 ? t : t.left(blank));
    const QTime time = blank < 0 ? QTime(0, 0) : Parse_Long_Time(t.mid(blank + 1).trimmed());
    if (!date.isValid() || !time.isValid())
        throw std::runtime_error(("'" + text + "' is not a valid date and time").toStdString());
    return DateTime::fromDateAndTime(date, time);
}

void setColumn(QList<QPair<QString, QVariant>>& row, const QString& name, const QVariant& value) {
    for (auto& column : row)
        if (column.first == name) {
            column.second = value;
            return;
        }
    row.append({name, value});
}

QVariant columnValue(const QList<QPair<QString, QVariant>>& row, const QString& name) {
    for (const auto& column : row)
        if (column.first == name)
            return column.second;
    return {};
}

// The additions of one CORT_ADDITION element; a failure part-way keeps those read before it.
void readAdditions(const QDomElement& element, const QList<QPair<QString, QVariant>>& order,
                   QList<ReceivedAppAddition>& additions, const QString& file) {
    try {
        for (QDomElement row = element.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
            if (row.tagName() != QLatin1String("NEW_ROW") || row.firstChildElement().isNull())
                continue;
            ReceivedAppAddition a;
            a.plant = columnValue(order, QStringLiteral("CORT_PLANT"));
            a.orderNumber = columnValue(order, QStringLiteral("CORT_ORDER_NUM"));
            const QDomElement first = row.firstChildElement();
            for (const QDomElement& field : {first, first.nextSiblingElement()}) {
                if (field.isNull())
                    continue;
                if (field.tagName() == QLatin1String("CORTA_ITEM"))
                    a.item = field.text();
                else if (field.tagName() == QLatin1String("CORTA_QNT"))
                    a.quantity = toFloat(field.text());
            }
            additions.append(a);
        }
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("Global error on XML Import, CORT_ADDITION,File:") + file +
                     QStringLiteral(",error msg:") + QString::fromUtf8(e.what()),
                 kImportErrCode);
    }
}

// The tables no received file writes, whatever its door and definition: where the installation's
// settings, the units' claims and the exchange's memory of what it received and ended live. A received
// file could change how the plant runs, who drives a unit, or make it import again or forget.
const QStringList& receiversOwnTables() {
    static const QStringList tables{QStringLiteral("XQVALUES"), QStringLiteral("XQ_BU_DRIVER"),
                                    QStringLiteral("XQ_RCVD_FILES"), QStringLiteral("XQ_SHD_TEMP_ENDED")};
    return tables;
}

enum class Next { Go, Stop };

// Handles one file of a folder. A failure of the file itself never ends the pass: the file is set aside
// in the folder given with what went wrong, and the pass goes on with the next one.
Next guarded(const QString& file, const QString& aside, const QString& name,
             const std::function<Next()>& handle) {
    QString failure;
    try {
        return handle();
    } catch (const DbError& e) {
        // A failure of the database rather than of the file: the file waits in its folder for the next
        // pass.
        if (e.notAnswered())
            throw;
        failure = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    refuseFile(file, aside, name, QStringLiteral("its handling failed: ") + failure);
    return Next::Go;
}

// The definition of a head-office XML file by its first letter; 0 for none.
int definitionOf(QChar letter) {
    const PlantSettings& s = Plant().settings;
    if (letter == QLatin1Char('C'))
        return s.Cust_XML_I;
    if (letter == QLatin1Char('L'))
        return s.CONTRACT_XML_I;
    if (letter == QLatin1Char('O'))
        return s.Order_Xml_I;
    if (letter == QLatin1Char('P'))
        // Another plant's load requests travel by the load-request definition, which serves both ways.
        return s.SDT_XML_E;
    return 0;
}

void traceCopy(const QString& file, const QString& upperName) {
    const QString traceDir = localFolder(Plant().settings.LCLDIR + QStringLiteral("\\TRC\\"));
    QDir().mkpath(traceDir);
    const QString target = traceDir + Now().toQDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
                           QLatin1Char('_') + upperName;
    QFile::remove(target);
    QFile::copy(file, target);
}

// One file of the auto-import folder.
Next autoImportFile(ImportHost& view, const QString& folder, const QString& name, const QString& aside) {
    const QString upper = name.toUpper();
    const QString path = folder + name;
    view.showFileName(upper);
    if (readsAscii(upper) && refusedForSize(path, aside, name))
        return Next::Go;
    if (upper.endsWith(QLatin1String("XML"))) {
        // Nothing chooses a definition here, and a document must not name its own tables.
        view.console(QStringLiteral("Refused XML(auto import) :") + folder + upper);
        refuseFile(path, aside, name,
                   QStringLiteral("no exchange definition receives the files of the auto-import folder"));
    } else if (isAsciiImport(upper)) {
        view.repaint();
        const int number = Ascii_Import_Def_Of(upper);
        if (number > 0) {
            const QString tag =
                QStringLiteral("(auto import-") + QString::number(number) + QStringLiteral("):");
            view.console(QStringLiteral("Before Import ") + tag + folder + upper);
            QString refused;
            view.importAscii(number, path, refused);
            if (!refused.isEmpty()) {
                view.console(QStringLiteral("Refused Import ") + tag + folder + upper);
                refuseFile(path, aside, name, refused);
                return Next::Go;
            }
            view.console(QStringLiteral("After Import ") + tag + folder + upper);
            settleImported(view, path);
        }
    }
    return Next::Go;
}

// An "IMP" text file of the incoming folder: imported by its definition, and removed also when it names
// none; set aside with its reason when it is refused.
void receivedTextFile(ImportHost& view, const QString& real, const QString& path, const QString& upper,
                      const QString& failures) {
    const int number = Ascii_Import_Def_Of(upper);
    if (number > 0) {
        const QString tag = QStringLiteral("(") + QString::number(number) + QStringLiteral("):");
        view.console(QStringLiteral("Before Import ") + tag + path);
        QString refused;
        view.importAscii(number, real, refused);
        if (!refused.isEmpty()) {
            view.console(QStringLiteral("Refused Import ") + tag + path);
            refuseFile(real, failures, upper, refused);
            return;
        }
        view.console(QStringLiteral("After Import ") + tag + path);
    }
    settleImported(view, real);
}

// One file of the incoming folder; requestsImported takes the result of a file of load requests.
Next receivedFile(ImportHost& view, const QString& folder, const QString& name, bool& requestsImported) {
    const PlantSettings& s = Plant().settings;
    const QString failures = localFolder(s.LCLDIR + QStringLiteral("\\RCV_FAILURE\\"));
    const QString upper = name.toUpper();
    const QString real = folder + name;
    const QString path = folder + upper;
    const bool xml = upper.endsWith(QLatin1String("XML"));
    if ((xml || readsAscii(upper)) &&
        (refusedForName(real, failures, upper) || refusedForSize(real, failures, upper)))
        return Next::Go;
    if (!xml) {
        if (isAsciiImport(upper))
            receivedTextFile(view, real, path, upper, failures);
        return Next::Go;
    }
    const QChar letter = upper.at(0);
    const int definition = definitionOf(letter);
    const QString tag = QStringLiteral("(") + letter + QStringLiteral(")");
    const bool requests = letter == QLatin1Char('P');
    QString refused;
    if (definition < 1)
        refused = QStringLiteral("no exchange definition receives the files of letter ") + letter;
    else if (requests)
        refused = repeatedRequests(real);
    if (!refused.isEmpty()) {
        view.console(QStringLiteral("Refused XML") + tag + QStringLiteral(" :") + path);
        refuseFile(real, failures, upper, refused);
        return Next::Go;
    }
    view.console(QStringLiteral("Before Import XML") + tag + QStringLiteral(" :") + path);
    const bool ok = view.importXml(definition, real, refused);
    // A file refused whole wrote nothing, and says nothing of the requests received before it.
    if (requests && (ok || refused.isEmpty()))
        requestsImported = ok;
    if (Service_Flags().Kill_Server) {
        Log_Zolt(QStringLiteral("After Import XML") + tag + QStringLiteral(" ABORTED :") + path,
                 kFileErrCode);
        return Next::Stop;
    }
    if (s.file_trace && QFileInfo::exists(real))
        traceCopy(real, upper);
    if (!refused.isEmpty()) {
        // What the file may write is written; the file waits for an operator with its reason, and is
        // taken again when put back.
        view.console(QStringLiteral("Refused XML") + tag + QStringLiteral(" :") + path);
        refuseFile(real, failures, upper, refused);
        return Next::Go;
    }
    if (!ok) {
        Log_Zolt(QStringLiteral("After Import XML") + tag + QStringLiteral(" FAILURE :") + path,
                 kFileErrCode);
        Ensure_Dir(s.LCLDIR + QStringLiteral("\\RCV_FAILURE"));
        setAside(real, failures, upper);
        requestRestart();
        return Next::Stop;
    }
    view.console(QStringLiteral("After Import XML") + tag + QStringLiteral(" :") + path);
    if (requests)
        rememberFile(real);
    settleImported(view, real);
    return Next::Go;
}

} // namespace

bool ImportHost::importXml(int definition, const QString& file, QString& refused) {
    return Import_Received_Xml(definition, file, receiversOwnTables(), refused);
}

bool ImportHost::removeFile(const QString& file) {
    return QFile::remove(file);
}

void ImportHost::importAscii(int definition, const QString& file, QString& refused) {
    Import_Received_Ascii(definition, file, receiversOwnTables(), refused);
}

int Ascii_Import_Def_Of(const QString& upperName) {
    const int underscore = upperName.indexOf(QLatin1Char('_'));
    const QString number =
        underscore >= 0 ? upperName.mid(3, underscore - 3) : upperName.mid(3, upperName.size() - 7);
    bool ok = false;
    const int value = number.toInt(&ok);
    return ok ? value : 0;
}

bool Import_Xml_App_Order(const QString& file) {
    try {
        Write_Log(QStringLiteral("Before Import Xml App Order (") + file + QStringLiteral(") "),
                  QStringLiteral("IMPORT_XML"));
        const QDomDocument doc = Load_Xml_File(file);
        const QDomElement root = doc.documentElement();
        QList<QPair<QString, QVariant>> order;
        QList<ReceivedAppAddition> additions;
        if (root.tagName() == QLatin1String("order")) {
            for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                const QString name = e.tagName();
                const QString text = e.text();
                if (name == QLatin1String("CORT_ADDITION"))
                    readAdditions(e, order, additions, file);
                else if (isTextColumn(name))
                    setColumn(order, name, text);
                else if (name == QLatin1String("CORT_REQ_DATE"))
                    setColumn(order, name, toDateTime(text).days());
                else if (name == QLatin1String("CORT_QNT") || name == QLatin1String("CORT_ADD_WATER_ON_SITE"))
                    setColumn(order, name, toFloat(text));
                else if (orderColumns().contains(name) && name != QLatin1String("CORT_CREATE_DATE") &&
                         name != QLatin1String("CORT_STATUS"))
                    setColumn(order, name, toInteger(text));
                else
                    throw std::runtime_error(("Parameter '" + name + "' not found").toStdString());
            }
        }
        setColumn(order, QStringLiteral("CORT_CREATE_DATE"), Now().days());
        setColumn(order, QStringLiteral("CORT_STATUS"), 0);
        const auto failures = Insert_Received_App_Order(order, additions);
        for (const ReceivedAppAdditionFailure& f : failures)
            Log_Zolt(QStringLiteral("Global error on XML Import, CORT_ADDITION ExecSql,File:") + file +
                         QStringLiteral(",CORTA_ITEM:") + f.addition.item + QStringLiteral(",CORTA_QNT:") +
                         formatNumber(f.addition.quantity) + QStringLiteral(",error msg:") + f.error,
                     kImportErrCode);
        Write_Log(QStringLiteral("After Import Xml App Order (") + file + QStringLiteral(") "),
                  QStringLiteral("IMPORT_XML"));
        return true;
    } catch (const std::exception& e) {
        if (const auto* db = dynamic_cast<const DbError*>(&e); db && db->notAnswered())
            throw; // the order waits in its folder for the database
        Log_Zolt(QStringLiteral("Global error on XML Import, App Order,File:") + file +
                     QStringLiteral(",error msg:") + QString::fromUtf8(e.what()),
                 kImportErrCode);
        return false;
    }
}

void ImportXmlAppOrders(ImportHost& view) {
    try {
        const QString folder = localFolder(Plant().settings.LCLDIR + QStringLiteral("\\RCVAPP\\"));
        QString backup = ini::general::backupDir();
        if (backup.size() < 4)
            backup = QStringLiteral("c:\\quenta\\xjt_backup\\app\\");
        backup = localFolder(backup);
        bool readable = false;
        const QStringList files = notKeptAside(folder, folderFiles(folder, &readable));
        if (!readable)
            return;
        view.showLog(QStringLiteral("Found ") + QString::number(files.size()) + QStringLiteral(" Files"));
        for (int i = 0; i < files.size(); ++i) {
            view.showLog(QStringLiteral("In ImportXmlAppOrders In Loop fileList.items.. ") +
                         QString::number(i + 1));
            const QString file = folder + files[i];
            guarded(file, backup, files[i], [&] {
                const QString upper = files[i].toUpper();
                if (refusedForSize(file, backup, files[i]))
                    return Next::Go;
                view.console(QStringLiteral("Before Import Xml App Order (") + upper + QStringLiteral(") "));
                if (Import_Xml_App_Order(file))
                    view.console(QStringLiteral("After Import Xml App Order (") + upper +
                                 QStringLiteral(") "));
                else
                    view.console(QStringLiteral("ERROR after Import Xml App Order (") + upper +
                                 QStringLiteral(") "));
                if (!moveInto(file, backup, files[i]))
                    keepAside(file, QStringLiteral("could not be backed up"));
                return Next::Go;
            });
        }
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("Global error on XML Import, App Orders,error msg:") +
                    QString::fromUtf8(e.what()),
                kImportErrCode);
    }
}

bool Do_Import(ImportHost& view) {
    bool more = false;
    bool requestsImported = false;

    QString autoDir = ini::concrete::autoImportDir();
    if (autoDir.size() > 3) {
        autoDir = localFolder(autoDir);
        const QString aside = localFolder(QStringLiteral("c:\\temp\\"));
        QStringList files = notKeptAside(autoDir, folderFiles(autoDir));
        if (files.size() > kFilesPerPass) {
            more = true;
            files = files.mid(0, kFilesPerPass);
        }
        for (const QString& name : files)
            guarded(autoDir + name, aside, name, [&] { return autoImportFile(view, autoDir, name, aside); });
    }

    const QString rcv = localFolder(Plant().settings.LCLDIR + QStringLiteral("\\RCV\\"));
    const QString failures = localFolder(Plant().settings.LCLDIR + QStringLiteral("\\RCV_FAILURE\\"));
    QStringList files = notKeptAside(rcv, folderFiles(rcv));
    view.showLog(QStringLiteral("Found ") + QString::number(files.size()) + QStringLiteral(" Files"));
    if (files.size() > kFilesPerPass) {
        more = true;
        files = files.mid(0, kFilesPerPass);
    }
    for (int i = 0; i < files.size(); ++i) {
        view.showLog(QStringLiteral("In DO_IMPORT In Loop fileList.items.. ") + QString::number(i + 1));
        const QString& name = files[i];
        if (guarded(rcv + name, failures, name.toUpper(),
                    [&] { return receivedFile(view, rcv, name, requestsImported); }) == Next::Stop)
            return false;
    }
    if (requestsImported)
        Settle_Received_Load_Requests();
    return more;
}
