/*
 * Loads, checks and saves a contract with its versioned price lines and its additions. Lines are
 * read from price lists, templates or quotes into T_Price_Rec_Obj, and Save_Contract writes them
 * to XQ_PRICE_LIST. A save checks the typed numbers, settles the contract number, and then writes
 * header, lines and additions in one transaction. The checks of single lines and of the base
 * contract are separate calls that Save_Contract does not make, so a caller has to run them
 * itself. Generate_Price_Lines writes straight to the database, while Generated_Price_Lines only
 * returns new lines.
 */
#include "customers/contracts/contract_editor.h"

#include "core/db/column_check.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/types/field_input.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "customers/contracts/contracts.h"

#include <QSet>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace {

// Bounds the walk in Check_Base_Contract, which would not end if other contracts referred to each
// other in a circle.
constexpr int kBaseChainSteps = 20;
constexpr int kPaymentTermsTable = 106;

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// A code field's value as the save writes it: 0 when not a number.
int codeValue(const QString& text) {
    bool isNumber = false;
    // Text beyond the int range fails the conversion too, so "3000000000" gives 0.
    const int v = text.trimmed().toInt(&isNumber);
    return isNumber ? v : 0;
}

// The default stands in for text that is no number: updateHeader passes 100 for the index
// percentage and 0 for the minimum quantity.
double floatValue(const QString& text, double defaultValue) {
    double v = 0;
    return parseNumber(text, v) ? v : defaultValue;
}

QString flag(bool on) {
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// Builds a line from the query's current row without moving it. A template line is marked and gets
// no quantity discounts; writeLines later uses the mark to leave out lines that were never priced.
T_Price_Rec_Obj lineFrom(TQZRZQQuery& q, bool asTemplate) {
    T_Price_Rec_Obj line;
    line.Item_Val = q.FieldByName(str("PRC_ITEM")).AsString();
    line.Branch_Val = int(q.FieldByName(str("PRC_BRANCH")).AsInteger());
    line.Base_Cont_Val = int(q.FieldByName(str("PRC_BASE_CONT")).AsInteger());
    line.Payment_Terms_Val = int(q.FieldByName(str("PRC_PAYMENT_TERMS")).AsInteger());
    line.Item_Price_Val = q.FieldByName(str("PRC_ITEM_PRICE")).AsFloat();
    line.Item_Discount_Type_Val = int(q.FieldByName(str("PRC_ITEM_DISCOUNT_TYPE")).AsInteger());
    line.Item_Discount_Val = q.FieldByName(str("PRC_ITEM_DISCOUNT")).AsFloat();
    line.Ext_Base = int(q.FieldByName(str("PRC_EXTRA_BASE")).AsInteger());
    line.Ext_Cost = q.FieldByName(str("PRC_EXTRA_COST")).AsFloat();
    line.Ext_Discount = q.FieldByName(str("PRC_EXT_DISCOUNT")).AsFloat();
    line.Indx = int(q.FieldByName(str("PRC_INDEX")).AsInteger());
    // The column holds hundredths of a percent: a stored 250 becomes 2.5 here, and writeLines
    // multiplies by 100 again.
    line.Indx_Percent = q.FieldByName(str("PRC_INDEX_PERCENT")).AsFloat() / 100;
    line.un_changed_from_tamplate = asTemplate;
    if (!asTemplate) {
        PriceLineQuantities k;
        k.forDiscount = q.FieldByName(str("PRC_QNT_FOR_DISCOUNT")).AsFloat();
        k.discountType = int(q.FieldByName(str("PRC_QNT_DISCOUNT_TYPE")).AsInteger());
        k.discPrice = q.FieldByName(str("PRC_QNT_DISC_PRICE")).AsFloat();
        k.forDiscount1 = q.FieldByName(str("PRC_QNT1_FOR_DISCOUNT")).AsFloat();
        k.discountType1 = int(q.FieldByName(str("PRC_QNT1_DISCOUNT_TYPE")).AsInteger());
        k.discPrice1 = q.FieldByName(str("PRC_QNT1_DISC_PRICE")).AsFloat();
        k.progressive = q.FieldByName(str("PRC_QNT_DISC_PROGRESIVE")).AsString();
        k.minSellQnt = q.FieldByName(str("PRC_MIN_SELL_QNT")).AsFloat();
        line.quantities = k;
    }
    return line;
}

// The columns of a line by its discount type; false for an unknown type.
bool priceRow(const T_Price_Rec_Obj& line, SqlRow& row) {
    // The type is tested before anything is appended, so a refused line leaves the row as it was.
    const int type = line.Item_Discount_Type_Val;
    if (type < 0 || type > 2)
        return false;
    // Type 0 keeps its own price and extra cost and clears base contract and discounts. Types 1
    // and 2 keep base contract and discounts and clear the extra cost, and type 1 also clears the
    // price: price 12.5 with discount 5 is stored as 0 and 5. Columns that do not apply are
    // written as zero instead of being left out, so the row's size does not depend on the type,
    // which LineInserts relies on.
    row << qMakePair(str("PRC_ITEM_DISCOUNT_TYPE"), QVariant(type))
        << qMakePair(str("PRC_EXT_DISCOUNT_TYPE"), QVariant(type))
        << qMakePair(str("PRC_BASE_CONT"), QVariant(type == 0 ? 0 : line.Base_Cont_Val))
        << qMakePair(str("PRC_ITEM_PRICE"), QVariant(type == 1 ? 0.0 : line.Item_Price_Val))
        << qMakePair(str("PRC_ITEM_DISCOUNT"), QVariant(type == 0 ? 0.0 : line.Item_Discount_Val))
        << qMakePair(str("PRC_EXTRA_COST"), QVariant(type == 0 ? line.Ext_Cost : 0.0))
        << qMakePair(str("PRC_EXT_DISCOUNT"), QVariant(type == 0 ? 0.0 : line.Ext_Discount));
    return true;
}

void addQuantities(const PriceLineQuantities& k, SqlRow& row) {
    row << qMakePair(str("PRC_QNT_FOR_DISCOUNT"), QVariant(k.forDiscount))
        << qMakePair(str("PRC_QNT_DISCOUNT_TYPE"), QVariant(k.discountType))
        << qMakePair(str("PRC_QNT_DISC_PRICE"), QVariant(k.discPrice))
        << qMakePair(str("PRC_QNT1_FOR_DISCOUNT"), QVariant(k.forDiscount1))
        << qMakePair(str("PRC_QNT1_DISCOUNT_TYPE"), QVariant(k.discountType1))
        << qMakePair(str("PRC_QNT1_DISC_PRICE"), QVariant(k.discPrice1))
        << qMakePair(str("PRC_QNT_DISC_PROGRESIVE"), QVariant(k.progressive))
        << qMakePair(str("PRC_MIN_SELL_QNT"), QVariant(k.minSellQnt));
}

// Updates a row that must already exist; Save_Contract inserts the bare row of a new contract
// first. It runs in the caller's transaction.
void updateHeader(int number, const ContractHeader& h) {
    const double indexPercent = floatValue(h.indexPercent, 100);
    const QString branchText = ini::general::branch.text();
    const int branchSetting = codeValue(branchText);
    // codeValue gives 0 both for "0" and for text, so the setting is parsed again to tell them
    // apart. Only a setting that is no number sends 999999 to CTR_XMT_STATUS.
    bool branchIsNumber = false;
    branchText.trimmed().toInt(&branchIsNumber);

    static const QString autoLetters = QStringLiteral("FTUD");
    // The index picks a letter by position, so 2 gives "U"; an index outside 0 to 3 gives "F".
    const QString autoIndex =
        h.autoIndex >= 0 && h.autoIndex < 4 ? autoLetters.mid(h.autoIndex, 1) : str("F");

    QString sql = QStringLiteral("update XQ_CONTRACTS set CTR_DATE = :DATE, CTR_BRANCH = :BRANCH, "
                                 "CTR_CUSTOMER = :CUSTOMER, ");
    // An empty description is left out of the statement, so the stored text stays as it is.
    if (!h.description.isEmpty())
        sql += QStringLiteral("CTR_DESCRIPTION = :DESCRIPTION, ");
    if (!h.descriptionEng.isEmpty())
        sql += QStringLiteral("CTR_DESCRIPTION_ENG = :DESCRIPTION_ENG, ");
    sql += QStringLiteral(
        "CTR_MIN_DAILY_QNT = :MIN_QNT, CTR_START_DATE = :START_DATE, CTR_END_DATE = :END_DATE, "
        "CTR_BASE_CONT = :BASE, CTR_CURR = :CURR, CTR_STATUS = :STATUS, CTR_TYPE = :TYPE, "
        "CTR_PAYMENT_TERMS = :TERMS, CTR_INDEX_TYPE = :INDEX_TYPE, CTR_INDEX_PERCENT = :INDEX_PERCENT, "
        "CTR_XMT_STATUS = :XMT, CTR_ACTIVE_VER = :VER, CTR_ACTIVE_VER_DATE = :VER_DATE, "
        "CTR_LAST_MODIF_DATE = :NOW, CTR_PRICE_INCLUDE_VAT = :VAT, CTR_ALLOW_SUP_NO_PRICE = :NO_PRICE, "
        "CTR_AUTO_INDEX = :AUTO_INDEX, CTR_TRANS_CONT = :TRANS where CTR_NUMBER = :N");

    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(sql);
    auto bind = [&q](const char* name, const QVariant& v) { q.ParamByName(str(name)).setValue(v); };
    // The contract, start and end dates are stored without their time of day.
    bind("DATE", h.contractDate.datePart().days());
    bind("BRANCH", codeValue(h.branch));
    bind("CUSTOMER", codeValue(h.customer));
    // Repeats the test made while building the statement, because the parameter exists only when
    // the column was added. Both places must change together.
    if (!h.description.isEmpty())
        bind("DESCRIPTION", h.description.left(50));
    if (!h.descriptionEng.isEmpty())
        bind("DESCRIPTION_ENG", h.descriptionEng.left(50));
    bind("MIN_QNT", floatValue(h.minDailyQnt, 0));
    bind("START_DATE", h.startDate.datePart().days());
    bind("END_DATE", h.endDate.datePart().days());
    bind("BASE", codeValue(h.baseContract));
    bind("CURR", codeValue(h.currency));
    bind("STATUS", codeValue(h.status));
    bind("TYPE", codeValue(h.type));
    bind("TERMS", codeValue(h.paymentTerms));
    bind("INDEX_TYPE", codeValue(h.indexType));
    // Stored in hundredths of a percent: 12.5 becomes 1250, and the default of 100 becomes 10000.
    bind("INDEX_PERCENT", double(Delphi_Round(indexPercent * 100)));
    bind("XMT", branchIsNumber ? branchSetting : 999999);
    bind("VER", codeValue(h.version));
    // Bound with its time part, unlike the dates above. writeLines stores the same value in
    // PRC_DATE, so header and lines agree on the version's date.
    bind("VER_DATE", h.versionDate.days());
    bind("NOW", Now().days());
    bind("VAT", flag(h.priceIncludeVat));
    bind("NO_PRICE", flag(h.allowSupNoPrice));
    bind("AUTO_INDEX", autoIndex);
    bind("TRANS", codeValue(h.transContract));
    bind("N", number);
    q.ExecSQL();
}

// The inserts of a version's lines: one statement per shape of row (with or without quantity
// discounts), parsed once and run with each line's values, since a list holds thousands of lines.
class LineInserts {
public:
    void insert(const SqlRow& row) {
        // The number of columns alone identifies the statement. This holds because writeLines
        // builds just two shapes, 16 columns without quantity discounts and 24 with them. Another
        // optional group of columns must not produce a size already in use with different columns,
        // or its values would go to the wrong statement.
        auto& q = m_byShape[row.size()];
        if (!q) {
            QStringList columns, marks;
            for (const auto& [column, value] : row) {
                columns << column;
                marks << QLatin1Char(':') + column;
            }
            q = std::make_unique<TQZRZQQuery>();
            q->setDatabaseNumber(0);
            q->setSqlText(QStringLiteral("insert into XQ_PRICE_LIST (%1) values (%2)")
                              .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        }
        // Parameters carry the column names, so the values are bound by name and each run replaces
        // those of the line before.
        for (const auto& [column, value] : row)
            q->ParamByName(column).setValue(value);
        q->ExecSQL();
    }

private:
    std::map<qsizetype, std::unique_ptr<TQZRZQQuery>> m_byShape;
};

// Writes the lines; false at the first line of an unknown discount type.
bool writeLines(int number, const ContractSave& save) {
    const int version = codeValue(save.header.version);
    LineInserts inserts;
    for (const T_Price_Rec_Obj& line : save.lines) {
        // Skips template lines left unpriced: price 0 with discount 0 adds up to 0, while price 0
        // with discount -5 adds up to 5 and is written. Lines without the template mark are
        // written even at zero.
        if (line.un_changed_from_tamplate && std::abs(line.Item_Discount_Val) + line.Item_Price_Val <= 0)
            continue;
        SqlRow row{{str("PRC_NUMBER"), number},
                   {str("PRC_VER"), version},
                   {str("PRC_DATE"), save.header.versionDate.days()},
                   {str("PRC_ITEM"), line.Item_Val},
                   {str("PRC_BRANCH"), line.Branch_Val},
                   {str("PRC_PAYMENT_TERMS"), line.Payment_Terms_Val},
                   {str("PRC_EXTRA_BASE"), line.Ext_Base},
                   {str("PRC_INDEX"), line.Indx},
                   {str("PRC_INDEX_PERCENT"), double(Delphi_Round(line.Indx_Percent * 100))}};
        // Lines before this one are already inserted, so the caller must let its transaction roll
        // back.
        if (!priceRow(line, row))
            return false;
        // Lines without quantity discounts omit these columns altogether, which leaves them to the
        // table's defaults.
        if (line.quantities)
            addQuantities(*line.quantities, row);
        inserts.insert(row);
    }
    return true;
}

void writeAdditions(int number, const QList<ContractAddition>& additions) {
    // The whole set is replaced, so an addition missing from the list disappears and an empty list
    // clears them all.
    Exec_Sql(QStringLiteral("delete from XQ_CONTRACT_ADDITIONS where CAD_CONTRACT_ID = :N"), {{"N", number}});
    for (const ContractAddition& a : additions)
        Insert_Sql_Row(str("XQ_CONTRACT_ADDITIONS"), {{str("CAD_CONTRACT_ID"), number},
                                                      {str("CAD_ADDITION_CODE"), a.code},
                                                      {str("CAD_ADDITION_QNT"), 1.0},
                                                      {str("CAD_ADDITION_DESC"), Addition_Remark(a.remark)}});
}

} // namespace

// The caller's statement must return the PRC_ columns that lineFrom reads, including those of the
// quantity discounts unless the lines are a template. Line order is that of the statement.
QList<T_Price_Rec_Obj> Load_Price_Lines(const QString& sql, bool asTemplate) {
    QList<T_Price_Rec_Obj> lines;
    const auto q = Open_Sql(sql);
    for (q->First(); !q->Eof(); q->Next())
        lines << lineFrom(*q, asTemplate);
    return lines;
}

QList<T_Price_Rec_Obj> Load_Quote_Lines(int quoteId) {
    QList<T_Price_Rec_Obj> lines;
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_QUOTE_LINES where QTL_ID = :Q order by QTL_BRANCH, "
                                "QTL_ITEM_CODE"),
                 {{"Q", quoteId}});
    for (q->First(); !q->Eof(); q->Next()) {
        // Extras, index, quantity discounts and the template mark are not read from a quote and
        // keep the defaults of T_Price_Rec_Obj.
        T_Price_Rec_Obj line;
        line.Item_Val = q->FieldByName(str("QTL_ITEM_CODE")).AsString();
        line.Branch_Val = int(q->FieldByName(str("QTL_BRANCH")).AsInteger());
        line.Base_Cont_Val = int(q->FieldByName(str("QTL_BASE_CONTRACT")).AsInteger());
        line.Payment_Terms_Val = int(q->FieldByName(str("QTL_PAY_TERMS")).AsInteger());
        line.Item_Price_Val = q->FieldByName(str("QTL_ITEM_PRICE")).AsFloat();
        line.Item_Discount_Type_Val = int(q->FieldByName(str("QTL_REDUCTION_TYPE")).AsInteger());
        line.Item_Discount_Val = q->FieldByName(str("QTL_REDUCTION")).AsFloat();
        lines << line;
    }
    return lines;
}

// The statement must join the additions with their master table, as Contract_Additions_Sql does:
// the second field is the addition's general description, the third the contract's own remark.
QList<ContractAddition> Load_Contract_Additions(const QString& sql) {
    QList<ContractAddition> additions;
    const auto q = Open_Sql(sql);
    for (q->First(); !q->Eof(); q->Next())
        additions << ContractAddition{int(q->FieldByName(str("CAD_ADDITION_CODE")).AsInteger()),
                                      q->FieldByName(str("AAD_ADDITION_DESC")).AsString(),
                                      q->FieldByName(str("CAD_ADDITION_DESC")).AsString()};
    return additions;
}

QString Contract_Additions_Sql(int contract) {
    // Being an inner join, it lists only additions whose code is found in XQ_AUTO_ADDITIONS.
    return QStringLiteral("select * from XQ_CONTRACT_ADDITIONS, XQ_AUTO_ADDITIONS where CAD_ADDITION_CODE = "
                          "AAD_ADDITION_CODE and CAD_CONTRACT_ID = ") +
           QString::number(contract) + QStringLiteral(" order by CAD_ADDITION_CODE");
}

// writeAdditions applies this cut on saving, so a caller that applies it as well shows the remark
// as it will be stored.
QString Addition_Remark(const QString& text) {
    return text.left(80);
}

QString Price_Line_Error(const QList<T_Price_Rec_Obj>& lines, const T_Price_Rec_Obj& line,
                         bool branchIsNumber, int currentRow) {
    if (line.Item_Val.trimmed().isEmpty() || !branchIsNumber)
        return QStringLiteral("incorrect values");
    // Types other than 0 are priced from a base contract, and priceRow stores the base only for
    // them.
    if (line.Item_Discount_Type_Val != 0 && line.Base_Cont_Val == 0)
        return QStringLiteral("Enter base Contract");
    // The edited row is skipped so that it does not clash with itself; an index outside the list,
    // such as -1, compares with every line. Items match without regard to case and outer blanks: "
    // ab1" and "AB1" clash for branch 3, but the same item may stand again for branch 4.
    for (int i = 0; i < lines.size(); ++i)
        if (i != currentRow && lines[i].Branch_Val == line.Branch_Val &&
            lines[i].Item_Val.trimmed().compare(line.Item_Val.trimmed(), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Price Allready Exists For this Branch And Item");
    return {};
}

namespace {

// Looks a code up in the list its field belongs to. entryError calls it only for non-zero codes
// that fit an int, so the casts lose nothing.
bool onRecord(PriceLineField field, const QString& code, qint64 number) {
    switch (field) {
    case PriceLineField::Branch:
        return Read_Plant(int(number)).has_value();
    case PriceLineField::PayTerms: {
        QString description;
        return Get_Val_Desc(kPaymentTermsTable, int(number), description);
    }
    case PriceLineField::BaseContract:
        return Contract_Exists(int(number));
    case PriceLineField::Index:
        return !Open_Sql(QStringLiteral("select INX_CODE from XQ_INDEX where INX_CODE = :C"), {{"C", number}})
                    ->IsEmpty();
    default:
        // Fields without a list have nothing to be missing from.
        return true;
    }
}

// The rule of each field: a code (0 meaning none) kept in a list, a whole number, or a number.
std::optional<QString> entryError(const PriceLineEntry& e) {
    constexpr double kMaxInt = 2147483647.0;
    const QString text = e.text.trimmed();
    QString error;
    switch (e.field) {
    case PriceLineField::Item: {
        // An item not on record is priced all the same (head office may send it later); its code must
        // still fit the line.
        const QString error =
            Column_Entry_Error(QStringLiteral("XQ_PRICE_LIST"), QStringLiteral("PRC_ITEM"), e.caption, text);
        return error.isEmpty() ? std::nullopt : std::optional<QString>(error);
    }
    case PriceLineField::Branch:
    case PriceLineField::PayTerms:
    case PriceLineField::BaseContract:
    case PriceLineField::Index: {
        // An empty code is accepted as none, the same as 0 further down.
        if (text.isEmpty())
            return std::nullopt;
        const auto v = Field_Number_Value(e.caption, text, NumberRange{0, kMaxInt, true}, &error);
        if (!v)
            return error;
        if (*v != 0 && !onRecord(e.field, text, qint64(*v)))
            return QStringLiteral("%1 %2 is not in the list").arg(e.caption, text);
        return std::nullopt;
    }
    case PriceLineField::ExtBase:
        // Takes the full int range, so unlike the codes above it may be negative; the lowest value
        // is -2147483647 - 1.
        if (!text.isEmpty() &&
            !Field_Number_Value(e.caption, text, NumberRange{-kMaxInt - 1, kMaxInt, true}, &error))
            return error;
        return std::nullopt;
    default:
        // The remaining fields take fractions and either sign; the bounds only have to be those of
        // a double.
        if (!text.isEmpty() &&
            !Field_Number_Value(
                e.caption, text,
                NumberRange{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}, &error))
            return error;
        return std::nullopt;
    }
}

} // namespace

// Stops at the first refused entry, so the order of the list decides which message is shown. The
// field goes back with it to tell the caller where the entry stands.
std::optional<PriceLineRefusal> Price_Line_Entry_Refusal(const QList<PriceLineEntry>& entries) {
    for (const PriceLineEntry& e : entries)
        if (const auto error = entryError(e))
            return PriceLineRefusal{e.field, *error};
    return std::nullopt;
}

// Text that is no number gives 0 without a message, so Price_Line_Entry_Refusal has to run first
// if the two are to be told apart.
double Price_Line_Number(const QString& text) {
    return floatValue(text, 0);
}

BaseContractCheck Check_Base_Contract(int contract, const QString& baseText) {
    const int base = codeValue(baseText);
    if (base == 0 || !Contract_Exists(base))
        return BaseContractCheck::Empty;
    // A contract without a number yet cannot be the base of another, so there is no chain to
    // follow.
    if (contract <= 0 || base <= 0)
        return BaseContractCheck::Ok;
    // Follows the base contracts upwards looking for the contract itself. For contract 10 with
    // base 12, where 12 is based on 15 and 15 on 10, current runs through 12, 15 and 10 and the
    // base is refused. A contract named as its own base is caught in the first step.
    int current = base;
    for (int step = 0; step < kBaseChainSteps; ++step) {
        if (current == contract)
            return BaseContractCheck::RefersToContract;
        const auto q = Open_Sql(
            QStringLiteral("select CTR_BASE_CONT from XQ_CONTRACTS where CTR_NUMBER = :N"), {{"N", current}});
        // A contract without a base yields 0, which finds no row in the next step and ends the
        // walk here.
        if (q->IsEmpty())
            break;
        current = int(q->Fields(0).AsInteger());
    }
    return BaseContractCheck::Ok;
}

// Only reads the counter, so the number shown is not reserved. Save_Contract gets it back as
// previewNumber to see whether the user kept it.
qint64 Preview_Contract_Number() {
    const int company = ini::general::company();
    const qint64 counter = Get_Counter(company, CounterType::Contracts);
    return counter < 0 ? -1 : counter + 1;
}

// Goes by the highest stored number and leaves the counters alone: with contracts 3, 7 and 12 it
// gives 13, and the gaps are not filled.
int Next_Free_Contract_Number() {
    const auto q = Open_Sql(QStringLiteral("select max(CTR_NUMBER) as last_contract from XQ_CONTRACTS"));
    return int(q->Fields(0).AsInteger()) + 1;
}

bool Contract_Exists(int number) {
    return !Open_Sql(QStringLiteral("select CTR_NUMBER from XQ_CONTRACTS where CTR_NUMBER = :N"),
                     {{"N", number}})
                ->IsEmpty();
}

// The mode decides whose counter is drawn: that of branch 0, of the configured branch or of the
// branch in the header. Each draw advances a counter, so call this once per save and only after
// the checks that can refuse it.
qint64 New_Contract_Number(int counterPlantDef, qint64 typed, qint64 previewNumber,
                           const QString& headerBranch) {
    switch (counterPlantDef) {
    case 0:
        return Next_Counter(0, CounterType::Contracts);
    case 1:
        return Next_Counter(ini::general::branch(), CounterType::Contracts);
    case 2:
        return Next_Counter(codeValue(headerBranch), CounterType::Contracts);
    case 3:
        // An unchanged proposal is drawn anew, since another user may have taken it meanwhile:
        // with 101 proposed and kept, the result can be 102. A typed 500 stays 500 and the counter
        // does not move.
        if (previewNumber > 0 && typed == previewNumber)
            return Next_Counter(ini::general::company(), CounterType::Contracts);
        return typed;
    default:
        // Negative modes take the typed number; modes above 3 behave like mode 0.
        return counterPlantDef < 0 ? typed : Next_Counter(0, CounterType::Contracts);
    }
}

ContractSaveResult Save_Contract(const ContractSave& save) {
    ContractSaveResult result;
    const bool isNew = save.mode != ContractEditorMode::Change;
    // Typed numbers are checked before anything is drawn or written: letters are not 0 (which would
    // take the next free number), and a percentage must be one.
    QString refusal;
    if (!save.numberText.trimmed().isEmpty())
        Field_Number_Value(str("Contract Number"), save.numberText, NumberRange{0, 2147483647, true},
                           &refusal);
    // A blank percentage is let through because updateHeader has a default for it.
    if (refusal.isEmpty() && !save.header.indexPercent.trimmed().isEmpty())
        Field_Number_Value(str("Index %"), save.header.indexPercent, NumberRange{0, 1000}, &refusal);
    if (!refusal.isEmpty()) {
        result.message = refusal;
        return result;
    }
    bool isNumber = false;
    qint64 typed = save.numberText.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        typed = 0;
    // A new contract without a number gets the next free one only if fillEmptyNumber is set.
    // Otherwise the 0 goes on to New_Contract_Number, where the counter modes ignore it. An
    // existing contract is refused, as it has to be named.
    if (typed == 0 && (save.fillEmptyNumber || !isNew)) {
        if (!isNew) {
            result.message = QStringLiteral("0 is an Illegal contract ID");
            return result;
        }
        typed = Next_Free_Contract_Number();
    }
    // The counter's number is taken before the transaction: a refused save does not give it back.
    const qint64 number =
        isNew ? New_Contract_Number(save.counterPlantDef, typed, save.previewNumber, save.header.branch)
              : typed;
    // 0 is never a contract: a numbering mode that takes the typed number has none to take.
    if (number <= 0) {
        result.message = QStringLiteral("No Contract Number To Save");
        return result;
    }

    DbTransaction tx;
    // Inserts little more than the key and the creation time, because updateHeader then fills the
    // remaining columns the same way for new and changed contracts.
    if (isNew)
        Exec_Sql(QStringLiteral("insert into XQ_CONTRACTS (CTR_NUMBER, CTR_CREATED_ON, CTR_CUSTOMER) values "
                                "(:N, :CREATED_ON, 0)"),
                 {{"N", number}, {"CREATED_ON", Now().days()}});
    updateHeader(int(number), save.header);
    // Clears the saved version and all later ones before the lines are written anew: saving
    // version 3 removes 3, 4 and 5 and keeps 1 and 2. It must come before writeLines, whose rows
    // it would otherwise delete.
    if (!isNew && Is_Digit_Text(save.numberText.trimmed()))
        Exec_Sql(QStringLiteral("delete from XQ_PRICE_LIST where PRC_NUMBER = :N and PRC_VER >= :V"),
                 {{"N", number}, {"V", codeValue(save.header.version)}});
    if (!writeLines(int(number), save)) {
        result.message = QStringLiteral("TYPE invalID");
        return result; // the transaction rolls back
    }
    // When the additions are not shown the stored ones stay; calling writeAdditions with an empty
    // list would erase them.
    if (save.additionsVisible)
        writeAdditions(int(number), save.additions);
    tx.commit();
    // Set only after the commit, so a result marked as saved stands for data that is stored.
    result.saved = true;
    result.created = isNew;
    result.number = int(number);
    return result;
}

QList<T_Price_Rec_Obj> Generated_Price_Lines(const QList<T_Price_Rec_Obj>& lines, const QString& groupCode) {
    QSet<QString> priced;
    // Only lines for every plant (branch 0) count as priced, so an item priced for plant 3 alone
    // still gets a general line.
    for (const T_Price_Rec_Obj& l : lines)
        if (l.Branch_Val == 0)
            priced.insert(l.Item_Val);
    QList<T_Price_Rec_Obj> generated;
    // The items Generate P/L prices: those of the group that have a unit.
    for (const ItemRow& item : Read_Group_Items(groupCode)) {
        if (priced.contains(item.itemCode))
            continue;
        T_Price_Rec_Obj l;
        l.Item_Val = item.itemCode;
        generated << l;
    }
    return generated;
}

// Does for a stored version what Generated_Price_Lines does for lines in memory, and returns the
// number of lines written, 0 when the group is already covered. It opens its own transaction, so a
// failed insert leaves none of the lines behind.
int Generate_Price_Lines(int contract, int version, const QString& groupCode, DateTime date) {
    // The group's items without an every-plant line in the version yet.
    const auto priced =
        Open_Sql(QStringLiteral("select PRC_ITEM from XQ_PRICE_LIST where PRC_NUMBER = :N and "
                                "PRC_VER = :V and PRC_BRANCH = 0"),
                 {{"N", contract}, {"V", version}});
    QSet<QString> pricedItems;
    for (priced->First(); !priced->Eof(); priced->Next())
        pricedItems.insert(priced->Fields(0).AsString());
    int written = 0;
    DbTransaction tx;
    for (const ItemRow& item : Read_Group_Items(groupCode)) {
        if (pricedItems.contains(item.itemCode))
            continue;
        // Each line gets discount type 0, its own price, for every plant. The price itself is not
        // named, so the column takes the table's default until someone enters it.
        Insert_Sql_Row(str("XQ_PRICE_LIST"), {{str("PRC_NUMBER"), contract},
                                              {str("PRC_VER"), version},
                                              {str("PRC_DATE"), date.days()},
                                              {str("PRC_ITEM"), item.itemCode},
                                              {str("PRC_BRANCH"), 0},
                                              {str("PRC_PAYMENT_TERMS"), 0},
                                              {str("PRC_ITEM_DISCOUNT_TYPE"), 0},
                                              {str("PRC_INDEX"), 0},
                                              {str("PRC_INDEX_PERCENT"), 0.0}});
        ++written;
    }
    tx.commit();
    return written;
}
