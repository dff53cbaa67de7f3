/*
 * Lists the contact persons of one scope and edits them on a second page of the same dialog. The
 * first show builds the list from CUST_CODE, SITE_CODE and QUOTE_ID, so the opener must set these
 * and From_Select beforehand. New_Person, set on the way to the details page, decides whether OK
 * inserts or updates. The dialog is accepted in two cases, a person picked from the list or a
 * contact that came back with an active value, and the opener tells them apart by Is_Button_Ok and
 * A_Value.
 */
#include "customers/forms/sites/contact_persons_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/quotes/contacts.h"
#include "customers/sites/contact_persons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Blank or non-numeric text gives 0, so an unpicked position or status is saved as code 0.
int pickedCode(const QLineEdit* edit) {
    return edit->text().trimmed().toInt();
}

// Double click runs Do_Select and leaving the field runs Do_Tran. The lambdas hold the bare
// pointer, which is fine because they live in the picker itself.
void wire(TSlctAdo* p) {
    p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
}

} // namespace

// Builds both pages and connects the buttons. The scope fields are not read here, because the
// opener sets them after construction.
TFrm_Contact_Persons::TFrm_Contact_Persons(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Contact_Persons"));
    setWindowTitle(Translated_Caption("Contact Persons View"));
    // Created first, since the record grid below is built on it.
    Qry_Contact_Persons = Make_Named<TQZRZQQuery>(this, "Qry_Contact_Persons");

    Pn_Top_Label = Named_Label(this, "Pn_Top");
    Pg_Contact_Persons = Make_Named<QTabWidget>(this, "Pg_Contact_Persons");
    // Tabs change only by the buttons.
    Pg_Contact_Persons->tabBar()->setEnabled(false);
    Ts_List = Add_Named_Page(Pg_Contact_Persons, "Ts_List", "Contact Persons");
    Ts_Details = Add_Named_Page(Pg_Contact_Persons, "Ts_Details", "Details");

    // The grid gets a panel of its own, which showEvent later hands to Build_View_Grid along with
    // the grid.
    pnl_grid = new QWidget(Ts_List);
    DBG_Contact_Persons = Make_Record_Grid(pnl_grid, Qry_Contact_Persons, Ds_Contact_Persons);
    DBG_Contact_Persons->setObjectName(QStringLiteral("DBG_Contact_Persons"));
    (new QVBoxLayout(pnl_grid))->addWidget(DBG_Contact_Persons);
    Btn_Ok_Grid = Make_Named_Button(Ts_List, "Btn_Ok_Grid", "OK");
    Bt_New = Make_Named_Button(Ts_List, "Bt_New", "New");
    Bt_Update = Make_Named_Button(Ts_List, "Bt_Update", "Update");
    Bt_Contacts = Make_Named_Button(Ts_List, "Bt_Contacts", "Contacts");
    Btn_Delete = Make_Named_Button(Ts_List, "Btn_Delete", "Delete");
    Bt_Exit = Make_Named_Button(Ts_List, "Bt_Exit", "Exit");
    auto* list = new QVBoxLayout(Ts_List);
    list->addWidget(pnl_grid, 1);
    list->addLayout(Button_Row({Btn_Ok_Grid, Bt_New, Bt_Update, Bt_Contacts, Btn_Delete, Bt_Exit}));

    // The lengths cap what can be typed: 50 for names, 15 for phones, 80 for e-mail and 250 for
    // the remark.
    Edt_First_Name = Named_Edit(Ts_Details, "Edt_First_Name", 50);
    Edt_Last_Name = Named_Edit(Ts_Details, "Edt_Last_Name", 50);
    Edt_Phone_1 = Named_Edit(Ts_Details, "Edt_Phone_1", 15);
    Edt_Phone_2 = Named_Edit(Ts_Details, "Edt_Phone_2", 15);
    Edt_Mobile_Phone = Named_Edit(Ts_Details, "Edt_Mobile_Phone", 15);
    Edt_Email = Named_Edit(Ts_Details, "Edt_Email", 80);
    auto* positionLabel = Named_Label(Ts_Details, "Lb_Select_Position");
    // The label is created first and handed to the picker; the same label is then placed beside it
    // in the form.
    Select_Position = Make_Value_Picker(Ts_Details, "Select_Position", kPersonPositions, positionLabel);
    auto* statusLabel = Named_Label(Ts_Details, "Lb_Select_Status");
    Select_Status = Make_Value_Picker(Ts_Details, "Select_Status", kPersonStatuses, statusLabel);
    wire(Select_Position);
    wire(Select_Status);
    Edt_Remark = Named_Edit(Ts_Details, "Edt_Remark", 250);
    Bt_OK = Make_Named_Button(Ts_Details, "Bt_OK", "OK");
    Bt_Cancel = Make_Named_Button(Ts_Details, "Bt_Cancel", "Cancel");
    auto* form = new QFormLayout;
    form->addRow(Translated_Caption("First Name"), Edt_First_Name);
    form->addRow(Translated_Caption("Last Name"), Edt_Last_Name);
    form->addRow(Translated_Caption("Office Phone"), Edt_Phone_1);
    form->addRow(Translated_Caption("Home Phone"), Edt_Phone_2);
    form->addRow(Translated_Caption("Mobile Phone"), Edt_Mobile_Phone);
    form->addRow(Translated_Caption("E-mail"), Edt_Email);
    form->addRow(Translated_Caption("Position"), With_Label(Select_Position, positionLabel));
    form->addRow(Translated_Caption("Status"), With_Label(Select_Status, statusLabel));
    form->addRow(Translated_Caption("Remark"), Edt_Remark);
    auto* details = new QVBoxLayout(Ts_Details);
    details->addLayout(form);
    details->addStretch(1);
    details->addLayout(Button_Row({Bt_OK, Bt_Cancel}));

    StatusBar1 = Make_Status_Bar1(this);
    Timer1 = Make_Named<QTimer>(this, "Timer1");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Pn_Top_Label);
    lay->addWidget(Pg_Contact_Persons, 1);
    lay->addWidget(StatusBar1);

    // Each entry ties a button to its handler and to the name under which the handler is guarded.
    // A new button needs an entry here, or its click does nothing.
    Guarded_Clicks<TFrm_Contact_Persons>(
        this,
        {{Bt_New, "TFrm_Contact_Persons.Bt_NewClick", &TFrm_Contact_Persons::Bt_NewClick},
         {Bt_Update, "TFrm_Contact_Persons.Bt_UpdateClick", &TFrm_Contact_Persons::Bt_UpdateClick},
         {Bt_OK, "TFrm_Contact_Persons.Bt_OKClick", &TFrm_Contact_Persons::Bt_OKClick},
         {Bt_Cancel, "TFrm_Contact_Persons.Bt_CancelClick", &TFrm_Contact_Persons::Bt_CancelClick},
         {Btn_Delete, "TFrm_Contact_Persons.Btn_DeleteClick", &TFrm_Contact_Persons::Btn_DeleteClick},
         {Btn_Ok_Grid, "TFrm_Contact_Persons.Btn_Ok_GridClick", &TFrm_Contact_Persons::Btn_Ok_GridClick},
         {Bt_Contacts, "TFrm_Contact_Persons.Bt_ContactsClick", &TFrm_Contact_Persons::Bt_ContactsClick}});
    connect(Bt_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a row does the same as the Update button, so it opens the details page straight
    // away.
    connect(DBG_Contact_Persons, &QTableView::clicked, this, [this] {
        guarded("TFrm_Contact_Persons.DBG_Contact_PersonsCellClick", [this] { Bt_UpdateClick(); });
    });
    connect(Timer1, &QTimer::timeout, this,
            [this] { guarded("TFrm_Contact_Persons.Timer1Timer", [this] { showClock(); }); });
}

// The query is a child of the form and is destroyed only after this body, so it can still be
// closed here.
TFrm_Contact_Persons::~TFrm_Contact_Persons() {
    Qry_Contact_Persons->Close();
    Close_Tbl_Qry(*Qry_Contact_Persons);
}

// With setTopText this backs the Pn_Top property, so an opener can set the caption by name without
// knowing the label.
QString TFrm_Contact_Persons::topText() const {
    return Pn_Top_Label->text();
}

void TFrm_Contact_Persons::setTopText(const QString& text) {
    Pn_Top_Label->setText(text);
}

// Writes the current date and time to the status bar; called once on show and then by Timer1.
void TFrm_Contact_Persons::showClock() {
    StatusBar1->showMessage(Now().toQDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

// Reads the settings and the scope on the first show only. A later change of CUST_CODE, SITE_CODE
// or QUOTE_ID does not rebuild the list.
void TFrm_Contact_Persons::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // Set ahead of the guarded load, so a failed load is not repeated when the form is shown
    // again.
    m_shown = true;
    guarded("TFrm_Contact_Persons.FormShow", [this] {
        Contact_Persons_View_TBL = ini::crm::contactPersonsViewTbl();
        if (Contact_Persons_View_TBL == 0) {
            // The module is not installed: the screen goes without a word.
            QTimer::singleShot(10, this, &QDialog::reject);
            return;
        }
        // The whole scope goes to the view as one parameter, the filter made by
        // Contact_Persons_Filter.
        Build_View_Grid(DBG_Contact_Persons, pnl_grid, Contact_Persons_View_TBL,
                        {Contact_Persons_Filter({CUST_CODE, SITE_CODE, QUOTE_ID})}, Ds_Contact_Persons,
                        Qry_Contact_Persons);
        showDetails(false);
        // Picking is offered only to openers that asked for it; for others the list is for upkeep
        // alone.
        Btn_Ok_Grid->setVisible(From_Select);
        Pg_Contact_Persons->setCurrentWidget(Ts_List);
        // The timer's first tick comes only after 6000 ms, so the clock is written once now.
        // Afterwards it moves in steps of about six seconds: 10:00:00, then 10:00:06.
        showClock();
        Timer1->start(6000);
    });
}

// Guards the handlers that need a current row, including the case where the query was never
// opened.
bool TFrm_Contact_Persons::hasRows() const {
    return Qry_Contact_Persons->Active() && !Qry_Contact_Persons->IsEmpty();
}

// Builds the full key of the current row: customer, site and quote, then the person's code. The
// scope comes from the row and not from the form's own fields, so updates and deletes address the
// record as it is stored. Call it only when hasRows() is true.
PersonKey TFrm_Contact_Persons::rowKey() const {
    const auto field = [this](const char* name) {
        return int(Qry_Contact_Persons->FieldByName(QLatin1String(name)).AsInteger());
    };
    return {{field("CNP_CUST_CODE"), field("CNP_SITE_CODE"), field("CNP_QUOTE_ID")}, field("CNP_CODE")};
}

// Shows or hides the details tab and switches to the matching page, so the details tab is in view
// only while a person is being edited.
void TFrm_Contact_Persons::showDetails(bool visible) {
    Pg_Contact_Persons->setTabVisible(Pg_Contact_Persons->indexOf(Ts_Details), visible);
    Pg_Contact_Persons->setCurrentWidget(visible ? Ts_Details : Ts_List);
}

// Empties the fields for a new person, so nothing from the last person shown can slip into the
// insert.
void TFrm_Contact_Persons::Do_Clear_Detailes() {
    for (QLineEdit* e :
         {Edt_First_Name, Edt_Last_Name, Edt_Phone_1, Edt_Phone_2, Edt_Mobile_Phone, Edt_Email,
          static_cast<QLineEdit*>(Select_Position), static_cast<QLineEdit*>(Select_Status), Edt_Remark})
        e->clear();
    // clear() does not fire OnExit, so Do_Tran is run by hand to bring the two labels in line with
    // the emptied codes.
    Select_Position->Do_Tran(Select_Position);
    Select_Status->Do_Tran(Select_Status);
}

// Fills the details page from the current row. Text is trimmed here and again on saving, so
// padding from the database is not written back.
void TFrm_Contact_Persons::Do_Extract_Detailes() {
    const auto text = [this](const char* name) {
        return Qry_Contact_Persons->FieldByName(QLatin1String(name)).AsString().trimmed();
    };
    Edt_First_Name->setText(text("CNP_FNAME"));
    Edt_Last_Name->setText(text("CNP_LNAME"));
    Edt_Phone_1->setText(text("CNP_PHONE_1"));
    Edt_Phone_2->setText(text("CNP_PHONE_2"));
    Edt_Mobile_Phone->setText(text("CNP_MOBILE_PHONE"));
    Edt_Email->setText(text("CNP_EMAIL"));
    Edt_Remark->setText(text("CNP_REMARK"));
    // The code is shown as a whole number, the form in which pickedCode reads it back.
    Select_Position->setText(
        QString::number(Qry_Contact_Persons->FieldByName(QStringLiteral("CNP_POSITION")).AsInteger()));
    Select_Position->Do_Tran(Select_Position);
    Select_Status->setText(
        QString::number(Qry_Contact_Persons->FieldByName(QStringLiteral("CNP_STATUS")).AsInteger()));
    Select_Status->Do_Tran(Select_Status);
}

// Nothing is inserted yet; the record is created only by Bt_OKClick, so Cancel leaves no trace.
void TFrm_Contact_Persons::Bt_NewClick() {
    New_Person = true;
    Do_Clear_Detailes();
    showDetails(true);
    Edt_First_Name->setFocus();
}

// Does nothing on an empty list. New_Person is cleared here because OK relies on it to choose the
// update branch.
void TFrm_Contact_Persons::Bt_UpdateClick() {
    if (!hasRows())
        return;
    New_Person = false;
    Do_Extract_Detailes();
    showDetails(true);
}

// Rereads the list and looks for the person by all four key fields. The values must stay in the
// order of the field names.
void TFrm_Contact_Persons::reopenOn(const PersonKey& key) {
    Reopen_On(DBG_Contact_Persons, Qry_Contact_Persons,
              QStringLiteral("CNP_CUST_CODE;CNP_SITE_CODE;CNP_QUOTE_ID;CNP_CODE"),
              {key.scope.customer, key.scope.site, key.scope.quote, key.code});
}

// Saves the details page, then returns to the list on the saved person.
void TFrm_Contact_Persons::Bt_OKClick() {
    // One of the two names is enough: a last name alone passes, while two fields of blanks are
    // refused and the page stays open.
    if (Edt_First_Name->text().trimmed().isEmpty() && Edt_Last_Name->text().trimmed().isEmpty()) {
        Show_Msg(Translated_Caption("Contact Person is Missing!"));
        Edt_First_Name->setFocus();
        return;
    }
    PersonDetails p;
    p.firstName = Edt_First_Name->text().trimmed();
    p.lastName = Edt_Last_Name->text().trimmed();
    p.phone1 = Edt_Phone_1->text().trimmed();
    p.phone2 = Edt_Phone_2->text().trimmed();
    p.mobile = Edt_Mobile_Phone->text().trimmed();
    p.email = Edt_Email->text().trimmed();
    p.remark = Edt_Remark->text().trimmed();
    p.position = pickedCode(Select_Position);
    p.status = pickedCode(Select_Status);
    // Filled in either branch, so the reopening below works the same way for an insert and an
    // update.
    PersonKey saved;
    if (New_Person) {
        const ContactScope scope{CUST_CODE, SITE_CODE, QUOTE_ID};
        // The new person takes the scope set by the opener, and the code returned by the insert
        // completes the key.
        saved = {scope, Insert_Contact_Person(scope, p)};
    } else {
        // The row has to be read before the list is reopened, while the query still stands on the
        // person being edited.
        saved = rowKey();
        Update_Contact_Person(saved, p);
    }
    reopenOn(saved);
    showDetails(false);
    New_Person = false;
}

// Goes back to the list without touching the query, so the current row stays as it was. Typed text
// remains in the hidden fields until New or Update refills them.
void TFrm_Contact_Persons::Bt_CancelClick() {
    New_Person = false;
    showDetails(false);
}

// Deletes the current person after a confirmation; any answer but Ok stops it.
void TFrm_Contact_Persons::Btn_DeleteClick() {
    if (!hasRows()) {
        Show_Msg(Translated_Caption("Nothing To Delete"));
        return;
    }
    if (appContext().sink().ask(Translated_Caption("Are You Sure ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    // Kept in a local because the key is needed again after the delete.
    const PersonKey key = rowKey();
    if (!Delete_Contact_Person(key))
        Show_Msg(Translated_Caption("It is not Allowed to Delete This Contact Person!"));
    // Runs after a refusal too. A refused delete finds the same person again; a successful one
    // does not, so the list falls back to its first row.
    reopenOn(key);
}

// Hands the chosen person to the opener through the result fields and closes the dialog as
// accepted. On an empty list it only shows a message and stays open.
void TFrm_Contact_Persons::Btn_Ok_GridClick() {
    if (!hasRows()) {
        Show_Msg(Translated_Caption("There is no Contact Person To Choose!"));
        return;
    }
    const auto text = [this](const char* name) {
        return Qry_Contact_Persons->FieldByName(QLatin1String(name)).AsString().trimmed();
    };
    // The only place in this form that sets the flag, so the opener should read the Person_ fields
    // only when it is true.
    Is_Button_Ok = true;
    Person_Code = rowKey().code;
    Person_Name = text("CNP_FNAME") + QLatin1Char(' ') + text("CNP_LNAME");
    Person_phone1 = text("CNP_PHONE_1");
    Person_phone2 = text("CNP_PHONE_2");
    // Comes last, so the result fields are complete before the dialog reports that it is accepted.
    accept();
}

// Opens the contacts screen for the current person and takes over its outcome.
void TFrm_Contact_Persons::Bt_ContactsClick() {
    if (!hasRows())
        return;
    const auto text = [this](const char* name) {
        return Qry_Contact_Persons->FieldByName(QLatin1String(name)).AsString();
    };
    // Works out under which customer, site and reference the contacts are kept, from the opener's
    // scope, From_Quotes and the row's own key.
    const PersonContactsLog log = Contacts_For_Person({CUST_CODE, SITE_CODE, QUOTE_ID}, From_Quotes, rowKey(),
                                                      text("CNP_FNAME"), text("CNP_LNAME"));
    // The form is opened by its registered name and its fields are set by name, so these strings
    // must match the properties of the other form exactly.
    const OpenedForm o = Open_Form(QStringLiteral("TFrm_Contacts"),
                                   {{QStringLiteral("CUST_CODE"), log.customer},
                                    {QStringLiteral("SITE_CODE"), log.site},
                                    {QStringLiteral("REFERENCE_ID"), log.reference},
                                    {QStringLiteral("CONTACT_TYPE"), log.contactType},
                                    {QStringLiteral("Person_Code"), log.personCode},
                                    {QStringLiteral("From_Contact_Persons"), true},
                                    {QStringLiteral("Pn_Top"), log.caption}},
                                   true, this);
    // If the form could not be opened, A_Value and N_Status keep their earlier values.
    if (!o.available)
        return;
    // A field missing from the result reads as false or 0, so this dialog then simply stays open.
    A_Value = o.fields.value(QStringLiteral("Active_value")).toBool();
    N_Status = o.fields.value(QStringLiteral("Next_Status")).toInt();
    // The quote was won: the opener makes its contract.
    if (A_Value)
        accept();
}
