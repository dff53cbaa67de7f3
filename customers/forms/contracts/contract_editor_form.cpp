/*
 * Edits one customer price contract, its price lines and its automatic additions, in a tabbed
 * dialog. On the first show, showEvent() fills the header from what the opener set, describes the
 * codes, loads the lines and additions and then applies the user's rights. From then on the grids
 * mirror the lists `lines` and `additions` row by row: handlers change a list, redraw its grid and
 * call MarkChanged(). Tag holds the mode (new, from a quote, or change) and decides where lines
 * come from and how a save is worded. Save and Exit go through saveProcedure(), which packs fields
 * and lists with collect() for Save_Contract() and, on success, turns the dialog into an editor of
 * the stored contract.
 */
#include "customers/forms/contracts/contract_editor_form.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/forms/leave_check.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "customers/contracts/contracts.h"
#include "customers/contracts/version_date.h"
#include "customers/forms/sites/site_form_parts.h"
#include "screens/data/status_choice.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// TABLEID values in XQVALUES. valueTable() builds the pick lists from them and valueDesc() the
// grid texts, so a field and its grid column must use the same constant.
constexpr int kCurrencies = 1, kStatuses = 104, kTypes = 105, kPaymentTerms = 106, kDiscountTypes = 108;

// The candidates of a code field: their SQL, the clause that locates one code, the code and
// description columns, and whether the code is text.
struct CodeList {
    // `locate` continues `sql`, so it starts with " and " when `sql` already has a where clause
    // (plants, transport contracts, value tables) and with " where " when it has none. Adding a
    // condition to one of these statements means changing its `locate` as well.
    QString sql, locate, code, desc;
    // True for items and item groups, whose codes are text; the other lists keep the numeric
    // default.
    bool strCode = false;
};

// The candidates of one XQVALUES table. The table number is already in the where clause, so the
// clause that locates a code is joined with "and".
CodeList valueTable(int table) {
    return {QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1").arg(table),
            QStringLiteral(" and LINEID = "), QStringLiteral("LINEID"), QStringLiteral("DESCRIPTION")};
}

// These lists are built once at static initialization, not each time the dialog opens, and
// codeEdit() copies what it needs from them into each field.
const CodeList kPlants{QStringLiteral("select B_P_NUM, B_P_NAME from ") + Plant_Row_Shape().table() +
                           QStringLiteral(" where B_P_NUM > -1"),
                       QStringLiteral(" and B_P_NUM = "), QStringLiteral("B_P_NUM"),
                       QStringLiteral("B_P_NAME")};
const CodeList kContracts{QStringLiteral("select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS"),
                          QStringLiteral(" where CTR_NUMBER = "), QStringLiteral("CTR_NUMBER"),
                          QStringLiteral("CTR_DESCRIPTION")};
const CodeList kAccounts{QStringLiteral("select SUPPLIER_CUSTOMER_CODE, NAME from ") +
                             Account_Row_Shape().table(),
                         QStringLiteral(" where SUPPLIER_CUSTOMER_CODE = "),
                         QStringLiteral("SUPPLIER_CUSTOMER_CODE"), QStringLiteral("NAME")};
const CodeList kItems{QStringLiteral("select ITEM_CODE, DESCRIPTION from ") + Item_Row_Shape().table(),
                      QStringLiteral(" where ITEM_CODE = "), QStringLiteral("ITEM_CODE"),
                      QStringLiteral("DESCRIPTION"), true};
const CodeList kItemGroups{QStringLiteral("select GROUP_CODE, DESCRIPTION from XQ_ITEM_GROUPS"),
                           QStringLiteral(" where GROUP_CODE = "), QStringLiteral("GROUP_CODE"),
                           QStringLiteral("DESCRIPTION"), true};
const CodeList kIndexes{QStringLiteral("select INX_CODE, INX_DESCRIPTION from XQ_INDEX"),
                        QStringLiteral(" where INX_CODE = "), QStringLiteral("INX_CODE"),
                        QStringLiteral("INX_DESCRIPTION")};
const CodeList kTransContracts{
    QStringLiteral("select TRC_NUMBER, TRC_DESCRIPTION from XQ_TRANS_CONT where TRC_NUMBER > -1"),
    QStringLiteral(" and TRC_NUMBER = "), QStringLiteral("TRC_NUMBER"), QStringLiteral("TRC_DESCRIPTION")};
const CodeList kAdditions{
    QStringLiteral("select AAD_ADDITION_CODE, AAD_ADDITION_DESC from XQ_AUTO_ADDITIONS"),
    QStringLiteral(" where AAD_ADDITION_CODE = "), QStringLiteral("AAD_ADDITION_CODE"),
    QStringLiteral("AAD_ADDITION_DESC")};

// A code field showing its description in `label`. An empty code, or one not in the list, empties
// the description; the fields that differ say so where they are made.
TSlctAdo* codeEdit(QWidget* parent, const char* name, QLabel* label, const CodeList& list) {
    auto* e = new TSlctAdo(parent);
    e->setObjectName(QLatin1String(name));
    e->DLabel = label;
    e->Sel_Sql = {list.sql};
    e->Loc_Sql = list.locate;
    e->Sel_Code_FNAME = list.code;
    e->Sel_Desc_FNAME = list.desc;
    e->Sel_Str_Code = list.strCode;
    e->Sel_Accept_Not_Found = true;
    e->EMPTY_SELECT.clear();
    e->NotFound_Select.clear();
    return e;
}

// The object name is set along with the widget, so that code outside this class can find the field
// by it.
QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    return d;
}

// Text that is empty or not a whole number gives 0: "17 " gives 17, but "17a" and "17.5" give 0.
// Callers therefore can't tell a typed 0 from a wrong entry; where that matters, as in AddLine(),
// the text is checked separately.
int intOf(const QString& text) {
    return text.trimmed().toInt();
}

// A line's number field as the line keeps it ("." or "," as decimal separator; 0 when empty).
double floatOf(const QString& text) {
    return Price_Line_Number(text);
}

// The text is emptied when the lookup fails, so an unknown line shows a blank cell and not
// something left over from the call.
QString valueDesc(int table, int line) {
    QString text;
    if (!Get_Val_Desc(table, line, text))
        text.clear();
    return text;
}

// A contract number that can't be read, such as the 0 of a line without a base contract, gives an
// empty description.
QString contractDesc(int number) {
    ContractRow row;
    return Read_Contract(number, row) ? row.description : QString();
}

// The caption of the form row that holds the widget, directly or inside the row's own layout.
QWidget* rowCaption(QFormLayout* form, QWidget* field) {
    // Form rows have no index of their fields, so the rows are walked. Only widgets placed
    // directly in the row's layout are found, not those nested deeper. A code field and its
    // description label share one row and so give the same caption.
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
        if (!item)
            continue;
        const bool holds = item->widget() == field || (item->layout() && item->layout()->indexOf(field) >= 0);
        if (!holds)
            continue;
        QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole);
        // A row added with an empty caption has no label item, which is why callers must test the
        // result for null.
        return caption ? caption->widget() : nullptr;
    }
    return nullptr;
}

// A row of the line fields whose field comes and goes with the discount type: a form layout leaves out
// a row whose field widget is hidden, whatever its size policy, but keeps a row holding a layout, whose
// hidden widget keeps its place.
QHBoxLayout* placeKeeper(QWidget* field) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field);
    return row;
}

// Two decimals with a point and no thousands separator, whatever the system locale: 1234.5 gives
// "1234.50". It is for grid cells only; the entry fields use formatNumber(), as rounding there
// would reach the saved line.
QString money(double v) {
    return QLocale::c().toString(v, 'f', 2);
}

// Whether the user chose `yes`; nobody present answers the other button.
bool ask(const QString& question, int buttons, int yes) {
    // Taking `yes` out of the button set leaves the answer used when nobody is present: Ok |
    // Cancel with Ok leaves Cancel. This needs a set of exactly two buttons, otherwise the
    // remainder is not one answer.
    return appContext().sink().ask(Translate_Word(question), buttons, buttons & ~yes) == yes;
}

} // namespace

TFrm_Xq_Contracts_Update::TFrm_Xq_Contracts_Update(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Xq_Contracts_Update"));
    setWindowTitle(Translated_Caption("Update Contract"));
    // Read once and kept for the life of the dialog, so the number field, the preview in
    // showEvent() and the save in collect() work with the same setting.
    Counter_plant_def = ini::general::counterPlantDef();

    edt_number = edit(this, "edt_number");
    // The number can be typed when the setting is negative or 3, and is read-only for 0, 1, 2 and
    // 4 upwards. With 3, showEvent() also proposes a number that the user may overwrite.
    edt_number->setReadOnly(Counter_plant_def >= 0 && Counter_plant_def != 3);
    lbl_customer = Named_Label(this, "lbl_customer");
    edt_customer = codeEdit(this, "edt_customer", lbl_customer, kAccounts);
    lbl_branch = Named_Label(this, "lbl_branch");
    edt_branch = codeEdit(this, "edt_branch", lbl_branch, kPlants);
    edt_description = edit(this, "edt_description");
    edt_description->setMaxLength(50);
    edt_description_eng = edit(this, "edt_description_eng");
    edt_description_eng->setMaxLength(50);
    dtp_version_date = dateEdit(this, "dtp_version_date");
    dtp_version_time = Make_Named<QTimeEdit>(this, "dtp_version_time");
    dtp_version_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edt_version = edit(this, "edt_version");
    edt_version->setReadOnly(true);
    auto* header = new QFormLayout;
    header->addRow(Translated_Caption("Number"), edt_number);
    header->addRow(Translated_Caption("Customer"), With_Label(edt_customer, lbl_customer));
    header->addRow(Translated_Caption("Branch"), With_Label(edt_branch, lbl_branch));
    header->addRow(Translated_Caption("Description"), edt_description);
    header->addRow(Translated_Caption("Alternate Description"), edt_description_eng);
    auto* when = new QHBoxLayout;
    when->addWidget(dtp_version_date);
    when->addWidget(dtp_version_time);
    header->addRow(Translated_Caption("Price List Date -Time:"), when);
    header->addRow(Translated_Caption("Ver #:"), edt_version);

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");

    auto* general = new QWidget;
    lbl_status = Named_Label(general, "lbl_status");
    edt_status = codeEdit(general, "edt_status", lbl_status, valueTable(kStatuses));
    lbl_type = Named_Label(general, "lbl_type");
    edt_type = codeEdit(general, "edt_type", lbl_type, valueTable(kTypes));
    dtp_created_on = dateEdit(general, "dtp_created_on");
    // This date and the next are for display: they are disabled, and collect() does not read them.
    dtp_created_on->setEnabled(false);
    dtp_last_modify = dateEdit(general, "dtp_last_modify");
    dtp_last_modify->setEnabled(false);
    lbl_item_group = Named_Label(general, "lbl_item_group");
    // The group is input for GeneratePriceList(). collect() leaves it out, so it is not part of
    // the saved header.
    edt_item_group = codeEdit(general, "edt_item_group", lbl_item_group, kItemGroups);
    btn_generate = Make_Named_Button(general, "btn_generate", "Generate P/L");
    dtp_contract_date = dateEdit(general, "dtp_contract_date");
    dtp_from = dateEdit(general, "dtp_from");
    dtp_to = dateEdit(general, "dtp_to");
    auto* gl = new QFormLayout(general);
    gl->addRow(Translated_Caption("Status"), With_Label(edt_status, lbl_status));
    gl->addRow(Translated_Caption("Type"), With_Label(edt_type, lbl_type));
    gl->addRow(Translated_Caption("Created On"), dtp_created_on);
    gl->addRow(Translated_Caption("Last Modify Date"), dtp_last_modify);
    gl->addRow(Translated_Caption("Item Group"), With_Label(edt_item_group, lbl_item_group));
    gl->addRow(QString(), btn_generate);
    gl->addRow(Translated_Caption("Contract Date"), dtp_contract_date);
    gl->addRow(Translated_Caption("From"), dtp_from);
    gl->addRow(Translated_Caption("To"), dtp_to);
    PageControl1->addTab(general, Translated_Caption("General"));

    auto* financial = new QWidget;
    lbl_index = Named_Label(financial, "lbl_index");
    edt_index = codeEdit(financial, "edt_index", lbl_index, kIndexes);
    // Replaces the empty not-found value that codeEdit() gave this field.
    edt_index->NotFound_Select = QStringLiteral("0");
    lbl_currency = Named_Label(financial, "lbl_currency");
    edt_currency = codeEdit(financial, "edt_currency", lbl_currency, valueTable(kCurrencies));
    edt_index_percent = edit(financial, "edt_index_percent");
    rg_auto_index = Make_Named<QComboBox>(financial, "rg_auto_index");
    // The position of the choice is what collect() passes as autoIndex: 0 for None, 1 for Auto, 2
    // for upwards only, 3 for downwards only. Reordering the entries or inserting one in the
    // middle would change the meaning of stored contracts.
    for (const char* choice : {"None", "Auto", "Auto - Only upwards", "Auto - Only downwards"})
        rg_auto_index->addItem(Translated_Caption(choice));
    lbl_base_contract = Named_Label(financial, "lbl_base_contract");
    edt_base_contract = codeEdit(financial, "edt_base_contract", lbl_base_contract, kContracts);
    lbl_payment_terms = Named_Label(financial, "lbl_payment_terms");
    edt_payment_terms =
        codeEdit(financial, "edt_payment_terms", lbl_payment_terms, valueTable(kPaymentTerms));
    cb_allow_no_price = new QCheckBox(Translated_Caption("Allow Supply Without Pricing"), financial);
    cb_include_vat = new QCheckBox(Translated_Caption("Price Includes Vat"), financial);
    edt_min_daily_qnt = edit(financial, "edt_min_daily_qnt");
    lbl_trans_contract = Named_Label(financial, "lbl_trans_contract");
    edt_trans_contract = codeEdit(financial, "edt_trans_contract", lbl_trans_contract, kTransContracts);
    btn_trans_contract = Make_Named_Button(financial, "btn_trans_contract", "Contract");
    auto* fl = new QFormLayout(financial);
    fl->addRow(Translated_Caption("Index"), With_Label(edt_index, lbl_index));
    fl->addRow(Translated_Caption("Currency"), With_Label(edt_currency, lbl_currency));
    fl->addRow(Translated_Caption("Index Percentage"), edt_index_percent);
    fl->addRow(Translated_Caption("Auto Index definitions"), rg_auto_index);
    fl->addRow(Translated_Caption("Base Contract"), With_Label(edt_base_contract, lbl_base_contract));
    fl->addRow(Translated_Caption("Payment Terms"), With_Label(edt_payment_terms, lbl_payment_terms));
    fl->addRow(QString(), cb_allow_no_price);
    fl->addRow(QString(), cb_include_vat);
    fl->addRow(Translated_Caption("Minimum Daily Qty."), edt_min_daily_qnt);
    auto* cartage = With_Label(edt_trans_contract, lbl_trans_contract);
    // The button is appended to the layout that holds the code and its description, so all three
    // stay in one form row.
    cartage->addWidget(btn_trans_contract);
    fl->addRow(Translated_Caption("Contract"), cartage);
    PageControl1->addTab(financial, Translated_Caption("Financial"));

    // The call has to stand here for two reasons. It adds the Prices page as the third tab, which
    // showEvent() opens by index 2, and it creates the line fields that the connections below use.
    buildPricesTab();

    tab_additions = new QWidget;
    stg_additions = new QTableWidget(0, 4, tab_additions);
    stg_additions->setObjectName(QStringLiteral("stg_additions"));
    stg_additions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stg_additions->setSelectionBehavior(QAbstractItemView::SelectRows);
    stg_additions->setHorizontalHeaderLabels({QString(), Translated_Caption("Code"),
                                              Translated_Caption("Description"),
                                              Translated_Caption("Remark")});
    lbl_addition_desc = Named_Label(tab_additions, "lbl_addition_desc");
    edt_addition_code = codeEdit(tab_additions, "edt_addition_code", lbl_addition_desc, kAdditions);
    edt_remark = edit(tab_additions, "edt_remark");
    btn_add_new = Make_Named_Button(tab_additions, "btn_add_new", "New");
    btn_add_add = Make_Named_Button(tab_additions, "btn_add_add", "Add");
    btn_add_delete = Make_Named_Button(tab_additions, "btn_add_delete", "Delete");
    auto* al = new QVBoxLayout(tab_additions);
    auto* af = new QFormLayout;
    af->addRow(Translated_Caption("Addition Code"), edt_addition_code);
    af->addRow(QString(), lbl_addition_desc);
    af->addRow(Translated_Caption("Remark"), edt_remark);
    al->addLayout(af);
    al->addLayout(Button_Row({btn_add_new, btn_add_add, btn_add_delete}));
    al->addWidget(stg_additions);
    PageControl1->addTab(tab_additions, Translated_Caption("Additions"));

    btn_save = Make_Named_Button(this, "btn_save", "Save");
    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");
    btn_cancel = Make_Named_Button(this, "btn_cancel", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(header);
    lay->addWidget(PageControl1);
    lay->addLayout(Button_Row({btn_save, btn_exit, btn_cancel}));
    lay->addWidget(StatusBar1);

    // Edits of the header and of the line fields mark a change.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             edt_customer,       edt_branch,        edt_description,   edt_description_eng,
             edt_status,         edt_type,          edt_index,         edt_currency,
             edt_index_percent,  edt_base_contract, edt_payment_terms, edt_min_daily_qnt,
             edt_trans_contract, edt_item,          edt_line_branch,   edt_pay_terms,
             edt_line_base,      edt_discount,      edt_line_index,    edt_line_index_percent})
        connect(e, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    // clicked and not toggled: a box ticked by code, as SelectLine() does with the progressive
    // mark, doesn't go through this connection.
    for (QCheckBox* c : {cb_allow_no_price, cb_include_vat, cb_qnt_progressive})
        connect(c, &QCheckBox::clicked, this, [this] { MarkChanged(); });
    connect(rg_auto_index, &QComboBox::activated, this, [this] { MarkChanged(); });
    // Unlike textEdited, timeChanged also fires when code sets the time. What an opener sets
    // before the dialog is shown is covered by showEvent(), which clears the change mark first.
    connect(dtp_version_time, &QTimeEdit::timeChanged, this, [this] { MarkChanged(); });
    // activated comes from the user's choice only. Code that calls setCurrentIndex(), such as
    // NewLine() and SelectLine(), must call DiscTypeChanged() itself.
    connect(cmb_disc_type, &QComboBox::activated, this, [this] { DiscTypeChanged(); });
    // These three plain fields have work to do when they lose focus, which eventFilter() does; the
    // code fields have OnExit for that.
    for (QLineEdit* e : {edt_number, edt_remark, edt_item_price})
        e->installEventFilter(this);

    // Code fields: a double click opens their list, leaving one shows its description.
    for (TSlctAdo* p : codeFields()) {
        p->OnDblClick = [this, p](QObject*) { pickFromList(p); };
        p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
    }
    // These assignments replace handlers set in the loop above for the same fields, so they must
    // stay after it.
    edt_customer->OnDblClick = [this](QObject*) { PickCustomer(); };
    edt_item->OnDblClick = [this](QObject*) { PickItem(); };
    edt_status->OnDblClick = [this](QObject*) { PickStatus(); };
    // The check comes first because it may clear the code; the description is then looked up for
    // what is left in the field.
    edt_base_contract->OnExit = [this](QObject*) {
        BaseContractLeft();
        edt_base_contract->Do_Tran(edt_base_contract);
    };
    // While the Additions tab is hidden its code is not looked up, since the tab is also hidden
    // when the additions could not be read.
    edt_addition_code->OnExit = [this](QObject*) {
        if (m_additionsVisible)
            edt_addition_code->Do_Tran(edt_addition_code);
    };

    Guarded_Clicks<TFrm_Xq_Contracts_Update>(
        this,
        {{btn_save, "TFrm_Xq_Contracts_Update.Save", &TFrm_Xq_Contracts_Update::Save},
         {btn_exit, "TFrm_Xq_Contracts_Update.Exit", &TFrm_Xq_Contracts_Update::Exit},
         {btn_cancel, "TFrm_Xq_Contracts_Update.Cancel", &TFrm_Xq_Contracts_Update::CancelEdit},
         {btn_line_add, "TFrm_Xq_Contracts_Update.AddLine", &TFrm_Xq_Contracts_Update::AddLine},
         {btn_line_delete, "TFrm_Xq_Contracts_Update.DeleteLine", &TFrm_Xq_Contracts_Update::DeleteLine},
         {btn_add_new, "TFrm_Xq_Contracts_Update.NewAddition", &TFrm_Xq_Contracts_Update::NewAddition},
         {btn_add_add, "TFrm_Xq_Contracts_Update.AddAddition", &TFrm_Xq_Contracts_Update::AddAddition},
         {btn_add_delete, "TFrm_Xq_Contracts_Update.DeleteAddition",
          &TFrm_Xq_Contracts_Update::DeleteAddition},
         {btn_generate, "TFrm_Xq_Contracts_Update.Generate", &TFrm_Xq_Contracts_Update::GeneratePriceList},
         {btn_trans_contract, "TFrm_Xq_Contracts_Update.TransContract",
          &TFrm_Xq_Contracts_Update::OpenTransContract}});
    // Connected by hand because NewLine() has a parameter with a default value, and a pointer to a
    // member function doesn't carry defaults.
    connect(btn_line_new, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Xq_Contracts_Update.NewLine", [this] { NewLine(); }); });
    connect(edt_search, &QLineEdit::textEdited, this, [this] { Search(); });
    // cellClicked is not emitted by selectRow(), so SelectLine() can select its row without
    // calling itself again.
    connect(Stg_Prices, &QTableWidget::cellClicked, this, [this](int row, int) { SelectLine(row); });
    connect(stg_additions, &QTableWidget::cellClicked, this, [this](int row, int) { SelectAddition(row); });
}

// The Prices tab: the version's lines and the fields of the line being entered.
void TFrm_Xq_Contracts_Update::buildPricesTab() {
    auto* prices = new QWidget;
    // The first column is the row number and the second the item's description, which Search()
    // reads by its index 1.
    Stg_Prices = new QTableWidget(0, 8, prices);
    Stg_Prices->setObjectName(QStringLiteral("Stg_Prices"));
    Stg_Prices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stg_Prices->setSelectionBehavior(QAbstractItemView::SelectRows);
    Stg_Prices->setSelectionMode(QAbstractItemView::SingleSelection);
    // The captions follow the order of the cells that showLines() writes; the two lists have to be
    // changed together.
    Stg_Prices->setHorizontalHeaderLabels(
        {QString(), Translated_Caption("Item"), Translated_Caption("Branch"),
         Translated_Caption("Base Contract"), Translated_Caption("Payment Terms"),
         Translated_Caption("Price"), Translated_Caption("Discount Type"), Translated_Caption("Discount")});
    lbl_item = Named_Label(prices, "lbl_item");
    edt_item = codeEdit(prices, "edt_item", lbl_item, kItems);
    lbl_line_branch = Named_Label(prices, "lbl_line_branch");
    edt_line_branch = codeEdit(prices, "edt_line_branch", lbl_line_branch, kPlants);
    // A line's plant must be one of the tree's: the user is told and stays in the field.
    edt_line_branch->Sel_Accept_Not_Found = false;
    lbl_pay_terms = Named_Label(prices, "lbl_pay_terms");
    edt_pay_terms = codeEdit(prices, "edt_pay_terms", lbl_pay_terms, valueTable(kPaymentTerms));
    cmb_disc_type = Make_Named<QComboBox>(prices, "cmb_disc_type");
    {
        // A line stores the position of its entry as its discount type, and showLines() looks that
        // number up again as a LINEID. The two agree only while the rows are sorted by LINEID and
        // the LINEIDs run 0, 1, 2 and on without gaps.
        const auto q =
            Open_Sql(QStringLiteral("select DESCRIPTION from XQVALUES where TABLEID = :T order by LINEID"),
                     {{"T", kDiscountTypes}});
        for (q->First(); !q->Eof(); q->Next())
            cmb_disc_type->addItem(q->Fields(0).AsString());
        // Guards against a table with fewer than three rows. It is just the starting choice:
        // NewLine() and SelectLine() set their own.
        if (cmb_disc_type->count() > 2)
            cmb_disc_type->setCurrentIndex(2);
    }
    lbl_line_base = Named_Label(prices, "lbl_line_base");
    edt_line_base = codeEdit(prices, "edt_line_base", lbl_line_base, kContracts);
    // Replaces the empty not-found value that codeEdit() gave this field with the one from the
    // general settings.
    edt_line_base->NotFound_Select = generalSettings().emptySelect;
    edt_item_price = edit(prices, "edt_item_price");
    edt_discount = edit(prices, "edt_discount");
    lbl_line_index = Named_Label(prices, "lbl_line_index");
    edt_line_index = codeEdit(prices, "edt_line_index", lbl_line_index, kIndexes);
    edt_line_index_percent = edit(prices, "edt_line_index_percent");
    edt_ext_base = edit(prices, "edt_ext_base");
    edt_ext_cost = edit(prices, "edt_ext_cost");
    edt_ext_discount = edit(prices, "edt_ext_discount");
    cb_qnt_progressive = new QCheckBox(Translated_Caption("Quantity Discount Progresive"), prices);
    cb_qnt_progressive->setObjectName(QStringLiteral("cb_qnt_progressive"));
    edt_search = edit(prices, "edt_search");
    btn_line_new = Make_Named_Button(prices, "btn_line_new", "New");
    btn_line_add = Make_Named_Button(prices, "btn_line_add", "Add");
    btn_line_delete = Make_Named_Button(prices, "btn_line_delete", "Delete");
    auto* pl = new QVBoxLayout(prices);
    pl->addWidget(Stg_Prices);
    auto* lf = new QFormLayout;
    lf->addRow(Translated_Caption("Item"), With_Label(edt_item, lbl_item));
    lf->addRow(Translated_Caption("Branch"), With_Label(edt_line_branch, lbl_line_branch));
    lf->addRow(Translated_Caption("Pay. Terms"), With_Label(edt_pay_terms, lbl_pay_terms));
    lf->addRow(Translated_Caption("Disc Type"), cmb_disc_type);
    lf->addRow(Translated_Caption("Base Cont"), With_Label(edt_line_base, lbl_line_base));
    lf->addRow(Translated_Caption("Item Price"), placeKeeper(edt_item_price));
    lf->addRow(Translated_Caption("Discount"), placeKeeper(edt_discount));
    lf->addRow(Translated_Caption("Index"), With_Label(edt_line_index, lbl_line_index));
    lf->addRow(Translated_Caption("Index Percentage"), edt_line_index_percent);
    lf->addRow(Translated_Caption("Ext. Base"), edt_ext_base);
    lf->addRow(Translated_Caption("Ext. Cost"), placeKeeper(edt_ext_cost));
    lf->addRow(Translated_Caption("Ext. Discount"), placeKeeper(edt_ext_discount));
    lf->addRow(QString(), cb_qnt_progressive);
    lf->addRow(Translated_Caption("Search:"), edt_search);
    // Kept because showLineField() and lineEntries() find a field's caption through this layout.
    m_lineFields = lf;
    // The fields of one discount type come and go with it; their places stay taken.
    for (QWidget* typed : std::initializer_list<QWidget*>{edt_line_base, lbl_line_base, edt_item_price,
                                                          edt_discount, edt_ext_cost, edt_ext_discount}) {
        QSizePolicy policy = typed->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        typed->setSizePolicy(policy);
        // The caption must keep its place as well, or the row would still shrink when both are
        // hidden. The base contract and its label lead to the same caption, which is then simply
        // set twice.
        if (QWidget* caption = rowCaption(lf, typed)) {
            QSizePolicy captionPolicy = caption->sizePolicy();
            captionPolicy.setRetainSizeWhenHidden(true);
            caption->setSizePolicy(captionPolicy);
        }
    }
    pl->addLayout(lf);
    pl->addLayout(Button_Row({btn_line_new, btn_line_add, btn_line_delete}));
    PageControl1->addTab(prices, Translated_Caption("Prices"));
}

bool TFrm_Xq_Contracts_Update::additionsVisible() const {
    return m_additionsVisible;
}

// The flag, and not the state of the tab, is what the rest of the class asks: fillGrids() loads
// additions by it and collect() hands it to the save. Hide or show the tab through this method so
// that both stay in step.
void TFrm_Xq_Contracts_Update::setAdditionsVisible(bool visible) {
    m_additionsVisible = visible;
    PageControl1->setTabVisible(PageControl1->indexOf(tab_additions), visible);
}

// saveProcedure() does nothing while Changes is false, so a handler that alters a field or a list
// in code has to call this, or its change would not be saved. The button is enabled here too
// because Exit() looks at the button before it offers a save.
void TFrm_Xq_Contracts_Update::MarkChanged() {
    Changes = true;
    btn_save->setEnabled(true);
}

void TFrm_Xq_Contracts_Update::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A dialog gets a show event each time it is shown. The flag is set before the work starts, so
    // hiding and showing the dialog again doesn't reload the grids over the user's entries.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Xq_Contracts_Update.FormShow", [this] {
        // The mark is cleared before the header is prepared and not at the end, so that the
        // MarkChanged() for a proposed number further down is kept.
        Changes = false;
        btn_save->setEnabled(false);
        // Openers pass their values as dynamic properties. The walk-in property decides before Tag
        // does, and prepareWalkinContract() then sets Tag itself.
        const bool walkin = property("New_Walkin_Contract").toBool();
        if (walkin)
            prepareWalkinContract();
        else if (Tag == ContractEditorMode::FromQuote && property("Customer").isValid())
            prepareQuoteContract();
        // Only setting 3 proposes a number, and only for contracts not yet stored. A walk-in
        // contract is left out because its opener supplies the number. -1 means there is no number
        // to propose; 0 is then kept, and collect() passes it on as the preview number.
        if (!walkin && Tag != ContractEditorMode::Change && Counter_plant_def == 3) {
            New_Contract_Num = Preview_Contract_Number();
            if (New_Contract_Num != -1) {
                edt_number->setText(QString::number(New_Contract_Num));
                MarkChanged();
            } else {
                New_Contract_Num = 0;
            }
        }
        // Setting a code's text from code does not look up its description, so this has to follow
        // the steps that fill the header.
        describe(headerCodes());
        // Has to come after the header is prepared: it chooses the source of the lines by Tag and
        // Sql_Upd_Text, and a walk-in contract changes both.
        fillGrids();
        if (Tag == ContractEditorMode::Change) {
            // With setting 2 the branch of a stored contract can't be changed.
            if (Counter_plant_def == 2)
                edt_branch->setEnabled(false);
            // Index 2 is the Prices page, the third one added in the constructor.
            PageControl1->setCurrentIndex(2);
            // Silent, so that a user without the right to modify gets no message just for opening
            // a contract that has no lines.
            if (lines.isEmpty())
                NewLine(true);
            else
                SelectLine(0);
        } else {
            PageControl1->setCurrentIndex(0);
            edt_number->setFocus();
        }
        // Comes last because NewLine() and SelectLine() enable some of these buttons. A later
        // click on a row can enable them again, so the handlers also ask mayModify(). The hidden
        // Save button makes Exit() close without offering a save.
        if (!User_Has_Right(QStringLiteral("MODIFY_CONTRACT"))) {
            btn_save->setVisible(false);
            for (QPushButton* b :
                 {btn_line_new, btn_line_add, btn_line_delete, btn_add_new, btn_add_add, btn_add_delete})
                b->setEnabled(false);
        }
    });
}

// The header of a new contract prepared by an opener: its caption, its customer (fixed), its branch,
// version 0 from the active date at 0:00, today's dates and the end date; the rest empty or "0".
void TFrm_Xq_Contracts_Update::presetNewHeader() {
    // One value is taken for all the dates, so they agree even if midnight passes while the header
    // is filled.
    const QDate today = Now().toDate();
    const auto preset = [this](const char* name) { return property(name); };
    if (!preset("Caption").toString().isEmpty())
        setWindowTitle(preset("Caption").toString());
    // A property the opener did not set reads as 0, here and for the branch, so the field shows
    // "0" and not an empty text.
    edt_customer->setText(QString::number(preset("Customer").toInt()));
    edt_customer->setEnabled(false);
    edt_branch->setText(QString::number(preset("Branch").toInt()));
    edt_version->setText(QStringLiteral("0"));
    const QDate active = preset("Active_Date").toDate();
    dtp_version_date->setDate(active.isValid() ? active : today);
    dtp_version_time->setTime(QTime(0, 0));
    for (QDateEdit* d : {dtp_created_on, dtp_last_modify}) {
        d->setDate(today);
        d->setEnabled(false);
    }
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{edt_description, edt_description_eng, edt_index, edt_index_percent,
                                           edt_trans_contract, edt_min_daily_qnt})
        e->clear();
    for (QLineEdit* e : {edt_status, edt_currency, edt_payment_terms, edt_type})
        e->setText(QStringLiteral("0"));
    dtp_contract_date->setDate(today);
    dtp_from->setDate(today);
    const QDate end = preset("End_Date").toDate();
    // Without a valid end date the contract runs to the last day of the current month: opened on
    // 10 February 2024, it ends on 29 February 2024.
    dtp_to->setDate(end.isValid() ? end : QDate(today.year(), today.month(), today.daysInMonth()));
}

void TFrm_Xq_Contracts_Update::prepareWalkinContract() {
    // Whatever mode the opener set, later steps must treat this as a new contract: fillGrids() by
    // the statement text, NumberLeft() by checking the number, saveProcedure() by asking to
    // create.
    Tag = ContractEditorMode::New;
    presetNewHeader();
    // The number is the walk-in customer's place above the branch's walk-in price list: not typed.
    edt_number->setText(QString::number(property("Contract_Number").toInt()));
    edt_number->setReadOnly(true);
    edt_branch->setEnabled(false);
    // With the text emptied, the size test in fillGrids() fails and the new contract starts
    // without price lines.
    Sql_Upd_Text.clear();
}

// The common preset must run first: it puts "0" into currency and payment terms and clears the
// transport contract, and the values taken from the quote then replace them.
void TFrm_Xq_Contracts_Update::prepareQuoteContract() {
    presetNewHeader();
    edt_number->clear();
    cb_include_vat->setChecked(false);
    // An absent property becomes "0", the same text the preset uses for codes that are not set.
    const auto code = [this](const char* name) { return QString::number(property(name).toInt()); };
    edt_currency->setText(code("Currency"));
    edt_payment_terms->setText(code("Payment_Terms"));
    edt_trans_contract->setText(code("Trans_Contract"));
}

bool TFrm_Xq_Contracts_Update::eventFilter(QObject* watched, QEvent* event) {
    // The checks are skipped when the focus moves out through a control that leaves the form, so a
    // user who gives up isn't stopped by a message. The cast holds because the filter is installed
    // on line edits only.
    if (event->type() == QEvent::FocusOut && !Leaving_Form(static_cast<QWidget*>(watched))) {
        if (watched == edt_number)
            guarded("TFrm_Xq_Contracts_Update.NumberExit", [this] { NumberLeft(); });
        else if (watched == edt_remark)
            edt_remark->setText(Addition_Remark(edt_remark->text()));
        else if (watched == edt_item_price && !edt_item_price->text().trimmed().isEmpty()) {
            // The message is all that happens: the text stays as typed and the focus moves on.
            // AddLine() checks the entries again before a line is taken over.
            bool isNumber = false;
            edt_item_price->text().trimmed().toDouble(&isNumber);
            if (!isNumber)
                Show_Msg(Translated_Caption("Illegal Numeric Value"));
        }
    }
    // The event is passed on in each case, since the field needs its own focus-out handling to
    // finish editing.
    return StartedForm<QDialog>::eventFilter(watched, event);
}

// The codes whose descriptions are looked up together when the dialog opens. A new header code
// field belongs here too, as the constructor attaches the list and exit handlers through
// codeFields().
QList<TSlctAdo*> TFrm_Xq_Contracts_Update::headerCodes() const {
    return {edt_customer, edt_branch,   edt_status,        edt_type,          edt_item_group,
            edt_index,    edt_currency, edt_base_contract, edt_payment_terms, edt_trans_contract};
}

QList<TSlctAdo*> TFrm_Xq_Contracts_Update::lineCodes() const {
    return {edt_item, edt_line_branch, edt_pay_terms, edt_line_base, edt_line_index};
}

QList<TSlctAdo*> TFrm_Xq_Contracts_Update::codeFields() const {
    return headerCodes() + lineCodes() + QList<TSlctAdo*>{edt_addition_code};
}

// Each field is passed as its own sender. Code that fills fields by setText() calls this, because
// OnExit comes only when the user leaves a field.
void TFrm_Xq_Contracts_Update::describe(const QList<TSlctAdo*>& codes) {
    for (TSlctAdo* code : codes)
        code->Do_Tran(code);
}

void TFrm_Xq_Contracts_Update::pickFromList(TSlctAdo* code) {
    // The text is compared before and after because a value set by the list doesn't emit
    // textEdited, so the usual connection would miss it. Closing the list without a new choice
    // leaves the change mark alone.
    const QString before = code->text();
    code->Do_Select(code);
    if (code->text() != before)
        MarkChanged();
}

void TFrm_Xq_Contracts_Update::PickCustomer() {
    // A double click still has to respect a locked field: presetNewHeader() disables the customer
    // for contracts prepared by an opener.
    if (edt_customer->isReadOnly() || !edt_customer->isEnabled())
        return;
    // The picker takes the current account in and gives the chosen one back under the same name,
    // Locate_Account. 0 goes in when there is no current account.
    const int current = intOf(edt_customer->text());
    const OpenedForm picker = Open_Form(
        QStringLiteral("TFRM_SELECT_ACCOUNT"),
        {{QStringLiteral("Obj_TYPE"), 1}, {QStringLiteral("Locate_Account"), current > 0 ? current : 0}},
        true, this);
    if (!picker.available)
        return;
    const int chosen = picker.fields.value(QStringLiteral("Locate_Account")).toInt();
    edt_customer->setText(QString::number(chosen));
    edt_customer->Do_Tran(edt_customer);
    if (chosen != current)
        MarkChanged();
}

void TFrm_Xq_Contracts_Update::PickItem() {
    if (edt_item->isReadOnly() || !edt_item->isEnabled())
        return;
    // The picker starts with "0" for both codes, so an item code that comes back as "0" or empty
    // means that nothing was picked, and the line keeps its item.
    const OpenedForm picker = Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                                        {{QStringLiteral("ITEM_CODE"), QStringLiteral("0")},
                                         {QStringLiteral("GROUP_CODE"), QStringLiteral("0")}},
                                        true, this);
    const QString code = picker.fields.value(QStringLiteral("ITEM_CODE")).toString().trimmed();
    if (!picker.available || code.isEmpty() || code == QLatin1String("0"))
        return;
    edt_item->setText(code);
    edt_item->Do_Tran(edt_item);
    MarkChanged();
}

void TFrm_Xq_Contracts_Update::PickStatus() {
    if (edt_status->isReadOnly() || !edt_status->isEnabled())
        return;
    // The first option decides the way: a status of 0 there opens the plain list of all statuses,
    // otherwise Get_Next_Status() asks for the next step from the current one. In the second case
    // a change is marked only when the status really differs.
    const int status = intOf(edt_status->text());
    if (Next_Status_Options(kStatuses, status)[0].status == 0) {
        pickFromList(edt_status);
        return;
    }
    const int next = Get_Next_Status(kStatuses, status);
    if (next != status) {
        edt_status->setText(QString::number(next));
        MarkChanged();
    }
    edt_status->Do_Tran(edt_status);
}

void TFrm_Xq_Contracts_Update::OpenTransContract() {
    // Empty text and text that is not a number read as 0 and open nothing.
    const int contract = intOf(edt_trans_contract->text());
    if (contract > 0)
        Open_Form(QStringLiteral("TFrm_Trans_Contract"), {{QStringLiteral("Contract_num"), contract}}, false,
                  this);
}

void TFrm_Xq_Contracts_Update::fillGrids() {
    // Both lists are emptied first, so a call replaces what is held in memory and never adds to
    // it. Which source follows depends on the mode: the quote Qt_Id, or the statement the opener
    // left in Sql_Upd_Text, or neither, which leaves the grid empty.
    lines.clear();
    additions.clear();
    if (Tag == ContractEditorMode::FromQuote) {
        lines = Load_Quote_Lines(Qt_Id);
    } else if (Sql_Upd_Text.size() > 1) {
        lines = Load_Price_Lines(Sql_Upd_Text, Tag == ContractEditorMode::New);
    }
    if (Tag != ContractEditorMode::FromQuote && Sql_add_upd_text.size() > 1 && m_additionsVisible) {
        QString error;
        // A failure to read the additions doesn't stop the contract from opening. The tab is
        // hidden instead, and collect() then tells the save that the additions were not shown.
        if (!Run_Tolerated([&] { additions = Load_Contract_Additions(Sql_add_upd_text); }, 0, &error))
            setAdditionsVisible(false);
    }
    showLines();
    showAdditions();
}

void TFrm_Xq_Contracts_Update::showLines() {
    // Row r of the grid is lines[r]. AddLine(), DeleteLine() and SelectLine() use the grid's row
    // as an index into the list, so the grid must not be sorted or filtered without a mapping
    // between the two.
    Stg_Prices->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const T_Price_Rec_Obj& l = lines[r];
        QString item, plant;
        Get_Item_Desc(l.Item_Val, item);
        Get_Branch_Name(l.Branch_Val, plant);
        // A template's line without a price of its own shows none.
        const bool noPrice = l.un_changed_from_tamplate && l.Item_Price_Val <= 0;
        const QStringList cells = {QString::number(r + 1),
                                   item,
                                   plant,
                                   contractDesc(l.Base_Cont_Val),
                                   valueDesc(kPaymentTerms, l.Payment_Terms_Val),
                                   noPrice ? QString() : money(l.Item_Price_Val),
                                   valueDesc(kDiscountTypes, l.Item_Discount_Type_Val),
                                   money(l.Item_Discount_Val)};
        // The table owns its items and deletes the old one when a cell is set again, so redrawing
        // over existing rows leaks nothing.
        for (int c = 0; c < cells.size(); ++c)
            Stg_Prices->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TFrm_Xq_Contracts_Update::showAdditions() {
    // Row r is additions[r], the same rule as for the price lines.
    stg_additions->setRowCount(int(additions.size()));
    for (int r = 0; r < additions.size(); ++r) {
        const ContractAddition& a = additions[r];
        const QStringList cells = {QString::number(r + 1), QString::number(a.code), a.description, a.remark};
        for (int c = 0; c < cells.size(); ++c)
            stg_additions->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// Asked at the start of each handler that adds, changes or deletes a line or an addition, whatever
// the state of its button. `silent` drops the message for calls the user did not ask for.
bool TFrm_Xq_Contracts_Update::mayModify(bool silent) {
    if (User_Has_Right(QStringLiteral("MODIFY_CONTRACT")))
        return true;
    if (!silent)
        Show_Msg(Translated_Caption("User not authorized for modification"));
    return false;
}

void TFrm_Xq_Contracts_Update::NewLine(bool silent) {
    if (!mayModify(silent))
        return;
    edt_item->clear();
    edt_line_branch->setText(QStringLiteral("0"));
    edt_pay_terms->setText(QStringLiteral("0"));
    if (cmb_disc_type->count() > 0)
        cmb_disc_type->setCurrentIndex(0);
    // Has to run before the fields are cleared: it writes "0.00" or "0" into price and discount,
    // which a new line should show empty.
    DiscTypeChanged();
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             edt_line_base, edt_line_index, edt_line_index_percent, edt_discount, edt_item_price})
        e->clear();
    cb_qnt_progressive->setChecked(false);
    describe(lineCodes());
    // New stays off until the line is added or another row is selected. m_lineAddState is what
    // makes AddLine() append and not overwrite the selected row.
    btn_line_new->setEnabled(false);
    m_lineAddState = true;
    btn_line_add->setText(Translated_Caption("Add"));
    btn_line_add->setEnabled(true);
    edt_item->setFocus();
}

void TFrm_Xq_Contracts_Update::DiscTypeChanged() {
    const int entry = cmb_disc_type->currentIndex();
    if (entry < 0) {
        Show_Msg(Translated_Caption("Illegal values"));
        return;
    }
    // Entry 0 is a line with its own price; the other entries give a discount on a base contract.
    // So entry 0 shows price and external cost, while entry 2, for example, shows discount, base
    // contract and external discount.
    const bool own = entry == 0;
    showLineField(edt_item_price, own);
    // Price and discount are reset on each call, the hidden one included, because lineFromFields()
    // reads hidden fields too and would otherwise take over an amount of the former type. Code
    // that loads a line must therefore call this method first and fill in the amounts after it.
    edt_item_price->setText(own ? QStringLiteral("0.00") : QStringLiteral("0"));
    showLineField(edt_discount, !own);
    edt_discount->setText(QStringLiteral("0"));
    showLineField(edt_line_base, !own);
    showLineField(lbl_line_base, !own);
    showLineField(edt_ext_cost, own);
    showLineField(edt_ext_discount, !own);
    if (own)
        edt_ext_cost->setText(QStringLiteral("0"));
    else
        edt_ext_discount->setText(QStringLiteral("0"));
    MarkChanged();
}

void TFrm_Xq_Contracts_Update::showLineField(QWidget* field, bool shown) {
    // Field and caption go together. The sizes kept by buildPricesTab() hold the row open, so the
    // rows below don't move.
    field->setVisible(shown);
    if (QWidget* caption = rowCaption(m_lineFields, field))
        caption->setVisible(shown);
}

T_Price_Rec_Obj TFrm_Xq_Contracts_Update::lineFromFields() const {
    // Members without a field of their own, such as the quantity discounts, keep the defaults of
    // T_Price_Rec_Obj. AddLine() has to copy over what should survive an update.
    T_Price_Rec_Obj l;
    l.Item_Val = edt_item->text().trimmed();
    l.Branch_Val = intOf(edt_line_branch->text());
    // Codes read through floatOf() are cut to whole numbers, so "12.7" gives 12, while the branch
    // goes through intOf(), where the same text gives 0.
    l.Base_Cont_Val = int(floatOf(edt_line_base->text()));
    l.Payment_Terms_Val = int(floatOf(edt_pay_terms->text()));
    l.Item_Price_Val = floatOf(edt_item_price->text());
    l.Item_Discount_Type_Val = cmb_disc_type->currentIndex();
    l.Item_Discount_Val = floatOf(edt_discount->text());
    l.Ext_Base = int(floatOf(edt_ext_base->text()));
    l.Ext_Cost = floatOf(edt_ext_cost->text());
    l.Ext_Discount = floatOf(edt_ext_discount->text());
    l.Indx = int(floatOf(edt_line_index->text()));
    l.Indx_Percent = floatOf(edt_line_index_percent->text());
    return l;
}

// Ties the field names used by the entry checks to the widgets: lineEntries() uses it to read them
// and AddLine() to put the focus on a refused one. The null at the end covers a value outside the
// enum, so callers that get the field from elsewhere test for it.
QLineEdit* TFrm_Xq_Contracts_Update::lineField(PriceLineField field) const {
    switch (field) {
    case PriceLineField::Item:
        return edt_item;
    case PriceLineField::Branch:
        return edt_line_branch;
    case PriceLineField::PayTerms:
        return edt_pay_terms;
    case PriceLineField::BaseContract:
        return edt_line_base;
    case PriceLineField::Price:
        return edt_item_price;
    case PriceLineField::Discount:
        return edt_discount;
    case PriceLineField::Index:
        return edt_line_index;
    case PriceLineField::IndexPercent:
        return edt_line_index_percent;
    case PriceLineField::ExtBase:
        return edt_ext_base;
    case PriceLineField::ExtCost:
        return edt_ext_cost;
    case PriceLineField::ExtDiscount:
        return edt_ext_discount;
    }
    return nullptr;
}

// The line fields the discount type shows, in their order on the screen, with their captions.
QList<PriceLineEntry> TFrm_Xq_Contracts_Update::lineEntries() const {
    QList<PriceLineEntry> entries;
    for (PriceLineField f : {PriceLineField::Item, PriceLineField::Branch, PriceLineField::PayTerms,
                             PriceLineField::BaseContract, PriceLineField::Price, PriceLineField::Discount,
                             PriceLineField::Index, PriceLineField::IndexPercent, PriceLineField::ExtBase,
                             PriceLineField::ExtCost, PriceLineField::ExtDiscount}) {
        QLineEdit* edit = lineField(f);
        // isHidden() is true only for a field that was itself hidden by the discount type.
        // isVisible() would also be false for every field while another tab is in front, and the
        // list would come out empty.
        if (edit->isHidden())
            continue;
        const auto* caption = qobject_cast<QLabel*>(rowCaption(m_lineFields, edit));
        entries << PriceLineEntry{f, caption ? caption->text() : QString(), edit->text()};
    }
    return entries;
}

void TFrm_Xq_Contracts_Update::takeProgressive(T_Price_Rec_Obj& line) const {
    const bool ticked = cb_qnt_progressive->isChecked();
    // A line without quantity data gets some only when the box is ticked; otherwise it stays
    // without, so an ordinary update doesn't create an empty set. With data present, ticking gives
    // "T", and clearing turns "T" into "F".
    if (!line.quantities) {
        if (!ticked)
            return;
        line.quantities = PriceLineQuantities();
    }
    // A stored mark other than "T" (empty on older rows) stays as it was while the box is clear.
    if (ticked)
        line.quantities->progressive = QStringLiteral("T");
    else if (line.quantities->progressive.trimmed() == QLatin1String("T"))
        line.quantities->progressive = QStringLiteral("F");
}

void TFrm_Xq_Contracts_Update::AddLine() {
    if (!mayModify(false))
        return;
    // Branch_Val is 0 both for a typed 0 and for text that is no number, so the check below is
    // told separately whether the text was a number.
    bool branchIsNumber = false;
    edt_line_branch->text().trimmed().toInt(&branchIsNumber);
    // -1 says that no existing row is being edited. When updating, the selected row is passed, so
    // the check can tell the line being replaced from the others.
    const int current = m_lineAddState ? -1 : Stg_Prices->currentRow();
    T_Price_Rec_Obj line = lineFromFields();
    const QString error = Price_Line_Error(lines, line, branchIsNumber, current);
    if (!error.isEmpty()) {
        Show_Msg(Translated_Caption(error.toLatin1().constData()));
        return;
    }
    // Runs only after the line as a whole was accepted. This check works on the texts as typed and
    // on the shown fields, and names the field at fault, which gets the focus.
    if (const auto refusal = Price_Line_Entry_Refusal(lineEntries())) {
        Show_Msg(refusal->message);
        if (QWidget* field = lineField(refusal->field))
            field->setFocus();
        return;
    }
    if (m_lineAddState) {
        takeProgressive(line);
        lines << line;
        // The button now updates the line just added, which is selected below. To append another
        // one the user has to press New first.
        m_lineAddState = false;
        btn_line_add->setText(Translated_Caption("Update"));
        btn_line_new->setEnabled(true);
        btn_line_delete->setEnabled(true);
        showLines();
        // Selecting by code emits no cellClicked, so the fields keep what the user typed and are
        // not reloaded from the list.
        Stg_Prices->selectRow(int(lines.size()) - 1);
    } else if (current >= 0 && current < lines.size()) {
        // A line read from the contract keeps its quantity discounts.
        line.quantities = lines[current].quantities;
        takeProgressive(line);
        lines[current] = line;
        showLines();
        Stg_Prices->selectRow(current);
    }
    MarkChanged();
}

void TFrm_Xq_Contracts_Update::DeleteLine() {
    if (!mayModify(false))
        return;
    if (!ask(QStringLiteral("Delete Price !?"), MessageSink::Ok | MessageSink::Cancel, MessageSink::Ok))
        return;
    // The row is read after the question is answered; -1 means that nothing is selected. A valid
    // row is also a valid index, as the grid mirrors the list.
    const int row = Stg_Prices->currentRow();
    if (lines.isEmpty() || row < 0) {
        Show_Msg(Translated_Caption("No Prices To Delete"));
        return;
    }
    lines.removeAt(row);
    showLines();
    // With no line left there is nothing to delete or update, so both buttons go off; NewLine()
    // enables the Add button again.
    btn_line_delete->setEnabled(!lines.isEmpty());
    btn_line_add->setEnabled(!lines.isEmpty());
    MarkChanged();
}

void TFrm_Xq_Contracts_Update::SelectLine(int row) {
    // The range check lets callers pass a row without looking first: Search() passes 0 even when
    // the grid is empty.
    if (row < 0 || row >= lines.size())
        return;
    Stg_Prices->selectRow(row);
    const T_Price_Rec_Obj& l = lines[row];
    edt_item->setText(l.Item_Val);
    edt_line_branch->setText(QString::number(l.Branch_Val));
    edt_pay_terms->setText(QString::number(l.Payment_Terms_Val));
    cmb_disc_type->setCurrentIndex(l.Item_Discount_Type_Val);
    // Called by hand, as setCurrentIndex() doesn't emit activated, and before the amounts are
    // filled in, because it resets price and discount.
    DiscTypeChanged();
    edt_line_base->setText(QString::number(l.Base_Cont_Val));
    // Amounts as typed: the default form of a double keeps six digits, and Update would store them.
    edt_item_price->setText(formatNumber(l.Item_Price_Val));
    edt_discount->setText(formatNumber(l.Item_Discount_Val));
    edt_line_index->setText(QString::number(l.Indx));
    edt_line_index_percent->setText(formatNumber(l.Indx_Percent));
    edt_ext_base->setText(QString::number(l.Ext_Base));
    edt_ext_cost->setText(formatNumber(l.Ext_Cost));
    edt_ext_discount->setText(formatNumber(l.Ext_Discount));
    cb_qnt_progressive->setChecked(l.quantities && l.quantities->progressive.trimmed() == QLatin1String("T"));
    describe(lineCodes());
    btn_line_delete->setEnabled(true);
    // Leaves the state started by NewLine(): from here on AddLine() replaces the selected line.
    m_lineAddState = false;
    btn_line_add->setText(Translated_Caption("Update"));
    btn_line_new->setEnabled(true);
}

void TFrm_Xq_Contracts_Update::Search() {
    QString text = edt_search->text();
    // A leading "*" searches anywhere in the item's description, otherwise only at its start.
    // "*oil" finds "Engine Oil", while "oil" does not; case is ignored in both.
    const bool anywhere = text.startsWith(QLatin1Char('*'));
    if (anywhere)
        text = text.mid(1).trimmed();
    // The first match wins. With an empty text or no match this stays 0, so the first line is
    // selected.
    int found = 0;
    if (!text.isEmpty())
        for (int r = 0; r < Stg_Prices->rowCount(); ++r) {
            const QString item = Stg_Prices->item(r, 1) ? Stg_Prices->item(r, 1)->text() : QString();
            if (anywhere ? item.contains(text, Qt::CaseInsensitive)
                         : item.startsWith(text, Qt::CaseInsensitive)) {
                found = r;
                break;
            }
        }
    SelectLine(found);
}

void TFrm_Xq_Contracts_Update::NewAddition() {
    if (!mayModify(true))
        return;
    edt_addition_code->clear();
    // Cleared by hand, because clearing the code doesn't look up a new description.
    lbl_addition_desc->clear();
    edt_remark->clear();
    m_additionAddState = true;
    btn_add_add->setText(Translated_Caption("Add"));
}

void TFrm_Xq_Contracts_Update::AddAddition() {
    if (!mayModify(false))
        return;
    bool isNumber = false;
    const int code = edt_addition_code->text().trimmed().toInt(&isNumber);
    const int current = stg_additions->currentRow();
    if (m_additionAddState) {
        // Code 0 is refused along with text that is not a number. The checks stand before the
        // append, so a refused entry leaves the list and the add state as they were.
        if (!isNumber || code == 0) {
            Show_Msg(Translated_Caption("incorrect values"));
            return;
        }
        // An addition may occur once per contract, and its code is what tells two of them apart.
        // Updates skip this check because they don't change the code.
        for (const ContractAddition& a : additions)
            if (a.code == code) {
                Show_Msg(Translated_Caption("Addition Allready Exists For this Contract"));
                return;
            }
        // The description is read afresh for the grid. A code that is not in the table is still
        // added, with an empty description.
        const auto q = Open_Sql(QStringLiteral("select AAD_ADDITION_DESC from XQ_AUTO_ADDITIONS where "
                                               "AAD_ADDITION_CODE = :C"),
                                {{"C", code}});
        additions << ContractAddition{code, q->IsEmpty() ? QString() : q->Fields(0).AsString(),
                                      Addition_Remark(edt_remark->text())};
        m_additionAddState = false;
        btn_add_add->setText(Translated_Caption("Update"));
        btn_add_delete->setEnabled(true);
        btn_add_new->setEnabled(true);
    } else if (current >= 0 && current < additions.size()) {
        // Only the remark is taken over. A different code typed in the field doesn't change the
        // selected addition; that takes a delete and a new entry.
        additions[current].remark = Addition_Remark(edt_remark->text());
    }
    showAdditions();
    MarkChanged();
}

void TFrm_Xq_Contracts_Update::DeleteAddition() {
    if (!mayModify(false))
        return;
    if (!ask(QStringLiteral("Remove Addition !?"), MessageSink::Ok | MessageSink::Cancel, MessageSink::Ok))
        return;
    // -1 when no row is selected, which ends in the same message as an empty list.
    const int row = stg_additions->currentRow();
    if (additions.isEmpty() || row < 0) {
        Show_Msg(Translated_Caption("No Addition To Remove"));
        return;
    }
    additions.removeAt(row);
    showAdditions();
    // Without additions there is nothing to delete or update, so both buttons go off.
    btn_add_delete->setEnabled(!additions.isEmpty());
    btn_add_add->setEnabled(!additions.isEmpty());
    MarkChanged();
}

void TFrm_Xq_Contracts_Update::SelectAddition(int row) {
    if (row < 0 || row >= additions.size())
        return;
    edt_addition_code->setText(QString::number(additions[row].code));
    // The description comes from the list and not from a lookup, so it matches what the grid
    // shows.
    lbl_addition_desc->setText(additions[row].description);
    edt_remark->setText(additions[row].remark);
    m_additionAddState = false;
    btn_add_add->setText(Translated_Caption("Update"));
    edt_addition_code->setFocus();
}

void TFrm_Xq_Contracts_Update::GeneratePriceList() {
    const QString group = edt_item_group->text().trimmed();
    if (group.isEmpty())
        return;
    // For a stored contract the lines are generated for its number and version, and the grid is
    // then filled again from the source. For a new one they are appended in memory and wait for
    // the save.
    if (Tag == ContractEditorMode::Change) {
        Generate_Price_Lines(intOf(edt_number->text()), intOf(edt_version->text()), group,
                             DateTime::fromDate(dtp_version_date->date()));
        fillGrids();
        return;
    }
    // A new contract's lines are written by Save, all in one go.
    const QList<T_Price_Rec_Obj> generated = Generated_Price_Lines(lines, group);
    if (generated.isEmpty())
        return;
    // When nothing was generated the method has already returned, so an existing list is neither
    // redrawn nor marked as changed.
    lines += generated;
    showLines();
    btn_line_delete->setEnabled(true);
    MarkChanged();
}

void TFrm_Xq_Contracts_Update::BaseContractLeft() {
    // The contract's own number goes into the check so that a base contract leading back to it can
    // be refused. Both other results clear the field, but only the reference back gets a message.
    switch (Check_Base_Contract(intOf(edt_number->text()), edt_base_contract->text())) {
    case BaseContractCheck::Ok:
        return;
    case BaseContractCheck::RefersToContract:
        Show_Msg(Translated_Caption("Base Contract References to Main Contract"));
        break;
    case BaseContractCheck::Empty:
        break;
    }
    edt_base_contract->clear();
}

void TFrm_Xq_Contracts_Update::NumberLeft() {
    // Only a new contract can clash with an existing number; a stored one would always find
    // itself. Text that is not all digits is left alone here and goes to the save as typed.
    const QString text = edt_number->text().trimmed();
    if (Tag == ContractEditorMode::Change || !Is_Digit_Text(text) || !Contract_Exists(text.toInt()))
        return;
    Show_Msg(Translated_Caption("This contract already exist."));
    edt_number->clear();
    edt_number->setFocus();
}

ContractSave TFrm_Xq_Contracts_Update::collect(bool fromSaveButton) const {
    // Copies fields and lists into one value, so the save works without touching widgets. Header
    // texts go in as typed, neither trimmed nor converted.
    ContractSave s;
    s.mode = Tag;
    s.numberText = edt_number->text();
    s.counterPlantDef = Counter_plant_def;
    s.previewNumber = New_Contract_Num;
    s.lines = lines;
    s.additions = additions;
    s.additionsVisible = m_additionsVisible;
    // True only when called from the Save button; a save on the way out through Exit passes false.
    s.fillEmptyNumber = fromSaveButton;
    ContractHeader& h = s.header;
    h.contractDate = DateTime::fromDate(dtp_contract_date->date());
    h.startDate = DateTime::fromDate(dtp_from->date());
    h.endDate = DateTime::fromDate(dtp_to->date());
    h.branch = edt_branch->text();
    h.customer = edt_customer->text();
    h.description = edt_description->text();
    h.descriptionEng = edt_description_eng->text();
    h.minDailyQnt = edt_min_daily_qnt->text();
    h.baseContract = edt_base_contract->text();
    h.currency = edt_currency->text();
    h.status = edt_status->text();
    h.type = edt_type->text();
    h.paymentTerms = edt_payment_terms->text();
    h.indexType = edt_index->text();
    h.indexPercent = edt_index_percent->text();
    h.version = edt_version->text();
    // Date and time are two fields on the screen but one moment for the version.
    h.versionDate = Version_Start(dtp_version_date->date(), dtp_version_time->time());
    h.priceIncludeVat = cb_include_vat->isChecked();
    h.allowSupNoPrice = cb_allow_no_price->isChecked();
    h.autoIndex = rg_auto_index->currentIndex();
    h.transContract = edt_trans_contract->text();
    return s;
}

bool TFrm_Xq_Contracts_Update::saveProcedure(bool fromSaveButton) {
    // The result says whether the caller may go on, not whether something was written: it is true
    // when there was nothing to save and when the user answered No. Only a refused save gives
    // false.
    if (!Changes)
        return true;
    const bool isNew = Tag != ContractEditorMode::Change;
    // No from Save leaves the changes for later; No from Exit drops them, as the user chose.
    if (!ask(isNew ? QStringLiteral("create This Contract ?") : QStringLiteral("Modify This Contract ?"),
             MessageSink::Yes | MessageSink::No, MessageSink::Yes)) {
        if (!fromSaveButton) {
            Changes = false;
            btn_save->setEnabled(false);
        }
        return true;
    }
    const ContractSaveResult r = Save_Contract(collect(fromSaveButton));
    // Changes and the Save button stay as they are, so the user can correct the entry and try
    // again.
    if (!r.saved) {
        Show_Msg(Translated_Caption(r.message.toLatin1().constData()));
        return false;
    }
    Changes = false;
    btn_save->setEnabled(false);
    // The number comes from the result, since the one stored can differ from the text in the
    // field, for instance when that was left empty.
    edt_number->setText(QString::number(r.number));
    New_Contract_Num = 0;
    // Set for a created contract only; saving changes to an existing one leaves the former value.
    if (r.created)
        Last_New_Contract = r.number;
    edt_number->setReadOnly(true);
    // From now on the dialog edits a stored contract. If a new one was saved as 120, the field
    // shows 120 and is locked, and the next save asks whether to modify and not whether to create.
    Tag = ContractEditorMode::Change;
    return true;
}

void TFrm_Xq_Contracts_Update::Save() {
    // Empty or non-numeric text also reads as 0 and is refused here. The test is limited to stored
    // contracts because a new one may be saved with its number still empty.
    if (Tag == ContractEditorMode::Change && intOf(edt_number->text()) == 0) {
        Show_Msg(Translated_Caption("0 is an Illegal contract ID"));
        return;
    }
    saveProcedure(true);
}

// The Save button decides whether a save is offered: it is hidden for users without the right to
// modify and disabled while nothing has changed. In both cases the dialog closes at once.
void TFrm_Xq_Contracts_Update::Exit() {
    // A refused save keeps the editor open on what was typed.
    if (btn_save->isVisible() && btn_save->isEnabled() && !saveProcedure(false))
        return;
    accept();
}

void TFrm_Xq_Contracts_Update::CancelEdit() {
    // The question appears only when there are changes. Changes already written by an earlier Save
    // are not undone by cancelling.
    if (Changes && !ask(QStringLiteral("Cancel all Current Changes ?"), MessageSink::Yes | MessageSink::No,
                        MessageSink::Yes))
        return;
    reject();
}
