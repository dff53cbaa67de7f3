/*
 * Keeps the lines of an invoice under edit in step with a tax object and works out their prices,
 * discounts and totals. Lines come from collected docket items through buildFromItems or from the
 * editor through addOrUpdate, and both register each line through taxLine under its row, counted
 * from 1. recalc reads its sums from the tax object and not from m_lines, so a line changed
 * without being registered again would leave the totals behind. Periodic_Line_Amounts gives the
 * amount of one docket item and needs none of that state.
 */
#include "billing/invoices/invoice_lines.h"

#include "core/items/item_rows.h"
#include "core/money/tax_object.h"
#include "core/runtime/text_clean.h"
#include "core/types/rounding.h"
#include "engines/pricing/item_price.h"
#include "engines/runs/inv_items.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// The step is the smallest unit kept: 0.01 for prices and quantities, 0.0001 for unit discounts
// and percentages.
double halfUp(double v, double step) {
    return Round_By(QStringLiteral("R"), v, step);
}

// A number box's value; nothing when the text holds no number.
std::optional<double> readNumber(const QString& text) {
    // NaN as the fallback keeps unreadable text apart from a typed 0, which is a valid entry.
    const double v = Str_To_Float_Def(text, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(v))
        return std::nullopt;
    return v;
}

// An item that is not in the catalogue falls into tax group 0.
int itemTaxGroup(const QString& item) {
    const std::optional<ItemRow> row = Lookup_Item_Code(item);
    return row ? row->taxCode : 0;
}

} // namespace

// Works the unit discount back from the total: price 10.00 with 27.00 for 3 units gives 10 - 9 =
// 1.00, or 10 percent. A total above price times quantity gives a negative discount. The quantity
// must not be 0; addOrUpdate calls this only for one above 0.
UnitDiscount Discount_From_Line_Total(double price, double lineTotal, double quantity) {
    UnitDiscount d;
    d.amount = halfUp(price - lineTotal / quantity, 0.0001);
    d.percent = Discount_Percent_Of(d.amount, price);
    return d;
}

double Discount_Percent_Of(double discountAmount, double price) {
    // A price of 0 has no meaningful percentage and would divide by zero, so it gives 0.
    return price == 0 ? 0 : halfUp(discountAmount / price * 100, 0.0001);
}

InvoiceItemChoice Choose_Invoice_Item(const QString& itemCode, int contract, int branch, DateTime day,
                                      const ttax_object& tax, bool priceIncludeVat) {
    InvoiceItemChoice choice;
    if (itemCode.trimmed().isEmpty())
        return choice;
    const std::optional<ItemRow> item = Lookup_Item_Code(itemCode);
    if (!item)
        return choice;
    choice.known = true;
    choice.description = item->description;
    int result = 0;
    double price = Get_item_price(contract, branch, item->itemCode, true, true, day, result);
    // The price found includes tax, while the line wants it without: 117.00 with a total
    // multiplier of 0.17 becomes 100.00.
    if (priceIncludeVat)
        price /= 1 + tax.Tax_Multiplier_Total;
    // QString::number ignores the locale, so the text has a decimal point and two digits
    // everywhere.
    choice.price = QString::number(halfUp(price, 0.01), 'f', 2);
    return choice;
}

InvoiceDetails::InvoiceDetails(ttax_object& tax, bool priceIncludeVat)
    : m_tax(tax), m_priceIncludeVat(priceIncludeVat) {}

double InvoiceDetails::taxLine(int row, const InvoiceDetailLine& line) {
    return m_tax.insert_line(row, line.taxGroup, line.quantity, line.total);
}

// Replaces the whole list, including lines typed by hand, but an empty item list leaves the
// present lines as they are.
void InvoiceDetails::buildFromItems(const TMyItemLines& items) {
    if (items.Count() == 0)
        return;
    m_lines.clear();
    m_tax.remove_line(0);
    // The codes are collected first so that the catalogue is read in one call instead of once per
    // item.
    QList<QString> codes;
    for (int i = 0; i < items.Count(); ++i)
        codes << items.line(i).ITEM_CODE_I;
    const QHash<QString, ItemRow> catalogue = Read_Items(codes);
    for (int i = 0; i < items.Count(); ++i) {
        const TMyItem& item = items.line(i);
        // Has to come before the unit price, which divides by the quantity.
        if (item.Quantity == 0)
            continue;
        // A code missing from the catalogue yields a default row, so the item still becomes a line
        // and its amount is not lost.
        const ItemRow row = catalogue.value(item.ITEM_CODE_I);
        // Amount_Net counts hundredths: 100000 is 1000.00, which over 3 units shows a price of
        // 333.33. The cast keeps the division from dropping the cents.
        double net = double(item.Amount_Net) / 100;
        if (m_priceIncludeVat)
            net /= 1 + m_tax.Tax_Multiplier_Total;
        InvoiceDetailLine line;
        line.number = i + 1;
        line.item = item.ITEM_CODE_I;
        line.description = line.catalogueDescription = row.description;
        line.price = halfUp(net / item.Quantity, 0.01);
        line.quantity = halfUp(item.Quantity, 0.01);
        // The dockets' amount as the periodic run takes it, not the rounded price times the quantity
        // (a fixed price of 1000.00 for 3 units stays 1000.00).
        line.total =
            double(Periodic_Line_Amounts(item, 0, m_priceIncludeVat, m_tax.Tax_Multiplier_Total).amount) /
            100;
        // Set for docket lines, this makes addOrUpdate keep the item, quantity, branch and tax
        // group, and makes deleteLine refuse the row.
        line.fromDockets = true;
        line.branch = item.Branch_No;
        line.docketPlant = item.ref_branch_2;
        line.docketNumber = item.ref_code_2;
        line.lineKind = item.ref_type_2;
        line.taxGroup = row.taxCode;
        m_lines.append(line);
        // append stored a copy, so the tax goes to the list's element and not to the local line.
        // After the append the size is the new line's row.
        m_lines.last().itemTax = taxLine(int(m_lines.size()), line);
    }
}

bool InvoiceDetails::addOrUpdate(int row, const InvoiceLineEditor& editor, const QString& itemDescription) {
    // All boxes are read and checked before anything changes, so a refusal leaves the lines and
    // the tax object untouched. A quantity of 0 or below is accepted, as is a percentage down to
    // -100, which is a surcharge.
    const std::optional<double> price = readNumber(editor.price);
    const std::optional<double> quantity = readNumber(editor.quantity);
    const std::optional<double> percent = readNumber(editor.discountPercent);
    const std::optional<double> amount = readNumber(editor.discountAmount);
    if (editor.item.trimmed().isEmpty() || !price || *price < 0 || !quantity || !percent || *percent < -100 ||
        !amount)
        return false;
    // Any row outside the list means a new line at the end: with 4 lines, both 0 and 9 lead to row
    // 5.
    if (row <= 0 || row > m_lines.size()) {
        m_lines.append(InvoiceDetailLine{});
        row = int(m_lines.size());
    }
    // Taken only after the append, which may move the list's storage and would leave an earlier
    // reference dangling.
    InvoiceDetailLine& line = m_lines[row - 1];
    line.number = row;
    if (!line.fromDockets) {
        line.item = editor.item;
        line.quantity = *quantity;
        line.branch = editor.branch;
        line.branchName = editor.branchName;
        line.taxGroup = itemTaxGroup(editor.item);
    }
    line.description = editor.description;
    line.catalogueDescription = itemDescription;
    line.price = *price;
    line.discountPercent = *percent;
    line.discountAmount = *amount;
    // A typed total of 0, or one that cannot be read, counts as not typed, and the total is
    // computed: (10.00 - 1.00) * 3 = 27.00. Any other typed total wins, and for a quantity above 0
    // it also replaces the typed discounts with those worked back from it.
    const double typedTotal = Str_To_Float_Def(editor.total, 0);
    if (typedTotal != 0) {
        line.total = typedTotal;
        if (line.quantity > 0) {
            const UnitDiscount d = Discount_From_Line_Total(line.price, typedTotal, line.quantity);
            line.discountAmount = d.amount;
            line.discountPercent = d.percent;
        }
    } else {
        line.total = (line.price - line.discountAmount) * line.quantity;
    }
    line.itemTax = taxLine(row, line);
    if (m_priceIncludeVat)
        line.total = line.price * line.quantity - line.itemTax;
    line.remark = editor.remark;
    return true;
}

InvoiceDetails::DeleteRefusal InvoiceDetails::deleteLine(int row) {
    if (row <= 0 || row > m_lines.size())
        return DeleteRefusal::Title;
    if (m_lines[row - 1].fromDockets)
        return DeleteRefusal::SystemLine;
    // The tax object knows lines by row, so all rows from the deleted one on are taken out and
    // registered again under their new numbers. Deleting row 2 of 4 removes 2, 3 and 4, then the
    // former 3 and 4 return as 2 and 3. This loop must run before removeAt, while the size still
    // counts the last row.
    for (int r = row; r <= m_lines.size(); ++r)
        m_tax.remove_line(r);
    m_lines.removeAt(row - 1);
    for (int r = row; r <= m_lines.size(); ++r) {
        InvoiceDetailLine& moved = m_lines[r - 1];
        moved.number = r;
        moved.itemTax = taxLine(r, moved);
    }
    return DeleteRefusal::None;
}

// Amount and percentage exclude each other, so setting one clears the other. Nothing is recomputed
// until recalc runs.
void InvoiceDetails::requestDiscountAmount(double amount) {
    m_reqAmount = amount;
    m_reqPercent = 0;
}

void InvoiceDetails::requestDiscountPercent(double percent) {
    m_reqPercent = percent;
    m_reqAmount = 0;
}

// A requested total goes first and drops any pending discount; then a percentage counts, then an
// amount. total and discount are passed to Calc_Total_Tax_by_lines as variables and read back
// after it for the result.
InvoiceTotals InvoiceDetails::recalc(double requestedTotal) {
    InvoiceTotals t;
    double total = requestedTotal;
    double discount = 0;
    if (total != 0)
        m_reqAmount = m_reqPercent = 0;
    if (m_lines.isEmpty()) {
        m_tax.remove_line(0);
        total = 0;
        m_tax.Calc_Total_Tax_by_lines(total, discount);
        return t;
    }
    if (m_reqPercent > 0) {
        // The percent is of the current lines: work their sub-totals out first.
        double noTotal = 0, noDiscount = 0;
        m_tax.Calc_Total_Tax_by_lines(noTotal, noDiscount);
        // 10 percent of 180.00 taxed and 20.00 untaxed gives a discount of 20.00.
        discount =
            halfUp(m_reqPercent * (m_tax.sub_total_items_taxed + m_tax.sub_total_items_untaxed) / 100, 0.01);
        m_tax.Calc_Total_Tax_by_lines(total, discount);
        // The percentage stays set beside the amount and is tested first, so the next recalc works
        // the discount out again from the lines as they are then.
        m_reqAmount = discount;
    } else if (m_reqAmount > 0) {
        discount = m_reqAmount;
        m_tax.Calc_Total_Tax_by_lines(total, discount);
    } else {
        m_tax.Calc_Total_Tax_by_lines(total, discount);
        m_reqAmount = m_reqPercent = 0;
    }
    t.itemsTaxed = m_tax.sub_total_items_taxed;
    t.itemsUntaxed = m_tax.sub_total_items_untaxed;
    t.taxesTaxed = m_tax.sub_total_taxs_taxed;
    t.taxesUntaxed = m_tax.sub_total_taxs_untaxed;
    t.taxes = m_tax.Tax_Ammount;
    t.taxTotal = m_tax.Tax_total;
    t.discount = discount;
    t.total = total;
    const double items = t.itemsTaxed + t.itemsUntaxed;
    // The guard covers lines that add up to 0, where the division has no result. A discount of
    // 20.00 on 200.00 gives 10.
    t.discountPercent = discount == 0 || items == 0 ? 0 : discount / items * 100;
    return t;
}

PeriodicLineAmounts Periodic_Line_Amounts(const TMyItem& item, double listPrice, bool netOfTax,
                                          double taxMultiplierTotal) {
    PeriodicLineAmounts a;
    // Quantity 0 counts as 1, so the division for the unit price has a divisor and the unit price
    // equals the whole amount.
    a.quantity = item.Quantity == 0 ? 1 : item.Quantity;
    a.listPrice = listPrice;
    a.amount = item.Amount_Net;
    // The list price is in whole currency units and the amount in hundredths, hence the two ways
    // of rounding. With a multiplier of 0.17 a list price of 117.00 becomes 100.00 and an amount
    // of 11700 becomes 10000.
    if (netOfTax) {
        a.listPrice = Round_By(QStringLiteral("R"), listPrice / (1 + taxMultiplierTotal), 0.01);
        a.amount = Delphi_Round(a.amount / (1 + taxMultiplierTotal));
    }
    // The line keeps the dockets' amount; only the unit price shown is rounded (1000.00 for 3 units
    // stays 1000.00 at 333.33 each).
    a.unitPrice = Delphi_Round(a.amount / a.quantity) / 100.0;
    return a;
}
