#pragma once
// The lines of a manual invoice as the details form edits them, without the form: the grid rows built
// from docket lines, the line editor's arithmetic, adding, updating and deleting a line with the tax
// object kept in step (one base record per row, keyed by the row number), and the invoice's totals
// with a requested discount or grand total.
//
// Invariants: row n of the grid is lines[n - 1], and the tax object holds the records of exactly the
// rows there are, under their current row numbers. Lines built from dockets are never deleted and
// keep their item, branch and quantity.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <array>

struct TMyItem;

class ttax_object;
class TMyItemLines;

// One row of the grid.
struct InvoiceDetailLine {
    int number = 0; // the line's number as shown
    QString item;
    QString description; // shown on the invoice
    double price = 0;    // unit price
    double discountPercent = 0;
    double discountAmount = 0; // unit discount
    double quantity = 0;
    double total = 0; // after the unit discount
    QString catalogueDescription;
    double itemTax = 0; // the line's item-specific tax
    bool fromDockets = false;
    int branch = 0; // the docket's plant, or the branch chosen on a manual line
    QString branchName;
    int docketPlant = 0, docketNumber = 0; // per-docket lines: the docket; else 0
    int lineKind = 0;
    QString remark;
    int taxGroup = 0; // the item's tax group, under which the line is taxed
};

// What the line editor holds when "Add"/"Update" is pressed, as typed.
struct InvoiceLineEditor {
    QString item;
    QString description;
    QString price;
    QString discountPercent;
    QString discountAmount;
    QString quantity;
    QString total;
    int branch = 0;
    QString branchName;
    QString remark;
};

// The unit discount a typed line total implies (a quantity above 0): amount and percent rounded to
// 0.0001.
struct UnitDiscount {
    double amount = 0;
    double percent = 0;
};
UnitDiscount Discount_From_Line_Total(double price, double lineTotal, double quantity);
// The discount percent of a unit discount amount, rounded to 0.0001 (0 for a price of 0).
double Discount_Percent_Of(double discountAmount, double price);

// The item chosen in the line editor: its catalogue description and its price under the contract at
// the branch on the day (net of VAT when prices include it, half-up to 0.01). An unknown item gives
// an empty description and price, so "Add" refuses it.
struct InvoiceItemChoice {
    bool known = false;
    QString description;
    QString price; // as the price box shows it
};
InvoiceItemChoice Choose_Invoice_Item(const QString& itemCode, int contract, int branch, DateTime day,
                                      const ttax_object& tax, bool priceIncludeVat);

struct InvoiceTotals {
    double itemsTaxed = 0, itemsUntaxed = 0, taxesTaxed = 0, taxesUntaxed = 0;
    std::array<double, 4> taxes{};
    double taxTotal = 0;
    double discount = 0;
    double discountPercent = 0;
    double total = 0;
};

class InvoiceDetails {
public:
    InvoiceDetails(ttax_object& tax, bool priceIncludeVat);

    const QList<InvoiceDetailLine>& lines() const { return m_lines; }

    // The grid from the docket lines: every item whose quantity is not 0, in list order, numbered by
    // its place in the list. Unit price = round(net / quantity, 0.01), the net first taken out of VAT
    // when prices include it; line total = the dockets' amount (Periodic_Line_Amounts).
    void buildFromItems(const TMyItemLines& items);

    // "Add" (row 0 appends) or "Update" of the row. False, with nothing changed, when the item is
    // empty, the price unreadable or below 0, the quantity unreadable, the discount percent unreadable
    // or below -100, or the discount amount unreadable. itemDescription is the catalogue description.
    bool addOrUpdate(int row, const InvoiceLineEditor& editor, const QString& itemDescription);

    enum class DeleteRefusal { None, SystemLine, Title };
    // Deletes the row; the rows after it move up whole and are taxed again under their new numbers.
    DeleteRefusal deleteLine(int row);

    // The requested invoice discount; setting one clears the other.
    void requestDiscountAmount(double amount);
    void requestDiscountPercent(double percent);
    double requestedDiscountAmount() const { return m_reqAmount; }
    double requestedDiscountPercent() const { return m_reqPercent; }

    // The totals for a requested grand total (0: none). A grand total clears both requested discounts;
    // a percent is taken of the item sub-totals of the current lines.
    InvoiceTotals recalc(double requestedTotal);

private:
    double taxLine(int row, const InvoiceDetailLine& line);

    ttax_object& m_tax;
    bool m_priceIncludeVat = false;
    QList<InvoiceDetailLine> m_lines;
    double m_reqAmount = 0;
    double m_reqPercent = 0;
};

// An invoice line's amounts from an item line of dockets, on the periodic run and on a manual invoice
// alike: the amount is the dockets' priced amount, the unit price that amount over the quantity,
// rounded. A quantity of 0 counts as 1; with prices including tax the gross amount and list price are
// taken net of the multiplier. Amounts in hundredths.
struct PeriodicLineAmounts {
    double quantity = 0;
    double listPrice = 0;
    double unitPrice = 0;
    qint64 amount = 0;
};
PeriodicLineAmounts Periodic_Line_Amounts(const TMyItem& item, double listPrice, bool netOfTax,
                                          double taxMultiplierTotal);
