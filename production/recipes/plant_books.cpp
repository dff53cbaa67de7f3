/*
 * Lists a plant's batch book periods with their technical additions, and writes a new period from
 * cells still held as text. Reading turns codes into text and adds names from the account, site
 * and value lookups; writing parses the same cells back. A new period goes through one transaction
 * in which single additions may fail but the period row may not. The customer and site checks
 * serve an editor that fills those cells.
 */
#include "production/recipes/plant_books.h"

#include "core/accounts/account_rows.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/sites/site_rows.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "engines/batch/modif_writes.h"

#include <cmath>

namespace {

constexpr int kAdditionTypes = 3205;
// Half the width of the window in which an addition's start is its period's.
constexpr double kPeriodMatch = 0.0001;

QString str(const char* s) {
    return QString::fromLatin1(s);
}

double numberOr(const QString& text, double fallback) {
    double v = 0;
    return parseNumber(text.trimmed(), v) ? v : fallback;
}

QString numberText(double v) {
    return shortestNumberText(v);
}

void insertAddition(int plant, DateTime start, const TechAdditionCells& c) {
    // An empty site cell decides for both codes: customer and site are stored as -1, whatever the
    // customer cell holds. A site of 0 is a code of its own.
    const bool anyCustomer = c.site.trimmed().isEmpty();
    Insert_Tech_Addition_Row({plant, start, parseWholeNumber(c.unit).value_or(0),
                              parseWholeNumber(c.type).value_or(0), numberOr(c.quantity, 0),
                              parseWholeNumber(c.period).value_or(0), numberOr(c.from, 0), numberOr(c.to, 0),
                              c.explain.left(80), anyCustomer ? -1 : parseWholeNumber(c.customer).value_or(0),
                              anyCustomer ? -1 : parseWholeNumber(c.site).value_or(0)});
}

} // namespace

QList<PlantBookRow> Read_Plant_Books(int plant) {
    // Latest first, so the first row whose start is not after a given moment is the period in
    // force at that moment.
    auto q = Open_Sql(str("select * from XQ_PLANT_BOOKS where PLB_PLANT = :P order by PLB_PERIOD_START desc"),
                      {{"P", plant}});
    QList<PlantBookRow> rows;
    for (; !q->Eof(); q->Next()) {
        PlantBookRow r;
        r.plant = plant;
        r.periodStart = DateTime(q->FieldByName(str("PLB_PERIOD_START")).AsFloat());
        r.batchBook = int(q->FieldByName(str("PLB_BATCH_BOOK_NO")).AsInteger());
        r.modifBook = int(q->FieldByName(str("PLB_MODIF_BOOK_NO")).AsInteger());
        r.dateOfModif = DateTime(q->FieldByName(str("PLB_DATE_OF_MODIF")).AsFloat());
        r.modifiedBy = int(q->FieldByName(str("PLB_MODIFIED_BY")).AsInteger());
        r.description = q->FieldByName(str("PLB_DESCRIPTION")).AsString();
        rows << r;
    }
    return rows;
}

QList<TechAdditionCells> Read_Tech_Additions(int plant, DateTime start) {
    // Starts are floating day numbers, which an equality test could miss. For 45000.5 the query
    // takes what lies between 45000.4999 and 45000.5001, about 8.6 seconds to either side.
    auto q =
        Open_Sql(str("select * from XQ_TECH_ADD where TCA_PLANT = :P and TCA_START_DATE < :TO"
                     " and TCA_START_DATE > :FROM order by TCA_BU_NUMBER, TCA_ADDITION_TYPE"),
                 {{"P", plant}, {"TO", start.days() + kPeriodMatch}, {"FROM", start.days() - kPeriodMatch}});
    QList<TechAdditionCells> rows;
    for (; !q->Eof(); q->Next()) {
        const auto i = [&q](const char* f) { return int(q->FieldByName(str(f)).AsInteger()); };
        const auto d = [&q](const char* f) { return q->FieldByName(str(f)).AsFloat(); };
        TechAdditionCells c;
        c.unit = QString::number(i("TCA_BU_NUMBER"));
        const int type = i("TCA_ADDITION_TYPE");
        c.type = QString::number(type);
        Get_Val_Desc(kAdditionTypes, type, c.typeDescription);
        c.quantity = numberText(d("TCA_QNT"));
        c.period = QString::number(i("TCA_PERIOD_CODE"));
        c.from = numberText(d("TCA_PROD_QTY_FROM"));
        c.to = numberText(d("TCA_PROD_QTY_TO"));
        c.explain = q->FieldByName(str("TCA_EXPLAIN")).AsString();
        const int customer = i("TCA_CUST_CODE");
        const int site = i("TCA_SITE");
        c.customer = QString::number(customer);
        c.site = QString::number(site);
        // Additions stored with customer -1 need no lookup; a code without an account leaves the
        // name empty.
        if (customer > 0)
            if (const auto account = Read_Account(customer))
                c.customerName = account->name;
        // Site 0 is looked up too; only negative values are left out.
        if (customer > 0 && site >= 0)
            c.siteDescription = Tech_Add_Site_Description(customer, site).value_or(QString());
        rows << c;
    }
    return rows;
}

PlantPeriodResult Write_Plant_Period(const PlantPeriodDraft& draft) {
    PlantPeriodResult result;
    // Checked before the transaction opens, so a refusal leaves the database untouched.
    const auto book = parseWholeNumber(draft.batchBook);
    if (!book || *book <= 0) {
        result.refusal = str("Batch Book # Must Be Defined");
        return result;
    }
    DbTransaction tx;
    for (const TechAdditionCells& c : draft.additions) {
        QString error;
        // A failed addition is logged and listed while the loop goes on. An empty refusal
        // therefore does not mean that everything was stored: the caller has to look at failures
        // as well.
        if (!Run_Tolerated([&] { insertAddition(draft.plant, draft.start, c); }, 0, &error)) {
            const QString line = str("Plant Addition Update Error : ") + error;
            Log_Err(line, kLogPlainError);
            result.failures << line;
        }
    }
    // Not tolerated like the additions: an error here leaves the function before the commit, so no
    // additions remain without their period.
    Insert_Plant_Book_Row(
        {draft.plant, draft.start, *book, 0, Now(), int(Current_User_Id()), draft.description.left(80)});
    tx.commit();
    return result;
}

TechAddCustomer Check_Tech_Add_Customer(const QString& typed) {
    TechAddCustomer out;
    const auto code = parseWholeNumber(typed);
    const auto account = code ? Read_Account(*code) : std::nullopt;
    if (!account || !account->isCustomer) {
        out.refusal = str("Customer Not Found in DataBase");
        return out;
    }
    out.code = *code;
    out.name = account->name;
    return out;
}

std::optional<QString> Tech_Add_Site_Description(int customer, int site) {
    // Nullopt means there is no such site, an empty string a site without a description;
    // Read_Tech_Additions shows both as an empty cell.
    const auto row = Read_Site({0, customer, site});
    if (!row)
        return std::nullopt;
    return row->description;
}
