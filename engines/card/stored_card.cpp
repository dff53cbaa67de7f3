/*
 * Stores a batch card as rows of XQ_TEMP_MIX_COMP, one per raw material plus an optional summary
 * row with material code 0, and rebuilds the card from them. A save first copies the card into a
 * HeldCardRows snapshot, then writes it at once or parks it on the card while a
 * Hold_Card_Row_Saves guard is active; the last guard to finish writes it. Writing replaces the
 * rows of the same key in one transaction. Loading needs the key fields set on the card beforehand
 * and passes each row through takeStoredLine. A separate save adds the card's materials to the
 * usage detail table.
 */
#include "engines/card/stored_card.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/db/row_inserter.h"
#include "core/items/item_rows.h"
#include "core/runtime/log.h"
#include "engines/card/card_model.h"
#include "engines/card/grading.h"

#include <QPair>
#include <optional>

namespace {

constexpr int kLogMatUseDetail = 2011;
const QString kMixTag = QStringLiteral("CALC_MIX");

using Conditions = QList<QPair<QString, QVariant>>;

QString passColumn(int sieve) {
    return QStringLiteral("MCT_PASS_") + QString::number(sieve);
}

// The full key of a stored card, as its rows are replaced.
Conditions fullKey(const CardModel& c) {
    // The version is not part of this key, so saving version 2 of a card also removes the rows
    // stored for version 1; keyColumns adds the version to what is written.
    return {{QStringLiteral("MCT_PLANT_NO"), c.Plant_no},
            {QStringLiteral("MCT_DATETIME"), c.Date_time},
            {QStringLiteral("MCT_BOOK_NO"), c.Batch_book},
            {QStringLiteral("MCT_CUST_CODE"), c.Cust_code},
            {QStringLiteral("MCT_SITE_NUMBER"), c.Job_site_code},
            {QStringLiteral("MCT_ITEM_CODE"), c.Item_Code},
            {QStringLiteral("MCT_MIX_PLANT"), c.Mix_Plant},
            {QStringLiteral("MCT_MIX_BATCH_UNIT"), c.Mix_Batch_Unit}};
}

// The key a card is read back by: plant, mix plant and unit, load key; a card without a plant or
// with a screen's temporary load key also by its mix keys and version.
Conditions readKey(const CardModel& c) {
    Conditions k{{QStringLiteral("MCT_PLANT_NO"), c.Plant_no},
                 {QStringLiteral("MCT_MIX_PLANT"), c.Mix_Plant},
                 {QStringLiteral("MCT_MIX_BATCH_UNIT"), c.Mix_Batch_Unit},
                 {QStringLiteral("MCT_DATETIME"), c.Date_time}};
    // Plant 3 with load key 5120 is searched by the four conditions above; plant 3 with load key
    // -7 by all nine.
    if (c.Plant_no <= 0 || c.Date_time <= 0)
        k << QPair<QString, QVariant>{QStringLiteral("MCT_BOOK_NO"), c.Batch_book}
          << QPair<QString, QVariant>{QStringLiteral("MCT_CUST_CODE"), c.Cust_code}
          << QPair<QString, QVariant>{QStringLiteral("MCT_SITE_NUMBER"), c.Job_site_code}
          << QPair<QString, QVariant>{QStringLiteral("MCT_ITEM_CODE"), c.Item_Code}
          << QPair<QString, QVariant>{QStringLiteral("MCT_VER_NO"), c.C_Ver};
    return k;
}

// The query with its conditions appended ("and" each) and bound.
std::unique_ptr<TQZRZQQuery> keyed(const QString& head, const Conditions& conditions) {
    // The head must already hold a where clause, since each condition is added with "and"; the
    // first one of a card key becomes "and MCT_PLANT_NO = :K0". Only the column names go into the
    // text, the values are bound below by the same index.
    QString sql = head;
    for (qsizetype i = 0; i < conditions.size(); ++i)
        sql += QStringLiteral(" and %1 = :K%2").arg(conditions[i].first).arg(i);
    auto q = std::make_unique<TQZRZQQuery>();
    q->setDatabaseNumber(0);
    q->setSqlText(sql);
    Keep_On_Server(*q); // each value is compared with a column
    for (qsizetype i = 0; i < conditions.size(); ++i)
        q->ParamByName(QStringLiteral("K%1").arg(i)).setValue(conditions[i].second);
    return q;
}

SqlRow keyColumns(const CardModel& c) {
    SqlRow row = fullKey(c);
    row << QPair<QString, QVariant>{QStringLiteral("MCT_VER_NO"), c.C_Ver};
    return row;
}

// The columns come in the same order for each line, which insertLines relies on when it takes the
// column names from the first row.
SqlRow lineRow(const CardModel& c, const TBatch_card_item& it, bool perCube) {
    // Only the total quantity and the cost are divided: with Prod_qnt 8, a total of 2400 is stored
    // as 300 and a cost of 400 as 50. A Prod_qnt of 0 divides by 1 and keeps the totals.
    const double per = perCube && c.Prod_qnt != 0 ? c.Prod_qnt : 1;
    SqlRow row = keyColumns(c);
    row << QPair<QString, QVariant>{QStringLiteral("MCT_RM_CODE"), it.Raw_mat_code}
        << QPair<QString, QVariant>{QStringLiteral("MCT_BASE_QNT"), it.Base_Qnt}
        << QPair<QString, QVariant>{QStringLiteral("MCT_MODIF_MASK"), it.Mdo_modif_Mask}
        << QPair<QString, QVariant>{QStringLiteral("MCT_MODIF_QNT"), it.Modif}
        << QPair<QString, QVariant>{QStringLiteral("MCT_MODIF_TYPE"),
                                    it.Modif_Type ? QStringLiteral("T") : QStringLiteral("F")}
        << QPair<QString, QVariant>{QStringLiteral("MCT_MODIF_PERCENT"), it.Modif_Percent}
        << QPair<QString, QVariant>{QStringLiteral("MCT_QNT"), it.Real_qnt}
        << QPair<QString, QVariant>{QStringLiteral("MCT_RET_QNT"), it.returned_qnt}
        << QPair<QString, QVariant>{QStringLiteral("MCT_RET_QNT_REAL"), it.returned_qnt_real}
        << QPair<QString, QVariant>{QStringLiteral("MCT_MAX_DIFF_UP"), it.Max_diff_up}
        << QPair<QString, QVariant>{QStringLiteral("MCT_MAX_DIFF_DOWN"), it.Max_diff_down}
        << QPair<QString, QVariant>{QStringLiteral("MCT_RELATED_RM"), it.Related_Rm_Grp}
        << QPair<QString, QVariant>{QStringLiteral("MCT_FACTOR_MULT"), it.factor_mult}
        << QPair<QString, QVariant>{QStringLiteral("MCT_FACTOR_DIV"), it.factor_div}
        << QPair<QString, QVariant>{QStringLiteral("MCT_W_ORDER"), it.W_Order}
        << QPair<QString, QVariant>{QStringLiteral("MCT_ACCUMULATED_QNT"), it.Accumulated_qnt}
        << QPair<QString, QVariant>{QStringLiteral("MCT_REAL_QNT"), it.Total_qnt / per}
        << QPair<QString, QVariant>{QStringLiteral("MCT_HUM_PER"), it.Hum_per}
        << QPair<QString, QVariant>{QStringLiteral("MCT_DENSITY"), it.Density};
    for (int g = 0; g < kGrades; ++g)
        row << QPair<QString, QVariant>{passColumn(g), it.GRD_PASS[g]};
    row << QPair<QString, QVariant>{QStringLiteral("MCT_SUPP"), it.SUPP}
        << QPair<QString, QVariant>{QStringLiteral("MCT_SUPP_PLANT"), it.SUPP_PLANT}
        << QPair<QString, QVariant>{QStringLiteral("MCT_UNIT_PRICE"), it.Unit_price}
        << QPair<QString, QVariant>{QStringLiteral("MCT_COST"), it.COST / per};
    return row;
}

// Uses a line's columns for figures of the whole card: material code 0 marks the row, MCT_W_ORDER
// holds the order code that Load_batch_card reads back, and MCT_RET_QNT takes Returned_Shd_Qnt.
// The line query of Load_batch_card asks for codes above 0, so this row does not turn into a line.
SqlRow summaryRow(const CardModel& c) {
    double cost = 0;
    for (const CardEntry& e : c.Card_List)
        cost += e.item->COST;
    SqlRow row = keyColumns(c);
    row << QPair<QString, QVariant>{QStringLiteral("MCT_RM_CODE"), 0}
        << QPair<QString, QVariant>{QStringLiteral("MCT_MODIF_MASK"), QString()}
        << QPair<QString, QVariant>{QStringLiteral("MCT_MODIF_TYPE"), QStringLiteral("F")}
        << QPair<QString, QVariant>{QStringLiteral("MCT_RET_QNT"), c.Returned_Shd_Qnt}
        << QPair<QString, QVariant>{QStringLiteral("MCT_W_ORDER"), c.W_order_code};
    // Written as 0 rather than left to the table's defaults, so a summary row fills the same
    // columns as a line.
    for (const char* zero : {"MCT_BASE_QNT", "MCT_MODIF_QNT", "MCT_MODIF_PERCENT", "MCT_QNT",
                             "MCT_RET_QNT_REAL", "MCT_MAX_DIFF_UP", "MCT_MAX_DIFF_DOWN", "MCT_RELATED_RM",
                             "MCT_FACTOR_MULT", "MCT_FACTOR_DIV", "MCT_ACCUMULATED_QNT", "MCT_REAL_QNT",
                             "MCT_HUM_PER", "MCT_DENSITY", "MCT_SUPP", "MCT_SUPP_PLANT", "MCT_UNIT_PRICE"})
        row << QPair<QString, QVariant>{QString::fromLatin1(zero), 0};
    for (int g = 0; g < kGrades; ++g)
        row << QPair<QString, QVariant>{passColumn(g), c.GRD_PASS_card[g]};
    // The card's whole cost, never per unit.
    row << QPair<QString, QVariant>{QStringLiteral("MCT_COST"), cost};
    return row;
}

// Turns the current row of Load_batch_card's joined query into a card line. The card's key fields
// are taken from the row too, because a search by plant and load key does not need the customer,
// site, item or version to be known.
void takeStoredLine(CardModel& card, TQZRZQQuery& q) {
    auto it = std::make_unique<TBatch_card_item>();
    it->Batch_Book_item = card.Batch_book;
    card.Plant_no = int(q.FieldByName(QStringLiteral("MCT_PLANT_NO")).AsInteger());
    card.Date_time = int(q.FieldByName(QStringLiteral("MCT_DATETIME")).AsInteger());
    card.Batch_book = int(q.FieldByName(QStringLiteral("MCT_BOOK_NO")).AsInteger());
    card.Cust_code = int(q.FieldByName(QStringLiteral("MCT_CUST_CODE")).AsInteger());
    card.Job_site_code = int(q.FieldByName(QStringLiteral("MCT_SITE_NUMBER")).AsInteger());
    card.Item_Code = q.FieldByName(QStringLiteral("MCT_ITEM_CODE")).AsString();
    card.C_Ver = int(q.FieldByName(QStringLiteral("MCT_VER_NO")).AsInteger());
    it->Take_Raw_Mat(Raw_Mat_From_Row(q));
    it->Mdo_modif_Mask = q.FieldByName(QStringLiteral("MCT_MODIF_MASK")).AsString();
    it->Base_Qnt = q.FieldByName(QStringLiteral("MCT_BASE_QNT")).AsFloat();
    it->Modif = q.FieldByName(QStringLiteral("MCT_MODIF_QNT")).AsFloat();
    it->Modif_Type = q.FieldByName(QStringLiteral("MCT_MODIF_TYPE")).AsString() == QLatin1String("T");
    it->Modif_Percent = q.FieldByName(QStringLiteral("MCT_MODIF_PERCENT")).AsFloat();
    it->Real_qnt = q.FieldByName(QStringLiteral("MCT_QNT")).AsFloat();
    it->returned_qnt = q.FieldByName(QStringLiteral("MCT_RET_QNT")).AsFloat();
    it->returned_qnt_real = q.FieldByName(QStringLiteral("MCT_RET_QNT_REAL")).AsFloat();
    it->Related_Rm_Grp = int(q.FieldByName(QStringLiteral("MCT_RELATED_RM")).AsInteger());
    it->factor_mult = int(q.FieldByName(QStringLiteral("MCT_FACTOR_MULT")).AsFloat());
    it->factor_div = int(q.FieldByName(QStringLiteral("MCT_FACTOR_DIV")).AsFloat());
    it->Max_diff_up = int(q.FieldByName(QStringLiteral("MCT_MAX_DIFF_UP")).AsFloat());
    it->Max_diff_down = int(q.FieldByName(QStringLiteral("MCT_MAX_DIFF_DOWN")).AsFloat());
    it->W_Order = int(q.FieldByName(QStringLiteral("MCT_W_ORDER")).AsInteger());
    it->Total_qnt = q.FieldByName(QStringLiteral("MCT_REAL_QNT")).AsFloat();
    it->Hum_per = q.FieldByName(QStringLiteral("MCT_HUM_PER")).AsFloat();
    it->Density = q.FieldByName(QStringLiteral("MCT_DENSITY")).AsFloat();
    for (int g = 0; g < kGrades; ++g)
        it->GRD_PASS[g] = q.FieldByName(passColumn(g)).AsFloat();
    it->COST = q.FieldByName(QStringLiteral("MCT_COST")).AsFloat();
    // lineRow stores neither these factors nor a silo, so a loaded line starts with factors of 0,
    // no silo and the full 100 percent.
    it->Rm_Volume_Factor = 0;
    it->RM_weigh_factor = 0;
    it->Count_Of_Grades = card.Count_Of_Grades;
    // The stored supplier may be out of date: the book's source decides.
    Calc_Supp_And_Supp_Plant(*it, it->Batch_Book_item);
    it->Phis_Silo_num = 0;
    it->Bu_Silo_num = 0;
    it->Bu_Silo_percent = 100;
    card.addLine(std::move(it));
}

} // namespace

// The finished rows of one save, copied out of the card so that a held save writes the values of
// the moment it was made, whatever happens to the card afterwards. The lists lines and rawMats run
// in parallel: entry i of both is the same material.
struct HeldCardRows {
    Conditions key;
    QList<SqlRow> lines;
    QList<int> rawMats; // of the lines, for the log of a line that is not stored
    std::optional<SqlRow> summary;
    int loadKey = 0;
    QString item;
};

namespace {

HeldCardRows rowsOf(const CardModel& card, bool With_RM0, bool Per_Cube) {
    HeldCardRows r;
    r.key = fullKey(card);
    for (const CardEntry& e : card.Card_List) {
        r.lines << lineRow(card, *e.item, Per_Cube);
        r.rawMats << e.item->Raw_mat_code;
    }
    if (With_RM0)
        r.summary = summaryRow(card);
    r.loadKey = card.Date_time;
    r.item = card.Item_Code;
    return r;
}

QStringList columnsOf(const SqlRow& row) {
    QStringList columns;
    for (const auto& [column, value] : row)
        columns << column;
    return columns;
}

QVariantList valuesOf(const SqlRow& row) {
    QVariantList values;
    values.reserve(row.size());
    for (const auto& [column, value] : row)
        values << value;
    return values;
}

// The card's lines, one statement a line or all in one.
void insertLines(const QList<SqlRow>& lines, bool lineByLine) {
    // Needs at least one line, as the first gives the column names; writeRows skips the call for a
    // card without lines.
    Sql_Row_Inserter inserter(QStringLiteral("XQ_TEMP_MIX_COMP"), columnsOf(lines.first()), true);
    if (lineByLine) {
        for (const SqlRow& row : lines)
            inserter.insert(valuesOf(row));
        return;
    }
    QList<QVariantList> values;
    for (const SqlRow& row : lines)
        values << valuesOf(row);
    inserter.insertRows(values);
}

void writeRows(const HeldCardRows& r) {
    QStringList failures;
    {
        // The delete and the inserts share one transaction, so the old rows are not given up
        // before the new ones are in. An error that leaves this block does so ahead of both the
        // commit and the log loop below.
        DbTransaction tx;
        auto old = keyed(QStringLiteral("delete from XQ_TEMP_MIX_COMP where 1 = 1"), r.key);
        old->ExecSQL();
        // SQLite runs one prepared statement a line without a round trip, cheaper than binding every
        // line's values into one long statement; a server takes all the lines in one.
        const bool lineByLine = old->dbKind() == DbKind::SQLite;
        // All lines under one savepoint; only when one of them fails are they stored line by line,
        // each under its own, so the others still land.
        const bool allStored = r.lines.isEmpty() || Run_Tolerated([&] { insertLines(r.lines, lineByLine); });
        // Does nothing when the joint insert succeeded. With three lines of which the second is
        // refused, the first and third are stored and the second ends up as a text in failures.
        for (qsizetype i = 0; !allStored && i < r.lines.size(); ++i) {
            QString error;
            if (!Run_Tolerated([&] { Insert_Sql_Row(QStringLiteral("XQ_TEMP_MIX_COMP"), r.lines[i]); }, 0,
                               &error))
                failures << QStringLiteral(
                                "Save_batch_card: load#:%1, item %2, raw material %3 not stored: %4")
                                .arg(r.loadKey)
                                .arg(r.item)
                                .arg(r.rawMats[i])
                                .arg(error);
        }
        // Not tolerated like the lines: an error here goes to the caller and the commit is not
        // reached.
        if (r.summary)
            Sql_Row_Inserter(QStringLiteral("XQ_TEMP_MIX_COMP"), columnsOf(*r.summary), true)
                .insert(valuesOf(*r.summary));
        tx.commit();
    }
    // A failed line stays out of the card (the others are stored) but never without a trace: the plant
    // would batch the load short. Logged once the transaction is over.
    for (const QString& text : failures) {
        Log_Err(text, kLogPlainError);
        Write_Log(text, kMixTag);
    }
}

void writeHeld(CardModel& card) {
    if (!card.Held_Rows)
        return;
    // Taken off the card before writing, so that rows whose write throws are not left behind to be
    // written a second time.
    const std::shared_ptr<HeldCardRows> held = std::move(card.Held_Rows);
    card.Held_Rows.reset();
    writeRows(*held);
}

} // namespace

void Save_Batch_Card_Rows(CardModel& card, bool With_RM0, bool Per_Cube) {
    auto rows = std::make_shared<HeldCardRows>(rowsOf(card, With_RM0, Per_Cube));
    // While a guard holds, a save only replaces the parked snapshot, so of several saves in a row
    // just the last one reaches the table.
    if (card.Row_Saves_Held > 0) {
        card.Held_Rows = std::move(rows);
        return;
    }
    // Held rows of the same key are replaced by these: the delete below removes every row they wrote.
    if (card.Held_Rows && card.Held_Rows->key != rows->key)
        writeHeld(card);
    card.Held_Rows.reset();
    writeRows(*rows);
}

// A count rather than a flag, so guards can be nested: with two, the inner finish brings 2 down to
// 1 and writes nothing, the outer one brings it to 0 and writes. The guard keeps a reference, so
// the card must outlive it.
Hold_Card_Row_Saves::Hold_Card_Row_Saves(CardModel& card) : m_card(card) {
    ++m_card.Row_Saves_Held;
}

// m_holding makes each guard lower the count just once, however often this is called, since finish
// calls it as well.
void Hold_Card_Row_Saves::stopHolding() {
    if (!m_holding)
        return;
    m_holding = false;
    --m_card.Row_Saves_Held;
}

void Hold_Card_Row_Saves::finish() {
    stopHolding();
    // Set before the write, so that when writeHeld throws, the error goes to the caller of finish
    // and the destructor does not try again.
    m_finished = true;
    if (m_card.Row_Saves_Held == 0)
        writeHeld(m_card);
}

Hold_Card_Row_Saves::~Hold_Card_Row_Saves() {
    if (m_finished)
        return;
    // Left by an exception: what was stored so far is written, as the stores one by one would have.
    try {
        finish();
    } catch (const std::exception& e) {
        // An exception must not leave a destructor, as that would end the program, so a failed
        // write is logged instead.
        const QString text = QStringLiteral("Save_batch_card: load#:%1 not stored: %2")
                                 .arg(m_card.Date_time)
                                 .arg(QString::fromUtf8(e.what()));
        Log_Err(text, kLogPlainError);
        Write_Log(text, kMixTag);
    }
}

// The card must already carry the plant, mix plant, mix unit and load key that readKey searches
// by. The result is 0 also when no row is found; the card then has no lines and keeps the item and
// grading data it had.
int Load_batch_card(CardModel& card, bool With_RM0) {
    if (With_RM0) {
        auto summary = keyed(QStringLiteral("select MCT_W_ORDER from XQ_TEMP_MIX_COMP where MCT_RM_CODE = 0"),
                             readKey(card));
        summary->Open();
        if (!summary->Eof())
            card.W_order_code = int(summary->Fields(0).AsInteger());
    }
    // The card's item comes with its lines, its columns under the alias I.
    const RowShape<ItemRow>& items = Item_Row_Shape();
    // These are inner joins: a line whose raw material, batch book or item is not on file does not
    // come back.
    auto q =
        keyed(QStringLiteral("select M.*, R.*, B.*, %1 from XQ_TEMP_MIX_COMP M, XQ_RAW_MAT R, "
                             "XQ_BATCH_BOOKS B, %2 I where MCT_BOOK_NO = BBK_NO and MCT_RM_CODE = RM_CODE"
                             " and MCT_ITEM_CODE = I.ITEM_CODE and MCT_RM_CODE > 0")
                  .arg(items.columnList(QStringLiteral("I")), items.table()),
              readKey(card));
    q->Open();
    if (!q->Eof()) {
        const ItemRow item = RowBuilder<ItemRow>(items, *q, QStringLiteral("I")).build();
        // The order counts: the grade type sets the card's sieve table, Get_Count_Of_Grades reads
        // that table, and takeStoredLine copies the count into each line.
        Take_Grade_Type(card, int(q->FieldByName(QStringLiteral("BBK_GRADE_TYPE")).AsInteger()));
        card.takeItemUnit(item.unitCode);
        card.item_desc = item.description;
        card.Count_Of_Grades = Get_Count_Of_Grades(card);
    }
    card.clearLines();
    for (; !q->Eof(); q->Next())
        takeStoredLine(card, *q);
    return 0;
}

void Close_Batch_Card(CardModel& card, bool Clear_mix) {
    card.clearLines();
    // Goes by the load key alone, so it removes the lines and summaries of every plant, book and
    // version stored under it.
    if (Clear_mix)
        Exec_Sql(QStringLiteral("delete from XQ_TEMP_MIX_COMP where MCT_DATETIME = :D"),
                 {{"D", card.Date_time}});
}

void Save_batch_card_for_mat_use(CardModel& card, int mat_use_id) {
    const QString tag = QStringLiteral("ZOLT");
    try {
        // Each row carries the card's whole Prod_qnt, so a card of 8 with four materials stores 8
        // four times, and the column must not be summed over a card. Earlier rows of the same id
        // are not deleted first.
        for (const CardEntry& e : card.Card_List) {
            const TBatch_card_item& it = *e.item;
            const SqlRow row{{QStringLiteral("TMD_ID"), mat_use_id},
                             {QStringLiteral("TMD_RAW_MAT"), it.Raw_mat_code},
                             {QStringLiteral("TMD_ORDER_PLANT"), card.Order_plant},
                             {QStringLiteral("TMD_ORDER_NUMBER"), card.Order_num},
                             {QStringLiteral("TMD_REQ_CUBES"), card.Prod_qnt},
                             {QStringLiteral("TMD_REQ_QNT"), it.Real_qnt},
                             {QStringLiteral("TMD_REQ_REAL_QNT"), it.Total_qnt}};
            QString error;
            // A refused line is logged and the loop goes on with the next material.
            if (!Run_Tolerated([&] { Insert_Sql_Row(QStringLiteral("XQ_TEMP_MAT_USE_DETAIL"), row); }, 0,
                               &error)) {
                const QString text =
                    QStringLiteral("Error on ZOLT Save_batch_card_for_mat_use ExecSQL : ") + error;
                Log_Err(text, kLogMatUseDetail);
                Write_Log(text, tag);
            }
        }
    } catch (const std::exception& e) {
        // The usage calculation goes on without this card; the log says why.
        const QString text =
            QStringLiteral("Error on ZOLT Save_batch_card_for_mat_use : ") + QString::fromUtf8(e.what());
        Log_Err(text, kLogMatUseDetail);
        Write_Log(text, tag);
    }
}
