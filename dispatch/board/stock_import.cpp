/*
 * Lists the delivery files of a folder, reads one into plain text fields and moves a refused one
 * to the reject folder. Reading reports trouble by throwing, while rejecting catches its own
 * failures, logs them and returns an outcome with moved still false.
 */
#include "dispatch/board/stock_import.h"

#include "core/runtime/log.h"
#include "reports/exchange/xml_file.h"

#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

constexpr int kStockLogCode = 2408;

} // namespace

// Returns bare file names, so a caller must join them with the folder before reading;
// Reject_Stock_File does that joining itself.
QStringList Stock_Files(const QString& folder) {
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.xml")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

StockDeliveryFile Read_Stock_File(const QString& path) {
    const QDomDocument doc = Load_Xml_File(path);
    StockDeliveryFile f;
    const QDomElement root = doc.documentElement();
    // Another root gives an empty result, not an exception, so the caller cannot tell it from a
    // file with none of the known elements.
    if (root.tagName() != QLatin1String("RazozXml"))
        return f;
    // Pairs each element name with the member it fills. Names match by exact case, and a new field
    // needs a row here to be read.
    const struct {
        const char* element;
        QString StockDeliveryFile::*field;
    } fields[] = {{"dt", &StockDeliveryFile::sDate},
                  {"spakCode", &StockDeliveryFile::spakCode},
                  {"siteCode", &StockDeliveryFile::siteCode},
                  {"materialCode", &StockDeliveryFile::materialCode},
                  {"netoWeight", &StockDeliveryFile::netoWeight},
                  {"companycode", &StockDeliveryFile::companycode},
                  {"truckNum", &StockDeliveryFile::truckNum}};
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        for (const auto& field : fields)
            if (e.tagName() == QLatin1String(field.element))
                f.*field.field = e.text();
    return f;
}

StockRejectOutcome Reject_Stock_File(const QString& importFolder, const QString& fileName,
                                     const QString& rejectFolder) {
    StockRejectOutcome outcome;
    // The folder is not created here; its absence is reported apart from other failures and is not
    // logged.
    if (!QDir(rejectFolder).exists()) {
        outcome.folderMissing = true;
        return outcome;
    }
    const QString source = QDir(importFolder).filePath(fileName);
    try {
        const QString target = QDir(rejectFolder).filePath(fileName);
        // Copied next to the target first, so the older copy is replaced only by a whole one.
        const QString part = target + QStringLiteral(".part");
        // QFile::copy refuses to overwrite, so a part file left by an interrupted run would block
        // every later attempt.
        QFile::remove(part);
        if (!QFile::copy(source, part))
            throw std::runtime_error("the file could not be copied");
        // QFile::rename does not overwrite either, so the older copy has to go first.
        if (QFile::exists(target) && !QFile::remove(target)) {
            QFile::remove(part);
            throw std::runtime_error("the older copy could not be replaced");
        }
        if (!QFile::rename(part, target)) {
            QFile::remove(part);
            throw std::runtime_error("the copy could not be named");
        }
        // Comes last, so a failure before this point leaves the source in place.
        if (!QFile::remove(source))
            throw std::runtime_error("the file could not be removed from the import folder");
        Log_By_App(QStringLiteral("Reject stock file ") + source, kStockLogCode);
        outcome.moved = true;
    } catch (const std::exception& e) {
        Log_By_App(QStringLiteral("Failed Reject stock file ") + fileName + QStringLiteral(" :") +
                       QString::fromUtf8(e.what()),
                   kStockLogCode);
    }
    return outcome;
}
