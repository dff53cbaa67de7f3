/*
 * Validates a quote's price lines as typed and writes them to the database. Check_Quote_Line must
 * come first and stops at the first refusal; Save_Quote_Line then converts the same texts again
 * without reporting anything, so the line must not change between the two calls. Insert and update
 * share valueColumns for everything outside the key, which each of them supplies separately.
 * Check_Quote_Item works apart from these and resolves a typed code to the stored item.
 */
#include "customers/quotes/quote_lines.h"

#include "core/db/db_statements.h"
#include "core/items/item_rows.h"
#include "core/runtime/text_clean.h"
#include "core/types/field_input.h"
#include "customers/sites/sites.h"

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// An empty field counts as 0; anything else must be a whole number 0 or greater.
bool nonNegative(const QString& text, int& value) {
    // " 7 " gives 7 and an empty text 0, both accepted; "-3" and "2.5" are refused. After a
    // refusal, value holds whatever the conversion left in it and must not be used.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    bool isNumber = false;
    value = t.toInt(&isNumber);
    return isNumber && value >= 0;
}

// The message refusing a typed price or reduction that is not a number; empty for a number or an
// empty box. The boxes may show amounts with thousands grouped ("1,380.59"): the grouping goes, any
// other character refuses the text (it once was dropped, "1e308" becoming 1308).
QString amountRefusal(const char* field, const QString& text) {
    // Negative amounts are allowed, down to -1e9. An empty box is accepted here because
    // floatOrZero later stores it as 0.
    return text.trimmed().isEmpty() ? QString()
                                    : Field_Amount_Error(str(field), text, NumberRange{-1e9, 1e9});
}

double floatOrZero(const QString& text) {
    return Str_To_Float_Def(text, 0);
}

SqlRow valueColumns(const QuoteLine& l) {
    int base = 0;
    // The result is ignored because Check_Quote_Line has already refused a bad base contract.
    nonNegative(l.baseContract, base);
    // The one reduction type goes into all three columns, so the base price and both level prices
    // are read the same way.
    return {{str("QTL_REDUCTION_TYPE"), l.reductionType},
            {str("QTL_REDUCTION_TYPE_1"), l.reductionType},
            {str("QTL_REDUCTION_TYPE_2"), l.reductionType},
            {str("QTL_ITEM_PRICE"), floatOrZero(l.itemPrice)},
            {str("QTL_REDUCTION"), floatOrZero(l.reduction)},
            {str("QTL_BASE_CONTRACT"), base},
            {str("QTL_LEVEL1"), Field_Number(l.level1)},
            {str("QTL_LEVEL2"), Field_Number(l.level2)},
            {str("QTL_ITEM_PRICE_1"), floatOrZero(l.itemPrice1)},
            {str("QTL_REDUCTION_1"), floatOrZero(l.reduction1)},
            {str("QTL_ITEM_PRICE_2"), floatOrZero(l.itemPrice2)},
            {str("QTL_REDUCTION_2"), floatOrZero(l.reduction2)},
            {str("QTL_PAY_TERMS"), Field_Number(l.payTerms)}};
}

} // namespace

QuoteLineCheck Check_Quote_Line(int quote, const QuoteLine& line, bool newLine) {
    int branch = 0;
    if (!nonNegative(line.branch, branch))
        return {str("Invalid Data in Branch Number Field!"), QuoteLineField::Branch};
    if (line.item.trimmed().isEmpty())
        return {str("Item Is Missing"), QuoteLineField::Item};
    // Only a new line is tested, since an update would find itself. The query uses the parsed
    // branch, so an empty branch field collides with a stored line of branch 0.
    if (newLine && !Open_Sql(QStringLiteral("select QTL_ID from XQ_QUOTE_LINES where QTL_ID = :Q and "
                                            "QTL_BRANCH = :B and QTL_ITEM_CODE = :I"),
                             {{"Q", quote}, {"B", branch}, {"I", line.item.trimmed()}})
                        ->IsEmpty())
        return {str("Duplicate Item!"), QuoteLineField::Item, true};
    int base = 0;
    if (!nonNegative(line.baseContract, base))
        return {str("Invalid Data in Base Contract Field!"), QuoteLineField::BaseContract};
    // The pointers refer to the caller's line and are used only within this call. Each name goes
    // into the refusal text, so it should match what the user sees.
    const std::pair<const char*, const QString*> amounts[] = {
        {"Item Price", &line.itemPrice},    {"Reduction", &line.reduction},
        {"Item Price 1", &line.itemPrice1}, {"Reduction 1", &line.reduction1},
        {"Item Price 2", &line.itemPrice2}, {"Reduction 2", &line.reduction2}};
    for (const auto& [field, text] : amounts)
        if (const QString refusal = amountRefusal(field, *text); !refusal.isEmpty())
            return {refusal, QuoteLineField::Amounts};
    // Level 1 of 10 with level 2 of 5 is refused, while 5 with 5 passes.
    const int level2 = Field_Number(line.level2);
    // A level 2 of 0 means there is no second level to compare with.
    if (level2 > 0 && level2 < Field_Number(line.level1))
        return {str("Level1 (Qnt) Must to Be Less or Equal Than Level2 (Qnt)!"), QuoteLineField::Levels};
    return {};
}

QuoteItemCheck Check_Quote_Item(const QString& code) {
    QuoteItemCheck c;
    if (code.trimmed().isEmpty())
        return c;
    const auto item = Lookup_Item_Code(code.trimmed());
    if (!item)
        return c;
    c.found = true;
    // An item without a unit still counts as found, with its code and description filled in; the
    // caller decides what to do about it.
    c.noUnit = item->unitCode == 0;
    // The stored spelling replaces the typed one, so that saved lines carry the code exactly as
    // the item table has it.
    c.code = item->itemCode;
    c.description = item->description;
    return c;
}

void Save_Quote_Line(int quote, const QuoteLine& line, bool newLine, int selectedBranch) {
    int branch = 0;
    nonNegative(line.branch, branch);
    if (newLine) {
        SqlRow row{
            {str("QTL_ID"), quote}, {str("QTL_BRANCH"), branch}, {str("QTL_ITEM_CODE"), line.item.trimmed()}};
        row << valueColumns(line);
        Insert_Sql_Row(str("XQ_QUOTE_LINES"), row);
        return;
    }
    // The key uses selectedBranch, the branch the line was saved under, and not the typed one.
    // Editing the branch field therefore never moves an existing line; the parsed branch matters
    // to the insert alone.
    Update_Sql_Row(str("XQ_QUOTE_LINES"), valueColumns(line),
                   {{str("QTL_ID"), quote},
                    {str("QTL_BRANCH"), selectedBranch},
                    {str("QTL_ITEM_CODE"), line.item.trimmed()}});
}

// The item is compared as passed, without the trimming done when saving, so pass the code of the
// stored line.
void Delete_Quote_Line(int quote, int branch, const QString& item) {
    Exec_Sql(QStringLiteral("delete from XQ_QUOTE_LINES where QTL_ID = :Q and QTL_BRANCH = :B and "
                            "QTL_ITEM_CODE = :I"),
             {{"Q", quote}, {"B", branch}, {"I", item}});
}
