/*
 * Keeps sets of price modifications and applies them, or index movements, to many contracts at
 * once. A set is a head row with lines keyed by item code or mask and plant; for every price line
 * the best scoring set line decides the new price. The apply functions hand a step to
 * Run_Per_Contract, which copies the active version into a new one, moves the copy's prices by
 * index and, for a set, then modifies the result. The steps share their state through the
 * database, so their order decides the final price. Restoring goes the other way and marks the
 * contract for export again.
 */
#include "customers/prices/price_modif.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/small_calcs.h"
#include "core/types/rounding.h"
#include "customers/contracts/contract_versions.h"
#include "customers/prices/index_factor.h"

#include <functional>

namespace {

constexpr int kLogPriceModif = 2205;

const QString kSkippedByDate = QStringLiteral("Modif Date is older than contract active version date !");

// The export mark a contract gets when one of its versions is created or restored: the station's
// branch, 999999 (not any branch's) where none is set.
int Xmt_Status() {
    return ini::general::branch.valueOr(999999);
}

} // namespace

// Rates how well a set line fits an item at a plant; 0 means it does not apply. Naming the very
// plant is worth one point, so of two lines with the same code, one for plant 0 and one for plant
// 3, the second wins for plant 3.
int Set_Line_Score(const QString& item, int plant, const PriceModifLine& line) {
    // A code without '?' must equal the item exactly; only codes holding '?' go on to the matching
    // as masks.
    if (line.itemCode != item && !line.itemCode.contains(QLatin1Char('?')))
        return 0;
    int score = Match_Item_Mask(item, line.itemCode);
    if (line.plant == plant)
        return score + 1;
    // The plants differ here, so a line with a plant above 0 belongs to another plant and drops
    // out. A line with plant 0 stays in as the general one.
    if ((plant == 0 && line.plant > 0) || (plant > 0 && line.plant > 0))
        return 0;
    return score;
}

// Returns the position of the highest scoring line, or -1 when none scores above 0. The score is
// written only when the caller passes a pointer.
int Best_Set_Line(const QString& item, int plant, const QList<PriceModifLine>& lines, int* score) {
    int best = -1, bestScore = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int s = Set_Line_Score(item, plant, lines.at(i));
        // Strictly greater, so on equal scores the earlier line stays; the order of the list is
        // therefore part of the result.
        if (s > bestScore) {
            best = i;
            bestScore = s;
        }
    }
    if (score)
        *score = bestScore;
    return best;
}

// Type "F" adds the amount and any other type is a percentage. With price 200 and modif 5, "F"
// gives 205 and a percentage gives 210, before rounding to the line's step.
double Modified_Price(double price, const PriceModifLine& line) {
    const double moved =
        line.modifType == QLatin1String("F") ? price + line.modif : price * (100.0 + line.modif) / 100.0;
    return Round_By(QStringLiteral("R"), moved, line.roundTo);
}

// Applies only the given share of the index movement. Price 200, factor 1.1 and share 50 give 200
// * (0.1 * 50 / 100 + 1) = 210; a factor of 1 leaves the price as it is.
double Indexed_Price(double price, double factor, double sharePercent) {
    return price * ((factor - 1.0) * sharePercent / 100.0 + 1.0);
}

// Drops every character but digits, '-' and '.', so "1,250.5 %" is read as 1250.5. Text that still
// is no number, empty text included, sets value to 0 and returns false.
bool Parse_Modif_Number(const QString& text, double& value) {
    QString kept;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.'))
            kept.append(c);
    }
    bool ok = false;
    value = kept.toDouble(&ok);
    if (!ok)
        value = 0;
    // -1 is refused too, although value then holds it; callers must go by the result and not by
    // value.
    return ok && value != -1.0;
}

// With allSelected the choice runs from the current row to the end of the list, not over the whole
// list: row 2 of 10, 11, 12, 13 gives 12 and 13. A negative row, meaning no current one, gives
// nothing.
QList<int> Picked_Contracts(const QList<int>& list, int currentRow, bool allSelected,
                            const QList<int>& marked) {
    if (!allSelected)
        return marked;
    return currentRow < 0 ? QList<int>() : list.mid(currentRow);
}

// ---- Sets and their lines ---------------------------------------------------------------------

QString Save_Price_Modif(const QString& idText, const PriceModifSet& set, bool adding) {
    if (idText.trimmed().isEmpty())
        return QStringLiteral("Id Is Missing");
    bool ok = false;
    const int id = idText.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("'%1' is not a valid integer value").arg(idText.trimmed());
    const SqlRow values{
        {"MDF_DESCRIPTION", set.description}, {"MDF_GROUP", set.group}, {"MDF_DATETIME", set.moment.days()}};
    if (adding) {
        // This check stands outside the try blocks, so its database errors reach the caller, while
        // those of the insert and update below are logged and returned as text.
        if (!Open_Sql(QStringLiteral("select MDF_ID from XQ_PRICE_MODIF where MDF_ID = :I"), {{"I", id}})
                 ->IsEmpty())
            return QStringLiteral("Price Modif Id Exists !");
        try {
            SqlRow row = values;
            // The creator is written on insert only; the update uses the plain values and so keeps
            // the first one.
            row.prepend({QStringLiteral("MDF_CREATED_BY"), Current_User_Id()});
            row.prepend({QStringLiteral("MDF_ID"), id});
            Insert_Sql_Row(QStringLiteral("XQ_PRICE_MODIF"), row);
        } catch (const DbError& e) {
            const QString text = QStringLiteral("error: ") + e.text() +
                                 QStringLiteral(" on inserting XQ_PRICE_MODIF : ") + QString::number(id);
            Log_Err(text, kLogPriceModif);
            return text;
        }
        return {};
    }
    try {
        Update_Sql_Row(QStringLiteral("XQ_PRICE_MODIF"), values, {{"MDF_ID", id}});
    } catch (const DbError& e) {
        const QString shown = QStringLiteral("error: ") + e.text() +
                              QStringLiteral(" on updating XQ_PRICE_MODIF : ") + QString::number(id);
        Log_Err(shown + QStringLiteral(", ") + set.description + QStringLiteral(", ") +
                    QString::number(set.group) + QStringLiteral(", ") +
                    set.moment.toQDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                kLogPriceModif);
        return shown;
    }
    return {};
}

// Lines and head are committed together, so a set is not left half deleted.
void Delete_Price_Modif(int id) {
    DbTransaction tx;
    Exec_Sql(QStringLiteral("delete from XQ_PRICE_MODIF_DTL where PMD_ID = :I"), {{"I", id}});
    Exec_Sql(QStringLiteral("delete from XQ_PRICE_MODIF where MDF_ID = :I"), {{"I", id}});
    tx.commit();
}

// Id, item code and plant form the key. An update changes only type, rounding and amount; giving a
// line another item or plant takes a delete and an add. Database errors are not caught here,
// unlike in Save_Price_Modif.
QString Save_Price_Modif_Line(int id, const PriceModifLine& line, bool adding) {
    if (line.itemCode.trimmed().isEmpty())
        return QStringLiteral("Item Is Missing");
    const SqlRow values{
        {"PMD_MODIF_TYPE", line.modifType}, {"PMD_ROUND_TO", line.roundTo}, {"PMD_MODIF", line.modif}};
    const SqlRow key{{"PMD_ID", id}, {"PMD_ITEM_CODE", line.itemCode}, {"PMD_PLANT", line.plant}};
    if (!adding) {
        Update_Sql_Row(QStringLiteral("XQ_PRICE_MODIF_DTL"), values, key);
        return {};
    }
    // The same item code may appear again in a set for another plant; only the full key counts as
    // a duplicate.
    if (!Open_Sql(
             QStringLiteral("select PMD_ID from XQ_PRICE_MODIF_DTL where PMD_ID = :I and PMD_ITEM_CODE = :C "
                            "and PMD_PLANT = :P"),
             {{"I", id}, {"C", line.itemCode}, {"P", line.plant}})
             ->IsEmpty())
        return QStringLiteral("Item Exists !");
    Insert_Sql_Row(QStringLiteral("XQ_PRICE_MODIF_DTL"), key + values);
    return {};
}

void Delete_Price_Modif_Line(int id, const QString& itemCode, int plant) {
    Exec_Sql(QStringLiteral("delete from XQ_PRICE_MODIF_DTL where PMD_ID = :I and PMD_ITEM_CODE = :C and "
                            "PMD_PLANT = :P"),
             {{"I", id}, {"C", itemCode}, {"P", plant}});
}

// The sort order matters beyond display: Best_Set_Line keeps the first of equally scored lines, so
// this order settles ties the same way on each run.
QList<PriceModifLine> Read_Price_Modif_Lines(int id) {
    const auto q =
        Open_Sql(QStringLiteral("select PMD_ITEM_CODE, PMD_PLANT, PMD_MODIF_TYPE, PMD_ROUND_TO, PMD_MODIF "
                                "from XQ_PRICE_MODIF_DTL where PMD_ID = :I order by PMD_ITEM_CODE, "
                                "PMD_PLANT"),
                 {{"I", id}});
    QList<PriceModifLine> lines;
    // The fields are filled by position. Rounding and amount are both floating point, so swapping
    // them in the select or here would compile and give wrong prices.
    for (q->First(); !q->Eof(); q->Next())
        lines.append({q->Fields(0).AsString(), int(q->Fields(1).AsInteger()), q->Fields(2).AsString(),
                      q->Fields(3).AsFloat(), q->Fields(4).AsFloat()});
    return lines;
}

// ---- Application to contracts -----------------------------------------------------------------

namespace {

// What a run needs from the contract row. The index fields stand in for price lines without an
// index of their own, and autoIndex "T" keeps a contract out of Apply_Index_To_Contracts.
struct ContractState {
    int activeVer = 0;
    DateTime activeVerDate;
    int indexType = 0;
    double indexPercent = 0;
    QString autoIndex;
};

// Returns false and leaves s untouched when the contract does not exist. The select's column order
// must match the struct's field order.
bool Read_Contract_State(int contract, ContractState& s) {
    const auto q =
        Open_Sql(QStringLiteral("select CTR_ACTIVE_VER, CTR_ACTIVE_VER_DATE, CTR_INDEX_TYPE, "
                                "CTR_INDEX_PERCENT, CTR_AUTO_INDEX from XQ_CONTRACTS where CTR_NUMBER = :N"),
                 {{"N", contract}});
    if (q->IsEmpty())
        return false;
    s = {int(q->Fields(0).AsInteger()), DateTime(q->Fields(1).AsFloat()), int(q->Fields(2).AsInteger()),
         q->Fields(3).AsFloat(), q->Fields(4).AsString()};
    return true;
}

// Shared by the real update and the trace text, so both show the same statement.
const QString kPriceLineUpdate =
    QStringLiteral("update XQ_PRICE_LIST set PRC_ITEM_PRICE = :P where PRC_NUMBER = :N and PRC_VER = :V and "
                   "PRC_ITEM = :I and PRC_BRANCH = :B");

void Price_Line_Update(int contract, int version, const QString& item, int plant, double price) {
    Exec_Sql(kPriceLineUpdate, {{"P", price}, {"N", contract}, {"V", version}, {"I", item}, {"B", plant}});
}

// The price line's update with its values written in, for the trace only: the statement that runs has
// them bound.
QString Price_Line_Update_Text(int contract, int version, const QString& item, int plant, double price) {
    // This query runs nothing; it only tells for which kind of database the literals must be
    // written.
    TQZRZQQuery main;
    main.setDatabaseNumber(0);
    QString text = kPriceLineUpdate;
    const QList<std::pair<QString, QVariant>> values{{QStringLiteral(":P"), price},
                                                     {QStringLiteral(":N"), contract},
                                                     {QStringLiteral(":V"), version},
                                                     {QStringLiteral(":I"), item},
                                                     {QStringLiteral(":B"), plant}};
    for (const auto& [name, value] : values)
        text.replace(name, Dialect::literal(main.dbKind(), value));
    return text;
}

// A new version from `moment` as a copy of the active one, marked for export; the old version's date.
DateTime Create_New_Version(int contract, DateTime moment, int& newVersion) {
    // The old date has to be read before the raise, since the new version then becomes the active
    // one. Do_Index needs it as the start of the index movement.
    ContractState before;
    Read_Contract_State(contract, before);
    newVersion = Simple_Raise_Contract(contract, moment);
    Exec_Sql(QStringLiteral("update XQ_CONTRACTS set CTR_XMT_STATUS = :X where CTR_NUMBER = :N"),
             {{"X", Xmt_Status()}, {"N", contract}});
    return before.activeVerDate;
}

using LineVisitor = std::function<void(const QString& item, int plant, double price, TQZRZQQuery& line)>;
// The visitor gets the query standing on the current line, to read further columns; hence the
// select of all columns. The visitors here update the price of that line while the loop is open,
// but leave the key and sort columns alone.
void For_Each_Line(int contract, int version, const LineVisitor& visit) {
    const auto lines =
        Open_Sql(QStringLiteral("select * from XQ_PRICE_LIST where PRC_NUMBER = :N and PRC_VER = :V "
                                "order by PRC_ITEM, PRC_BRANCH"),
                 {{"N", contract}, {"V", version}});
    for (lines->First(); !lines->Eof(); lines->Next())
        visit(lines->FieldByName(QStringLiteral("PRC_ITEM")).AsString(),
              int(lines->FieldByName(QStringLiteral("PRC_BRANCH")).AsInteger()),
              lines->FieldByName(QStringLiteral("PRC_ITEM_PRICE")).AsFloat(), *lines);
}

// Each line moved by its own index or else the contract's, from the old version's date to the new.
void Do_Index(int contract, int version, DateTime newDate, DateTime oldDate) {
    ContractState ctr;
    Read_Contract_State(contract, ctr);
    For_Each_Line(contract, version, [&](const QString& item, int plant, double price, TQZRZQQuery& line) {
        int index = int(line.FieldByName(QStringLiteral("PRC_INDEX")).AsInteger());
        double share = line.FieldByName(QStringLiteral("PRC_INDEX_PERCENT")).AsFloat() / 100.0;
        // Index and share are replaced as a pair: a line without its own index ignores its own
        // percentage as well.
        if (index <= 0) {
            index = ctr.indexType;
            share = ctr.indexPercent / 100.0;
        }
        // Neither line nor contract has an index: the copied price stays, and the loop goes on
        // with the next line.
        if (index <= 0)
            return;
        const double factor = Get_Index_Factor(index, newDate, oldDate);
        Price_Line_Update(contract, version, item, plant, Indexed_Price(price, factor, share));
    });
}

// Reads the lines afresh, so after Do_Index it works on the indexed prices: 200 indexed to 210 and
// then raised by 10 percent gives 231 before rounding. Lines that no set line fits keep their
// price.
void Do_Batch_Modif(int contract, int version, const QList<PriceModifLine>& set) {
    For_Each_Line(contract, version, [&](const QString& item, int plant, double price, TQZRZQQuery&) {
        int score = 0;
        const int best = Best_Set_Line(item, plant, set, &score);
        if (best < 0)
            return;
        const double newPrice = Modified_Price(price, set.at(best));
        Price_Line_Update(contract, version, item, plant, newPrice);
        if (Debug_Mode() < 0)
            return; // the trace is off: the statement's text is not worth building per line
        Show_Debug_Msg_Level(3000, QStringLiteral("Max_Fitness=") + QString::number(score));
        Show_Debug_Msg_Level(3000, QStringLiteral("New_Price=") + QString::number(newPrice));
        Show_Debug_Msg_Level(3000, Price_Line_Update_Text(contract, version, item, plant, newPrice));
    });
}

} // namespace

ContractRunResult Apply_Price_Modif(int id, const QList<int>& contracts, bool noteSkipped,
                                    const ContractProgress& progress) {
    const auto head =
        Open_Sql(QStringLiteral("select MDF_DATETIME from XQ_PRICE_MODIF where MDF_ID = :I"), {{"I", id}});
    // An unknown set ends the run with an empty result, without an error text.
    if (head->IsEmpty())
        return {};
    const DateTime moment(head->Fields(0).AsFloat());
    // Read once before the run, so all contracts are modified by the same lines.
    const QList<PriceModifLine> set = Read_Price_Modif_Lines(id);
    return Run_Per_Contract(contracts, progress, [&](int contract, ContractRunResult& result) {
        ContractState ctr;
        if (!Read_Contract_State(contract, ctr))
            return false;
        // The new version must be dated strictly later than the active one; an equal moment is
        // skipped as well. Returning false leaves the contract unchanged and lets the run
        // continue.
        if (!(moment > ctr.activeVerDate)) {
            if (noteSkipped)
                result.notes.append(kSkippedByDate);
            return false;
        }
        int version = 0;
        const DateTime oldDate = Create_New_Version(contract, moment, version);
        // Prices change only in the new version, so the old one keeps its own for a later restore.
        // Indexing must precede the modification, otherwise fixed amounts and rounding would be
        // indexed too.
        Do_Index(contract, version, moment, oldDate);
        Do_Batch_Modif(contract, version, set);
        return true;
    });
}

// Does the same as Apply_Price_Modif without a set. Contracts that are missing, indexed
// automatically or already dated at or after the moment are passed over without a note.
ContractRunResult Apply_Index_To_Contracts(DateTime moment, const QList<int>& contracts,
                                           const ContractProgress& progress) {
    return Run_Per_Contract(contracts, progress, [&](int contract, ContractRunResult&) {
        ContractState ctr;
        if (!Read_Contract_State(contract, ctr) || ctr.autoIndex == QLatin1String("T"))
            return false;
        if (!(moment > ctr.activeVerDate))
            return false;
        int version = 0;
        const DateTime oldDate = Create_New_Version(contract, moment, version);
        Do_Index(contract, version, moment, oldDate);
        return true;
    });
}

ContractRunResult Restore_Contracts(const QList<int>& contracts, const ContractProgress& progress) {
    return Run_Per_Contract(contracts, progress, [&](int contract, ContractRunResult& result) {
        const RestoreResult restored = Restore_Contract_Version(contract);
        // Only this outcome is explained to the user; the other unsuccessful ones just leave the
        // contract out of the updated count.
        if (restored == RestoreResult::PreviousHasNoLines)
            result.notes.append(QStringLiteral("Contract %1: ").arg(contract) + Restore_Message(restored));
        if (restored != RestoreResult::Restored)
            return false;
        // Runs within the contract's own transaction, so the restored version and its export mark
        // are stored together or not at all.
        Exec_Sql(QStringLiteral("update XQ_CONTRACTS set CTR_XMT_STATUS = :X where CTR_NUMBER = :N"),
                 {{"X", Xmt_Status()}, {"N", contract}});
        return true;
    });
}
