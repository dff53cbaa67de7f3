#include "plant/headoffice_import.h"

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

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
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

// Copies the file into the folder (made when missing), replacing a file of that name, and deletes it
// when the copy is there; false (the file stays) when the copy could not be made.
bool moveInto(const QString& file, const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString target = folder + name;
    if (QFileInfo::exists(target))
        QFile::remove(target);
    if (!QFile::copy(file, target)) {
        Log_Zolt(QStringLiteral("Could not copy ") + file + QStringLiteral(" to ") + target +
                     QStringLiteral(", the file stays"),
                 kFileErrCode);
        return false;
    }
    QFile::remove(file);
    return true;
}

// Received files remembered in the database (XQ_RCVD_FILES): those imported already that could not be
// removed or backed up, by where they lie, size and time of change, so that each is imported once, also
// when it stays in its folder across a restart; and the files of load requests, by name.
struct FileStamp {
    QString path;
    qint64 size = 0;
    qint64 changed = 0;
};

FileStamp stampOf(const QString& file) {
    const QFileInfo info(file);
    return {info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
}

bool keptAside(const QString& file) {
    const FileStamp f = stampOf(file);
    return First_Number(QStringLiteral("select count(*) from XQ_RCVD_FILES where RCF_PATH = :P and RCF_SIZE "
                                       "= :S and RCF_CHANGED = :C"),
                        {{"P", f.path}, {"S", f.size}, {"C", f.changed}})
               .value_or(0) > 0;
}

void rememberFile(const QString& file) {
    if (keptAside(file))
        return;
    const FileStamp f = stampOf(file);
    Exec_Sql(QStringLiteral("insert into XQ_RCVD_FILES (RCF_NAME, RCF_PATH, RCF_SIZE, RCF_CHANGED, "
                            "RCF_IMPORTED) values (:N, :P, :S, :C, :T)"),
             {{"N", QFileInfo(file).fileName().toUpper()},
              {"P", f.path},
              {"S", f.size},
              {"C", f.changed},
              {"T", Now().days()}});
}

// A file of load requests of that name (upper-cased) was imported before: the name carries the
// request's key and the number of the sender's pass, so it is the same file again.
bool requestsReceivedBefore(const QString& upperName) {
    return First_Number(QStringLiteral("select count(*) from XQ_RCVD_FILES where RCF_NAME = :N"),
                        {{"N", upperName}})
               .value_or(0) > 0;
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

// Sets a received file aside without importing it: moved into the folder with a note beside it that
// says why, and the reason logged. The pass goes on with the next file; a restart would not help.
void refuseFile(const QString& file, const QString& folder, const QString& name, const QString& reason) {
    Log_Zolt(QStringLiteral("Refused ") + file + QStringLiteral(": ") + reason, kFileErrCode);
    if (!moveInto(file, folder, name)) {
        rememberFile(file); // where it is, once
        return;
    }
    QFile note(folder + name + QStringLiteral(".REASON"));
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        note.write(reason.toUtf8() + '\n');
}

// Refuses (sets aside with its reason) a file too large to read whole without stalling the cycle;
// true when it did.
bool refusedForSize(const QString& file, const QString& folder, const QString& name) {
    int limitKb = ini::concrete::maxImportFileKb();
    if (limitKb < 1)
        limitKb = ini::concrete::maxImportFileKb.defaultValue;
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

} // namespace

bool ImportHost::importXml(int definition, const QString& file) {
    return Import_Received_Xml(definition, file);
}

bool ImportHost::removeFile(const QString& file) {
    return QFile::remove(file);
}

void ImportHost::importAscii(int definition, const QString& file) {
    Run_Ascii_Import_Def(QString(), file, 0, QString(), definition);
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
            const QString upper = files[i].toUpper();
            if (refusedForSize(folder + files[i], backup, files[i]))
                continue;
            view.console(QStringLiteral("Before Import Xml App Order (") + upper + QStringLiteral(") "));
            if (Import_Xml_App_Order(folder + files[i]))
                view.console(QStringLiteral("After Import Xml App Order (") + upper + QStringLiteral(") "));
            else
                view.console(QStringLiteral("ERROR after Import Xml App Order (") + upper +
                             QStringLiteral(") "));
            if (!moveInto(folder + files[i], backup, files[i]))
                keepAside(folder + files[i], QStringLiteral("could not be backed up"));
        }
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("Global error on XML Import, App Orders,error msg:") +
                    QString::fromUtf8(e.what()),
                kImportErrCode);
    }
}

bool Do_Import(ImportHost& view) {
    const PlantSettings& s = Plant().settings;
    bool more = false;
    bool requestsImported = false;

    QString autoDir = ini::concrete::autoImportDir();

    if (autoDir.size() > 3) {
        autoDir = localFolder(autoDir);
        QStringList files = notKeptAside(autoDir, folderFiles(autoDir));
        if (files.size() > kFilesPerPass) {
            more = true;
            files = files.mid(0, kFilesPerPass);
        }
        for (const QString& name : files) {
            const QString upper = name.toUpper();
            const QString path = autoDir + name;
            view.showFileName(upper);
            const QString aside = localFolder(QStringLiteral("c:\\temp\\"));
            if (readsAscii(upper) && refusedForSize(path, aside, name))
                continue;
            if (upper.endsWith(QLatin1String("XML"))) {
                // Nothing chooses a definition here, and a document must not name its own tables.
                view.console(QStringLiteral("Refused XML(auto import) :") + autoDir + upper);
                refuseFile(
                    path, aside, name,
                    QStringLiteral("no exchange definition receives the files of the auto-import folder"));
            } else if (isAsciiImport(upper)) {
                view.repaint();
                const int number = Ascii_Import_Def_Of(upper);
                if (number > 0) {
                    const QString tag =
                        QStringLiteral("(auto import-") + QString::number(number) + QStringLiteral("):");
                    view.console(QStringLiteral("Before Import ") + tag + autoDir + upper);
                    view.importAscii(number, path);
                    view.console(QStringLiteral("After Import ") + tag + autoDir + upper);
                    settleImported(view, path);
                }
            }
        }
    }

    const QString rcv = localFolder(s.LCLDIR + QStringLiteral("\\RCV\\"));
    QStringList files = notKeptAside(rcv, folderFiles(rcv));
    view.showLog(QStringLiteral("Found ") + QString::number(files.size()) + QStringLiteral(" Files"));
    if (files.size() > kFilesPerPass) {
        more = true;
        files = files.mid(0, kFilesPerPass);
    }
    for (int i = 0; i < files.size(); ++i) {
        view.showLog(QStringLiteral("In DO_IMPORT In Loop fileList.items.. ") + QString::number(i + 1));
        const QString upper = files[i].toUpper();
        const QString real = rcv + files[i];
        const QString path = rcv + upper;
        if ((upper.endsWith(QLatin1String("XML")) || readsAscii(upper)) &&
            refusedForSize(real, localFolder(s.LCLDIR + QStringLiteral("\\RCV_FAILURE\\")), upper))
            continue;
        if (!upper.endsWith(QLatin1String("XML"))) {
            if (!isAsciiImport(upper))
                continue;
            const int number = Ascii_Import_Def_Of(upper);
            if (number > 0) {
                const QString tag = QStringLiteral("(") + QString::number(number) + QStringLiteral("):");
                view.console(QStringLiteral("Before Import ") + tag + path);
                view.importAscii(number, real);
                view.console(QStringLiteral("After Import ") + tag + path);
            }
            settleImported(view, real);
            continue;
        }
        const QChar letter = upper.at(0);
        int definition = 0;
        if (letter == QLatin1Char('C'))
            definition = s.Cust_XML_I;
        else if (letter == QLatin1Char('L'))
            definition = s.CONTRACT_XML_I;
        else if (letter == QLatin1Char('O'))
            definition = s.Order_Xml_I;
        else if (letter == QLatin1Char('P'))
            // Another plant's load requests travel by the load-request definition, which serves both ways.
            definition = s.SDT_XML_E;
        const QString tag = QStringLiteral("(") + letter + QStringLiteral(")");
        const bool requests = letter == QLatin1Char('P');
        QString refused;
        if (definition < 1)
            refused = QStringLiteral("no exchange definition receives the files of letter ") + letter;
        else if (requests && requestsReceivedBefore(upper))
            refused = QStringLiteral("its load requests were received before");
        if (!refused.isEmpty()) {
            view.console(QStringLiteral("Refused XML") + tag + QStringLiteral(" :") + path);
            refuseFile(real, localFolder(s.LCLDIR + QStringLiteral("\\RCV_FAILURE\\")), upper, refused);
            continue;
        }
        view.console(QStringLiteral("Before Import XML") + tag + QStringLiteral(" :") + path);
        const bool ok = view.importXml(definition, real);
        if (requests)
            requestsImported = ok;
        if (Service_Flags().Kill_Server) {
            Log_Zolt(QStringLiteral("After Import XML") + tag + QStringLiteral(" ABORTED :") + path,
                     kFileErrCode);
            return false;
        }
        if (s.file_trace && QFileInfo::exists(real)) {
            const QString traceDir = localFolder(s.LCLDIR + QStringLiteral("\\TRC\\"));
            QDir().mkpath(traceDir);
            const QString target = traceDir + Now().toQDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
                                   QLatin1Char('_') + upper;
            QFile::remove(target);
            QFile::copy(real, target);
        }
        if (!ok) {
            Log_Zolt(QStringLiteral("After Import XML") + tag + QStringLiteral(" FAILURE :") + path,
                     kFileErrCode);
            Ensure_Dir(s.LCLDIR + QStringLiteral("\\RCV_FAILURE"));
            moveInto(real, localFolder(s.LCLDIR + QStringLiteral("\\RCV_FAILURE\\")), upper);
            requestRestart();
            return false;
        }
        view.console(QStringLiteral("After Import XML") + tag + QStringLiteral(" :") + path);
        if (requests)
            rememberFile(real);
        settleImported(view, real);
    }
    if (requestsImported)
        Settle_Received_Load_Requests();
    return more;
}
