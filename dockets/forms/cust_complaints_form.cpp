/*
 * Shows customer complaints on four tab pages: the list, the details of one complaint, its
 * contacts and its status changes. The current row of the list decides what the other pages show:
 * its CMP_ID is read into current, and those pages work from that record. New_Mode is the state
 * shared by nearly all of this: while it is on, the list is hidden and reloads leave the details
 * boxes alone. Saving passes the boxes through Check_Complaint and Save_Complaint, then rebuilds
 * the list on the saved id. The contacts and status grids are built when their page is opened.
 */
#include "dockets/forms/cust_complaints_form.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/sites/site_rows.h"
#include "core/values/value_readers.h"
#include "dockets/forms/docket_boxes.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>

namespace {

// Takes Latin-1 text, so a caption with other characters can't be passed through here.
QString tr_(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

// Reads a box as a whole number, with 0 for blank or unreadable text: " 7 " gives 7, while "" and
// "12a" give 0. Callers can't tell a typed 0 from a bad entry, so code that must refuse bad text
// calls toInt itself, as CustomerExit and SiteExit do.
int intOf(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The counterpart of intOf: 0 means "none" in a complaint and is shown as an empty box, which
// intOf turns back into 0 on saving.
QString numberOrEmpty(int v) {
    return v == 0 ? QString() : QString::number(v);
}

// An empty sql becomes an empty list, not a list holding one empty statement. Pickers made that
// way either get their Sel_Sql later, once the customer or site is known, or are looked up by this
// form's own code.
TSlctAdo* picker(QWidget* parent, const char* name, const QString& sql, const char* loc, const char* code,
                 const char* desc) {
    return Docket_Picker(parent, name, sql.isEmpty() ? QStringList() : QStringList{sql}, loc, code, desc);
}

// The account a branch keeps its walk-in customers under; 0 for no branch.
int walkinAccountOf(int branch) {
    // A branch number that Read_Plant does not find also ends up as 0.
    const std::optional<PlantRow> plant = Read_Plant(branch);
    return plant ? plant->walkinCustomer : 0;
}

// The where clause gives the " and B_P_NUM = " handed to the plant pickers something to continue.
// The users query in buildDetails has "where 1 = 1" in the same place.
QString plantsSql() {
    return QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_NUM >= 0")
        .arg(Plant_Row_Shape().table());
}

} // namespace

// Reads the view numbers from the settings, builds the four pages, and opens the list last,
// because Reopen_List fills widgets on the other pages too.
TFrm_cust_complaints::TFrm_cust_complaints(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_cust_complaints"));
    setWindowTitle(QStringLiteral("Customers Complaints"));
    Branch = ini::general::branch();

    Complaints_View_TBL = ini::crm::complaintsViewTbl();
    if (Complaints_View_TBL == 0) {
        Show_Msg(tr_("Customer Complaints Management Module Not Installed"));
    } else {
        // INT_MIN marks a setting for which checked() gave no value. If either of the two is
        // missing, m_createdOk goes false, and the list is not opened.
        Complaints_Contacts_View_TBL = ini::crm::complaintsContactsViewTbl.checked().value_or(INT_MIN);
        Complaints_status_View_TBL = ini::crm::complaintsStatusViewTbl.checked().value_or(INT_MIN);
        m_createdOk = Complaints_Contacts_View_TBL != INT_MIN && Complaints_status_View_TBL != INT_MIN;
    }
    Pc_Complaints = new QTabWidget(this);
    Pc_Complaints->setObjectName(QStringLiteral("Pc_Complaints"));
    buildList();
    buildDetails();
    buildContacts();
    buildStatus();
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pc_Complaints, 1);
    layout->addLayout(Button_Row({Btn_Exit}));
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { guarded("Btn_ExitClick", [this] { close(); }); });
    // Contacts and status changes are loaded on entering their page, so they follow whichever
    // complaint is current at that moment. Details are read again on entry as well, except in new
    // mode, where the boxes hold what the user is typing.
    connect(Pc_Complaints, &QTabWidget::currentChanged, this, [this](int) {
        guarded("Pc_ComplaintsChange", [this] {
            QWidget* page = Pc_Complaints->currentWidget();
            if (page == Ts_Contacts)
                ShowContacts();
            else if (page == Ts_Status)
                ShowStatusChanges();
            else if (page == Ts_Details && !New_Mode)
                ShowComplaint();
        });
    });
    // The widgets exist by this point whatever the settings say; what is skipped is running the
    // list query.
    if (!m_createdOk)
        return;
    guarded("Frm_cust_complaintsCreate", [this] {
        Reopen_List();
        // A list query that did not open also counts as a failed creation, and setVisible then
        // refuses to show the form.
        m_createdOk = Qry_List && Qry_List->Active();
    });
}

// Members are destroyed before QObject deletes its children. Left to their parent, the models
// would therefore outlive the queries they point to.
TFrm_cust_complaints::~TFrm_cust_complaints() {
    // The grids' models read the queries: they go first.
    delete m_listModel;
    delete m_contactsModel;
    delete m_statusModel;
}

// Both show() and exec() pass through setVisible, so this one check covers either way of opening
// the form. Hiding is let through regardless.
void TFrm_cust_complaints::setVisible(bool visible) {
    // A screen whose module is not configured never shows.
    if (visible && !m_createdOk)
        return;
    StartedForm<QDialog>::setVisible(visible);
}

// The two radio buttons share a parent, so Qt keeps them exclusive and reading one of them is
// enough. The answer decides how the number in Edt_Cust_Code is understood: as a walk-in number
// within a branch or as an account number.
bool TFrm_cust_complaints::isWalkIn() const {
    return Rb_WalkIn->isChecked();
}

void TFrm_cust_complaints::buildList() {
    Ts_List = new QWidget(Pc_Complaints);
    Ts_List->setObjectName(QStringLiteral("Ts_List"));
    Pn_List = new QWidget(Ts_List);
    Dbg_List = new QTableView(Pn_List);
    Dbg_List->setObjectName(QStringLiteral("Dbg_List"));
    Dbg_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected for the sake of PrintDocumentClick, which prints them in one
    // go. Update and the other pages work on the current row alone.
    Dbg_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(Pn_List))->addWidget(Dbg_List, 1);
    Btn_New = Make_Named_Button(Ts_List, "Btn_New", "New");
    Btn_Update = Make_Named_Button(Ts_List, "Btn_Update", "Update");
    Btn_Print_Document = Make_Named_Button(Ts_List, "Btn_Print_Document", "Print Document");
    auto* layout = new QVBoxLayout(Ts_List);
    layout->addWidget(Pn_List, 1);
    layout->addLayout(Button_Row({Btn_New, Btn_Update, Btn_Print_Document}));
    Pc_Complaints->addTab(Ts_List, QStringLiteral("Complaints List"));
    connect(Btn_New, &QPushButton::clicked, this,
            [this] { guarded("Btn_NewClick", [this] { NewClick(); }); });
    connect(Btn_Update, &QPushButton::clicked, this,
            [this] { guarded("Btn_UpdateClick", [this] { UpdateClick(); }); });
    connect(Btn_Print_Document, &QPushButton::clicked, this,
            [this] { guarded("Btn_Print_DocumentClick", [this] { PrintDocumentClick(); }); });
}

// Lays out the details page and connects its buttons. The boxes are filled by ShowComplaint for a
// listed complaint or by emptyFields for a new one, and are read back in OKClick.
void TFrm_cust_complaints::buildDetails() {
    Ts_Details = new QWidget(Pc_Complaints);
    Ts_Details->setObjectName(QStringLiteral("Ts_Details"));
    QWidget* p = Ts_Details;
    Lbl_Details = new QLabel(p);
    Edt_Id = Docket_Edit(p, "Edt_Id");
    Edt_Id->setReadOnly(true);
    De_Date = new QDateEdit(p);
    De_Date->setObjectName(QStringLiteral("De_Date"));
    De_Date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Select_Type = picker(p, "Select_Type",
                         QStringLiteral("select LINEID as CODE, DESCRIPTION from XQVALUES where TABLEID = %1")
                             .arg(kComplaintTypes),
                         " and LINEID = ", "CODE", "DESCRIPTION");
    Rb_Regular = new QRadioButton(QStringLiteral("Regular"), p);
    Rb_Regular->setObjectName(QStringLiteral("Rb_Regular"));
    Rb_WalkIn = new QRadioButton(QStringLiteral("WalkIn"), p);
    Rb_WalkIn->setObjectName(QStringLiteral("Rb_WalkIn"));
    Rb_Regular->setChecked(true);
    Select_Branch = picker(p, "Select_Branch", plantsSql(), " and B_P_NUM = ", "B_P_NUM", "B_P_NAME");
    Edt_Cust_Code = picker(p, "Edt_Cust_Code", {}, "", "", "");
    Edt_Cust_Name = Docket_Edit(p, "Edt_Cust_Name");
    Edt_Cust_Name->setReadOnly(true);
    auto* searchCustomer = Make_Named_Button(p, "Btn_Cust_Search", "...");
    Select_Item = picker(p, "Select_Item", {}, "", "", "");
    Edt_Sample_Order = Docket_Edit(p, "Edt_Sample_Order");
    Edt_Sample = Docket_Edit(p, "Edt_Sample");
    Edt_Order = picker(p, "Edt_Order", {}, "", "", "");
    Select_Order_Plant =
        picker(p, "Select_Order_Plant", plantsSql(), " and B_P_NUM = ", "B_P_NUM", "B_P_NAME");
    Btn_Order_Search = Make_Named_Button(p, "Btn_Order_Search", "...");
    Edt_Ticket = picker(p, "Edt_Ticket", {}, "", "", "");
    Select_Ticket_Plant =
        picker(p, "Select_Ticket_Plant", plantsSql(), " and B_P_NUM = ", "B_P_NUM", "B_P_NAME");
    Btn_Ticket_Search = Make_Named_Button(p, "Btn_Ticket_Search", "...");
    // Site and destination start without a query. CustomerExit supplies the one for sites, and
    // SiteExit or ShowComplaint the one for destinations, since each list depends on the choice
    // before it.
    Select_Site = picker(p, "Select_Site", {}, " and SITE_NUMBER = ", "SITE_NUMBER", "SITE_DESCRIPTION");
    Select_Dest = picker(p, "Select_Dest", {}, " and DEST_NUM = ", "DEST_NUM", "DEST_DESCRIPTION");
    Edt_Contact_Code = picker(p, "Edt_Contact_Code", {}, "", "", "");
    Edt_Contact_Name = Docket_Edit(p, "Edt_Contact_Name");
    Btn_Contact_Search = Make_Named_Button(p, "Btn_Contact_Search", "...");
    Edt_Description = Docket_Edit(p, "Edt_Description");
    Edt_Description->setMaxLength(150);
    // Status and the Active box can't be edited here. They follow from the complaint type in
    // TypeExit, or from the stored record; a status is changed by hand on the status page.
    Edt_Status = Docket_Edit(p, "Edt_Status");
    Edt_Status->setReadOnly(true);
    auto* statusDesc = new QLabel(p);
    statusDesc->setObjectName(QStringLiteral("Edt_Status_Desc"));
    Cb_Active = new QCheckBox(QStringLiteral("Active"), p);
    Cb_Active->setObjectName(QStringLiteral("Cb_Active"));
    Cb_Active->setEnabled(false);
    Select_Responsible = picker(p, "Select_Responsible",
                                QStringLiteral("select USERID, IDENTIFICATION from XQUSERS where 1 = 1"),
                                " and USERID = ", "USERID", "IDENTIFICATION");
    Dte_Follow_Up = new QDateTimeEdit(p);
    Dte_Follow_Up->setObjectName(QStringLiteral("Dte_Follow_Up"));
    Dte_Follow_Up->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    Btn_OK = Make_Named_Button(p, "Btn_OK", "OK");
    Btn_Cancel = Make_Named_Button(p, "Btn_Cancel", "Cancel");
    // Cancel belongs to new mode: NewClick shows it, and OKClick and CancelClick hide it again.
    Btn_Cancel->hide();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Complait ID"), Docket_Row({Edt_Id, De_Date}));
    form->addRow(QStringLiteral("Type"), Docket_Row({Select_Type, Select_Type->DLabel}));
    form->addRow(QStringLiteral("Customer type"),
                 Docket_Row({Rb_Regular, Rb_WalkIn, Select_Branch, Select_Branch->DLabel}));
    form->addRow(QStringLiteral(" Customer "), Docket_Row({Edt_Cust_Code, Edt_Cust_Name, searchCustomer}));
    form->addRow(QStringLiteral(" Item"), Docket_Row({Select_Item, Select_Item->DLabel}));
    form->addRow(QStringLiteral("QCS sample order"), Docket_Row({Edt_Sample_Order, Edt_Sample}));
    form->addRow(QStringLiteral("Order"), Docket_Row({Edt_Order, Select_Order_Plant, Btn_Order_Search}));
    form->addRow(QStringLiteral("Reference Ticket"),
                 Docket_Row({Edt_Ticket, Select_Ticket_Plant, Btn_Ticket_Search}));
    form->addRow(QStringLiteral(" Site "),
                 Docket_Row({Select_Site, Select_Site->DLabel, Select_Dest, Select_Dest->DLabel}));
    form->addRow(QStringLiteral("Contact"),
                 Docket_Row({Edt_Contact_Code, Edt_Contact_Name, Btn_Contact_Search}));
    form->addRow(QStringLiteral("Description"), Edt_Description);
    form->addRow(QStringLiteral(" Status "), Docket_Row({Edt_Status, statusDesc, Cb_Active}));
    form->addRow(QStringLiteral("Responsible employee"),
                 Docket_Row({Select_Responsible, Select_Responsible->DLabel}));
    form->addRow(QStringLiteral("Follow Up Date"), Dte_Follow_Up);
    for (TSlctAdo* hidden : {Edt_Cust_Code, Select_Item, Edt_Order, Edt_Ticket, Edt_Contact_Code})
        hidden->DLabel->hide();
    auto* layout = new QVBoxLayout(Ts_Details);
    layout->addWidget(Lbl_Details);
    layout->addLayout(form);
    layout->addLayout(Button_Row({Btn_OK, Btn_Cancel}));
    layout->addStretch(1);
    Pc_Complaints->addTab(Ts_Details, QStringLiteral("Details"));

    wirePickers();
    // Connects a button to a member function and runs it inside guarded under the given event
    // name, so that each handler does not need its own nested lambda.
    auto click = [this](QPushButton* b, const char* where, auto f) {
        connect(b, &QPushButton::clicked, this, [this, where, f] { guarded(where, [&] { (this->*f)(); }); });
    };
    click(searchCustomer, "Btn_Cust_SearchClick", &TFrm_cust_complaints::CustomerSearch);
    click(Btn_Order_Search, "Btn_Order_SearchClick", &TFrm_cust_complaints::OrderSearch);
    click(Btn_Ticket_Search, "Btn_Ticket_SearchClick", &TFrm_cust_complaints::TicketSearch);
    click(Btn_Contact_Search, "Btn_Contact_SearchClick", &TFrm_cust_complaints::ContactSearch);
    click(Btn_Cancel, "Btn_CancelClick", &TFrm_cust_complaints::CancelClick);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { guarded("Btn_OKClick", [this] { OKClick(); }); });
    // The clicked signal comes from the user and not from setChecked. Code that sets the radio
    // buttons itself, such as emptyFields and ShowComplaint, therefore has to enable or disable
    // the branch box on its own.
    for (QRadioButton* rb : {Rb_Regular, Rb_WalkIn})
        connect(rb, &QRadioButton::clicked, this, [this] { Select_Branch->setEnabled(isWalkIn()); });
}

// Attaches the exit and double-click handlers of the pickers. Customer, item, order, ticket and
// contact open their own search forms on double-click, while the remaining pickers use the
// built-in Do_Select.
void TFrm_cust_complaints::wirePickers() {
    // Adapts a member function without arguments to the callback shape of the picker, which passes
    // the sender; the sender is not used.
    auto exit = [this](const char* where, void (TFrm_cust_complaints::*f)()) {
        return [this, where, f](QObject*) { guarded(where, [&] { (this->*f)(); }); };
    };
    Edt_Cust_Code->OnExit = exit("Edt_Cust_CodeExit", &TFrm_cust_complaints::CustomerExit);
    Edt_Cust_Code->OnDblClick = exit("Edt_Cust_CodeDblClick", &TFrm_cust_complaints::CustomerSearch);
    Select_Site->OnExit = exit("Select_SiteExit", &TFrm_cust_complaints::SiteExit);
    Select_Item->OnExit = exit("Select_ItemExit", &TFrm_cust_complaints::ItemExit);
    Select_Item->OnDblClick = [this](QObject*) {
        guarded("Select_ItemDblClick", [this] {
            const OpenedForm f = Open_Form(
                QStringLiteral("TFRM_SELECT_ITEM"),
                {{QStringLiteral("ITEM_CODE"), Select_Item->text()}, {QStringLiteral("Unit_Code"), 2}}, true,
                this);
            // An accepted form without an ITEM_CODE field leaves the present text in place.
            if (f.available && f.result == QDialog::Accepted)
                Select_Item->setText(
                    f.fields.value(QStringLiteral("ITEM_CODE"), Select_Item->text()).toString());
            // Runs even when the selection was cancelled, so a code typed before the double-click
            // is checked too.
            ItemExit();
        });
    };
    Select_Type->OnExit = exit("Select_TypeExit", &TFrm_cust_complaints::TypeExit);
    Select_Branch->OnExit = exit("Select_BranchExit", &TFrm_cust_complaints::BranchExit);
    Edt_Order->OnDblClick = exit("Edt_OrderDblClick", &TFrm_cust_complaints::OrderSearch);
    Edt_Ticket->OnDblClick = exit("Edt_TicketDblClick", &TFrm_cust_complaints::TicketSearch);
    Edt_Contact_Code->OnDblClick = exit("Edt_Contact_CodeDblClick", &TFrm_cust_complaints::ContactSearch);
    // The pointer is captured by value because the callback runs long after the loop variable is
    // gone.
    for (TSlctAdo* s : {Select_Type, Select_Branch, Select_Order_Plant, Select_Ticket_Plant, Select_Site,
                        Select_Dest, Select_Responsible})
        s->OnDblClick = [s](QObject* sender) { guarded("Do_Select", [&] { s->Do_Select(sender); }); };
}

void TFrm_cust_complaints::buildContacts() {
    Ts_Contacts = new QWidget(Pc_Complaints);
    Ts_Contacts->setObjectName(QStringLiteral("Ts_Contacts"));
    Lbl_Contacts = new QLabel(Ts_Contacts);
    Pn_Contacts = new QWidget(Ts_Contacts);
    Dbg_Contacts = new QTableView(Pn_Contacts);
    Dbg_Contacts->setObjectName(QStringLiteral("Dbg_Contacts"));
    (new QVBoxLayout(Pn_Contacts))->addWidget(Dbg_Contacts, 1);
    Btn_Contacts = Make_Named_Button(Ts_Contacts, "Btn_Contacts", "Contacts");
    auto* layout = new QVBoxLayout(Ts_Contacts);
    layout->addWidget(Lbl_Contacts);
    layout->addWidget(Pn_Contacts, 1);
    layout->addLayout(Button_Row({Btn_Contacts}));
    Pc_Complaints->addTab(Ts_Contacts, QStringLiteral("Contacts List"));
    connect(Btn_Contacts, &QPushButton::clicked, this,
            [this] { guarded("Btn_ContactsClick", [this] { ContactsClick(); }); });
}

void TFrm_cust_complaints::buildStatus() {
    Ts_Status = new QWidget(Pc_Complaints);
    Ts_Status->setObjectName(QStringLiteral("Ts_Status"));
    Lbl_Status = new QLabel(Ts_Status);
    Pn_Status = new QWidget(Ts_Status);
    Dbg_Status = new QTableView(Pn_Status);
    Dbg_Status->setObjectName(QStringLiteral("Dbg_Status"));
    (new QVBoxLayout(Pn_Status))->addWidget(Dbg_Status, 1);
    Btn_Change_Status = Make_Named_Button(Ts_Status, "Btn_Change_Status", "Change Status");
    Dte_Change = new QDateTimeEdit(Ts_Status);
    Dte_Change->setObjectName(QStringLiteral("Dte_Change"));
    // The box displays just the date, although ChangeStatusClick passes its value on as a date
    // with a time.
    Dte_Change->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Edt_Remark = Docket_Edit(Ts_Status, "Edt_Remark");
    Edt_Remark->setMaxLength(80);
    auto* layout = new QVBoxLayout(Ts_Status);
    layout->addWidget(Lbl_Status);
    layout->addWidget(Pn_Status, 1);
    layout->addLayout(Docket_Row({Btn_Change_Status, Dte_Change, Edt_Remark}));
    Pc_Complaints->addTab(Ts_Status, QStringLiteral("Status Changes"));
    connect(Btn_Change_Status, &QPushButton::clicked, this,
            [this] { guarded("Btn_Change_StatusClick", [this] { ChangeStatusClick(); }); });
}

// Sets which tabs can be seen. With all true, the three complaint pages are visible. With all
// false, Details stays visible in new mode and the three are hidden otherwise, which is the case
// of an empty list. The list tab is visible whenever New_Mode is off, so New_Mode must be set
// before the call.
void TFrm_cust_complaints::showTabs(bool all) {
    for (QWidget* page : {Ts_Details, Ts_Contacts, Ts_Status})
        Pc_Complaints->setTabVisible(Pc_Complaints->indexOf(page), all || (page == Ts_Details && New_Mode));
    Pc_Complaints->setTabVisible(Pc_Complaints->indexOf(Ts_List), !New_Mode);
}

// Builds a grid from scratch for a view number and its parameters, replacing the query and model
// of the previous call. The caller's references are updated in place, so any pointer taken from
// them earlier is stale afterwards.
void TFrm_cust_complaints::buildGrid(QTableView* grid, QWidget* panel, std::unique_ptr<TQZRZQQuery>& query,
                                     QueryTableModel*& model, int view, const QVariantList& params) {
    // The old model goes first because it reads the old query, which the next assignment destroys.
    delete model;
    query = std::make_unique<TQZRZQQuery>();
    model = new QueryTableModel(query.get(), this);
    // The bottom panel of the previous build is removed by name; otherwise each rebuild would add
    // another one below the grid. On the first build nothing is found, and deleting null does
    // nothing.
    delete panel->findChild<QWidget*>(QStringLiteral("Pn_Grid_Bottom"), Qt::FindDirectChildrenOnly);
    auto* bottom = new QWidget(panel);
    bottom->setObjectName(QStringLiteral("Pn_Grid_Bottom"));
    panel->layout()->addWidget(bottom);
    QVariantList values = params;
    Build_GrID_Sql_API(grid, panel, bottom, true, false, QString(), QString(), values, view, false, model,
                       query.get());
    // A view has no selection model until a model is set on it, so the connection can only be made
    // after the grid is built, and again after each rebuild.
    if (grid->selectionModel())
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                [this, grid, q = query.get()](const QModelIndex& current) {
                    // The current index is invalid when no row is current, for example after the
                    // model is reset, and there is then no record to move to.
                    if (!current.isValid() || !q->Active())
                        return;
                    // Rows count from 0 and records from 1: row 2 of the grid is record 3 of the
                    // query.
                    q->setRecNo(current.row() + 1);
                    // In the list a new current row means another complaint. In the other two
                    // grids moving their query is all that is needed.
                    if (grid == Dbg_List)
                        guarded("Dbg_ListChange", [this] { ShowComplaint(); });
                });
}

// Rebuilds the list and puts the selection on the complaint with locateId. Without an id, or when
// the view no longer lists it, the first row is selected. The id is taken by value, which matters
// to ChangeStatusClick: it passes current.id, and current is overwritten during this call.
void TFrm_cust_complaints::Reopen_List(int locateId) {
    buildGrid(Dbg_List, Pn_List, Qry_List, m_listModel, Complaints_View_TBL, {});
    if (locateId > 0 && listedRows() > 0 && Qry_List->Locate(QStringLiteral("CMP_ID"), {locateId}))
        Dbg_List->selectRow(Qry_List->RecNo() - 1);
    else if (listedRows() > 0)
        Dbg_List->selectRow(0);
    // With no rows left, the pages that depend on a complaint are hidden.
    showTabs(listedRows() > 0);
    // Selecting a row normally loads the details already, but an empty list selects nothing, and
    // this call is what then clears the boxes.
    ShowComplaint();
}

// Gives 0 for a query not yet created, one that is closed and one without rows alike, so handlers
// can use it as their single test before touching Qry_List.
int TFrm_cust_complaints::listedRows() const {
    return Qry_List && Qry_List->Active() ? Qry_List->RecordCount() : 0;
}

// Resets both the boxes and current. The record matters as much as the boxes, since OKClick starts
// from a copy of it and would otherwise carry the id and customer of the last complaint into a new
// one.
void TFrm_cust_complaints::emptyFields() {
    current = ComplaintRecord{};
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             Edt_Id, Edt_Cust_Code, Edt_Cust_Name, Select_Item, Edt_Sample_Order, Edt_Sample, Edt_Order,
             Select_Order_Plant, Edt_Ticket, Select_Ticket_Plant, Select_Site, Select_Dest, Edt_Contact_Code,
             Edt_Contact_Name, Edt_Description, Edt_Status, Select_Type, Select_Responsible})
        e->clear();
    // The defaults are a regular customer and the branch from the settings. The branch box is
    // disabled to match, as it is open for input with walk-in customers.
    Select_Branch->setText(QString::number(Branch));
    Rb_Regular->setChecked(true);
    Select_Branch->setEnabled(false);
    Cb_Active->setChecked(false);
    De_Date->setDate(Now().toDate());
    Dte_Follow_Up->setDateTime(Now().toQDateTime());
    // Forgetting the last customer makes CustomerExit treat the next code as a change, even if it
    // is the same one.
    m_lastCustomer.clear();
}

// Loads the current row of the list into the boxes and into current. The order of the steps
// matters, because the exit handlers called on the way read some boxes and clear others.
void TFrm_cust_complaints::ShowComplaint() {
    // Row changes and rebuilds can lead here while a new complaint is being typed; its boxes must
    // not be overwritten.
    if (New_Mode)
        return;
    if (listedRows() == 0) {
        emptyFields();
        return;
    }
    // Just the id is taken from the list, and the rest is read from the stored complaint. The
    // configured view therefore needs a CMP_ID column but no other particular ones.
    const std::optional<ComplaintRecord> c =
        Read_Complaint(int(Qry_List->FieldByName(QStringLiteral("CMP_ID")).AsInteger()));
    if (!c)
        return;
    current = *c;
    Edt_Id->setText(QString::number(c->id));
    // Branch and customer type are set before CustomerExit runs, since it looks a walk-in customer
    // up by branch and asks isWalkIn which lookup to use.
    Select_Branch->setText(QString::number(c->branch));
    Select_Branch->Do_Tran(Select_Branch);
    (c->walkin != 0 ? Rb_WalkIn : Rb_Regular)->setChecked(true);
    Select_Branch->setEnabled(c->walkin != 0);
    // One box serves both kinds of customer: a walkin of 15 shows 15 with WalkIn checked, while a
    // walkin of 0 with account 2001 shows 2001 with Regular checked.
    Edt_Cust_Code->setText(QString::number(c->walkin != 0 ? c->walkin : c->account));
    // Cleared so that CustomerExit sees a changed customer and drops the name and site left from
    // the complaint shown before.
    m_lastCustomer.clear();
    CustomerExit();
    // Must follow CustomerExit, which clears the site box and gives it the query that Do_Tran uses
    // here.
    Select_Site->setText(numberOrEmpty(c->site));
    Select_Site->Do_Tran(Select_Site);
    // The destination query is set directly instead of through SiteExit, which would also run the
    // checks meant for typed input.
    Select_Dest->Sel_Sql = {
        QStringLiteral("select DEST_NUM, DEST_DESCRIPTION from XQ_SITE_DESTINATIONS where "
                       "DEST_ACCOUNT_NUM = 0 and DEST_SITE_NUM = %1")
            .arg(c->site)};
    Select_Dest->setText(numberOrEmpty(c->dest));
    De_Date->setDate(c->date.toDate());
    Edt_Order->setText(numberOrEmpty(c->orderNumber));
    Select_Order_Plant->setText(numberOrEmpty(c->orderPlant));
    Edt_Ticket->setText(numberOrEmpty(c->ticketNumber));
    Select_Ticket_Plant->setText(numberOrEmpty(c->ticketPlant));
    Edt_Sample_Order->setText(numberOrEmpty(c->sampleOrder));
    Edt_Sample->setText(numberOrEmpty(c->sample));
    Select_Type->setText(QString::number(c->type));
    // Translates the type without calling TypeExit, so showing a complaint does not work out its
    // status anew.
    Select_Type->Do_Tran(Select_Type);
    Edt_Status->setText(QString::number(c->status));
    Edt_Description->setText(c->description);
    Select_Item->setText(c->item.trimmed());
    ItemExit();
    Edt_Contact_Code->setText(numberOrEmpty(c->contactCode));
    Edt_Contact_Name->setText(c->contactName);
    Select_Responsible->setText(numberOrEmpty(c->responsible));
    Select_Responsible->Do_Tran(Select_Responsible);
    Dte_Follow_Up->setDateTime(c->followUp.toQDateTime());
    Cb_Active->setChecked(c->active);
    // Keeps the group of the stored status. If the user then picks another type, TypeExit may
    // change current.status, but the update is still checked against the group that applied when
    // the complaint was loaded.
    Modify_Group = Status_Modify_Group(c->status);
}

// Checks the customer code, fetches the name and points the site picker at that customer's sites.
// Regular codes are looked up as accounts, walk-in codes in the branch shown in Select_Branch. It
// also runs after a search and while a complaint is being shown, not just on leaving the box.
void TFrm_cust_complaints::CustomerExit() {
    const QString text = Edt_Cust_Code->text().trimmed();
    bool ok = false;
    const int code = text.toInt(&ok);
    // Blank text fails the conversion too, so leaving the box empty gives the same message as a
    // bad code.
    if (!ok || code == 0) {
        Show_Msg(tr_("Wrong Customer Code"));
        return;
    }
    // Leaving the box with the same code keeps the chosen site; a different code drops it, because
    // the site belonged to the previous customer.
    if (text != m_lastCustomer) {
        Edt_Cust_Name->clear();
        Select_Site->clear();
    }
    m_lastCustomer = text;
    int account = code;
    int accBranch = 0;
    std::optional<QString> name;
    if (!isWalkIn()) {
        const std::optional<AccountRow> a = Read_Account(code);
        // An account that exists but is not marked as a customer is treated like an unknown one.
        if (a && a->isCustomer)
            name = a->name;
    } else {
        const int branch = intOf(Select_Branch->text());
        const auto q = Open_Sql(
            QStringLiteral(
                "select CUSTOMER_NAME from XQ_WALKIN_CUST where BRANCH_NO = :B and CUSTOMER_NO = :C"),
            {{"B", branch}, {"C", code}});
        if (!q->Eof())
            name = q->Fields(0).AsString();
        // Sites of walk-in customers are stored under the walk-in account of the plant. Walk-in 15
        // in a plant whose walkinCustomer is 900 searches SITE_ACC_BRANCH 900 and SITE_ACCOUNT_NO
        // 15, whereas regular customer 2001 searches 0 and 2001.
        accBranch = walkinAccountOf(branch);
    }
    // An unknown customer empties the code box, and the remembered code goes with it, so typing
    // the same code again is handled as a change.
    if (!name) {
        Edt_Cust_Code->clear();
        m_lastCustomer.clear();
        return;
    }
    Edt_Cust_Name->setText(*name);
    Select_Site->Sel_Sql = {
        QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where SITE_ACC_BRANCH = %2 "
                       "and SITE_ACCOUNT_NO = %3")
            .arg(Site_Row_Shape().table())
            .arg(accBranch)
            .arg(account)};
}

// Checks the typed site and narrows the destinations to it. Blank is allowed and means no site;
// text that is not a number gives a message, and a number the customer's site query does not find
// is cleared without one.
void TFrm_cust_complaints::SiteExit() {
    const QString text = Select_Site->text().trimmed();
    bool ok = true;
    const int site = text.isEmpty() ? 0 : text.toInt(&ok);
    if (!ok) {
        Show_Msg(tr_("Invalid Value!"));
        Select_Site->clear();
    } else if (!text.isEmpty() && !Select_Site->Do_Tran(Select_Site)) {
        Select_Site->clear();
    }
    // The chosen destination is dropped each time, even if the site is unchanged. The new query
    // uses the typed number: "12" lists destinations of site 12, while blank or "abc" asks for
    // site 0.
    Select_Dest->clear();
    Select_Dest->Sel_Sql = {
        QStringLiteral("select DEST_NUM, DEST_DESCRIPTION from XQ_SITE_DESTINATIONS where "
                       "DEST_ACCOUNT_NUM = 0 and DEST_SITE_NUM = %1")
            .arg(ok ? site : 0)};
}

// Looks the typed item up and shows its description. A blank box just clears the label, an unknown
// code clears both box and label, and an item with unit code 0 is refused with a message, so a
// code that stays in the box has a unit.
void TFrm_cust_complaints::ItemExit() {
    const QString code = Select_Item->text().trimmed();
    if (code.isEmpty()) {
        Select_Item->DLabel->clear();
        return;
    }
    const std::optional<ItemRow> item = Lookup_Item_Code(code);
    if (!item) {
        Select_Item->clear();
        Select_Item->DLabel->clear();
        return;
    }
    if (item->unitCode == 0) {
        Show_Msg(tr_("Unit Code Not Defined !"));
        Select_Item->clear();
        Select_Item->DLabel->clear();
        return;
    }
    Select_Item->DLabel->setText(item->description);
}

// Translates the type and lets it decide the status. An unknown type is cleared and leaves the
// status as it was, as does a type for which Status_From_Type returns nothing.
void TFrm_cust_complaints::TypeExit() {
    if (!Select_Type->Do_Tran(Select_Type)) {
        Select_Type->clear();
        return;
    }
    if (const std::optional<TypeStatus> s =
            Status_From_Type(intOf(Select_Type->text()), New_Mode, current.status)) {
        // The status has to be put in current as well as in the box, because OKClick takes it from
        // the record and never reads Edt_Status.
        current.status = s->status;
        current.active = s->active;
        Edt_Status->setText(QString::number(s->status));
        Cb_Active->setChecked(s->active);
    }
}

// A known branch is also proposed as the plant of the order, replacing whatever stood there. An
// unknown branch leaves the order plant alone.
void TFrm_cust_complaints::BranchExit() {
    if (!Select_Branch->Do_Tran(Select_Branch))
        return;
    Select_Order_Plant->setText(Select_Branch->text());
}

// Starts a new complaint with empty boxes, the current user as the responsible employee, and
// Details as the one visible page.
void TFrm_cust_complaints::NewClick() {
    // Set first, because showTabs reads it and because the page change below would otherwise
    // reload the selected complaint over the emptied boxes.
    New_Mode = true;
    emptyFields();
    // This number is for display. The one reported after saving is the id that Save_Complaint
    // returns.
    Edt_Id->setText(QString::number(Next_Complaint_Number_Shown()));
    Select_Responsible->setText(QString::number(Current_User_Id()));
    Select_Responsible->Do_Tran(Select_Responsible);
    Lbl_Details->setText(tr_("New Complaint"));
    Btn_Cancel->show();
    Btn_OK->setEnabled(true);
    showTabs(false);
    Pc_Complaints->setCurrentWidget(Ts_Details);
}

void TFrm_cust_complaints::UpdateClick() {
    if (listedRows() == 0)
        return;
    // With new mode off, switching to Details makes the tab handler read the complaint again, so
    // editing starts from its stored values.
    New_Mode = false;
    Lbl_Details->setText(tr_("Update Complaint"));
    Pc_Complaints->setCurrentWidget(Ts_Details);
}

// Gathers the boxes, checks them and saves. Returns false when something was refused; the mode and
// the boxes then stay as they are for the user to correct.
bool TFrm_cust_complaints::OKClick() {
    // Starting from current keeps the values that are not read from boxes here, such as the id and
    // the status.
    ComplaintRecord r = current;
    r.date = DateTime::fromDate(De_Date->date());
    r.orderNumber = intOf(Edt_Order->text());
    r.orderPlant = intOf(Select_Order_Plant->text());
    r.ticketNumber = intOf(Edt_Ticket->text());
    r.ticketPlant = intOf(Select_Ticket_Plant->text());
    r.sampleOrder = intOf(Edt_Sample_Order->text());
    r.sample = intOf(Edt_Sample->text());
    r.item = Select_Item->text().trimmed();
    r.type = intOf(Select_Type->text());
    r.dest = intOf(Select_Dest->text());
    r.followUp = DateTime::fromQDateTime(Dte_Follow_Up->dateTime());
    r.contactCode = intOf(Edt_Contact_Code->text());
    r.contactName = Edt_Contact_Name->text();
    r.description = Edt_Description->text();
    r.responsible = intOf(Select_Responsible->text());
    r.active = Cb_Active->isChecked();
    // Customer, branch and site are handed over as they stand in the boxes, next to the record,
    // whose own values for them still come from current at this point.
    ComplaintBoxes b;
    b.walkIn = isWalkIn();
    b.customer = Edt_Cust_Code->text();
    b.customerName = Edt_Cust_Name->text();
    b.branch = intOf(Select_Branch->text());
    b.site = Select_Site->text();
    // A new complaint answers to the group of the status it starts in.
    b.modifyGroup = New_Mode ? Status_Modify_Group(r.status) : Modify_Group;
    // Every refusal is shown, not just the first, so the user can correct them together.
    const QStringList refusals = Check_Complaint(r, b);
    for (const QString& m : refusals)
        Show_Msg(Translate_Word(m));
    if (!refusals.isEmpty())
        return false;
    const bool wasNew = New_Mode;
    const int id = Save_Complaint(r, wasNew);
    Show_Msg(Translate_Word(wasNew ? QStringLiteral("Created ") : QStringLiteral("Updated ")) +
             Translate_Word(QStringLiteral("Successfully Complaint # ")) + QString::number(id));
    // Must be off before the list is rebuilt: in new mode ShowComplaint returns at once and
    // showTabs hides the list.
    New_Mode = false;
    Btn_Cancel->hide();
    Reopen_List(id);
    // Comes after Reopen_List, which makes the page visible and loads the saved complaint into
    // current. The page change then loads the contacts of that complaint.
    Pc_Complaints->setCurrentWidget(Ts_Contacts);
    return true;
}

// NewClick emptied the boxes and current, so the selected complaint is loaded again at the end.
// That works only because New_Mode is switched off first.
void TFrm_cust_complaints::CancelClick() {
    New_Mode = false;
    Btn_Cancel->hide();
    showTabs(listedRows() > 0);
    Pc_Complaints->setCurrentWidget(Ts_List);
    ShowComplaint();
}

// Builds the heading and the contacts grid for the current complaint. Complaint 57 of account 2001
// at site 3 without a destination reads, before translation, "Complaint:57 Customer:2001 Site:3
// Destination:0"; with site 0 the last two parts are left out.
void TFrm_cust_complaints::ShowContacts() {
    if (listedRows() == 0)
        return;
    QString heading = tr_("Complaint:") + QString::number(current.id) + QLatin1Char(' ') + tr_("Customer:") +
                      QString::number(current.account);
    if (current.site != 0)
        heading += QLatin1Char(' ') + tr_("Site:") + QString::number(current.site) + QLatin1Char(' ') +
                   tr_("Destination:") + QString::number(current.dest);
    Lbl_Contacts->setText(heading);
    buildGrid(Dbg_Contacts, Pn_Contacts, Qry_Contacts, m_contactsModel, Complaints_Contacts_View_TBL,
              {QString::number(current.id)});
}

// Opens the contacts form for the current complaint and rebuilds the grid afterwards, so that
// changes made there appear.
void TFrm_cust_complaints::ContactsClick() {
    if (listedRows() == 0)
        return;
    Open_Form(QStringLiteral("TFrm_Contacts"),
              {{QStringLiteral("REFERENCE_ID"), current.id},
               {QStringLiteral("CUST_CODE"), current.walkin != 0 ? -current.walkin : current.account},
               {QStringLiteral("SITE_CODE"), current.site},
               {QStringLiteral("CONTACT_TYPE"), 2},
               {QStringLiteral("Pn_Top"), tr_("Complaint:") + QString::number(current.id)}},
              true, this);
    ShowContacts();
}

// Builds the status grid for the current complaint and sets the change date to the present moment,
// so a date typed earlier does not survive a return to this page.
void TFrm_cust_complaints::ShowStatusChanges() {
    if (listedRows() == 0)
        return;
    Lbl_Status->setText(tr_("Complaint:") + QString::number(current.id) + QLatin1Char(' ') +
                        tr_("Customer:") + QString::number(current.account));
    buildGrid(Dbg_Status, Pn_Status, Qry_Status, m_statusModel, Complaints_status_View_TBL,
              {QString::number(current.id)});
    Dte_Change->setDateTime(Now().toQDateTime());
    // Selects the last row: with four rows that is index 3.
    if (Qry_Status && Qry_Status->Active() && Qry_Status->RecordCount() > 0)
        Dbg_Status->selectRow(Qry_Status->RecordCount() - 1);
}

// Asks for the next status, stores the change and reloads both the list and this page.
void TFrm_cust_complaints::ChangeStatusClick() {
    if (listedRows() == 0)
        return;
    // The right to change depends on the group of the present status, not of the one being moved
    // to.
    if (!Is_User_In_Group(Status_Modify_Group(current.status))) {
        Show_Msg(tr_("User does not belong to modify group"));
        return;
    }
    const int next = Get_Next_Status(kComplaintStatuses, current.status);
    // Getting the present status back means there is nothing to change. The remark is cleared only
    // after a successful change, so the text is still there for another attempt.
    if (next != current.status &&
        Change_Complaint_Status(current.id, current.branch, next,
                                DateTime::fromQDateTime(Dte_Change->dateTime()), Edt_Remark->text()))
        Edt_Remark->clear();
    Reopen_List(current.id);
    Pc_Complaints->setCurrentWidget(Ts_Status);
    // Called directly because the status page is normally open already, and selecting the page
    // that is already current sends no change signal.
    ShowStatusChanges();
}

// Prints a document for each selected row, or for the current record if none is selected. It does
// so by moving the list query through the rows.
void TFrm_cust_complaints::PrintDocumentClick() {
    if (listedRows() == 0)
        return;
    QList<int> rows;
    for (const QModelIndex& i : Dbg_List->selectionModel()->selectedRows())
        rows << i.row();
    // The position is remembered because the loop moves the query. Without putting it back at the
    // end, the query would no longer stand on the grid's current row.
    const int here = Qry_List->RecNo();
    if (rows.isEmpty())
        rows << here - 1;
    for (int r : rows) {
        // Moves the query alone, not the grid's current row, so the details page is not reloaded
        // for each document. Selected rows 0 and 3 are records 1 and 4.
        Qry_List->setRecNo(r + 1);
        const int id = int(Qry_List->FieldByName(QStringLiteral("CMP_ID")).AsInteger());
        // The complaint is read for its type, which goes into the print call; a row whose
        // complaint can't be read is passed over.
        if (const std::optional<ComplaintRecord> c = Read_Complaint(id))
            Report_Service().Print_Obj_Document(kComplaintTypes, c->type, id, 1, 0);
    }
    Qry_List->setRecNo(here);
}

// Opens the account form or the walk-in form, depending on the customer type. If the form is not
// available or not accepted, the boxes stay unchanged.
void TFrm_cust_complaints::CustomerSearch() {
    if (!isWalkIn()) {
        const OpenedForm f = Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                                       {{QStringLiteral("Obj_TYPE"), 1},
                                        {QStringLiteral("Locate_Account"), intOf(Edt_Cust_Code->text())}},
                                       true, this);
        if (!f.available || f.result != QDialog::Accepted)
            return;
        Edt_Cust_Code->setText(QString::number(f.fields.value(QStringLiteral("Locate_Account")).toInt()));
    } else {
        const OpenedForm f = Open_Form(QStringLiteral("TWalkin_I_S_F"),
                                       {{QStringLiteral("BRANCH_NO"), intOf(Select_Branch->text())},
                                        {QStringLiteral("CUSTOMER_NO"), intOf(Edt_Cust_Code->text())},
                                        {QStringLiteral("CUSTOMER_NAME"), QString()}},
                                       true, this);
        if (!f.available || f.result != QDialog::Accepted)
            return;
        // The walk-in form can return another branch, and it has to be in the box before
        // CustomerExit looks the customer up by branch and number.
        Select_Branch->setText(QString::number(f.fields.value(QStringLiteral("BRANCH_NO")).toInt()));
        Edt_Cust_Code->setText(QString::number(f.fields.value(QStringLiteral("CUSTOMER_NO")).toInt()));
    }
    // Setting the text does not check it, so the name and the site query are brought up to date
    // here for either kind of customer.
    CustomerExit();
}

// Passes the customer, site, item and order already entered to the orders form, then takes the
// order number and plant from the fields it returns. A returned 0 leaves the box empty.
void TFrm_cust_complaints::OrderSearch() {
    const OpenedForm f =
        Open_Form(QStringLiteral("TFrm_Cus_Orders_View"),
                  {{QStringLiteral("Called_From_Menu"), false},
                   {QStringLiteral("from_cus_order"), true},
                   {QStringLiteral("Is_Local"), true},
                   {QStringLiteral("customer_prm"), intOf(Edt_Cust_Code->text())},
                   {QStringLiteral("Walkin_prm"), walkinAccountOf(intOf(Select_Branch->text()))},
                   {QStringLiteral("site_prm"), intOf(Select_Site->text())},
                   {QStringLiteral("Order_Item_Prm"), Select_Item->text()},
                   {QStringLiteral("Release_on_close"), false},
                   {QStringLiteral("order_num_prm"), intOf(Edt_Order->text())},
                   {QStringLiteral("plant_prm"), intOf(Select_Order_Plant->text())}},
                  true, this);
    if (!f.available)
        return;
    Edt_Order->setText(numberOrEmpty(f.fields.value(QStringLiteral("order_num_prm")).toInt()));
    Select_Order_Plant->setText(numberOrEmpty(f.fields.value(QStringLiteral("plant_prm")).toInt()));
}

void TFrm_cust_complaints::TicketSearch() {
    const int order = intOf(Edt_Order->text());
    const int orderPlant = intOf(Select_Order_Plant->text());
    // An order number is meaningful only together with its plant. If either is missing, neither is
    // sent: order 120 with a blank plant goes out as -1 and 0.
    const bool withOrder = order >= 1 && orderPlant >= 1;
    const OpenedForm f = Open_Form(QStringLiteral("Tfrm_tickets_chooser"),
                                   {{QStringLiteral("ticket_num"), intOf(Edt_Ticket->text())},
                                    {QStringLiteral("ticket_plant"), intOf(Select_Ticket_Plant->text())},
                                    {QStringLiteral("customer"), intOf(Edt_Cust_Code->text())},
                                    {QStringLiteral("site"), intOf(Select_Site->text())},
                                    {QStringLiteral("order"), withOrder ? order : -1},
                                    {QStringLiteral("order_plant"), withOrder ? orderPlant : 0},
                                    {QStringLiteral("Ticket_item"), Select_Item->text().trimmed()}},
                                   true, this);
    if (!f.available)
        return;
    Edt_Ticket->setText(numberOrEmpty(f.fields.value(QStringLiteral("ticket_num")).toInt()));
    Select_Ticket_Plant->setText(numberOrEmpty(f.fields.value(QStringLiteral("ticket_plant")).toInt()));
}

void TFrm_cust_complaints::ContactSearch() {
    const int code = intOf(Edt_Cust_Code->text());
    // Without a customer there is nobody to pick a contact person of.
    if (Edt_Cust_Name->text().trimmed().isEmpty() || code <= 0) {
        Show_Msg(tr_("Customer is Missing!"));
        Edt_Cust_Code->setFocus();
        return;
    }
    const OpenedForm f = Open_Form(
        QStringLiteral("TFrm_Contact_Persons"),
        {{QStringLiteral("CUST_CODE"), code},
         {QStringLiteral("SITE_CODE"), 0},
         {QStringLiteral("From_Select"), true},
         {QStringLiteral("Pn_Top"), tr_("Customer") + QStringLiteral(" : ") + QString::number(code) +
                                        QStringLiteral(",") + Edt_Cust_Name->text()}},
        true, this);
    // The choice counts when the form reports Is_Button_Ok; the dialog result is not consulted
    // here.
    if (!f.available || !f.fields.value(QStringLiteral("Is_Button_Ok")).toBool())
        return;
    // A person code of 0 leaves the code box empty, while the name is still taken over.
    Edt_Contact_Code->setText(numberOrEmpty(f.fields.value(QStringLiteral("Person_Code")).toInt()));
    Edt_Contact_Name->setText(f.fields.value(QStringLiteral("Person_Name")).toString());
}
