/*
 * Lets a user browse the contacts logged for one scope and enter a new one below the grid. The
 * opener fills the scope properties between construction and the first show; showEvent then builds
 * the person list and the grid from them. From there Qry_ContactsAfterScroll is the hub: it loads
 * the current row into the fields, or starts a blank entry when the list is empty. Btn_ADDClick
 * hands the fields to Add_Contact, keeps the resulting status for the opener, reopens the list and
 * goes through the hub again, which closes the dialog once a quote has reached an active status.
 */
#include "customers/forms/quotes/contacts_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/quotes/contacts.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A code typed into a picker: the number, or -1 when the text is empty or no number.
int typedCode(const QLineEdit* edit) {
    bool ok = false;
    const int code = edit->text().trimmed().toInt(&ok);
    return ok ? code : -1;
}

// Holds no where clause: showEvent appends the one that Contact_Person_Picker_Where gives for the
// scope, and the " And CNP_CODE=" of Loc_Sql expects such a clause before it. The coalesce calls
// keep a person with only one of the two names readable, since joining text with null gives null
// in standard SQL. The alias has to match Sel_Desc_FNAME.
const QString kPersonSql = QStringLiteral(
    "select CNP_CODE, trim(coalesce(CNP_FNAME, '')) || ' ' || trim(coalesce(CNP_LNAME, '')) as PERSON_NAME "
    "from XQ_CONTACT_PERSONS");

// Moves the given widgets into a new parent and lines them up in list order, so that enabling or
// disabling the panel does the same for all of them at once, as setEntering does with the person
// and the date.
QWidget* panel(QWidget* parent, const char* name, const QList<QWidget*>& widgets) {
    auto* p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(p);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        w->setParent(p);
        row->addWidget(w);
    }
    return p;
}

} // namespace

TFrm_Contacts::TFrm_Contacts(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Contacts"));
    setWindowTitle(Translated_Caption("Contacts"));
    complaint_export_tbl = ini::general::custComplaintExportXml();
    Qry_Contacts = Make_Named<TQZRZQQuery>(this, "Qry_Contacts");

    Pn_Top_Label = Named_Label(this, "Pn_Top");
    pnl_grid = new QWidget(this);
    DBG_Contacts = Make_Record_Grid(pnl_grid, Qry_Contacts, Ds_Contacts);
    DBG_Contacts->setObjectName(QStringLiteral("DBG_Contacts"));
    (new QVBoxLayout(pnl_grid))->addWidget(DBG_Contacts);

    // The person picker's label only carries the translated name to the name field.
    auto* personLabel = Named_Label(this, "Lb_Select_Contact_Person");
    personLabel->hide();
    Select_Contact_Person = Make_Value_Picker(this, "Select_Contact_Person", 0, personLabel);
    Select_Contact_Person->Sel_Code_FNAME = QStringLiteral("CNP_CODE");
    Select_Contact_Person->Sel_Desc_FNAME = QStringLiteral("PERSON_NAME");
    Select_Contact_Person->Loc_Sql = QStringLiteral(" And CNP_CODE=");
    Edt_Contact_Person_Name = Named_Edit(this, "Edt_Contact_Person_Name", 50);
    pnl_person = panel(this, "pnl_person", {Select_Contact_Person, Edt_Contact_Person_Name, personLabel});

    auto* typeLabel = Named_Label(this, "Lb_Select_Type");
    Select_Type = Make_Value_Picker(this, "Select_Type", kContactTypes, typeLabel);
    pnl_type = panel(this, "pnl_type", {Select_Type, typeLabel});

    Dtp_Date = Make_Named<QDateEdit>(this, "Dtp_Date");
    Dtp_Date->setCalendarPopup(true);
    Dtp_Date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Dtp_Time = Make_Named<QTimeEdit>(this, "Dtp_Time");
    Dtp_Time->setDisplayFormat(QStringLiteral("hh:mm"));
    pnl_date = panel(this, "pnl_date", {Dtp_Date, Dtp_Time});

    auto* operationLabel = Named_Label(this, "Lb_Select_Operation_Type");
    Select_Operation_Type = Make_Value_Picker(this, "Select_Operation_Type", 171, operationLabel);
    edt_follow_up_days = Named_Edit(this, "edt_follow_up_days", 4);
    edt_follow_up_days->setValidator(new QIntValidator(0, 9999, edt_follow_up_days));
    edt_follow_up_days->setToolTip(Translated_Caption("Number of day from today to follow up"));
    auto* employeeLabel = Named_Label(this, "Lb_Select_Employee");
    Select_Employee = Make_Value_Picker(this, "Select_Employee", 0, employeeLabel);
    Select_Employee->Sel_Sql = {QStringLiteral("select USERID, IDENTIFICATION from XQUSERS where 1 = 1")};
    Select_Employee->Loc_Sql = QStringLiteral(" and USERID = ");
    Select_Employee->Sel_Code_FNAME = QStringLiteral("USERID");
    Select_Employee->Sel_Desc_FNAME = QStringLiteral("IDENTIFICATION");
    Mem_Remark = Make_Named<QPlainTextEdit>(this, "Mem_Remark");

    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_ADD = Make_Named_Button(this, "Btn_ADD", "Add");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Undo");
    Bt_Exit = Make_Named_Button(this, "Bt_Exit", "Exit");
    XQPRINT_SUP_CUS = Make_Named_Captioned<Txqprint>(this, "XQPRINT_SUP_CUS", Translated_Caption("Print"));
    StatusBar1 = Make_Status_Bar1(this);
    Timer1 = Make_Named<QTimer>(this, "Timer1");

    auto* form = new QFormLayout;
    form->addRow(Translated_Caption("Contact Person"), pnl_person);
    form->addRow(Translated_Caption("Type"), pnl_type);
    form->addRow(Translated_Caption("Date"), pnl_date);
    form->addRow(Translated_Caption("Operation Type"), With_Label(Select_Operation_Type, operationLabel));
    form->addRow(Translated_Caption("Follow Up Period"), edt_follow_up_days);
    form->addRow(Translated_Caption("Employee"), With_Label(Select_Employee, employeeLabel));
    form->addRow(Translated_Caption("Remark"), Mem_Remark);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Pn_Top_Label);
    lay->addWidget(pnl_grid, 1);
    lay->addLayout(form);
    lay->addLayout(Button_Row({Btn_New, Btn_ADD, Btn_Delete, XQPRINT_SUP_CUS, Bt_Exit}));
    lay->addWidget(StatusBar1);
    connectHandlers();
}

void TFrm_Contacts::connectHandlers() {
    for (TSlctAdo* p : {Select_Contact_Person, Select_Type, Select_Operation_Type, Select_Employee})
        p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    Select_Contact_Person->OnExit = [this](QObject*) {
        guarded("TFrm_Contacts.Select_Contact_PersonExit", [this] { Select_Contact_PersonExit(); });
    };
    Select_Type->OnExit = [this](QObject*) {
        guarded("TFrm_Contacts.Select_TypeExit", [this] { Select_TypeExit(); });
    };
    Select_Operation_Type->OnExit = [this](QObject*) {
        guarded("TFrm_Contacts.Select_Operation_TypeExit", [this] { Select_Operation_TypeExit(); });
    };
    Select_Employee->OnExit = [this](QObject*) { Select_Employee->Do_Tran(Select_Employee); };

    Guarded_Clicks<TFrm_Contacts>(this,
                                  {{Btn_New, "TFrm_Contacts.Btn_NewClick", &TFrm_Contacts::Btn_NewClick},
                                   {Btn_ADD, "TFrm_Contacts.Btn_ADDClick", &TFrm_Contacts::Btn_ADDClick}});
    // Despite its name the button deletes nothing: it drops what was typed by showing the current
    // row again, or starts another blank entry when the list is empty.
    connect(Btn_Delete, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Contacts.Btn_DeleteClick", [this] { Qry_ContactsAfterScroll(); }); });
    // currentRowChanged stays silent when the row clicked is already the current one. This
    // connection brings that row back after New has cleared the fields over it.
    connect(DBG_Contacts, &QTableView::clicked, this, [this] {
        guarded("TFrm_Contacts.DBG_ContactsCellClick", [this] { Qry_ContactsAfterScroll(); });
    });
    connect(Bt_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guarded("TFrm_Contacts.Timer1Timer", [this] { showClock(); }); });
}

TFrm_Contacts::~TFrm_Contacts() {
    Qry_Contacts->Close();
    Close_Tbl_Qry(*Qry_Contacts);
}

QString TFrm_Contacts::topText() const {
    return Pn_Top_Label->text();
}

void TFrm_Contacts::setTopText(const QString& text) {
    Pn_Top_Label->setText(text);
}

void TFrm_Contacts::showClock() {
    StatusBar1->showMessage(Now().toQDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

// Loads the screen on the first show only; m_shown is set before the work starts, so a later show,
// for instance after the dialog was hidden, neither rebuilds the grid nor connects the row signal
// twice.
void TFrm_Contacts::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Contacts.FormShow", [this] {
        Contacts_View_TBL = View_tbl != 0 ? View_tbl : ini::crm::contactsViewTbl();
        if (Contacts_View_TBL == 0) {
            Show_Msg(Translated_Caption("Customer Contacrs Management Module Not Installed"));
            QTimer::singleShot(10, this, &QDialog::reject);
            return;
        }
        const ContactsScope scope{CUST_CODE,    SITE_CODE,   REFERENCE_ID,
                                  CONTACT_TYPE, Person_Code, From_Contact_Persons};
        Select_Contact_Person->Sel_Sql = {kPersonSql + Contact_Person_Picker_Where(scope)};
        Build_View_Grid(DBG_Contacts, pnl_grid, Contacts_View_TBL, {Contacts_Grid_Filter(scope)}, Ds_Contacts,
                        Qry_Contacts);
        XQPRINT_SUP_CUS->XQ_REP_QRY = Qry_Contacts;
        XQPRINT_SUP_CUS->XQ_REP_TYPE = QStringLiteral("T");
        XQPRINT_SUP_CUS->XQ_REP_OBJ_NO = Contacts_View_TBL;
        pnl_type->setEnabled(false);
        // Setting a model gives a QTableView a new selection model, so this connection follows the
        // grid's build and isn't made in connectHandlers.
        if (QItemSelectionModel* selection = DBG_Contacts->selectionModel())
            connect(selection, &QItemSelectionModel::currentRowChanged, this, [this] {
                guarded("TFrm_Contacts.Qry_ContactsAfterScroll", [this] { Qry_ContactsAfterScroll(); });
            });
        showClock();
        Timer1->start(6000);
        Qry_ContactsAfterScroll();
    });
}

// Switches between entering a contact and looking at a stored one. The person, the date, Add and
// Undo follow the flag; New and the remaining fields are left as they are.
void TFrm_Contacts::setEntering(bool entering) {
    pnl_person->setEnabled(entering);
    pnl_date->setEnabled(entering);
    Btn_ADD->setEnabled(entering);
    Btn_Delete->setEnabled(entering);
}

// A locked name belongs to a registered person and can't be edited; Select_Contact_PersonExit
// later reads the read-only state to tell such a name from one typed by hand.
void TFrm_Contacts::setPersonName(const QString& name, bool locked) {
    Edt_Contact_Person_Name->setText(name);
    Edt_Contact_Person_Name->setReadOnly(locked);
}

// Runs after a change of row, a click in the grid, Undo and a save. Active_value turns true in
// Btn_ADDClick, so the call at the end of a save is what closes a quote's log; for other contact
// types the dialog stays open and the opener can read the flag afterwards.
void TFrm_Contacts::Qry_ContactsAfterScroll() {
    if (Qry_Contacts->Active() && !Qry_Contacts->IsEmpty())
        Do_Extract_Detailes();
    else
        Btn_NewClick();
    // A quote moved to a won status goes back to its opener, which makes the contract.
    if (Active_value && CONTACT_TYPE == 1)
        accept();
}

void TFrm_Contacts::Do_Extract_Detailes() {
    const auto field = [this](const char* name) { return Qry_Contacts->FieldByName(QLatin1String(name)); };
    Select_Contact_Person->setText(QString::number(field("CCNT_CONTACT_PERSON").AsInteger()));
    Select_Contact_PersonExit();
    // The name stored with the contact goes in after the lookup and over its result, so the log
    // shows the name as it was saved even when the person is no longer found.
    Edt_Contact_Person_Name->setText(field("CCNT_CONTACT_PERSON_NAME").AsString().trimmed());
    Select_Type->setText(QString::number(field("CCNT_TYPE").AsInteger()));
    // Sets the operation types for this row's contact type, without which the operation code below
    // would be looked up in the previous type's list.
    Select_TypeExit();
    const DateTime when(field("CCNT_DATETIME").AsFloat());
    Dtp_Date->setDate(when.toDate());
    Dtp_Time->setTime(when.toTime());
    Select_Operation_Type->setText(QString::number(field("CCNT_OPERATION_TYPE").AsInteger()));
    Select_Operation_Type->Do_Tran(Select_Operation_Type);
    Mem_Remark->setPlainText(field("CCNT_REMARK").AsString());
    setEntering(false);
}

// The panels are enabled first and single fields locked afterwards: with From_Contact_Persons the
// person is preset and the name can't be changed, and with a non-zero Person_Code the picker is
// disabled even though pnl_person is enabled.
void TFrm_Contacts::Btn_NewClick() {
    setEntering(true);
    if (From_Contact_Persons) {
        Select_Contact_Person->setText(QString::number(Person_Code));
        Select_Contact_PersonExit();
        Edt_Contact_Person_Name->setEnabled(false);
    } else {
        Select_Contact_Person->clear();
        setPersonName(QString(), false);
        Edt_Contact_Person_Name->setEnabled(true);
    }
    Select_Type->setText(QString::number(CONTACT_TYPE));
    Select_TypeExit();
    const DateTime now = Now();
    Dtp_Date->setDate(now.toDate());
    Dtp_Time->setTime(now.toTime());
    Select_Operation_Type->clear();
    Select_Operation_Type->Do_Tran(Select_Operation_Type);
    edt_follow_up_days->clear();
    Select_Employee->setText(QString::number(Current_User_Id()));
    Select_Employee->Do_Tran(Select_Employee);
    Mem_Remark->clear();
    Select_Contact_Person->setEnabled(Person_Code == 0);
    Dtp_Date->setFocus();
}

// A type that can't be translated leaves the operation list as it was. Otherwise
// Operation_Type_Table gives the TABLEID under which XQVALUES holds that type's operations, and
// the picker's query is rebuilt for it.
void TFrm_Contacts::Select_TypeExit() {
    if (!Select_Type->Do_Tran(Select_Type)) {
        Show_Msg(Translated_Caption("Contact type is Mistaken!"));
        return;
    }
    Oper_Type_Table_Id = Operation_Type_Table(typedCode(Select_Type));
    Select_Operation_Type->Sel_Sql = {
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1")
            .arg(Oper_Type_Table_Id)};
}

void TFrm_Contacts::Select_Operation_TypeExit() {
    Select_Operation_Type->Do_Tran(Select_Operation_Type);
    const int code = typedCode(Select_Operation_Type);
    // Proposes the follow-up days of the chosen operation, replacing any number there. Code 0
    // counts as a choice; empty text gives -1 and leaves the days alone.
    if (code >= 0)
        edt_follow_up_days->setText(QString::number(Operation_Follow_Up_Days(typedCode(Select_Type), code)));
}

// Brings the name in line with the person code: a known code fills and locks the name, no code
// frees it, and a wrong one is cleared.
void TFrm_Contacts::Select_Contact_PersonExit() {
    const QString text = Select_Contact_Person->text().trimmed();
    if (text.isEmpty() || text == QLatin1String("0")) {
        // Without a code the name may be typed freely. A read-only name came from a person chosen
        // before and is dropped; an editable one was typed by hand and is kept.
        if (Edt_Contact_Person_Name->isReadOnly())
            setPersonName(QString(), false);
        return;
    }
    const int code = typedCode(Select_Contact_Person);
    if (code < 0) {
        Show_Msg(Translated_Caption("Invalid Value!"));
        Select_Contact_Person->clear();
        setPersonName(QString(), false);
        return;
    }
    if (Select_Contact_Person->Do_Tran(Select_Contact_Person)) {
        setPersonName(Select_Contact_Person->DLabel->text(), true);
    } else {
        Select_Contact_Person->clear();
        setPersonName(QString(), false);
    }
}

void TFrm_Contacts::reopen() {
    Qry_Contacts->Close();
    Qry_Contacts->Open();
    if (!Qry_Contacts->IsEmpty()) {
        Qry_Contacts->First();
        if (DBG_Contacts->model())
            DBG_Contacts->setCurrentIndex(DBG_Contacts->model()->index(0, 0));
    }
}

void TFrm_Contacts::Btn_ADDClick() {
    ContactEntry e;
    // typedCode gives -1 for a missing number. Person, employee and follow-up days turn that into
    // 0, so an empty days field is passed as 0, while the contact and operation types keep -1 and
    // reach Add_Contact as missing.
    e.personCode = std::max(0, typedCode(Select_Contact_Person));
    e.personName = Edt_Contact_Person_Name->text();
    e.contactType = typedCode(Select_Type);
    e.operationType = typedCode(Select_Operation_Type);
    e.when = DateTime::fromDateAndTime(Dtp_Date->date(), Dtp_Time->time());
    e.employee = std::max(0, typedCode(Select_Employee));
    e.remark = Mem_Remark->toPlainText();
    e.followUpDays = std::max(0, typedCode(edt_follow_up_days));
    e.complaintExportXml = complaint_export_tbl;
    const ContactAddResult r =
        Add_Contact({CUST_CODE, SITE_CODE, REFERENCE_ID, CONTACT_TYPE, Person_Code, From_Contact_Persons}, e);
    // Nothing is reloaded after a refusal, so the entry stays as typed and the cursor goes to the
    // field named by the result.
    if (!r.saved) {
        Show_Msg(Translate_Word(r.error));
        switch (r.focus) {
        case ContactField::Person:
            Select_Contact_Person->setFocus();
            break;
        case ContactField::Type:
            Select_Type->setFocus();
            break;
        case ContactField::OperationType:
            Select_Operation_Type->setFocus();
            break;
        case ContactField::None:
            break;
        }
        return;
    }
    if (e.contactType == 1 || e.contactType == 2)
        Next_Status = r.nextStatus;
    if (r.statusChecked)
        Active_value = r.activeValue;
    Btn_ADD->setEnabled(false);
    Btn_Delete->setEnabled(false);
    // The reload must come after Active_value is set: moving the grid's current row can already
    // call Qry_ContactsAfterScroll, which decides by that flag whether to close.
    reopen();
    Qry_ContactsAfterScroll();
}
