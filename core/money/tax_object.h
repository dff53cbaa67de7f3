#pragma once
// The taxes of one invoice: up to four general taxes of a tax code (with compounding), item-specific
// taxes by the item's tax group, and exemptions per customer, walk-in customer, site and item tax
// group. Collects the invoice's lines, computes the taxes and the rounded total, and stores the
// item-specific taxes in XQ_INVOICES_TAX.
//
// Calling order for one invoice: Build_Object, insert_line per line (again to replace a line,
// remove_line to drop it), Calc_Total_Tax_by_lines as often as total or discount change,
// save_tax_to_db once the invoice has its number.

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <vector>

// One item-specific tax of an item tax group.
struct Titem_tax_object {
    int Item_tax_group = 0;
    int Tax_code = 0;
    bool Tax_over_tax = false; // the item tax itself bears the general taxes
    bool Tax_by_qty = false;
    bool Tax_break_by_line = false;
    int multiplier = 1;
    int Devider = 1;
    double Fixed_amount = 0; // money units
    double Printed_percentage = 0;
};

// How the items of one tax group are taxed.
struct titem_tax_method_object {
    int Item_tax_group = 0;
    bool Item_taxed = true; // bears the general taxes
    int Item_taxs_tbl = 0;
    QList<Titem_tax_object> item_taxs_def; // in table order; the first of a tax code counts
};

// One record of an invoice line: the line's base record (Tx_tax_code -1) or one of its item taxes.
struct TTax_record_for_line {
    int tx_line_num = 0;
    int tx_item_tax_group = 0;
    int Tx_tax_code = -1;
    double Tx_tax_amount = 0;
    double tx_calc_percentage = 0;
    double tx_Printed_percentage = 0;
    bool Tx_taxed = true;
    bool Tx_break_by_line = false;
    std::array<bool, 4> Tx_Tax_exempt{};
};

class ttax_object {
public:
    ttax_object();

    int Tax_code = -1;
    int tax_cust_code = 0;
    int tax_walkin_code = 0;
    int tax_job_site_code = 0;

    std::array<double, 4> Tax_Percentage{};
    std::array<int, 4> Tax_Percentage_int{};
    std::array<double, 4> Tax_multiplier{};
    double Tax_Multiplier_Total = 0;
    bool Tax1_over_tax = false;
    std::array<bool, 2> Tax2_over_tax{};
    std::array<bool, 3> Tax3_over_tax{};
    std::array<QString, 4> Tax_desc;
    bool Items_Prices_Include_Tax = false;
    int Items_tax_tbl = 0;
    int Items_tax_tbl_all = 0;
    QHash<int, titem_tax_method_object> Items_tax_methods; // by item tax group

    std::array<double, 4> Tax_Ammount{};
    std::array<double, 4> Tax_Total_for_taxation{};
    double sub_total_items_taxed = 0;
    double sub_total_items_untaxed = 0;
    double sub_total_taxs_taxed = 0;
    double sub_total_taxs_untaxed = 0;
    double Tax_total = 0;
    std::array<bool, 4> Tax_non_specific_exemption{};
    bool Tax_item_specific_exemptions_exist = false;
    std::vector<TTax_record_for_line> Tax_Records_for_lines; // a line's base record, then its item taxes

    double tax_round_number = 0.01;
    QString Tax_round_rule = QStringLiteral("R");

    // Loads a tax code for a customer, walk-in customer and site. Nothing is reloaded when all four
    // and the price mode equal the last build's. False when a rate or flag of the code cannot be read
    // (reported by the value readers), or the exemptions cannot (logged and shown); the rates read so
    // far stay.
    bool Build_Object(int New_Tax_Code, int new_Cust_code_prm, int new_walkin_number_prm,
                      int new_Job_site_number_prm, bool Prices_include_Tax_prm);

    // Records one invoice line (replacing an earlier one of the same number) and returns the sum
    // of its item-specific taxes.
    double insert_line(int line_num, int Item_tax_group, double Item_qty, double Item_amount);
    // Removes one line's records; 0 removes all lines.
    void remove_line(int line_num);

    // The combined multiplier of the general taxes an item bears. A negative group is replaced by
    // the item's ITM_TAX_CODE.
    double Calc_Tax_for_item(int Item_tax_group_prm, const QString& Item_code_prm);

    // Computes the four taxes, the total and the discount from the lines. A total given (not 0) is
    // kept and the discount it implies is returned; otherwise the total is worked out from the
    // lines and the discount and rounded by the rounding rule and step.
    void Calc_Total_Tax_by_lines(double& Total_ammount_prm, double& Discount_ammount);

    // Writes the item-specific taxes of the lines to XQ_INVOICES_TAX, all rows or none, then clears
    // the lines; inside a caller's transaction the lines stay for the caller to clear once it has
    // committed. Database errors reach the caller as DbError with the lines kept.
    void save_tax_to_db(int inv_type_param, int inv_branch_param, int inv_no_param, int number_of_lines);

    // The item-specific exemption flags of an item tax group (all false when it has none).
    std::array<bool, 4> groupExemptions(int group) const;

    // For a caller that has just seen that no exemption names a customer (so none can apply to any
    // build): builds then skip reading the exemptions, until set back to false.
    void setNoExemptionsExist(bool none) { m_noExemptionsExist = none; }

private:
    bool m_built = false;
    bool m_noExemptionsExist = false;
    QHash<int, std::array<bool, 4>> m_exemptions; // item tax group -> exempt from tax i
    bool loadExemptions();                        // false (logged and shown) when the rows cannot be read
    void loadItemTaxMethods();
};

// The combined general-tax multiplier of one item under a tax code, or -1 when the tax code
// cannot be built.
double Calc_Item_Tax(int taxCode, int custCode, int walkinCode, int siteCode, int itemTaxGroup,
                     const QString& itemCode, bool pricesIncludeTax);
