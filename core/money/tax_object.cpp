/*
 * Turns a tax code's stored rates into multipliers, keeps the amounts of an invoice's lines as
 * records, and works out the taxes, the total and the discount from both. Build_Object fills the
 * multipliers, the item tax methods and the exemption flags, and a build for new keys throws away
 * the lines collected before. insert_line copies the flags and the item taxes of its group into
 * the records, so it relies on a finished build. Calc_Total_Tax_by_lines reads only the records
 * and multipliers and can run again after a change. save_tax_to_db stores the item taxes and ends
 * the cycle by clearing the lines.
 */
#include "core/money/tax_object.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/debug_query.h"
#include "core/db/kept_statements.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "core/values/value_row_misses.h"

#include <QSet>

namespace {

constexpr int kTaxCodeTable = 2;

// Taxes are kept in cents by rule "R", whatever rule and step are set for the invoice total.
double roundCents(double value) {
    return Round_By(QStringLiteral("R"), value, 0.01);
}

// The lines of a value table, in line order.
QList<int> valueLines(int tableId) {
    QList<int> lines;
    TQZRZQQuery q;
    // The order matters: loadItemTaxMethods keeps the first line it meets for a group, and the
    // first for a tax code.
    q.setSqlText(QStringLiteral("select LINEID from XQVALUES where TABLEID = :T order by LINEID"));
    q.ParamByName(QStringLiteral("T")).setAsInteger(tableId);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        lines << int(q.FieldByName(QStringLiteral("LINEID")).AsInteger());
    return lines;
}

} // namespace

ttax_object::ttax_object() = default;

std::array<bool, 4> ttax_object::groupExemptions(int group) const {
    return m_exemptions.value(group, std::array<bool, 4>{});
}

// Joins the exemption rows that fit the build's keys into four flags per item tax group. A 0 in
// the code, customer, walk-in or site column fits every value, and max() waives a tax as soon as
// one fitting row waives it.
bool ttax_object::loadExemptions() {
    // Cleared before the early return, so a build that skips the query does not keep the flags of
    // the previous customer.
    m_exemptions.clear();
    if (m_noExemptionsExist)
        return true;
    try {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral(
            "select TXE_ITEM_TAX_GRP, max(TXE_TAX0_EXMPTED) as E0, max(TXE_TAX1_EXMPTED) as E1, "
            "max(TXE_TAX2_EXMPTED) as E2, max(TXE_TAX3_EXMPTED) as E3 from XQ_TAX_EXEMPTIONS "
            "where (TXE_TAX_CODE = :CODE or TXE_TAX_CODE = 0) and (TXE_CUST_CODE = 0 or TXE_CUST_CODE = "
            ":CUST) "
            "and (TXE_WALKIN_CUST = 0 or TXE_WALKIN_CUST = :WALKIN) and (TXE_SITE_NUM = 0 or TXE_SITE_NUM = "
            ":SITE) "
            "group by TXE_ITEM_TAX_GRP"));
        Keep_On_Server(q); // each value is compared with a column
        q.ParamByName(QStringLiteral("CODE")).setAsInteger(Tax_code);
        q.ParamByName(QStringLiteral("CUST")).setAsInteger(tax_cust_code);
        q.ParamByName(QStringLiteral("WALKIN")).setAsInteger(tax_walkin_code);
        q.ParamByName(QStringLiteral("SITE")).setAsInteger(tax_job_site_code);
        q.Open();
        Show_Debug_Qry(&q);
        for (q.First(); !q.Eof(); q.Next()) {
            std::array<bool, 4> flags{};
            for (int i = 0; i < 4; ++i)
                flags[i] = q.FieldByName(QStringLiteral("E%1").arg(i)).AsBoolean();
            m_exemptions.insert(int(q.FieldByName(QStringLiteral("TXE_ITEM_TAX_GRP")).AsInteger()), flags);
        }
    } catch (const DbError& e) {
        // Taxing in full instead would overcharge an exempt customer: the build fails, and says why.
        m_exemptions.clear();
        const QString text = QStringLiteral("Tax exemptions cannot be read (tax code %1, customer %2): ")
                                 .arg(Tax_code)
                                 .arg(tax_cust_code) +
                             e.text();
        Log_Err(text, kLogPlainError);
        Show_Msg_When_Free(text);
        return false;
    }
    // Group 0 holds the waivers that do not depend on an item's group. They go to their own flags,
    // which the calculations test for the whole invoice; without such a row the flags stay false,
    // as Build_Object reset them.
    if (m_exemptions.contains(0))
        Tax_non_specific_exemption = m_exemptions.value(0);
    return true;
}

// Works in two passes: the first finds the method of each group, the second reads the item taxes
// from the table each method names. Build_Object must have read both table numbers and emptied
// Items_tax_methods before.
void ttax_object::loadItemTaxMethods() {
    // The code's own table first: a group listed in both takes the code's method.
    for (int table : {Items_tax_tbl, Items_tax_tbl_all}) {
        if (table <= 0)
            continue;
        for (int line : valueLines(table)) {
            int group = 0, list = 0;
            bool notTaxed = false;
            Get_Val_Fld_Int(table, line, QStringLiteral("ITEM_TAX_GROUP"), group);
            Get_Val_Fld_Int(table, line, QStringLiteral("ITEM_TAXS_LIST"), list);
            Get_Val_Fld_Bool(table, line, QStringLiteral("ITEM_NOT_TAXED"), notTaxed);
            if (Items_tax_methods.contains(group))
                continue;
            titem_tax_method_object method;
            method.Item_tax_group = group;
            method.Item_taxs_tbl = list;
            method.Item_taxed = !notTaxed;
            Items_tax_methods.insert(group, method);
        }
    }
    // Taken by reference, because the item taxes are added to the method stored in the hash.
    for (titem_tax_method_object& method : Items_tax_methods) {
        if (method.Item_taxs_tbl <= 0)
            continue;
        const int table = method.Item_taxs_tbl;
        // Starts empty for each group, so the same tax code may appear again under another group.
        QSet<int> codes;
        for (int line : valueLines(table)) {
            Titem_tax_object tax;
            tax.Item_tax_group = method.Item_tax_group;
            int fixedHundredths = 0;
            Get_Val_Fld_Int(table, line, QStringLiteral("TAX_CODE"), tax.Tax_code);
            Get_Val_Fld_Bool(table, line, QStringLiteral("TAX_OVER_TAX"), tax.Tax_over_tax);
            Get_Val_Fld_Bool(table, line, QStringLiteral("TAX_BY_QTY"), tax.Tax_by_qty);
            Get_Val_Fld_Bool(table, line, QStringLiteral("BREAK_BY_LINE"), tax.Tax_break_by_line);
            Get_Val_Fld_Int(table, line, QStringLiteral("MULTIPLIER"), tax.multiplier);
            Get_Val_Fld_Int(table, line, QStringLiteral("DEVIDER"), tax.Devider);
            Get_Val_Fld_Int(table, line, QStringLiteral("FIXED_AMOUNT"), fixedHundredths);
            Get_Val_Fld_Real(table, line, QStringLiteral("PRINTED_PERCENTAGE"), tax.Printed_percentage);
            if (tax.multiplier == 0)
                tax.multiplier = 1;
            // insert_line divides by this value, so 0 is replaced by 1.
            if (tax.Devider == 0)
                tax.Devider = 1;
            // The table holds hundredths of a money unit: 250 becomes 2.50.
            tax.Fixed_amount = fixedHundredths / 100.0;
            if (codes.contains(tax.Tax_code))
                continue; // keyed by tax code: one entry per code
            codes.insert(tax.Tax_code);
            method.item_taxs_def << tax;
        }
    }
}

bool ttax_object::Build_Object(int New_Tax_Code, int new_Cust_code_prm, int new_walkin_number_prm,
                               int new_Job_site_number_prm, bool Prices_include_Tax_prm) {
    // The price mode is part of the key: an invoice in the other mode must not reuse this build.
    if (m_built && New_Tax_Code == Tax_code && new_Cust_code_prm == tax_cust_code &&
        new_walkin_number_prm == tax_walkin_code && new_Job_site_number_prm == tax_job_site_code &&
        Prices_include_Tax_prm == Items_Prices_Include_Tax)
        return true;

    // Unset until the end, so that a build broken off by an exception is not taken for a finished
    // one by the next call.
    m_built = false;
    // The code's row is read by one field after the other: a missing row is asked for once.
    const ValueRowMissesScope misses;
    // The keys are stored before anything is read, because loadExemptions and the value readers
    // below take them from the members.
    Tax_code = New_Tax_Code;
    tax_cust_code = new_Cust_code_prm;
    tax_walkin_code = new_walkin_number_prm;
    tax_job_site_code = new_Job_site_number_prm;
    // The records hold item taxes and flags of the old keys, so they go too. After a build that
    // did not return early the caller has to insert its lines again.
    Tax_Records_for_lines.clear();
    Items_tax_methods.clear();
    Items_Prices_Include_Tax = Prices_include_Tax_prm;
    // Everything derived is reset first: when a read fails halfway, the taxes not reached keep
    // multiplier 0 rather than that of the former code.
    Tax_Percentage = {};
    Tax_Percentage_int = {};
    Tax_multiplier = {};
    Tax_desc = {};
    Tax_non_specific_exemption = {};
    Tax1_over_tax = false;
    Tax2_over_tax = {};
    Tax3_over_tax = {};
    Items_tax_tbl = 0;
    Items_tax_tbl_all = 0;

    const bool exemptionsRead = loadExemptions();

    // The results of these two reads are not tested: a tax code without an item tax table is no
    // reason to fail the build.
    Get_Val_Fld_Int(kTaxCodeTable, Tax_code, QStringLiteral("ITEMS_TAX_TABLE"), Items_tax_tbl);
    Get_Val_Fld_Int(kTaxCodeTable, 0, QStringLiteral("ITEMS_TAX_TABLE"), Items_tax_tbl_all);
    Tax_Multiplier_Total = 0;

    // Stores a rate and tells whether it is in use. Rates are held in ten-thousandths of a
    // percent: 170000 gives 17 percent, and the caller makes multiplier 0.17 of it. For 0 or less
    // the percentage, description and multiplier stay empty.
    auto setRate = [this](int i, int stored, const QString& descField) {
        Tax_Percentage_int[i] = stored;
        if (stored <= 0)
            return false;
        Tax_Percentage[i] = stored / 10000.0;
        Get_Val_Fld_Str(kTaxCodeTable, Tax_code, descField, Tax_desc[i]);
        return true;
    };

    int rate = 0;
    // From here on ok carries the first failure through: later taxes are then not read. The taxes
    // go in order, since each may be charged on the multipliers of those before it.
    bool ok = exemptionsRead && Get_Val_Fld_Int(kTaxCodeTable, Tax_code, QStringLiteral("RATE"), rate);
    if (ok && setRate(0, rate, QStringLiteral("TAX_DESC")))
        Tax_multiplier[0] = Tax_Percentage[0] / 100;

    if (ok)
        ok = Get_Val_Fld_Int(kTaxCodeTable, Tax_code, QStringLiteral("RATE1"), rate) &&
             Get_Val_Fld_Bool(kTaxCodeTable, Tax_code, QStringLiteral("TAX1_OVER_TAX"), Tax1_over_tax);
    if (ok && setRate(1, rate, QStringLiteral("TAX_DESC1"))) {
        Tax_multiplier[1] = Tax_Percentage[1] / 100;
        // Tax 1 charged over tax 0: with 10 and 5 percent the multiplier is 0.05 x 1.1 = 0.055 of
        // the net amount.
        if (Tax1_over_tax)
            Tax_multiplier[1] *= 1 + Tax_multiplier[0];
    }

    if (ok)
        ok = Get_Val_Fld_Int(kTaxCodeTable, Tax_code, QStringLiteral("RATE2"), rate) &&
             Get_Val_Fld_Bool(kTaxCodeTable, Tax_code, QStringLiteral("TAX2_OVER_TAX"), Tax2_over_tax[0]) &&
             Get_Val_Fld_Bool(kTaxCodeTable, Tax_code, QStringLiteral("TAX2_OVER_TAX1"), Tax2_over_tax[1]);
    if (ok && setRate(2, rate, QStringLiteral("TAX_DESC2"))) {
        // The earlier multipliers already contain their own compounding, so adding them is enough.
        // With 0.1 and 0.055 both flagged, f is 0.155 and a rate of 2 percent gives 0.02 x 1.155 =
        // 0.0231.
        double f = (Tax2_over_tax[0] ? Tax_multiplier[0] : 0) + (Tax2_over_tax[1] ? Tax_multiplier[1] : 0);
        Tax_multiplier[2] = Tax_Percentage[2] / 100 * (1 + f);
    }

    if (ok)
        ok = Get_Val_Fld_Int(kTaxCodeTable, Tax_code, QStringLiteral("RATE3"), rate) &&
             Get_Val_Fld_Bool(kTaxCodeTable, Tax_code, QStringLiteral("TAX3_OVER_TAX"), Tax3_over_tax[0]) &&
             Get_Val_Fld_Bool(kTaxCodeTable, Tax_code, QStringLiteral("TAX3_OVER_TAX1"), Tax3_over_tax[1]) &&
             Get_Val_Fld_Bool(kTaxCodeTable, Tax_code, QStringLiteral("TAX3_OVER_TAX2"), Tax3_over_tax[2]);
    if (ok && setRate(3, rate, QStringLiteral("TAX_DESC3"))) {
        // The same for tax 3, over whichever of the three earlier taxes are flagged. With only tax
        // 2 flagged at 0.0231, a rate of 1 percent gives 0.010231.
        double f = 0;
        for (int j = 0; j < 3; ++j)
            if (Tax3_over_tax[j])
                f += Tax_multiplier[j];
        Tax_multiplier[3] = Tax_Percentage[3] / 100 * (1 + f);
    }
    // The sum of all four regardless of exemptions; the calculations below add up the multipliers
    // that are not waived themselves.
    Tax_Multiplier_Total = Tax_multiplier[0] + Tax_multiplier[1] + Tax_multiplier[2] + Tax_multiplier[3];

    // Without either table no group has a method, and insert_line then treats each line as taxed
    // and free of item taxes.
    if (ok && (Items_tax_tbl > 0 || Items_tax_tbl_all > 0))
        loadItemTaxMethods();
    // A failed build is not kept: the next call with the same keys tries again.
    m_built = ok;
    return ok;
}

void ttax_object::remove_line(int line_num) {
    // Runs backwards so that an erase does not shift the records still to be looked at.
    for (int i = int(Tax_Records_for_lines.size()) - 1; i >= 0; --i)
        if (line_num == 0 || Tax_Records_for_lines[i].tx_line_num == line_num)
            Tax_Records_for_lines.erase(Tax_Records_for_lines.begin() + i);
}

// Adds a base record holding the line's amount, then one record per item tax of the group. Earlier
// records of the same number are dropped first, so a replaced line moves to the end. Each item tax
// is rounded before it is added, so the returned sum agrees with the stored amounts.
double ttax_object::insert_line(int line_num, int Item_tax_group, double Item_qty, double Item_amount) {
    // Here line 0 is a line like any other (remove_line takes 0 as "all lines").
    std::erase_if(Tax_Records_for_lines,
                  [line_num](const TTax_record_for_line& r) { return r.tx_line_num == line_num; });

    const titem_tax_method_object* method = nullptr;
    std::array<bool, 4> exempt{};
    // A group of 0 or less, or one without a method, bears the general taxes in full and has no
    // item taxes.
    if (Item_tax_group > 0) {
        auto it = Items_tax_methods.constFind(Item_tax_group);
        if (it != Items_tax_methods.constEnd())
            method = &it.value();
        exempt = groupExemptions(Item_tax_group);
    }

    TTax_record_for_line base;
    base.tx_line_num = line_num;
    base.tx_item_tax_group = Item_tax_group;
    // The negative code marks the base record: the totals tell items from item taxes by it, and
    // saving skips it.
    base.Tx_tax_code = -1;
    base.Tx_tax_amount = Item_amount;
    base.Tx_taxed = method ? method->Item_taxed : true;
    base.Tx_Tax_exempt = exempt;
    Tax_Records_for_lines.push_back(base);

    double sum = 0;
    if (!method)
        return sum;
    for (const Titem_tax_object& tax : method->item_taxs_def) {
        // The cast keeps the fraction: 17 over 100 is 0.17, where integer division would give 0.
        const double r = double(tax.multiplier) / tax.Devider;
        const double f = tax.Fixed_amount;
        double amount;
        // By quantity, the price plays no part: multiplier 3, divisor 2 and 5 units give 7.50 plus
        // the fixed amount. A price that includes the tax is taken apart: 105 with r 0.25 and 5
        // fixed gives 5 + 0.25 x 100 / 1.25 = 25, and indeed 80 net x 0.25 + 5 is 25.
        if (tax.Tax_by_qty)
            amount = f + tax.multiplier * Item_qty / tax.Devider;
        else if (Items_Prices_Include_Tax)
            amount = f + r * (Item_amount - f) / (1 + r);
        else
            amount = Item_amount * r + f;
        TTax_record_for_line rec;
        rec.tx_line_num = line_num;
        rec.tx_item_tax_group = Item_tax_group;
        rec.Tx_tax_code = tax.Tax_code;
        rec.Tx_tax_amount = roundCents(amount);
        rec.tx_calc_percentage = r * 100;
        rec.tx_Printed_percentage = tax.Printed_percentage;
        // On an item tax this flag tells whether the tax itself bears the general taxes, not
        // whether the item does.
        rec.Tx_taxed = tax.Tax_over_tax;
        rec.Tx_break_by_line = tax.Tax_break_by_line;
        rec.Tx_Tax_exempt = exempt;
        Tax_Records_for_lines.push_back(rec);
        sum += rec.Tx_tax_amount;
    }
    return sum;
}

// Returns a fraction of the price, not an amount: 0.155 stands for 15.5 percent. Item taxes are
// not part of it.
double ttax_object::Calc_Tax_for_item(int Item_tax_group_prm, const QString& Item_code_prm) {
    int group = Item_tax_group_prm;
    if (group < 0) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select ITM_TAX_CODE from XQ_ITEMS where ITEM_CODE = :ITEM"));
        Keep_On_Server(q);
        q.ParamByName(QStringLiteral("ITEM")).setAsString(Item_code_prm);
        q.Open();
        // An item that is not found counts as group 0, so just the general exemptions can lower
        // its tax.
        group = q.IsEmpty() ? 0 : int(q.FieldByName(QStringLiteral("ITM_TAX_CODE")).AsInteger());
    }
    auto it = Items_tax_methods.constFind(group);
    if (group > 0 && it != Items_tax_methods.constEnd() && !it->Item_taxed)
        return 0;
    const std::array<bool, 4> exempt = group > 0 ? groupExemptions(group) : std::array<bool, 4>{};
    double m = 0;
    for (int i = 0; i < 4; ++i)
        if (!Tax_non_specific_exemption[i] && !exempt[i])
            m += Tax_multiplier[i];
    return m;
}

// Both arguments are read and then overwritten. The records are summed into a taxed and an untaxed
// part, a first pass finds the total where none was given, and a second pass derives the taxes and
// the discount from that total, so that the three agree in cents.
void ttax_object::Calc_Total_Tax_by_lines(double& Total_ammount_prm, double& Discount_ammount) {
    Tax_Total_for_taxation = {};
    sub_total_items_taxed = sub_total_items_untaxed = 0;
    sub_total_taxs_taxed = sub_total_taxs_untaxed = 0;
    // Worked out afresh from the lines: a removed line must not leave its exemption behind.
    Tax_item_specific_exemptions_exist = false;
    // A step of 0 becomes 1, which rounds the total to whole units.
    if (tax_round_number == 0)
        tax_round_number = 1;
    // The length is tested as well, because contains also holds for an empty text and for a run
    // such as "UD".
    if (Tax_round_rule.size() != 1 || !QStringLiteral("RUDN").contains(Tax_round_rule))
        Tax_round_rule = QStringLiteral("R");

    for (TTax_record_for_line& rec : Tax_Records_for_lines) {
        const double a = rec.Tx_tax_amount;
        if (rec.Tx_tax_code < 0)
            (rec.Tx_taxed ? sub_total_items_taxed : sub_total_items_untaxed) += a;
        else
            (rec.Tx_taxed ? sub_total_taxs_taxed : sub_total_taxs_untaxed) += a;
        for (int i = 0; i < 4; ++i) {
            // A tax waived for the whole invoice has its line flag cleared, so the item-specific
            // mark is set just by waivers that go beyond the general ones.
            if (Tax_non_specific_exemption[i])
                rec.Tx_Tax_exempt[i] = false;
            else if (rec.Tx_Tax_exempt[i])
                Tax_item_specific_exemptions_exist = true;
            if (rec.Tx_taxed && !rec.Tx_Tax_exempt[i])
                Tax_Total_for_taxation[i] += a;
        }
    }

    const double A =
        sub_total_items_taxed + sub_total_items_untaxed + sub_total_taxs_taxed + sub_total_taxs_untaxed;
    const double B = sub_total_items_taxed + sub_total_taxs_taxed;
    // No lines, or amounts that cancel out: there is nothing to spread a total over, so the
    // caller's total and discount are zeroed too.
    if (A == 0) {
        Tax_Ammount = {};
        Tax_total = 0;
        Total_ammount_prm = 0;
        Discount_ammount = 0;
        return;
    }
    // Each tax then has its own base, which the single taxed part B cannot express. Dropping the
    // given total and discount leads to the last branch below, which uses the base of each tax.
    if (Tax_item_specific_exemptions_exist) {
        Total_ammount_prm = 0;
        Discount_ammount = 0;
    }

    // A total splits into the net lines and the taxes the taxed part bears: with the non-exempt
    // multipliers summing to m, a total T holds the taxes T x B x m_i / (A + B x m). Untaxed lines
    // carry no tax, so they are not scaled by 1 + m (which would shift tax into the discount).
    double m = 0;
    for (int i = 0; i < 4; ++i)
        if (!Tax_non_specific_exemption[i])
            m += Tax_multiplier[i];
    // Lines of 100 with 80 taxed at m 0.1 give 108. A given total of 54 then holds 54 x 80 x 0.1 /
    // 108 = 4 of tax, and the discount comes out as 4 + 100 - 54 = 50.
    const double divisor = A + B * m;

    const double T = Total_ammount_prm;
    const double D = Discount_ammount;
    const double items = sub_total_items_taxed + sub_total_items_untaxed;
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        double tax = 0;
        if (!Tax_non_specific_exemption[i]) {
            // With a discount and no total, the discount is shared by taxed and untaxed items
            // alike: 10 off items of 100 with 80 taxed lowers the taxed part by 8, and 10 percent
            // of 72 is 7.20.
            if (T != 0)
                tax = divisor != 0 ? Tax_multiplier[i] * T * B / divisor : 0;
            else if (D != 0)
                // The discount comes off the items; with no items there is nothing to take it from.
                tax = (B - (items != 0 ? sub_total_items_taxed * D / items : 0)) * Tax_multiplier[i];
            else
                tax = Tax_Total_for_taxation[i] * Tax_multiplier[i];
        }
        Tax_Ammount[i] = tax;
        sum += tax;
    }
    if (T == 0)
        Total_ammount_prm = Round_By(Tax_round_rule, sum + A - D, tax_round_number);

    if (Tax_item_specific_exemptions_exist) {
        // The amounts stay as computed; the tax total shown beside them is their sum, in cents.
        Tax_total = roundCents(sum);
        return;
    }

    // The taxes are worked out again from the rounded total. In the example above, 97.20 rounded
    // to 97 gives 80 x 97 x 0.1 / 108 = 7.19, and the discount of 10 becomes 10.19.
    const double total = Total_ammount_prm;
    Tax_total = 0;
    for (int j = 0; j < 4; ++j) {
        Tax_Ammount[j] = Tax_non_specific_exemption[j] || divisor == 0
                             ? 0
                             : roundCents(B * total * Tax_multiplier[j] / divisor);
        Tax_total += Tax_Ammount[j];
    }
    // The discount takes up what rounding has moved, so that lines plus taxes minus discount equal
    // the total.
    Discount_ammount = roundCents(Tax_total + A - total);
}

void ttax_object::save_tax_to_db(int inv_type_param, int inv_branch_param, int inv_no_param,
                                 int number_of_lines) {
    // Inside a caller's transaction the rows are written with it; the lines stay until it has committed
    // (the caller clears them), so a save that fails later can be tried again.
    const bool ownTransaction = Transactions_Held() == 0;
    // Each line has one base record, so more records than lines means there are item taxes to
    // write. Otherwise no transaction is opened.
    if (int(Tax_Records_for_lines.size()) > number_of_lines) {
        DbTransaction trn;
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral(
            "insert into XQ_INVOICES_TAX (INVTX_TYPE, INVTX_BRANCH, INVTX_INVOICE_NO, INVTX_LINE_NO, "
            "INVTX_TAX_CODE, INVTX_CALC_PERCENTAGE, INVTX_PRINT_PERCENTAGE, INVTX_TAX_AMOUNT) "
            "values (:TYPE, :BRANCH, :NO, :LINE, :CODE, :CALC, :PRINT, :AMOUNT)"));
        for (const TTax_record_for_line& rec : Tax_Records_for_lines) {
            // Leaves out the base records (-1) and item taxes that carry no tax code.
            if (rec.Tx_tax_code <= 0)
                continue;
            q.ParamByName(QStringLiteral("TYPE")).setAsInteger(inv_type_param);
            q.ParamByName(QStringLiteral("BRANCH")).setAsInteger(inv_branch_param);
            q.ParamByName(QStringLiteral("NO")).setAsInteger(inv_no_param);
            q.ParamByName(QStringLiteral("LINE")).setAsInteger(rec.tx_line_num);
            q.ParamByName(QStringLiteral("CODE")).setAsInteger(rec.Tx_tax_code);
            q.ParamByName(QStringLiteral("CALC")).setAsFloat(rec.tx_calc_percentage);
            q.ParamByName(QStringLiteral("PRINT")).setAsFloat(rec.tx_Printed_percentage);
            q.ParamByName(QStringLiteral("AMOUNT")).setAsFloat(rec.Tx_tax_amount);
            q.ExecSQL();
        }
        // A DbError from an insert skips both this commit and the clearing below, so the lines are
        // kept.
        trn.commit();
    }
    if (ownTransaction)
        Tax_Records_for_lines.clear();
}

// Reads everything afresh on each call. For many items under the same keys, one kept ttax_object
// is cheaper, as its Build_Object returns at once. The -1 cannot be mistaken for a result, since
// the multipliers are never negative.
double Calc_Item_Tax(int taxCode, int custCode, int walkinCode, int siteCode, int itemTaxGroup,
                     const QString& itemCode, bool pricesIncludeTax) {
    ttax_object tax;
    if (!tax.Build_Object(taxCode, custCode, walkinCode, siteCode, pricesIncludeTax))
        return -1;
    return tax.Calc_Tax_for_item(itemTaxGroup, itemCode);
}
