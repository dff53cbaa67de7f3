/*
 * Lists a dispatcher's operations in a grid over a query and lets the current one be viewed or
 * marked done. The first show calls openGrid; from then on the click handlers read the fields of
 * the query's current record. Marking takes two steps: XQ_PIC_BTN2Click swaps the button row for
 * the entry panel, then BitBtn2Click writes the result, rebuilds the grid and swaps back.
 * Local_Dispatcher goes into the condition of the grid, so it has to be set before the dialog is
 * shown.
 */
#include "dispatch/forms/satellites/disp_oper_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "dispatch/board/satellite_screens.h"
#include "orders/details/order_operations.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/grids/grid_builder.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

TXQ_PIC_BTN* picButton(QWidget* parent, const char* name, const char* caption, std::function<void()> click) {
    auto* b = new TXQ_PIC_BTN(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(caption));
    // The lambda keeps the bare name pointer, not a copy of the text, so name must outlive the
    // button; the callers here pass string literals.
    b->OnClick = [click = std::move(click), name](QObject*) { guarded(name, click); };
    return b;
}

QGroupBox* group(QWidget* parent, const char* title, QWidget* inside) {
    auto* g = new QGroupBox(QLatin1String(title), parent);
    (new QHBoxLayout(g))->addWidget(inside);
    return g;
}

} // namespace

TFrm_Disp_Oper::TFrm_Disp_Oper(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Disp_Oper"));
    setWindowTitle(QStringLiteral("Dispatcher Operations"));
    auto* Panel1 = Make_Named<QWidget>(this, "Panel1");
    Pn_Disp_Oper_Buttons = Make_Named<QWidget>(Panel1, "Pn_Disp_Oper_Buttons");
    Btn_Exit = picButton(Pn_Disp_Oper_Buttons, "Btn_Exit", "Exit", [this] { close(); });
    XQ_PIC_BTN1 =
        picButton(Pn_Disp_Oper_Buttons, "XQ_PIC_BTN1", "View Order", [this] { XQ_PIC_BTN1Click(); });
    XQ_PIC_BTN2 = picButton(Pn_Disp_Oper_Buttons, "XQ_PIC_BTN2", "Done", [this] { XQ_PIC_BTN2Click(); });
    auto* buttons = Button_Row({XQ_PIC_BTN1, XQ_PIC_BTN2, Btn_Exit});
    buttons->setContentsMargins(0, 0, 0, 0);
    Pn_Disp_Oper_Buttons->setLayout(buttons);
    StatusBar1 = Make_Status_Bar1(Panel1);
    auto* panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->addWidget(Pn_Disp_Oper_Buttons);
    panel1Layout->addWidget(StatusBar1);

    auto* Pn_Disp_Oper = Make_Named<QWidget>(this, "Pn_Disp_Oper");
    Pn_Disp_Oper_Top = Make_Named<QWidget>(Pn_Disp_Oper, "Pn_Disp_Oper_Top");
    Dbg_Disp_Oper = Make_Named<QTableView>(Pn_Disp_Oper_Top, "Dbg_Disp_Oper");
    Dbg_Disp_Oper->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbg_Disp_Oper->setSelectionMode(QAbstractItemView::SingleSelection);
    Dbg_Disp_Oper->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(Pn_Disp_Oper_Top))->addWidget(Dbg_Disp_Oper, 1);

    Pn_Make_Done = Make_Named<QWidget>(Pn_Disp_Oper, "Pn_Make_Done");
    dtp_Date_Done = Make_Named<QDateEdit>(Pn_Make_Done, "dtp_Date_Done");
    dtp_Date_Done->setCalendarPopup(true);
    Dtp_Time_Done = Make_Named<QTimeEdit>(Pn_Make_Done, "Dtp_Time_Done");
    Dtp_Time_Done->setDisplayFormat(QStringLiteral("HH:mm"));
    Edt_Explain = Make_Named<QLineEdit>(Pn_Make_Done, "Edt_Explain");
    BitBtn2 = Make_Named_Button(Pn_Make_Done, "BitBtn2", "OK");
    BitBtn1 = Make_Named_Button(Pn_Make_Done, "BitBtn1", "Cancel");
    auto* entry = new QHBoxLayout(Pn_Make_Done);
    entry->addWidget(group(Pn_Make_Done, "Date Done", dtp_Date_Done));
    entry->addWidget(group(Pn_Make_Done, "Time Done", Dtp_Time_Done));
    entry->addWidget(group(Pn_Make_Done, "Remark", Edt_Explain), 1);
    entry->addWidget(BitBtn2);
    entry->addWidget(BitBtn1);
    Guarded_Clicks<TFrm_Disp_Oper>(this, {{BitBtn2, "BitBtn2Click", &TFrm_Disp_Oper::BitBtn2Click},
                                          {BitBtn1, "BitBtn1Click", &TFrm_Disp_Oper::BitBtn1Click}});

    auto* operLayout = new QVBoxLayout(Pn_Disp_Oper);
    operLayout->setContentsMargins(0, 0, 0, 0);
    operLayout->addWidget(Pn_Disp_Oper_Top, 1);
    operLayout->addWidget(Pn_Make_Done);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pn_Disp_Oper, 1);
    layout->addWidget(Panel1);
    resize(800, 500);

    // A missing or unreadable view number builds no grid: the builder says the table is not found.
    DISP_OPER_TBL = ini::concrete::dispOperTbl();
    Qry_Disp_oper = std::make_unique<TQZRZQQuery>();
    // The count follows the life of the object: the destructor takes back what is added here.
    // Being a count and not a flag, it lets two such dialogs overlap: they add 2, and deleting one
    // still leaves 1.
    ++appContext().Board_Refresh_Suspend_Count;
}

TFrm_Disp_Oper::~TFrm_Disp_Oper() {
    // The model holds a raw pointer to the query. Left to its parent, it would be deleted by the
    // QObject base, after the member Qry_Disp_oper is already gone.
    delete m_model;
    --appContext().Board_Refresh_Suspend_Count;
}

void TFrm_Disp_Oper::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Qt can send a show event again, for instance after the dialog was hidden. The flag keeps
    // that from rebuilding the grid and closing an entry in progress.
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] {
        showEntry(false);
        openGrid();
    });
}

// The two panels are always switched in opposite directions, so the entry fields and the row with
// View Order, Done and Exit are not enabled together.
void TFrm_Disp_Oper::showEntry(bool entry) {
    Enable_Panel(Pn_Make_Done, entry);
    Enable_Panel(Pn_Disp_Oper_Buttons, !entry);
}

void TFrm_Disp_Oper::openGrid() {
    // The model goes before the query it points to. The pointer is cleared at once because a later
    // step may throw, and the destructor would then delete the same model twice.
    delete m_model;
    m_model = nullptr;
    Qry_Disp_oper = std::make_unique<TQZRZQQuery>();
    Qry_Disp_oper->setDatabaseNumber(0);
    // On the first call the pointer is null and delete does nothing. Later, deleting the old panel
    // also takes it out of the layout, so rebuilding does not stack up panels under the grid.
    delete Pn_Disp_Oper_Bottom;
    Pn_Disp_Oper_Bottom = Make_Named<QWidget>(Pn_Disp_Oper_Top, "Pn_Disp_Oper_Bottom");
    Pn_Disp_Oper_Top->layout()->addWidget(Pn_Disp_Oper_Bottom);
    m_model = new QueryTableModel(Qry_Disp_oper.get(), this);
    QVariantList none;
    // The condition is made afresh from the current time on each call, so a rebuild also moves the
    // time limit of the list.
    Build_GrID_Sql_API(Dbg_Disp_Oper, Pn_Disp_Oper_Top, Pn_Disp_Oper_Bottom, true, false, QString(),
                       Disp_Oper_Condition(Local_Dispatcher, Now()), none, DISP_OPER_TBL, false, m_model,
                       Qry_Disp_oper.get());
    TQZRZQQuery* q = Qry_Disp_oper.get();
    Follow_Grid_Row(Dbg_Disp_Oper, q, m_model);
}

void TFrm_Disp_Oper::XQ_PIC_BTN1Click() {
    TQZRZQQuery* q = Qry_Disp_oper.get();
    if (!q->Active() || q->IsEmpty())
        return;
    const QString order = QStringLiteral("Tfrm_Cus_Order");
    if (!Is_Form_Registered(order))
        return Tell_Not_Available(QStringLiteral("TFrm_Disp_Oper View Order"), XQ_PIC_BTN1->text(), order);
    Open_Form(order,
              {{QStringLiteral("COR_PLANT"), int(q->FieldByName(QStringLiteral("COR_PLANT")).AsInteger())},
               {QStringLiteral("COR_NUMBER"), int(q->FieldByName(QStringLiteral("COR_NUMBER")).AsInteger())}},
              true, this);
}

void TFrm_Disp_Oper::XQ_PIC_BTN2Click() {
    TQZRZQQuery* q = Qry_Disp_oper.get();
    if (!q->Active() || q->IsEmpty())
        return;
    // The value is trimmed, so a "T" padded with blanks still counts as done.
    if (q->FieldByName(QStringLiteral("ORP_DONE")).AsString().trimmed() == QLatin1String("T"))
        return Show_Msg(Translate_Word(QStringLiteral("Operation Allready Done !")));
    // One reading serves both fields. With two readings around midnight, 23:59 on the first day
    // could end up as that day's date with the time 00:00, almost a day too early.
    const QDateTime now = Now().toQDateTime();
    dtp_Date_Done->setDate(now.date());
    Dtp_Time_Done->setTime(now.time());
    showEntry(true);
}

void TFrm_Disp_Oper::BitBtn2Click() {
    TQZRZQQuery* q = Qry_Disp_oper.get();
    if (q->Active() && !q->IsEmpty()) {
        const DateTime doneOn = DateTime::fromDateAndTime(dtp_Date_Done->date(), Dtp_Time_Done->time());
        const bool marked =
            Mark_Order_Operation_Done(int(q->FieldByName(QStringLiteral("ORP_PLANT")).AsInteger()),
                                      int(q->FieldByName(QStringLiteral("ORP_NUMBER")).AsInteger()),
                                      int(q->FieldByName(QStringLiteral("ORP_OPER_TYPE")).AsInteger()),
                                      Edt_Explain->text(), doneOn, Current_User_Id(), Now());
        // The check in XQ_PIC_BTN2Click saw the row as it was loaded, and the operation may have
        // been finished elsewhere since. The answer of the marking call therefore decides, and the
        // grid is reloaded in both cases to show the present state.
        if (!marked)
            Show_Msg(Translate_Word(QStringLiteral("Operation Allready Done !")));
        openGrid();
    }
    showEntry(false);
    Edt_Explain->clear();
}

// Nothing is written and the grid stays as it is; the next Done sets the date and time anew.
void TFrm_Disp_Oper::BitBtn1Click() {
    showEntry(false);
}
