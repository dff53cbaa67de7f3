/*
 * Holds the menu command codes as one table in memory and finds a code in it by binary search.
 * Small builder functions make the rows: entry fills one in, modal and ownerless change a single
 * field of a copy, and action makes a row without a form. Nothing is opened here; a row just
 * records the class name, presets and step for its user to carry out. Menu_Ini_Int stands apart
 * and turns an ini text into a number or an exception.
 */
#include "dispatch/menus/menu_commands.h"

#include <algorithm>
#include <stdexcept>

namespace {

using Step = MenuCommandStep;

// With the defaults, a plain row needs just code, class name and caption. Both texts are decoded
// as Latin-1, so keep the literals to that character set.
MenuCommand entry(int code, const char* className, const char* caption, QVariantMap presets = {},
                  Step step = Step::Open) {
    MenuCommand c;
    c.code = code;
    c.className = QString::fromLatin1(className);
    c.caption = QString::fromLatin1(caption);
    c.presets = std::move(presets);
    c.step = step;
    return c;
}

// Takes and returns the row by value, so it can wrap entry inside the list below, as for 601, 603,
// 760 and 790.
MenuCommand modal(MenuCommand c) {
    c.modal = true;
    return c;
}

// Wraps 190 and 195; the other rows keep the struct's default, MenuOwner::Application.
MenuCommand ownerless(MenuCommand c) {
    c.owner = MenuOwner::None;
    return c;
}

// The class name stays empty, so whoever runs such a row must go by its step and not look for a
// form; 770, 780 and 9999 are made this way.
MenuCommand action(int code, const char* caption, Step step) {
    return entry(code, "", caption, {}, step);
}

QList<MenuCommand> table() {
    const QVariant yes(true);
    const QVariant no(false);
    // Keep the rows in ascending order of code and without duplicates: the binary search could
    // miss a row that is out of place and would return just the first of two equal codes. Some
    // codes share a form and differ in presets: 130 opens TFrm_Xq_Contracts with From_cust and
    // To_cust both 0, 420 with 1 and 1999999999, which still fits a 32-bit int. Code 852 presets
    // no Is_Local, since its step settles that from the branch.
    QList<MenuCommand> t = {
        entry(90, "Tfrm_Insert_Messages", "Messages", {{"Used_by_dispatcher", no}}),
        entry(91, "Tfrm_Insert_Messages", "Messages", {{"Used_by_dispatcher", yes}}),
        entry(101, "TFrm_View_Tables", "View Tables"),
        entry(105, "TFRM_ITEM_GROUPS", "ITEM GROUPS", {{"Called_from_main", yes}}),
        entry(106, "TFRM_ITEM_GROUPS", "ITEM GROUPS", {{"Called_from_main", no}}),
        entry(110, "TFRM_ACCOUNTS", "ACCOUNTS", {}, Step::LogFirst),
        entry(115, "TWalkin_I_S_F", "WALK IN", {}, Step::BranchNo),
        entry(120, "TFrm_Tree", "System Tree"),
        entry(130, "TFrm_Xq_Contracts", "General Price lists", {{"From_cust", 0}, {"To_cust", 0}},
              Step::TranslatedTitle),
        entry(132, "TFRM_SITES", "Sites", {}, Step::SiteOwner),
        entry(133, "TFRM_Projects", "Projects"),
        entry(135, "TFrm_Index_B", "Base Index"),
        entry(140, "TFrm_Index_C", "Complex Index"),
        entry(150, "TFrm_Trans_Contract", "Transport Contract"),
        entry(155, "TFrm_Work_Plan", "Trucks/Drivers Schedule", {{"free_on_close", yes}}),
        entry(160, "Tfrm_Lien_View", "Lien View"),
        ownerless(entry(190, "TFrm_New_Rates", "New Rates")),
        ownerless(entry(195, "TFrm_Set_Rate", "Set Rates")),
        entry(212, "Tfrm_ticket_print_def", "Ship Dock. Print Format and Plant Mapping"),
        entry(220, "TFrm_Contract_Index_Upd", "Contract Index Update"),
        entry(225, "Tfrm_Price_Modif", "Price Modifications"),
        entry(230, "TFrm_Price_Modif_Entry", "Price Modifications Entry"),
        entry(235, "TFrm_Tax_Exemptions", "Tax Exemptions",
              {{"Tax_code_public", -1},
               {"Cust_code_public", 0},
               {"walkin_code_public", 0},
               {"Job_site_public", 0}}),
        entry(301, "TInvoice_F", "Invoice Production"),
        entry(305, "TFrm_Receipts", "RECEIPTS"),
        entry(310, "TFRM_PRIOD_INVOICE", "Billing"),
        entry(315, "TFRM_DEPOSITS", "DEPOSITS"),
        entry(320, "TFrm_Calc_Ship_dock", "Recalculate Ship Dockets"),
        entry(325, "TFrm_Msv_Cr", "Charge Orders"),
        entry(330, "Tfrm_Accounting_Def", "Accounting Definitions"),
        entry(335, "Tfrm_Acc_Trn_Lnk", "Account Transactions Link"),
        entry(345, "TFrm_Calc_Supp_Ship_dock", "Recalculate Entry Tickets"),
        entry(350, "TFrm_Installment", "Installment"),
        entry(410, "TFrm_Quotes", "Quotes View"),
        entry(420, "TFrm_Xq_Contracts", "Contract list", {{"From_cust", 1}, {"To_cust", 1999999999}},
              Step::TranslatedTitle),
        entry(430, "TFrm_cust_complaints", "Customers Complaints"),
        entry(505, "TFrm_Man_Shd_Entry", "Manual Ship Dock Entry"),
        modal(entry(601, "TFrm_StockEnt_Single", "Stock Entry (Single)", {{"Entry_Type", 1}},
                    Step::SupervisorCheck)),
        entry(602, "TFrm_Stock_Entry", "Stock Entry (Multiple)", {{"Entry_Type", 1}}),
        modal(entry(603, "TFrm_StockEnt_Single", "Stock Entry (Single)",
                    {{"Entry_Type", 1}, {"Allow_sample_entry", yes}}, Step::SupervisorCheck)),
        entry(615, "TFRM_STOCK_MANAGE", "Stock Management"),
        entry(701, "TFrm_Raw_Material", "Raw Material "),
        entry(710, "Tfrm_Batch_Books", "Batch Books"),
        entry(720, "TFrm_Modif_Books", "Modification Books"),
        entry(725, "TFrm_Plant_books", "Plant Batch Book Definition", {}, Step::TechAddSite),
        entry(730, "TFrm_Grading_Data_Entry", "Sieve Analysis Data Entry", {{"free_on_close", yes}}),
        entry(731, "TFrm_Warm_Silo_Grading_Entry", "Warm Bins sieve analysis data entry",
              {{"free_on_close", yes}}),
        entry(735, "TFrm_Grading_Types_Entry", "Grading Curves Definition", {{"Free_on_close", yes}}),
        entry(740, "Tfrm_Tickets_Rep", "Mix Designs Reports"),
        entry(750, "Tfrm_Item_Cost", "Items cost"),
        modal(entry(760, "TFrmPswd", "Supervisor Password", {}, Step::SupervisorChange)),
        action(770, "Mail Sender", Step::MailSender),
        action(780, "Public Ini", Step::PublicIni),
        modal(entry(790, "TForm_GovConfirmation", "Gov Confirmation")),
        entry(805, "TInvoiceFrmView", "Invoice View"),
        entry(810, "TFrmReceiptsView", "Receipts View"),
        entry(815, "TDeposit_View", "Deposit View"),
        entry(820, "TFRM_SUPP_VIEW", "Supp Dock View"),
        entry(825, "TFrm_Shd_View", "Shipping Docket View"),
        entry(826, "TFrm_Shd_View", "Shipping Docket View", {{"Hashav", yes}}, Step::ShipDockViewTbl),
        entry(830, "TFrm_Cash_Closing_View", "Cash Closing View"),
        entry(840, "TFrm_Acc_Trn_View", "Accounting Transactions View"),
        entry(845, "TFrm_Grading_View", "View Grading"),
        entry(850, "TFrm_Cus_Orders_View", "Customer Orders View",
              {{"Called_From_Menu", yes}, {"Is_Local", yes}}),
        entry(851, "TFrm_Cus_Orders_View", "Customer Orders View",
              {{"Called_From_Menu", yes}, {"Is_Local", no}}),
        entry(852, "TFrm_Cus_Orders_View", "Customer Orders View", {{"Called_From_Menu", no}},
              Step::LocalByBranch),
        entry(999, "TFrm_View_Tables", "View Tables", {{"Only_Sql_Tables", yes}}),
        action(9999, "Close", Step::Terminate),
    };
    return t;
}

} // namespace

const QList<MenuCommand>& Menu_Commands() {
    // Built once, on the first call, and kept until the program ends, so the pointers that
    // Find_Menu_Command returns into it stay valid.
    static const QList<MenuCommand> commands = table();
    return commands;
}

const MenuCommand* Find_Menu_Command(int code) {
    const QList<MenuCommand>& all = Menu_Commands();
    // Finds the first row whose code is not below the wanted one. For 107 that is row 110, so the
    // equality test below gives nullptr; a code above 9999 reaches the end, which must be tested
    // before the iterator is dereferenced.
    const auto it = std::lower_bound(all.begin(), all.end(), code,
                                     [](const MenuCommand& c, int v) { return c.code < v; });
    return it != all.end() && it->code == code ? &*it : nullptr;
}

int Menu_Ini_Int(const IniInt& setting) {
    const QString section = QLatin1String(setting.section), key = QLatin1String(setting.key);
    const QString text = setting.text().trimmed();
    bool ok = false;
    // For an empty text, letters or a number too big for int, toInt returns 0 and sets ok to
    // false. That 0 looks like a real setting, such as branch 0, so ok has to decide and not the
    // value.
    const int value = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            ("'" + text + "' is not a valid integer value (" + section + "/" + key + ")").toStdString());
    return value;
}
