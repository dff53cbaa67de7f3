/*
 * Runs the accounts list screen around one query, QRY_CUS_SUP_VIEW, whose current row most
 * handlers act on through hasRow, code and rowText. The constructor builds and wires the controls;
 * the first show loads the user table's SQL, lays out the grid and leaves the list without rows.
 * Search and Query_By_Form fill it, and changes of row or data run rowChanged, which adds up
 * Total_Balance and sets the buttons through Row_States. Creating, deleting and recalculating read
 * the list again afterwards. Other screens are opened by class name, with their fields passed by
 * property name.
 */
#include "masterdata/forms/accounts/accounts_form.h"

#include "core/accounts/account_writes.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/money/customer_debt.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/services/settlement_service.h"
#include "core/values/value_readers.h"
#include "customers/sites/sites.h"
#include "masterdata/accounts/accounts.h"
#include "screens/data/value_tables.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/query/table_sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Adding a control to the box's layout makes the box its parent, so hiding the box hides its
// buttons and Row_States can switch a whole group at once.
QGroupBox* group(QWidget* parent, const char* name, const char* title, const QList<QWidget*>& controls) {
    auto* box = new QGroupBox(QLatin1String(title), parent);
    box->setObjectName(QLatin1String(name));
    auto* lay = new QHBoxLayout(box);
    for (QWidget* c : controls)
        lay->addWidget(c);
    return box;
}

// A click runs guarded under the handler's name.
template <class F> void onClick(QPushButton* b, QObject* context, const char* where, F body) {
    // The name is kept as a bare pointer, so callers have to pass a string literal. The body is
    // copied into the connection and outlives the function that made it, so it must not hold
    // references to that function's locals. The connection ends when the context object is
    // destroyed.
    QObject::connect(b, &QPushButton::clicked, context, [where, body] { guarded(where, body); });
}

} // namespace

// The order matters: the query comes before the grid made on it, the groups before the layout that
// takes them, and wire last, when the controls it connects exist. The list's SQL waits for the
// first show.
TFRM_ACCOUNTS::TFRM_ACCOUNTS(QWidget* parent) : StartedForm<QDialog>(parent) {
    Write_Log(QStringLiteral("Start of FormCreate FRM_ACCOUNTS"), QStringLiteral("FORMS"));
    setObjectName(QStringLiteral("FRM_ACCOUNTS"));
    setWindowTitle(QStringLiteral("ACCOUNTS"));
    QRY_CUS_SUP_VIEW = Make_Named<TQZRZQQuery>(this, "QRY_CUS_SUP_VIEW");

    edt_NAME = Make_Named<QLineEdit>(this, "edt_NAME");
    edt_NAME->setToolTip(
        QStringLiteral("Enter Account # or the first Letters of the Account Name, or * Followed by "
                       "a Part of the Account Name, Hit Tab for selection"));
    edt_NAME->installEventFilter(this);
    Cbx_case = new QCheckBox(QStringLiteral("Case"), this);
    Cbx_case->setObjectName(QStringLiteral("Cbx_case"));
    Cbx_case->setToolTip(QStringLiteral("Check for Case Sensitive Search"));
    Cbx_cust = new QCheckBox(QStringLiteral("Cust."), this);
    Cbx_cust->setObjectName(QStringLiteral("Cbx_cust"));
    Cbx_supp = new QCheckBox(QStringLiteral("Supp."), this);
    Cbx_supp->setObjectName(QStringLiteral("Cbx_supp"));

    pnl_grid = Make_Named<QWidget>(this, "pnl_grid");
    dbgrd_cust_sup_view = Make_Record_Grid(pnl_grid, QRY_CUS_SUP_VIEW, m_model);
    dbgrd_cust_sup_view->setObjectName(QStringLiteral("dbgrd_cust_sup_view"));
    (new QVBoxLayout(pnl_grid))->addWidget(dbgrd_cust_sup_view);
    Pn_Bottom_Panel = Make_Named<QWidget>(this, "Pn_Bottom_Panel");

    buildOperationGroups();

    XQPRINT_SUP_CUS = Make_Named<Txqprint>(this, "XQPRINT_SUP_CUS");
    XQQBF_SUP_CUS = Make_Named<TXQQBF>(this, "XQQBF_SUP_CUS");
    // The list's own query-by-form binds the name again before it opens: its own click handler goes.
    disconnect(XQQBF_SUP_CUS, &QPushButton::clicked, XQQBF_SUP_CUS, nullptr);
    btn_statement = Make_Named_Button(this, "btn_statement", "Statement");
    sbtn_new_account = Make_Named_Button(this, "sbtn_new_account", "New Account");
    sbtn_rec_account = Make_Named_Button(this, "sbtn_rec_account", "Delete Account");
    btn_site = Make_Named_Button(this, "btn_site", "Sites");
    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");
    Btn_ReCalc = Make_Named_Button(this, "Btn_ReCalc", "ReCalc");
    StatusBar1 = Make_Status_Bar1(this);

    auto* search = new QHBoxLayout;
    search->addWidget(edt_NAME, 1);
    search->addWidget(Cbx_case);
    search->addWidget(Cbx_cust);
    search->addWidget(Cbx_supp);
    auto* groups = new QHBoxLayout;
    groups->addWidget(grp_customer);
    groups->addWidget(grp_supplier);
    groups->addWidget(grp_crm);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(search);
    lay->addWidget(pnl_grid, 1);
    lay->addWidget(Pn_Bottom_Panel);
    lay->addLayout(groups);
    lay->addLayout(Button_Row({XQPRINT_SUP_CUS, XQQBF_SUP_CUS, btn_statement, sbtn_new_account,
                               sbtn_rec_account, btn_site, Btn_ReCalc, btn_exit}));
    lay->addWidget(StatusBar1);

    // The sum asks whether either table is set: 0 + 12 shows the group with both buttons, 0 + 0
    // hides it.
    grp_crm->setVisible(ini::crm::contactsViewTbl() + ini::crm::contactPersonsViewTbl() > 0);
    // Without this table the customer button and the supplier type list are hidden, and Define
    // stays hidden as well, since it appears when a type is picked in that list.
    const bool plantRelations = ini::concrete::plantRelationViewTbl() > 0;
    btn_plants->setVisible(plantRelations);
    cmbx_supp_types->setVisible(plantRelations);
    btn_supp_def->setVisible(false);
    // The positions are data: the index picked, negated, becomes the relation group in wire. A new
    // type therefore goes at the end, and the blank first entry has to stay. Hauler at index 2
    // gives group -2.
    cmbx_supp_types->addItems({QString(), Translate_Word(QStringLiteral("Raw. Mat. Supp.")),
                               Translate_Word(QStringLiteral("Hauler")),
                               Translate_Word(QStringLiteral("Conc. Supp."))});
    Sup_Cus_View_Tbl = ini::general::supCusViewTbl();
    sbtn_update_cus->setEnabled(false);
    sbtn_update_sup->setEnabled(false);
    // The two rights are read once: Row_States does not touch these buttons, so they do not change
    // with the row. Delete_Account still asks Check_Account_Delete about the account at hand.
    sbtn_rec_account->setEnabled(User_Has_Right(QStringLiteral("DELETE_ACCOUNT")));
    sbtn_new_account->setEnabled(User_Has_Right(QStringLiteral("NEW_ACCOUNT")));
    wire();
}

// The customer, supplier and CRM operations, each in its captioned group.
void TFRM_ACCOUNTS::buildOperationGroups() {
    sbtn_update_cus = Make_Named_Button(this, "sbtn_update_cus", "Update");
    btn_cus_sort = Make_Named_Button(this, "btn_cus_sort", "Sort");
    btn_customer_data = Make_Named_Button(this, "btn_customer_data", "Data");
    btn_plants = Make_Named_Button(this, "btn_plants", "Plants Relation");
    grp_customer = group(this, "grp_customer", "Customer Operations",
                         {sbtn_update_cus, btn_cus_sort, btn_customer_data, btn_plants});
    btn_sup_sort = Make_Named_Button(this, "btn_sup_sort", "Sort");
    sbtn_update_sup = Make_Named_Button(this, "sbtn_update_sup", "Update");
    btn_supplier_data = Make_Named_Button(this, "btn_supplier_data", "Data");
    cmbx_supp_types = Make_Named<QComboBox>(this, "cmbx_supp_types");
    btn_supp_def = Make_Named_Button(this, "btn_supp_def", "Define");
    grp_supplier = group(this, "grp_supplier", "Supplier Operations",
                         {btn_sup_sort, sbtn_update_sup, btn_supplier_data, cmbx_supp_types, btn_supp_def});
    Bt_Contacts = Make_Named_Button(this, "Bt_Contacts", "Contacts");
    Bt_Contact_Persons = Make_Named_Button(this, "Bt_Contact_Persons", "Contact Persons");
    grp_crm = group(this, "grp_crm", "CRM", {Bt_Contacts, Bt_Contact_Persons});
}

TFRM_ACCOUNTS::~TFRM_ACCOUNTS() {
    QRY_CUS_SUP_VIEW->Close();
    if (QRY_CUS_SUP_VIEW->Tag != 0)
        Close_Tbl_Qry(*QRY_CUS_SUP_VIEW);
}

// The shared handlers below are locals of this function, so the click lambdas copy them; a capture
// by reference would dangle as soon as wire returns. Handlers that need an account test hasRow
// first and otherwise do nothing.
void TFRM_ACCOUNTS::wire() {
    onClick(sbtn_update_cus, this, "TFRM_ACCOUNTS.sbtn_update_cusClick", [this] { Update_Account(true); });
    onClick(sbtn_update_sup, this, "TFRM_ACCOUNTS.sbtn_update_supClick", [this] { Update_Account(false); });
    // The CUSTOMER mark alone decides, so an account that is both customer and supplier opens on
    // the customer screen.
    connect(dbgrd_cust_sup_view, &QTableView::doubleClicked, this, [this] {
        guarded("TFRM_ACCOUNTS.dbgrd_cust_sup_viewDblClick",
                [this] { Update_Account(rowText("CUSTOMER") == QLatin1String("T")); });
    });
    const auto sortGroups = [this](int objectType, bool show) {
        if (!hasRow() || !show)
            return;
        Open_Form(QStringLiteral("TFRM_SORT_GROUP_ENTRY_OBJ"),
                  {{QStringLiteral("OBJ_TYPE"), objectType},
                   {QStringLiteral("Obj_BRANCH"), 0},
                   {QStringLiteral("Obj_Number"), code()}},
                  false, this);
    };
    onClick(btn_cus_sort, this, "TFRM_ACCOUNTS.btn_cus_sortClick", [this, sortGroups] {
        const int objectType = ini::general::customersViewTbl();
        sortGroups(objectType, objectType > 0);
    });
    onClick(btn_sup_sort, this, "TFRM_ACCOUNTS.btn_sup_sortClick",
            [sortGroups] { sortGroups(ini::general::suppliersViewTbl(), true); });
    // The view number is read from the settings at the click, while the object type comes from the
    // tag that showEvent stored on the button; the button and the view passed in must therefore
    // belong to the same side.
    const auto data = [this](QPushButton* button, const IniInt& view) {
        if (!hasRow())
            return;
        Open_Form(QStringLiteral("TFRM_DATA"),
                  {{QStringLiteral("Tbl_View_ID"), view()},
                   {QStringLiteral("Obj_TYPE"), Control_Tag(button)},
                   {QStringLiteral("Obj_BRANCH"), 0},
                   {QStringLiteral("Obj_number"), code()}},
                  false, this);
    };
    onClick(btn_customer_data, this, "TFRM_ACCOUNTS.btn_customer_dataClick",
            [this, data] { data(btn_customer_data, ini::general::customersViewTbl); });
    onClick(btn_supplier_data, this, "TFRM_ACCOUNTS.btn_supplier_dataClick",
            [this, data] { data(btn_supplier_data, ini::general::suppliersViewTbl); });
    onClick(btn_plants, this, "TFRM_ACCOUNTS.btn_plantsClick",
            [this] { plantRelation(QStringLiteral("Customer"), 0, -1); });
    connect(cmbx_supp_types, &QComboBox::currentIndexChanged, this,
            [this](int index) { btn_supp_def->setVisible(index > 0); });
    onClick(btn_supp_def, this, "TFRM_ACCOUNTS.btn_supp_defClick", [this] {
        // Picking the second type calls plantRelation with its translated caption, group -2 and
        // type number 0. Index 0 is the blank entry and -1 no selection, so neither opens
        // anything.
        const int index = cmbx_supp_types->currentIndex();
        if (index > 0)
            plantRelation(cmbx_supp_types->currentText(), -index, 0);
    });
    onClick(btn_site, this, "TFRM_ACCOUNTS.btn_siteClick", [this] {
        if (!hasRow())
            return;
        Open_Form(QStringLiteral("TFRM_SITES"), Account_Sites_Fields(code()), false, parentWidget());
    });
    // One handler serves both contact screens, which differ in class name. Code 1520 with the name
    // North Yard gives the heading "Customer: 1520,North Yard".
    const auto contacts = [this](const char* className) {
        if (!hasRow())
            return;
        Open_Form(QLatin1String(className),
                  {{QStringLiteral("CUST_CODE"), code()},
                   {QStringLiteral("Pn_Top"), QStringLiteral("Customer: ") + QString::number(code()) +
                                                  QStringLiteral(",") + rowText("NAME")}},
                  true);
    };
    onClick(Bt_Contact_Persons, this, "TFRM_ACCOUNTS.Bt_Contact_PersonsClick",
            [contacts] { contacts("TFrm_Contact_Persons"); });
    onClick(Bt_Contacts, this, "TFRM_ACCOUNTS.Bt_ContactsClick", [contacts] { contacts("TFrm_Contacts"); });
    onClick(btn_statement, this, "TFRM_ACCOUNTS.btn_statementClick", [this] {
        if (!hasRow())
            return;
        // Total_Balance is not read from the row here but taken as rowChanged left it, so it fits
        // this row only because rowChanged has run for it. The opening date is passed as a number,
        // as AsFloat returns it.
        Open_Form(QStringLiteral("TFm_Finance"),
                  {{QStringLiteral("Account_No"), code()},
                   {QStringLiteral("Account_Name"), rowText("NAME")},
                   {QStringLiteral("Internal_external"), rowText("INTERNAL_EXTERNAL") == QLatin1String("T")},
                   {QStringLiteral("Start_Date"),
                    QRY_CUS_SUP_VIEW->FieldByName(QStringLiteral("OPENING_BALANCE_DATE")).AsFloat()},
                   {QStringLiteral("Open_Balance"), Total_Balance}},
                  false);
    });
    onClick(XQQBF_SUP_CUS, this, "TFRM_ACCOUNTS.XQQBF_SUP_CUSClick", [this] { Query_By_Form(); });
    onClick(sbtn_new_account, this, "TFRM_ACCOUNTS.sbtn_new_accountClick", [this] { New_Account(); });
    onClick(sbtn_rec_account, this, "TFRM_ACCOUNTS.sbtn_rec_accountClick", [this] { Delete_Account(); });
    onClick(Btn_ReCalc, this, "TFRM_ACCOUNTS.Btn_ReCalcClick", [this] { ReCalc(); });
    connect(btn_exit, &QPushButton::clicked, this, &QWidget::close);
    // The first signal covers moving in the list, the second new contents. They may come on top of
    // a direct call of rowChanged, which does no harm because it works out everything afresh.
    connect(QRY_CUS_SUP_VIEW, &TQZRZQQuery::currentRowChanged, this, [this] { rowChanged(); });
    connect(QRY_CUS_SUP_VIEW, &TQZRZQQuery::dataChanged, this, [this] { rowChanged(); });
}

void TFRM_ACCOUNTS::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // Set before the set-up runs, so a failure in it is not tried again on the next show. The flag
    // also lets event and eventFilter start to act on the name box.
    m_shown = true;
    guarded("TFRM_ACCOUNTS.FormShow", [this] {
        // Turns a view number into the object type kept as the button's tag: a setting of 0 gives
        // tag 0 and hides the button. Row_States and the data handler read the tag, so this has to
        // come before Row_States below.
        const auto dataTag = [](QPushButton* button, const IniInt& setting) {
            const int view = setting();
            const int objectType = view > 0 ? Get_Table_Object_Type(view) : 0;
            Set_Control_Tag(button, objectType);
            button->setVisible(objectType > 0);
        };
        dataTag(btn_customer_data, ini::general::customersViewTbl);
        dataTag(btn_supplier_data, ini::general::suppliersViewTbl);
        // The list opens empty: no account has a negative code.
        Load_Tbl_Sql_To_Qry(Sup_Cus_View_Tbl, *QRY_CUS_SUP_VIEW);
        QRY_CUS_SUP_VIEW->setSqlText(
            Add_Sql_Condition(QRY_CUS_SUP_VIEW->sqlText(), QStringLiteral(" AND SUPPLIER_CUSTOMER_CODE<0")));
        QVariantList none;
        Build_GrID_Sql_API(dbgrd_cust_sup_view, pnl_grid, Pn_Bottom_Panel, true, false, QString(), QString(),
                           none, Sup_Cus_View_Tbl, true, m_model, QRY_CUS_SUP_VIEW);
        XQQBF_SUP_CUS->XQ_QBF_QRY = QRY_CUS_SUP_VIEW;
        XQQBF_SUP_CUS->XQ_QBF_TYPE = QStringLiteral("T");
        XQQBF_SUP_CUS->XQ_QBF_OBJ_NO = Sup_Cus_View_Tbl;
        XQPRINT_SUP_CUS->XQ_REP_QRY = QRY_CUS_SUP_VIEW;
        XQPRINT_SUP_CUS->XQ_REP_TYPE = QStringLiteral("T");
        XQPRINT_SUP_CUS->XQ_REP_OBJ_NO = Sup_Cus_View_Tbl;
        // Comes after the grid build, which is given the bottom panel: findChildren sees just the
        // buttons present at the moment of the call.
        bindBottomPanel();
        Row_States();
        Cbx_cust->setChecked(true);
        edt_NAME->clear();
        edt_NAME->setFocus();
    });
}

bool TFRM_ACCOUNTS::event(QEvent* e) {
    // Coming back to the window empties and focuses the name box but starts no search, so the rows
    // stay as they were.
    if (e->type() == QEvent::WindowActivate && m_shown) {
        edt_NAME->clear();
        edt_NAME->setFocus();
    }
    return StartedForm<QDialog>::event(e);
}

// Leaving the box searches, by Tab or by mouse. A click on a button that takes the focus thus
// searches before its handler runs, and the handler sees the new list's row. Enter is consumed,
// while the focus event is passed on.
bool TFRM_ACCOUNTS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edt_NAME && event->type() == QEvent::FocusOut && m_shown)
        guarded("TFRM_ACCOUNTS.edt_NAMEExit", [this] { Search(); });
    // Enter searches where it is typed, instead of pressing the dialog's default button.
    if (watched == edt_NAME && event->type() == QEvent::KeyPress && m_shown) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded("TFRM_ACCOUNTS.edt_NAMEEnter", [this] { Search(); });
            return true;
        }
    }
    return StartedForm<QDialog>::eventFilter(watched, event);
}

// A button's object name carries two numbers, which Sub_Table_Button_Numbers reads out; a button
// whose name does not yield them is left unbound here.
void TFRM_ACCOUNTS::bindBottomPanel() {
    for (QPushButton* b : Pn_Bottom_Panel->findChildren<QPushButton*>()) {
        int kind = 0, field = 0;
        if (!Sub_Table_Button_Numbers(b->objectName(), kind, field))
            continue;
        connect(b, &QPushButton::clicked, this, [this, kind, field] {
            guarded("TFRM_ACCOUNTS.Sub_Tbl_BtnClick", [&] {
                Report_Service().Exec_Sub_Tbl_Btn(kind, field, Sup_Cus_View_Tbl, QRY_CUS_SUP_VIEW);
            });
        });
    }
}

// IsEmpty is asked only on an open query. False covers both a closed list and one without matches.
bool TFRM_ACCOUNTS::hasRow() const {
    return QRY_CUS_SUP_VIEW->Active() && !QRY_CUS_SUP_VIEW->IsEmpty();
}

// 0 stands for no row; the handlers that pass the code on test hasRow first, so they do not send
// it out.
int TFRM_ACCOUNTS::code() const {
    return hasRow() ? int(QRY_CUS_SUP_VIEW->FieldByName(QStringLiteral("SUPPLIER_CUSTOMER_CODE")).AsInteger())
                    : 0;
}

// Trimming lets padded marks match: "T " is read as "T". Without a row the text is empty, so
// Row_States can ask for it even when the list is closed.
QString TFRM_ACCOUNTS::rowText(const char* field) const {
    return hasRow() ? QRY_CUS_SUP_VIEW->FieldByName(QLatin1String(field)).AsString().trimmed() : QString();
}

// Starts from 0 so that the former row's sum does not linger: 120, 30 and 50 give 200, moving to a
// row with 10, 0 and 0 gives 10, and an empty list gives 0.
void TFRM_ACCOUNTS::rowChanged() {
    Total_Balance = 0;
    if (hasRow())
        for (const char* f : {"DEBIT_DELAYED_CHEQUE", "DEBIT_SHIPING_DOCUMENTS", "DEBIT_INVOICE_RECEIPT"})
            Total_Balance += QRY_CUS_SUP_VIEW->FieldByName(QLatin1String(f)).AsFloat();
    Row_States();
}

void TFRM_ACCOUNTS::Row_States() {
    // Account_Row_Buttons holds the rule for which groups and buttons a row allows; the lines
    // below carry out its answer. Without a row both marks go in empty.
    const AccountRowButtons b = Account_Row_Buttons(hasRow(), rowText("CUSTOMER"), rowText("SUPPLIER"));
    grp_customer->setVisible(b.customerGroup);
    sbtn_update_cus->setEnabled(b.customerUpdate);
    btn_cus_sort->setEnabled(b.customerSortData);
    btn_customer_data->setEnabled(b.customerSortData);
    grp_supplier->setVisible(b.supplierGroup);
    sbtn_update_sup->setEnabled(b.supplierUpdate);
    btn_sup_sort->setEnabled(b.supplierSortData);
    btn_supplier_data->setEnabled(b.supplierSortData);
    // These two follow the tag and not the row: a tag below 1 means that showEvent found no object
    // type for the view.
    btn_customer_data->setVisible(Control_Tag(btn_customer_data) >= 1);
    btn_supplier_data->setVisible(Control_Tag(btn_supplier_data) >= 1);
}

// Accounts_List_Search turns the text and the ticks into one of three outcomes: leave the list
// alone, just close it, or open it on a condition. Closing comes after the first test, so the
// answer Nothing keeps the rows on screen.
void TFRM_ACCOUNTS::Search() {
    const AccountsListSearch s = Accounts_List_Search(edt_NAME->text(), Cbx_cust->isChecked(),
                                                      Cbx_supp->isChecked(), Cbx_case->isChecked());
    if (s.step == AccountsListSearch::Nothing)
        return;
    QRY_CUS_SUP_VIEW->Close();
    if (s.step == AccountsListSearch::CloseOnly) {
        Row_States();
        return;
    }
    if (s.bindsName || edt_NAME->text().trimmed() == QLatin1String("*"))
        Show_Debug_Msg(s.condition);
    Open_Accounts_Query(*QRY_CUS_SUP_VIEW, Sup_Cus_View_Tbl, s.condition, s.name);
    // The result of opening is not used; rowChanged asks hasRow, so the balance and the buttons
    // fit the list either way.
    rowChanged();
}

// Three steps in a fixed order: the dialog works on the list's query, the name is bound again, and
// then the query opens. Opening sooner would run the SQL before its name parameter is bound.
void TFRM_ACCOUNTS::Query_By_Form() {
    if (!QRY_CUS_SUP_VIEW->Active()) {
        Show_Msg(Translate_Word(QStringLiteral("Query not active")));
        return;
    }
    {
        // The braces end the dialog before the SQL is read below. Activate_qry is off because the
        // opening is left to this function.
        TFrm_Define_Range range;
        range.QBF_TYPE = XQQBF_SUP_CUS->XQ_QBF_TYPE;
        range.QBF_OBJ_NO = XQQBF_SUP_CUS->XQ_QBF_OBJ_NO;
        range.QBF_BY_FILTER = XQQBF_SUP_CUS->XQ_QBF_BY_FILTER;
        range.QBF_QRY = QRY_CUS_SUP_VIEW;
        range.Activate_qry = false;
        Show_Modal(&range);
    }
    const QString sql = QRY_CUS_SUP_VIEW->sqlText();
    // SQL from a search without a name need not have this parameter, so binding is tried only when
    // the text contains it, in whatever case it is written.
    if (sql.contains(QStringLiteral(":") + QLatin1String(kAccountNameParam), Qt::CaseInsensitive)) {
        try {
            QRY_CUS_SUP_VIEW->ParamByName(QLatin1String(kAccountNameParam))
                .setAsString(Account_Name_Param(edt_NAME->text(), Cbx_case->isChecked()));
        } catch (const std::exception&) {
            Show_Msg(Translate_Word(QStringLiteral("Error on Param")) + QStringLiteral(":") + sql);
            return;
        }
    }
    try {
        // Runs however the dialog was closed, as its result is not looked at. After a failure
        // rowChanged still follows, so the buttons match the list as it then stands.
        QRY_CUS_SUP_VIEW->Open();
    } catch (const std::exception&) {
        Show_Msg(Translate_Word(QStringLiteral("Error")) + QStringLiteral(":") + sql);
    }
    rowChanged();
}

void TFRM_ACCOUNTS::Update_Account(bool customer) {
    if (!hasRow())
        return;
    const int account = code();
    // Qt matches property names by case, and the customer screen declares TOTAL_BALANCE while the
    // supplier screen declares Total_Balance; hence the choice of key. The list query goes along
    // so that a save can reopen it.
    Open_Form(customer ? QStringLiteral("TFRM_CUSTOMER_ACCOUNT") : QStringLiteral("TFRM_SUPPLIER_ACCOUNT"),
              {{QStringLiteral("Is_New"), false},
               {QStringLiteral("Supplier_Customer_Code"), account},
               {QStringLiteral("Loc_Account"), account},
               {QStringLiteral("QRY_CUS_SUP_VIEW"), QVariant::fromValue<QObject*>(QRY_CUS_SUP_VIEW)},
               {customer ? QStringLiteral("TOTAL_BALANCE") : QStringLiteral("Total_Balance"), Total_Balance}},
              false, this);
}

void TFRM_ACCOUNTS::New_Account() {
    // The field name is copied before any dialog opens, and the step after the details screen uses
    // this copy; an empty name skips that step.
    const bool security = QRY_CUS_SUP_VIEW->security_default_value_is_set;
    const QString securityField = security ? QRY_CUS_SUP_VIEW->Security_fld_name : QString();
    // The answers come back in the returned fields: the new code and whether it is a customer. The
    // 0 and false passed in are starting values.
    const OpenedForm dialog =
        Open_Form(QStringLiteral("TFRM_NEW_ACCOUNT"),
                  {{QStringLiteral("New_Account_Pointer"), 0},
                   {QStringLiteral("Is_Customer_Pointer"), false},
                   {QStringLiteral("Default_security_fld_name"), securityField},
                   {QStringLiteral("Default_security_value"), QRY_CUS_SUP_VIEW->Security_default_value}},
                  true, this);
    if (!dialog.available || dialog.result != QDialog::Accepted)
        return;
    const int account = dialog.fields.value(QStringLiteral("New_Account_Pointer")).toInt();
    const bool customer = dialog.fields.value(QStringLiteral("Is_Customer_Pointer")).toBool();
    // No balance is passed for a new account, so the details screen keeps its initial 0.
    Open_Form(customer ? QStringLiteral("TFRM_CUSTOMER_ACCOUNT") : QStringLiteral("TFRM_SUPPLIER_ACCOUNT"),
              {{QStringLiteral("Is_New"), true},
               {QStringLiteral("Supplier_Customer_Code"), account},
               {QStringLiteral("Loc_Account"), account},
               {QStringLiteral("QRY_CUS_SUP_VIEW"), QVariant::fromValue<QObject*>(QRY_CUS_SUP_VIEW)}},
              true, this);
    if (!securityField.trimmed().isEmpty())
        Apply_Account_Security_Default(securityField.trimmed(), QRY_CUS_SUP_VIEW->Security_default_value,
                                       account);
    // The list the user had, read again and on the new account; when the account is not in it (or
    // there was none), every account of the kinds ticked, on the new one.
    const QString codeField = QStringLiteral("SUPPLIER_CUSTOMER_CODE");
    bool found = false;
    if (QRY_CUS_SUP_VIEW->Active()) {
        QRY_CUS_SUP_VIEW->Close();
        QRY_CUS_SUP_VIEW->Open();
        found = QRY_CUS_SUP_VIEW->Locate(codeField, {account});
    }
    if (!found) {
        const AccountsListSearch all = Accounts_List_Search(QStringLiteral("*"), Cbx_cust->isChecked(),
                                                            Cbx_supp->isChecked(), Cbx_case->isChecked());
        Open_Accounts_Query(*QRY_CUS_SUP_VIEW, Sup_Cus_View_Tbl, all.condition, QString());
        QRY_CUS_SUP_VIEW->Locate(codeField, {account});
    }
    rowChanged();
}

// The right and the account's status are checked before the question, so the user is not asked to
// confirm a deletion that would be refused. The code is kept in a local, so the later steps do not
// depend on the current row.
void TFRM_ACCOUNTS::Delete_Account() {
    if (!hasRow())
        return;
    const int account = code();
    switch (Check_Account_Delete(
        account, int(QRY_CUS_SUP_VIEW->FieldByName(QStringLiteral("FACTORY_BRANCH_RELATION")).AsInteger()))) {
    case AccountDeleteCheck::NoAuthorization:
        Show_Msg(Translate_Word(QStringLiteral("No authorization")));
        return;
    case AccountDeleteCheck::Refused:
        Show_Msg(
            Translate_Word(QStringLiteral("Account can not be deleted due to Status/data in the system")));
        return;
    case AccountDeleteCheck::Allowed:
        break;
    }
    if (appContext().sink().ask(
            Translate_Word(QStringLiteral("Are you sure you want to delete this account?")),
            MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) != MessageSink::Ok)
        return;
    Delete_Account_Queued(account);
    reopen();
}

// There is no hasRow test: both recalculations get 0 instead of the row's code and do not depend
// on the current row. The list is read again at the end because the debits it shows may have
// changed.
void TFRM_ACCOUNTS::ReCalc() {
    if (appContext().sink().ask(
            Translate_Word(QStringLiteral("Confirm Recalculation , May take a few minutes")),
            MessageSink::Yes | MessageSink::No | MessageSink::Cancel,
            MessageSink::Cancel) != MessageSink::Yes)
        return;
    Recalc_Cust_Shd_Debit(0);
    Settlement_Service().ReCalc_Inv_Rct_Debit(0);
    reopen();
}

// Closing and opening runs the query's present SQL again, so the user's search is kept. The former
// row is not looked for, unlike in New_Account, which locates its account.
void TFRM_ACCOUNTS::reopen() {
    QRY_CUS_SUP_VIEW->Close();
    QRY_CUS_SUP_VIEW->Open();
    rowChanged();
}

void TFRM_ACCOUNTS::plantRelation(const QString& typeDesc, int group, int typeNumber) {
    if (!hasRow())
        return;
    const int account = code();
    // Modified comes back in the returned fields; a missing key reads as false, so a dialog that
    // did not hand it back marks nothing. The code was read before the dialog opened, so the
    // export mark goes to the account it was opened for.
    const OpenedForm dialog = Open_Form(QStringLiteral("Tfrm_cust_plant_relation"),
                                        {{QStringLiteral("Relation_type_Desc"), typeDesc},
                                         {QStringLiteral("Relation_group"), group},
                                         {QStringLiteral("Relation_type_number"), typeNumber},
                                         {QStringLiteral("Relation_number"), account},
                                         {QStringLiteral("Relation_Desc"), rowText("NAME")}},
                                        true, this);
    // The office exports the account again with its new relations.
    if (dialog.fields.value(QStringLiteral("Modified")).toBool() && ini::concrete::plant() == 0)
        Mark_Account_For_Export(account);
}
