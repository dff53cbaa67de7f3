/*
 * Holds two dialogs around user messages: one writes a new message to a user or a truck, the other
 * lists the current user's due messages and closes them, with a follow-up where one is due. Both
 * set up their pickers through the same helpers, which supply the SQL and the label for the chosen
 * name. In the list dialog openList rebuilds query, model and grid together, and
 * Qry_ListAfterScroll copies the current row into the fields below. Its insert button opens the
 * first dialog and takes the new message's number back through the Last_Inserted field.
 */
#include "dispatch/forms/satellites/messages_forms.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/trucks/truck_rows.h"
#include "core/values/value_lists.h"
#include "dispatch/board/user_messages.h"
#include "screens/forms/dialogs/column_entry.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The TABLEID under which XQVALUES keeps the message types offered by the picker.
constexpr int kMessageTypes = 35;

QString emptySelectText() {
    return ini::general::emptySelect();
}

// The destination picker over users or over the trucks that carry a terminal.
void pointPicker(TSlctAdo* picker, bool trucks) {
    // Both queries rename their columns to CODE and NAME, so the field names set at the end fit
    // either source. Both also carry a WHERE already, which the Loc_Sql texts rely on by starting
    // with AND; a new source without a WHERE would break that pattern.
    if (trucks) {
        picker->Sel_Sql = {QStringLiteral("select TRU_ID as CODE, TRU_NO as NAME from ") +
                           Truck_Row_Shape().table() + QStringLiteral(" where TRU_GPS_CODE > 0 ")};
        picker->Loc_Sql = QStringLiteral(" and TRU_ID =");
    } else {
        picker->Sel_Sql = {
            QStringLiteral("Select USERID as CODE ,USERFNAME as NAME From XQUSERS WHERE USERID>-1")};
        picker->Loc_Sql = QStringLiteral(" AND USERID=");
    }
    picker->Sel_Code_FNAME = QStringLiteral("CODE");
    picker->Sel_Desc_FNAME = QStringLiteral("NAME");
}

// The label is handed back through the reference as well as set on the picker, because the caller
// still has to place it in a layout.
TSlctAdo* makePicker(QWidget* parent, const char* name, const char* labelName, QLabel*& label) {
    auto* picker = new TSlctAdo(parent);
    picker->setObjectName(QString::fromLatin1(name));
    label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(labelName));
    picker->DLabel = label;
    return picker;
}

QGroupBox* group(QWidget* parent, const char* title, QWidget* a, QWidget* b = nullptr) {
    auto* g = new QGroupBox(QString::fromLatin1(title), parent);
    auto* row = new QHBoxLayout(g);
    row->addWidget(a);
    if (b)
        row->addWidget(b, 1);
    return g;
}

void setMoment(QDateEdit* date, QTimeEdit* time, DateTime at) {
    const QDateTime dt = at.toQDateTime();
    date->setDate(dt.date());
    time->setTime(dt.time());
}

DateTime chosenMoment(const QDateEdit* date, const QTimeEdit* time) {
    return DateTime::fromDateAndTime(date->date(), time->time());
}

} // namespace

// ---- Tfrm_Insert_Messages

Tfrm_Insert_Messages::Tfrm_Insert_Messages(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Insert_Messages"));
    setWindowTitle(QStringLiteral("Messages"));
    Select_User_To = makePicker(this, "Select_User_To", "Lb_Select_User_To", Lb_Select_User_To);
    Dtp_Date = Make_Named<QDateEdit>(this, "Dtp_Date");
    Dtp_Date->setCalendarPopup(true);
    Dtp_time = Make_Named<QTimeEdit>(this, "Dtp_time");
    Dtp_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Select_Message_Type =
        makePicker(this, "Select_Message_Type", "Lb_Select_Message_Type", Lb_Select_Message_Type);
    Select_Message_Type->Sel_Sql = {
        QStringLiteral("Select LINEID as Code,DESCRIPTION  From XQVALUES WHERE TABLEID=") +
        QString::number(kMessageTypes)};
    Select_Message_Type->Loc_Sql = QStringLiteral(" AND LINEID=");
    Select_Message_Type->Sel_Code_FNAME = QStringLiteral("Code");
    Select_Message_Type->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    Edt_Remark = Make_Named<QLineEdit>(this, "Edt_Remark");
    Edt_Remark->setToolTip(QStringLiteral("For Truck Msg. * means Horn Honk"));
    Fit_Edit_To_Column(Select_Message_Type, QStringLiteral("XQ_MESSAGES"), QStringLiteral("MSG_TYPE"),
                       Translate_Word(QStringLiteral("Message Type")));
    Fit_Edit_To_Column(Edt_Remark, QStringLiteral("XQ_MESSAGES"), QStringLiteral("MSG_DESCRIPTION"),
                       Translate_Word(QStringLiteral("Remark")));
    cbx_truck_msg = new QCheckBox(QStringLiteral("Truck Msg"), this);
    cbx_truck_msg->setObjectName(QStringLiteral("cbx_truck_msg"));
    Btn_Save = Make_Named_Button(this, "Btn_Save", "Save");
    Btn_Clear = Make_Named_Button(this, "Btn_Clear", "Clear");
    BTN_EXIT = Make_Named_Button(this, "BTN_EXIT", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group(this, " To ", Select_User_To, Lb_Select_User_To));
    layout->addWidget(cbx_truck_msg);
    auto* when = new QHBoxLayout;
    when->addWidget(group(this, " Date ", Dtp_Date));
    when->addWidget(group(this, " Time ", Dtp_time));
    layout->addLayout(when);
    layout->addWidget(group(this, " Message Type ", Select_Message_Type, Lb_Select_Message_Type));
    layout->addWidget(group(this, " Remark ", Edt_Remark));
    layout->addLayout(Button_Row({Btn_Save, Btn_Clear, BTN_EXIT}));
    layout->addWidget(StatusBar1);

    Guarded_Clicks<Tfrm_Insert_Messages>(
        this, {{Btn_Save, "Btn_SaveClick", &Tfrm_Insert_Messages::Btn_SaveClick},
               {Btn_Clear, "Btn_ClearClick", &Tfrm_Insert_Messages::Btn_ClearClick}});
    connect(BTN_EXIT, &QPushButton::clicked, this, [this] { close(); });
    // The toggled signal also comes when code changes the box, so setChecked in showEvent or
    // Btn_ClearClick switches the picker's source too, but only if the state really changes.
    connect(cbx_truck_msg, &QCheckBox::toggled, this,
            [this] { guarded("cbx_truck_msgExit", [this] { cbx_truck_msgExit(); }); });
    for (TSlctAdo* picker : {Select_User_To, Select_Message_Type})
        connect(picker, &QLineEdit::editingFinished, this,
                [picker] { guarded("SelectExit", [picker] { picker->Do_Tran(picker); }); });

    // Taken once at creation and not moved by Clear. A dialog opened at 10:00 and saved at 10:05
    // still hands 10:00 to Check_New_Message.
    now_on_entry = Now();
    pointPicker(Select_User_To, false);
}

void Tfrm_Insert_Messages::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A repeated show must not run Clear again, as that would wipe a message being typed.
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] {
        // Clear unchecks the truck box, so the dispatcher's preset has to come after it.
        Btn_ClearClick();
        if (Used_by_dispatcher)
            cbx_truck_msg->setChecked(true);
        cbx_truck_msgExit();
    });
}

void Tfrm_Insert_Messages::cbx_truck_msgExit() {
    pointPicker(Select_User_To, cbx_truck_msg->isChecked());
}

void Tfrm_Insert_Messages::Btn_ClearClick() {
    Select_User_To->clear();
    Lb_Select_User_To->setText(emptySelectText());
    setMoment(Dtp_Date, Dtp_time, Now());
    Select_Message_Type->clear();
    Lb_Select_Message_Type->setText(emptySelectText());
    Edt_Remark->clear();
    cbx_truck_msg->setChecked(false);
    // If the box was unchecked already, setChecked sends no signal; this call makes sure the
    // picker looks among the users in that case as well.
    cbx_truck_msgExit();
}

void Tfrm_Insert_Messages::Btn_SaveClick() {
    if (!Check_Entry_Fields(this))
        return;
    NewMessageEntry entry;
    entry.destination = Select_User_To->text();
    entry.truck = cbx_truck_msg->isChecked();
    entry.dueDate = DateTime::fromDate(Dtp_Date->date());
    // The time is put on 30 December 1899, day zero in the OLE way of counting dates, so it adds
    // no days of its own: 18:00 on that day counts as 0.75 there. The chosen day travels
    // separately in dueDate.
    entry.dueTime = DateTime::fromDateAndTime(QDate(1899, 12, 30), Dtp_time->time());
    entry.type = Select_Message_Type->text();
    entry.text = Edt_Remark->text();
    // The check turns the typed texts into the destination, type and due moment used below, which
    // are taken once refusal is empty. A truck's number comes back negated, so truck 12 is
    // destination -12 and is turned round again for Read_Truck. The sign keeps it apart from user
    // 12.
    const NewMessageCheck check = Check_New_Message(entry, now_on_entry);
    if (!check.refusal.isEmpty())
        return Show_Msg(Translate_Word(check.refusal));
    // The truck link sends a message only to a truck on record.
    if (entry.truck && !Read_Truck(-check.destination))
        return Show_Msg(Translate_Word(QStringLiteral("Truck Not Found !")));
    const int answer = appContext().sink().ask(Translated_Caption("Save Current Message ?"),
                                               MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel);
    // Only Ok writes. The result is kept in Last_Inserted, where the list dialog looks for it
    // after this one returns.
    if (answer == MessageSink::Ok)
        Last_Inserted = Insert_Message(check.destination, check.type, entry.text, check.due);
    // In dispatcher use the dialog closes after either answer to the question, while a refusal
    // above has returned earlier and leaves it open for correction. Otherwise it stays open with
    // its fields filled.
    if (Used_by_dispatcher)
        close();
}

// ---- TFrm_Msg

TFrm_Msg::TFrm_Msg(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Msg"));
    setWindowTitle(QStringLiteral("Message"));
    Pn_Grid = Make_Named<QWidget>(this, "Pn_Grid");
    Dbg_Msg = Make_Named<QTableView>(Pn_Grid, "Dbg_Msg");
    Dbg_Msg->setSelectionMode(QAbstractItemView::SingleSelection);
    Dbg_Msg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(Pn_Grid))->addWidget(Dbg_Msg, 1);
    Select_User_To = makePicker(this, "Select_User_To", "Lb_Select_User_To", Lb_Select_User_To);
    pointPicker(Select_User_To, false);
    Dtp_Date = Make_Named<QDateEdit>(this, "Dtp_Date");
    Dtp_Date->setCalendarPopup(true);
    Dtp_time = Make_Named<QTimeEdit>(this, "Dtp_time");
    Dtp_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Edt_Remark = Make_Named<QLineEdit>(this, "Edt_Remark");
    Btn_Done_Respond = Make_Named_Button(this, "Btn_Done_Respond", "Done / Respond");
    Btn_Insert_Messages = Make_Named_Button(this, "Btn_Insert_Messages", "Insert Messages");
    BTN_EXIT = Make_Named_Button(this, "BTN_EXIT", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pn_Grid, 1);
    auto* below = new QHBoxLayout;
    below->addWidget(Select_User_To);
    below->addWidget(Lb_Select_User_To, 1);
    below->addWidget(Dtp_Date);
    below->addWidget(Dtp_time);
    layout->addLayout(below);
    layout->addWidget(group(this, " Remark ", Edt_Remark));
    layout->addLayout(Button_Row({Btn_Done_Respond, Btn_Insert_Messages, BTN_EXIT}));
    layout->addWidget(StatusBar1);
    Guarded_Clicks<TFrm_Msg>(
        this, {{Btn_Done_Respond, "Btn_Done_RespondClick", &TFrm_Msg::Btn_Done_RespondClick},
               {Btn_Insert_Messages, "Btn_Insert_MessagesClick", &TFrm_Msg::Btn_Insert_MessagesClick}});
    connect(BTN_EXIT, &QPushButton::clicked, this, [this] { close(); });
    connect(Select_User_To, &QLineEdit::editingFinished, this,
            [this] { guarded("Select_User_ToExit", [this] { Select_User_To->Do_Tran(Select_User_To); }); });

    // Without its grid's layout the list cannot be shown: the conversion error stops the creation.
    Tbl_View_Msg = ini::general::tblViewMsg.reported();
    // An empty query stands in until openList makes the real one, so the handlers can test
    // Active() without a null check.
    Qry_List = std::make_unique<TQZRZQQuery>();
}

TFrm_Msg::~TFrm_Msg() {
    // The model reads the query: it goes first.
    delete m_model;
}

void TFrm_Msg::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] { openList(0); });
}

// Builds the list anew; locate is the number of the message to stand on, and 0 asks for none. The
// old model goes before the query it reads, and its pointer is cleared in case a later step
// throws.
void TFrm_Msg::openList(qint64 locate) {
    delete m_model;
    m_model = nullptr;
    Qry_List = std::make_unique<TQZRZQQuery>();
    Qry_List->setDatabaseNumber(0);
    // The text depends on the user and the current time, so a rebuild also brings in messages that
    // have fallen due meanwhile.
    Qry_List->setSqlText(Due_Messages_Sql(Current_User_Id(), Now()));
    delete Pn_Bottom;
    Pn_Bottom = Make_Named<QWidget>(Pn_Grid, "Pn_Bottom");
    Pn_Grid->layout()->addWidget(Pn_Bottom);
    m_model = new QueryTableModel(Qry_List.get(), this);
    QVariantList none;
    Build_GrID_Sql_API(Dbg_Msg, Pn_Grid, Pn_Bottom, true, false, QString(), QString(), none, Tbl_View_Msg,
                       true, m_model, Qry_List.get());
    TQZRZQQuery* q = Qry_List.get();
    Follow_Grid_Row(Dbg_Msg, q, m_model);
    // The handler belongs to this query object and is lost with it, so each rebuild has to set it
    // again. It is set after the grid is built, so it does not run for moves made during the
    // building.
    q->AfterScroll = [this](TQZRZQQuery&) {
        guarded("Qry_ListAfterScroll", [this] { Qry_ListAfterScroll(); });
    };
    if (locate > 0 && q->Active())
        q->Locate(QStringLiteral("MSG_NUMBER"), {locate});
    // Needed even after Locate: with no number given, no match or an empty list, no scroll may
    // have happened, and the fields would still show the previous list's row.
    Qry_ListAfterScroll();
}

void TFrm_Msg::Qry_ListAfterScroll() {
    const bool hasRow = Qry_List->Active() && !Qry_List->IsEmpty();
    if (hasRow) {
        Select_User_To->setText(
            QString::number(Qry_List->FieldByName(QStringLiteral("MSG_DESTINATION")).AsInteger()));
        // Setting the text from code does not raise editingFinished, so the lookup of the name has
        // to be called here.
        Select_User_To->Do_Tran(Select_User_To);
        // The fields start from the row's own moment, which Btn_Done_RespondClick later compares
        // with what they then hold.
        setMoment(Dtp_Date, Dtp_time, Qry_List->FieldByName(QStringLiteral("MSG_TO_DO_DATE")).AsDateTime());
    } else {
        Select_User_To->clear();
        Lb_Select_User_To->setText(emptySelectText());
        setMoment(Dtp_Date, Dtp_time, Now());
    }
    // The remark belongs to one message; clearing it on each move keeps it from being saved with
    // another.
    Edt_Remark->clear();
    Btn_Done_Respond->setEnabled(hasRow);
}

void TFrm_Msg::Btn_Done_RespondClick() {
    if (!Qry_List->Active() || Qry_List->IsEmpty())
        return;
    const qint64 number = Qry_List->FieldByName(QStringLiteral("MSG_NUMBER")).AsInteger();
    const DateTime toDo = Qry_List->FieldByName(QStringLiteral("MSG_TO_DO_DATE")).AsDateTime();
    const DateTime chosen = chosenMoment(Dtp_Date, Dtp_time);
    // Stays empty unless the chosen moment calls for a follow-up; the message is then closed
    // without a new reminder and the destination is not even parsed.
    std::optional<MessageFollowUp> followUp;
    if (Message_Follow_Up_Due(toDo, chosen)) {
        // The destination is read before anything is written, so a bad one loses no reminder.
        bool ok = false;
        // On text such as "12a" or an empty field toInt returns 0, which alone would look like
        // user 0; ok tells the two apart. The early return leaves the message open and the remark
        // in place.
        const int destination = Select_User_To->text().trimmed().toInt(&ok);
        if (!ok)
            return Show_Msg(QStringLiteral("'%1' is not a valid integer value").arg(Select_User_To->text()));
        followUp = MessageFollowUp{destination, chosen};
    }
    Close_Message(number, Edt_Remark->text(), followUp);
    Edt_Remark->clear();
    openList(0);
}

void TFrm_Msg::Btn_Insert_MessagesClick() {
    const OpenedForm f = Open_Form(
        kInsertMessagesForm,
        {{QStringLiteral("Release_On_Close"), false}, {QStringLiteral("Used_by_dispatcher"), false}}, true,
        this);
    // A missing field counts as -1, and a negative number leaves the list untouched. As the dialog
    // is opened with Used_by_dispatcher off, several messages can be saved in one go; the list
    // then looks for the last one.
    const qint64 inserted = f.fields.value(QStringLiteral("Last_Inserted"), -1).toLongLong();
    if (inserted >= 0)
        openList(inserted);
}
