/*
 * Runs the dialogs in which a customer or supplier account is viewed, edited and saved. The base
 * class builds the shared controls and holds the account's row in Qry_Cus_Sup_Mirror; the first
 * show opens that row, and it is released on every way out. OK checks, saves and refreshes the
 * list the dialog was opened from, while every other exit goes through reject, which drops the
 * edits and a new account. The customer form adds its own buttons and the docket report; the
 * supplier form changes little but its name and title.
 */
#include "masterdata/forms/accounts/account_details_form.h"

#include "core/accounts/account_rows.h"
#include "core/accounts/account_writes.h"
#include "core/app/app_load.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/contract_service.h"
#include "core/values/value_readers.h"
#include "masterdata/accounts/account_details.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/dialogs/column_entry.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/query/table_sql.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int kOpenDocketsTable = 51080;

QString codeField() {
    return QStringLiteral("SUPPLIER_CUSTOMER_CODE");
}
} // namespace

// Builds what both kinds share, but opens no data. The click handlers read Supplier_Customer_Code
// when they run, so the account can be set after construction, before the dialog is shown.
AccountDetailsForm::AccountDetailsForm(bool customer, QWidget* parent)
    : StartedForm<QDialog>(parent), m_customer(customer) {
    Qry_Cus_Sup_Mirror = Make_Named<TQZRZQQuery>(this, "Qry_Cus_Sup_Mirror");
    dts_cus_sup_mirror = new QueryTableModel(Qry_Cus_Sup_Mirror, this);
    Panel6 = Make_Named<QWidget>(this, "Panel6");
    Panel6->setMinimumSize(640, 420);
    pc_accounts = new QTabWidget(Panel6);
    // The page control and the cancel button have different object names for customers and
    // suppliers, so code that finds them by name has to know the kind.
    pc_accounts->setObjectName(customer ? QStringLiteral("pc_cus_accounts")
                                        : QStringLiteral("pc_sup_accounts"));
    Btn_Contract = Make_Named_Button(this, "Btn_Contract", "Contract");
    Btt_Finance = Make_Named_Button(this, "Btt_Finance", "Finance");
    Btt_DATA = Make_Named_Button(this, "Btt_DATA", "Data");
    Btt_Sort = Make_Named_Button(this, "Btt_Sort", "Sort");
    OK = Make_Named_Button(this, "OK", "OK");
    sbtn_cancel = Make_Named_Button(this, customer ? "sbtn_cancel" : "bbtn_cancel", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);
    // Return in a field ends the field's entry; it presses no button (the first was Contract).
    for (QPushButton* b : {Btn_Contract, Btt_Finance, Btt_DATA, Btt_Sort, OK, sbtn_cancel})
        b->setAutoDefault(false);

    // The order matters: the first button row is item 1 of this layout, and addButton and the
    // customer form find it by that index.
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Panel6, 1);
    lay->addLayout(Button_Row({Btn_Contract, Btt_Finance, Btt_DATA, Btt_Sort}));
    lay->addLayout(Button_Row({OK, sbtn_cancel}));
    lay->addWidget(StatusBar1);

    // A value of 0 or less means that no user table lays out the fields; showEvent, openRow and Ok
    // each test for it.
    View_Tbl = customer ? ini::general::customersViewTbl() : ini::general::suppliersViewTbl();

    connect(OK, &QPushButton::clicked, this, [this] { guarded("TFRM_ACCOUNT.OKClick", [this] { Ok(); }); });
    connect(sbtn_cancel, &QPushButton::clicked, this,
            [this] { guarded("TFRM_ACCOUNT.CancelClick", [this] { Cancel(); }); });
    connect(Btn_Contract, &QPushButton::clicked, this, [this] {
        guarded("TFRM_ACCOUNT.Btn_ContractClick", [this] {
            // Counted at the click, not when the dialog opens. From and to are the same account,
            // and Auto_new is set only while it has no contract yet.
            const int contracts = Contract_Service().Customer_Contract_Count(Supplier_Customer_Code);
            Open_Form(QStringLiteral("TFrm_Xq_Contracts"),
                      {{QStringLiteral("From_cust"), Supplier_Customer_Code},
                       {QStringLiteral("To_cust"), Supplier_Customer_Code},
                       {QStringLiteral("Auto_new"), contracts == 0}},
                      true, this);
        });
    });
    connect(Btt_Finance, &QPushButton::clicked, this, [this] {
        guarded("TFRM_ACCOUNT.Btt_FinanceClick", [this] {
            Open_Form(QStringLiteral("TFm_Finance"),
                      {{QStringLiteral("Account_No"), Supplier_Customer_Code},
                       {QStringLiteral("Account_Name"), accountName()},
                       {QStringLiteral("Start_Date"),
                        Qry_Cus_Sup_Mirror->FieldByName(QStringLiteral("OPENING_BALANCE_DATE")).AsFloat()},
                       {QStringLiteral("Open_Balance"), m_balance}},
                      false, this);
        });
    });
    connect(Btt_DATA, &QPushButton::clicked, this, [this] {
        guarded("TFRM_ACCOUNT.Btt_DATAClick", [this] {
            Open_Form(QStringLiteral("TFRM_DATA"),
                      {{QStringLiteral("Tbl_View_ID"), View_Tbl},
                       {QStringLiteral("Obj_TYPE"), Control_Tag(Btt_DATA)},
                       {QStringLiteral("Obj_BRANCH"), 0},
                       {QStringLiteral("Obj_number"), Supplier_Customer_Code}},
                      false, this);
        });
    });
    connect(Btt_Sort, &QPushButton::clicked, this, [this] {
        guarded("TFRM_ACCOUNT.Btt_SortClick", [this] {
            Open_Form(QStringLiteral("TFRM_SORT_GROUP_ENTRY_OBJ"),
                      {{QStringLiteral("OBJ_TYPE"), View_Tbl},
                       {QStringLiteral("Obj_BRANCH"), 0},
                       {QStringLiteral("Obj_Number"), Supplier_Customer_Code}},
                      false, this);
        });
    });
}

AccountDetailsForm::~AccountDetailsForm() {
    // Covers a dialog destroyed without OK, Cancel or a close.
    releaseRow();
}

QObject* AccountDetailsForm::listQuery() const {
    return QRY_CUS_SUP_VIEW.data();
}

void AccountDetailsForm::setListQuery(QObject* query) {
    // An object of another class becomes null here; reopenList and the docket report then do
    // nothing.
    QRY_CUS_SUP_VIEW = qobject_cast<TQZRZQQuery*>(query);
}

QPushButton* AccountDetailsForm::addButton(const char* name, const char* caption) {
    QPushButton* b = Make_Named_Button(this, name, caption);
    // Same as for the base class's buttons: Return in a field must not press it.
    b->setAutoDefault(false);
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout()))
        if (auto* row = qobject_cast<QHBoxLayout*>(lay->itemAt(1)->layout()))
            row->addWidget(b);
    return b;
}

QString AccountDetailsForm::accountName() const {
    // The name comes from the open row, so it is empty before the first show and after the row is
    // released.
    return Qry_Cus_Sup_Mirror->Active() ? Qry_Cus_Sup_Mirror->FieldByName(QStringLiteral("NAME")).AsString()
                                        : QString();
}

void AccountDetailsForm::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Qt sends a show event again when a minimized or hidden window comes back. Opening the row a
    // second time would throw away what the user has typed, so the work is done once.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFRM_ACCOUNT.FormShow", [this] {
        // Runs before the account's row is open: an override may look at the list's query, but not
        // yet at the row.
        prepareShow();
        // Without a user table, or with one that has no object type, the result is 0 and the Data
        // button stays hidden.
        const int objectType = View_Tbl > 0 ? Get_Table_Object_Type(View_Tbl) : 0;
        Set_Control_Tag(Btt_DATA, objectType);
        Btt_DATA->setVisible(objectType > 0);
        openRow();
        // The window takes the size of the fields the definitions placed before it is drawn.
        layout()->activate();
        TQZRZQQuery& row = *Qry_Cus_Sup_Mirror;
        const QString status =
            m_customer ? QStringLiteral("CUSTOMERS_STATUS") : QStringLiteral("SUPPLIERS_STATUS");
        // Decided once, from the status and branch the row had when it was opened; changing the
        // status in the dialog does not enable or disable OK.
        OK->setEnabled(
            May_Save_Account(m_customer, int(row.FieldByName(status).AsInteger()),
                             int(row.FieldByName(QStringLiteral("FACTORY_BRANCH_RELATION")).AsInteger())));
        // Text in CST_SORT_3 is shown as a message each time the account is opened; blanks alone
        // show nothing.
        const QString note = row.FieldByName(QStringLiteral("CST_SORT_3")).AsString().trimmed();
        if (!note.isEmpty())
            Show_Msg(QStringLiteral("הודעה: ") + note);
        // This only informs the user; OK stays as set above.
        if (m_customer && Additional_Credit_Expired(
                              int(row.FieldByName(QStringLiteral("CUSTOMERS_STATUS")).AsInteger()),
                              row.FieldByName(QStringLiteral("ADDITIONAL_CREDIT")).AsFloat(),
                              row.FieldByName(QStringLiteral("ADDITIONAL_CREDIT_DATE")).AsDateTime(), Now()))
            Show_Msg(
                QStringLiteral("תקופת האישור לתוספת אשראי זמנית אינה בתוקף יותר, יש ליצור קשר עם הלקוח."));
    });
}

void AccountDetailsForm::openRow() {
    TQZRZQQuery& row = *Qry_Cus_Sup_Mirror;
    // The SQL is replaced below, so the query is closed first.
    row.Close();
    row.setSqlText(QStringLiteral("Select * from ") + Account_Row_Shape().table() +
                   QStringLiteral(" WHERE SUPPLIER_CUSTOMER_CODE=") +
                   QString::number(Supplier_Customer_Code));
    // With a user table its definitions build the fields in the panel; without one the panel stays
    // empty and only the row is opened, at the end.
    if (View_Tbl > 0) {
        // The engine clears the panel itself and keeps the page control through it.
        Open_Tbl_With_Details(&row, dts_cus_sup_mirror, Panel6, Is_New, View_Tbl, true, pc_accounts);
        // The panel and each page of the tab control are synchronized one by one, so that check
        // boxes and radio buttons on the pages match the row too.
        Sync_Check_Radio_Ctrls(Panel6);
        for (int i = 0; i < pc_accounts->count(); ++i)
            if (QWidget* page = pc_accounts->widget(i))
                Sync_Check_Radio_Ctrls(page);
    }
    // Opens the row when there is no user table, or when the step above left it closed.
    if (!row.Active())
        row.Open();
}

// Called from Ok, reject, closeEvent and the destructor, often more than once for one dialog, so
// it must bear repetition. The table's part is released only while the query carries a tag.
void AccountDetailsForm::releaseRow() {
    Qry_Cus_Sup_Mirror->Close();
    if (Qry_Cus_Sup_Mirror->Tag != 0)
        Close_Tbl_Qry(*Qry_Cus_Sup_Mirror);
}

void AccountDetailsForm::reopenList() {
    if (!QRY_CUS_SUP_VIEW)
        return;
    // Closing and opening reads the saved values but loses the list's position; Locate then looks
    // for the account in Loc_Account.
    QRY_CUS_SUP_VIEW->Close();
    QRY_CUS_SUP_VIEW->Open();
    QRY_CUS_SUP_VIEW->Locate(codeField(), {Loc_Account});
}

// Checks first, saves last. Every early return leaves the dialog open with the edits in place, so
// the user can correct them and press OK again.
void AccountDetailsForm::Ok() {
    TQZRZQQuery& row = *Qry_Cus_Sup_Mirror;
    if (!row.Active() || row.IsEmpty())
        return;
    // Without a user table no must-field check is made.
    if (View_Tbl > 0 && !Check_Must_Fields())
        return;
    // The page control is checked apart from the panel, so that entries on its pages are covered
    // as well. If the panel fails, the pages are not checked in that round.
    if (!Check_Entry_Fields(Panel6) || !Check_Entry_Fields(pc_accounts))
        return;
    // A customer without a number shares it with no one.
    const qint64 idPc = row.FieldByName(QStringLiteral("ID_PC")).AsInteger();
    // A tax number used elsewhere is a question, not a refusal: the user may keep it. Suppliers
    // are not asked at all.
    if (m_customer && idPc != 0 && Other_Account_Has_Id_Pc(Supplier_Customer_Code, idPc)) {
        // Line by line through the dictionary, which holds one line a word.
        const QString question = Translate_Word(QStringLiteral("מספר עוסק מורשה כבר קיים במערכת.")) +
                                 QStringLiteral("\n") +
                                 Translate_Word(QStringLiteral("האם אתה בטוח שברצונך להמשיך?"));
        const int answer =
            appContext().sink().ask(question, MessageSink::Yes | MessageSink::No, MessageSink::No);
        // Anything but a clear Yes goes back to the dialog without saving.
        if (answer != MessageSink::Yes)
            return;
    }
    // Unlike the tax number, an unsuitable contract cannot be confirmed away; it has to be changed
    // before the account can be saved.
    if (!Account_Contract_Suits(Supplier_Customer_Code,
                                int(row.FieldByName(QStringLiteral("BA_CONTRACT_NUMBER")).AsInteger()),
                                !m_customer)) {
        Show_Msg(m_customer ? QStringLiteral("Selected Contract Is Not Suitable For This Customer")
                            : QStringLiteral("Selected Contract Is Not Allowable"));
        return;
    }
    // The row must be saved before releaseRow closes it, and the list is reopened after the save
    // so that it reads the new values. accept() does not pass through reject(), so a new account
    // is kept.
    Save_Account_Row(row);
    releaseRow();
    reopenList();
    accept();
}

void AccountDetailsForm::Cancel() {
    reject();
}

// Every way out but OK (Cancel, Escape, the window's close) drops the edits, and takes a new account
// back: kept, it would stay without what OK insists on.
void AccountDetailsForm::reject() {
    // The clean-up runs once, even if reject is called again. A second Drop_New_Account could hit
    // a code that the counter has meanwhile given to another account.
    if (!m_left) {
        m_left = true;
        guarded("TFRM_ACCOUNT.Cancel", [this] {
            // Only a row being edited or inserted has something to cancel. After a window close
            // the query is already inactive, because closeEvent released it.
            if (Qry_Cus_Sup_Mirror->state() != TQZRZQQuery::State::Browse &&
                Qry_Cus_Sup_Mirror->state() != TQZRZQQuery::State::Inactive)
                Qry_Cus_Sup_Mirror->Cancel();
            // The row is let go before the account is deleted, so the dialog holds no open query
            // on a row that disappears.
            releaseRow();
            if (Is_New)
                Drop_New_Account(Supplier_Customer_Code, m_customer);
        });
    }
    // Outside the m_left test, so the dialog still closes on a repeated call.
    StartedForm<QDialog>::reject();
}

void AccountDetailsForm::closeEvent(QCloseEvent* e) {
    // For a visible dialog, QDialog's closeEvent goes on to call reject(). The row is closed by
    // then, and reject only has the new account left to take back.
    releaseRow();
    StartedForm<QDialog>::closeEvent(e);
}

// Adds the customer's buttons to the base form's first button row. The base constructor has
// finished by then, so the layout that addButton looks into exists.
TFRM_CUSTOMER_ACCOUNT::TFRM_CUSTOMER_ACCOUNT(QWidget* parent) : AccountDetailsForm(true, parent) {
    setObjectName(QStringLiteral("FRM_CUSTOMER_ACCOUNT"));
    setWindowTitle(QStringLiteral("Customer Record"));
    Bt_Contact_Persons = addButton("Bt_Contact_Persons", "Contact Persons");
    Bt_Contacts = addButton("Bt_Contacts", "Contacts");
    btn_tax_exemption = addButton("btn_tax_exemption", "Tax Exempt.");
    btn_recalc_price = addButton("btn_recalc_price", "RECALCULATE SHIP DOCKETS");
    // Hidden until prepareShow finds that the program runs as the head office; the report button
    // below follows the same pattern.
    btn_recalc_price->setVisible(false);
    Btn_Open_Ship_Docks = addButton("Btn_Open_Ship_Docks", "Open Ship docks");
    XQPRINT_SUP_CUS =
        Make_Named_Captioned<Txqprint>(this, "XQPRINT_SUP_CUS", QStringLiteral("OPENED SHIP DOCK REPORT"));
    XQPRINT_SUP_CUS->setVisible(false);
    // Its query is built on the click, before report management opens: its own click handler goes.
    disconnect(XQPRINT_SUP_CUS, &QPushButton::clicked, XQPRINT_SUP_CUS, nullptr);
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout()))
        if (auto* row = qobject_cast<QHBoxLayout*>(lay->itemAt(1)->layout()))
            row->addWidget(XQPRINT_SUP_CUS);

    // Shared by the two contact buttons. Without an open row it does nothing; otherwise it passes
    // the code and a heading such as "Customer: 1234,Name".
    const auto contactForm = [this](const char* className) {
        if (!Qry_Cus_Sup_Mirror->Active() || Qry_Cus_Sup_Mirror->IsEmpty())
            return;
        Open_Form(QLatin1String(className),
                  {{QStringLiteral("CUST_CODE"), Supplier_Customer_Code},
                   {QStringLiteral("Pn_Top"), QStringLiteral("Customer: ") +
                                                  QString::number(Supplier_Customer_Code) +
                                                  QStringLiteral(",") + accountName()}},
                  true);
    };
    // The helper is captured by value: it is a local of the constructor and is gone when the click
    // comes.
    connect(Bt_Contact_Persons, &QPushButton::clicked, this, [contactForm] {
        guarded("TFRM_CUSTOMER_ACCOUNT.Bt_Contact_PersonsClick",
                [&] { contactForm("TFrm_Contact_Persons"); });
    });
    connect(Bt_Contacts, &QPushButton::clicked, this, [contactForm] {
        guarded("TFRM_CUSTOMER_ACCOUNT.Bt_ContactsClick", [&] { contactForm("TFrm_Contacts"); });
    });
    connect(btn_tax_exemption, &QPushButton::clicked, this, [this] {
        guarded("TFRM_CUSTOMER_ACCOUNT.btn_tax_exemptionClick", [this] {
            Open_Form(QStringLiteral("TFrm_Tax_Exemptions"),
                      {{QStringLiteral("Tax_code_public"), -1},
                       {QStringLiteral("Cust_code_public"), Supplier_Customer_Code},
                       {QStringLiteral("walkin_code_public"), 0},
                       {QStringLiteral("Job_site_public"), 0},
                       {QStringLiteral("cust_name_public"), accountName()}},
                      true);
        });
    });
    connect(btn_recalc_price, &QPushButton::clicked, this, [this] {
        guarded("TFRM_CUSTOMER_ACCOUNT.btn_recalc_priceClick", [this] {
            Open_Form(QStringLiteral("TFrm_Calc_Ship_dock"),
                      {{QStringLiteral("edt_cust"), Supplier_Customer_Code}}, false);
        });
    });
    // The account's dockets of every date: the docket view takes the account as its hidden invoice
    // number and applies the range at once.
    connect(Btn_Open_Ship_Docks, &QPushButton::clicked, this, [this] {
        guarded("TFRM_CUSTOMER_ACCOUNT.Btn_Open_Ship_DocksClick", [this] {
            // A code of 0 or less stands for no saved account, so no docket view is opened.
            if (Supplier_Customer_Code <= 0)
                return;
            Open_Form(QStringLiteral("TFrm_Shd_View"),
                      {{QStringLiteral("From_Date"), 0.0},
                       {QStringLiteral("Invoice_Branch"), QStringLiteral("0")},
                       {QStringLiteral("Invoice_No"), QString::number(Supplier_Customer_Code)},
                       {QStringLiteral("Extra_Factor"), QStringLiteral("0")},
                       {QStringLiteral("From_Shd_Grid"), true}},
                      true, this);
        });
    });
    connect(XQPRINT_SUP_CUS, &QPushButton::clicked, this, [this] {
        guarded("TFRM_CUSTOMER_ACCOUNT.XQPRINT_SUP_CUSClick", [this] { openDocketsReport(); });
    });
}

void TFRM_CUSTOMER_ACCOUNT::prepareShow() {
    // Outside the head office both extra buttons keep the hidden state the constructor gave them.
    if (!Is_Head_Office_App())
        return;
    // The list is asked here because the dialog's own row is not open yet. A missing, closed or
    // empty list, or a row with code 0, keeps the report button hidden.
    const bool listHasCode = QRY_CUS_SUP_VIEW && QRY_CUS_SUP_VIEW->Active() && !QRY_CUS_SUP_VIEW->IsEmpty() &&
                             QRY_CUS_SUP_VIEW->FieldByName(codeField()).AsInteger() != 0;
    // The report also needs its own table definition; the recalculation button depends on the head
    // office alone.
    XQPRINT_SUP_CUS->setVisible(Table_Has_Values(kOpenDocketsTable) && listHasCode);
    btn_recalc_price->setVisible(true);
}

void TFRM_CUSTOMER_ACCOUNT::openDocketsReport() {
    // The list may have moved or been closed since the dialog opened. The report is made only
    // while the list's current row is the account shown here.
    if (!QRY_CUS_SUP_VIEW || !QRY_CUS_SUP_VIEW->Active() || QRY_CUS_SUP_VIEW->IsEmpty() ||
        QRY_CUS_SUP_VIEW->FieldByName(codeField()).AsInteger() != Supplier_Customer_Code)
        return;
    // Created at the first report and reused afterwards. The form owns it, because the print
    // button keeps the pointer after this method returns.
    if (!m_report)
        m_report = new TQZRZQQuery(this);
    m_report->Close();
    // The account's delivered dockets not yet invoiced.
    QVariantList values = {QStringLiteral(" SHD_INVOICE_BRANCH<0 and SHD_INVOICE_NO=-") +
                           QString::number(Supplier_Customer_Code) +
                           QStringLiteral(" and SHD_EXTRA_FACTOR>=-1 ")};
    // If the SQL cannot be built, the method ends here and the print button keeps its previous
    // settings.
    if (!BuildSqlTable(*m_report, kOpenDocketsTable, false, QString(), values))
        return;
    m_report->Open();
    // The query and the report's type and number must be set before XQ_Print_Click, which is
    // started by hand because the button's own click handler was disconnected.
    XQPRINT_SUP_CUS->XQ_REP_QRY = m_report;
    XQPRINT_SUP_CUS->XQ_REP_TYPE = QStringLiteral("T");
    XQPRINT_SUP_CUS->XQ_REP_OBJ_NO = kOpenDocketsTable;
    XQPRINT_SUP_CUS->XQ_Print_Click(XQPRINT_SUP_CUS);
}

// Passing false selects the supplier side throughout the base class: the suppliers' view table,
// SUPPLIERS_STATUS for the right to save, no question about the tax number, and the supplier's
// rule for the contract. No buttons are added, and the window opens maximized.
TFRM_SUPPLIER_ACCOUNT::TFRM_SUPPLIER_ACCOUNT(QWidget* parent) : AccountDetailsForm(false, parent) {
    setObjectName(QStringLiteral("FRM_SUPPLIER_ACCOUNT"));
    setWindowTitle(QStringLiteral("FRM SUPPLIER ACCOUNT"));
    setWindowState(Qt::WindowMaximized);
}
