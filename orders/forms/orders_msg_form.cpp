/*
 * Shows a grid of order messages and lets the user answer one or open its order. The order_num set
 * before the first show chooses between outbox and inbox, and FormShow then sets titles, columns
 * and buttons and loads the grid. Moving to another row marks the message just left as read and
 * puts away a started reply. Reply brings up the edits and enables Send, which goes through
 * SaveMsg. Grid rows and the manager's records share one numbering from 1, and currentRow guards
 * it.
 */
#include "orders/forms/orders_msg_form.h"

#include "core/forms/form_registry.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "orders/details/order_remarks.h"
#include "orders/forms/cus_order_form.h"
#include "orders/forms/remarks_grid.h"
#include "orders/forms/value_picker.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A group holding a code edit and its description label.
QGroupBox* pickerGroup(QWidget* parent, const char* name, const char* title, TSlctAdo*& edit,
                       const char* editName, int table) {
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    group->setObjectName(QString::fromLatin1(name));
    // The new edit is handed back through the reference, which sets the form's member in the same
    // step.
    edit = new TSlctAdo(group);
    edit->setObjectName(QString::fromLatin1(editName));
    auto* label = new QLabel(group);
    label->setObjectName(QStringLiteral("lbl_") + QString::fromLatin1(editName));
    Value_Picker(edit, label, table);
    auto* row = new QHBoxLayout(group);
    row->addWidget(edit);
    row->addWidget(label, 1);
    return group;
}

// A typed code as a number; a text that is not one is refused with the conversion's words.
int codeOf(const QString& text) {
    // Blank text, letters and numbers outside the int range all fail here: " 12 " gives 12, while
    // "" and "12a" throw. The message quotes the text as typed, before trimming.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return n;
}

} // namespace

TFrm_Orders_Msg::TFrm_Orders_Msg(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Orders_Msg"));
    setWindowTitle(QStringLiteral("Order Messages"));
    rem_grid_manager = std::make_unique<TRemarks_grid_manager>();
    // Row 0 exists from the start and never stands for a message; messages begin at row 1.
    STG_ORDER_REMARKS = new QTableWidget(1, kRemarksGridColumns, this);
    STG_ORDER_REMARKS->setObjectName(QStringLiteral("STG_ORDER_REMARKS"));
    Prepare_String_Grid(STG_ORDER_REMARKS);
    STG_ORDER_REMARKS->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid = std::make_unique<RemarksTableGrid>(STG_ORDER_REMARKS);
    m_delegate = new RemarksColorDelegate(STG_ORDER_REMARKS);
    m_delegate->coloured = true;
    STG_ORDER_REMARKS->setItemDelegate(m_delegate);

    grp_type = pickerGroup(this, "grp_type", "Type", edt_type_order_rem, "edt_type_order_rem", kRemarkTypes);
    // The destination table given here is provisional: FormShow points the picker at the
    // configured one.
    grp_dest = pickerGroup(this, "grp_dest", "Destination", edt_dir_order_rem, "edt_dir_order_rem", 3224);
    grp_remark = new QGroupBox(QStringLiteral("Remark"), this);
    grp_remark->setObjectName(QStringLiteral("grp_remark"));
    edt_order_remark = Make_Named<QLineEdit>(grp_remark, "edt_order_remark");
    (new QHBoxLayout(grp_remark))->addWidget(edt_order_remark);

    BtnReply = Make_Named_Button(this, "BtnReply", "Reply");
    BtnSave = Make_Named_Button(this, "BtnSave", "Send");
    btnOrder = Make_Named_Button(this, "btnOrder", "Go to Order");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    // Send stays off until Reply has filled the edits.
    BtnSave->setEnabled(false);
    StatusBar1 = Make_Status_Bar1(this);
    auto* edits = new QHBoxLayout;
    edits->addWidget(grp_type);
    edits->addWidget(grp_dest);
    edits->addWidget(grp_remark, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(STG_ORDER_REMARKS, 1);
    layout->addLayout(edits);
    layout->addLayout(Button_Row({BtnReply, BtnSave, btnOrder, Btn_Exit}));
    layout->addWidget(StatusBar1);

    // This signal also comes when only the column changes, so the handler must cope with being
    // called for the row it is already on.
    connect(STG_ORDER_REMARKS, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        guarded("STG_ORDER_REMARKSSelectCell", [&] { STG_ORDER_REMARKSSelectCell(row); });
    });
    Guarded_Clicks<TFrm_Orders_Msg>(this, {{BtnReply, "BtnReplyClick", &TFrm_Orders_Msg::BtnReplyClick},
                                           {BtnSave, "BtnSaveClick", &TFrm_Orders_Msg::BtnSaveClick},
                                           {btnOrder, "btnOrderClick", &TFrm_Orders_Msg::btnOrderClick}});
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { reject(); });
    for (TSlctAdo* edit : {edt_type_order_rem, edt_dir_order_rem}) {
        connect(edit, &QLineEdit::editingFinished, this,
                [edit] { guarded("order_remExit", [edit] { edit->Do_Tran(edit); }); });
    }
    guarded("FormCreate", [this] {
        Local_Plant = ini::concrete::plant.reported();
        // Only a starting value: an opener can replace it through the property. It is passed on
        // when an order is opened and plays no part in choosing the messages.
        if (Local_Plant == 0)
            Local_Plant = ini::general::branch();
    });
}

TFrm_Orders_Msg::~TFrm_Orders_Msg() = default;

// The work waits for the first show because order_num is set after construction; showing the form
// again does not reload the messages.
void TFrm_Orders_Msg::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] { FormShow(); });
}

void TFrm_Orders_Msg::FormShow() {
    ORDER_REMARK_DIRECTION = ini::concrete::orderRemarkDirection();
    Value_Picker(edt_dir_order_rem, edt_dir_order_rem->DLabel, ORDER_REMARK_DIRECTION);
    // Remembered for BtnReplyClick, which shows the destination group only when its table has
    // values to choose from.
    m_destinations = Table_Has_Values(ORDER_REMARK_DIRECTION);
    // Only -1 gives the outbox layout; any other order_num is shown as incoming.
    const bool outbox = order_num == -1;
    setWindowTitle(outbox ? Translated_Caption("Outgoing messages")
                          : Translated_Caption("Incoming messages"));
    grp_type->setVisible(false);
    grp_dest->setVisible(false);
    grp_remark->setVisible(false);
    BtnReply->setVisible(!outbox);
    BtnSave->setVisible(!outbox);

    Set_Grid_Titles(STG_ORDER_REMARKS,
                    {QString(), Translated_Caption("Plant"), Translated_Caption("Order"),
                     Translated_Caption("From"), Translated_Caption("From"), Translated_Caption("To"),
                     Translated_Caption("To"), Translated_Caption("Status"), Translated_Caption("Status"),
                     Translated_Caption("Type"), Translated_Caption("Type"), Translated_Caption("Remark"),
                     Translated_Caption("Date/Time"), Translated_Caption("Sender")});
    // Shares of the grid's width, one per column, where 0 hides the column. The inbox shows who a
    // message is from (column 4) and the outbox who it went to (column 6). Either way they add up
    // to 0.95; in a grid 1000 pixels wide the remark gets 390 and the order number 70.
    const double shares[kRemarksGridColumns] = {
        0.02, 0, 0.07, 0, outbox ? 0 : 0.07, 0, outbox ? 0.07 : 0, 0, 0.15, 0, 0.10, 0.39, 0.10, 0.05};
    const int width = STG_ORDER_REMARKS->width();
    for (int c = 0; c < kRemarksGridColumns; ++c) {
        STG_ORDER_REMARKS->setColumnWidth(c, qRound(shares[c] * width));
        STG_ORDER_REMARKS->setColumnHidden(c, shares[c] == 0);
    }
    // The mailbox holds the branch's messages; a reply goes back to each message's own plant.
    rem_grid_manager->Initialize(ini::general::branch(), order_num, m_grid.get());
    rem_grid_manager->InvalidateGrid();
    // Column 11 is the remark, which is visible in both layouts. Making row 1 current also runs
    // the select handler, so lastRow becomes 1 and leaving that first message can mark it as read.
    if (STG_ORDER_REMARKS->rowCount() > 1)
        STG_ORDER_REMARKS->setCurrentCell(1, 11);
}

// Gives a row that is valid for Record(), or -1 when nothing is selected, when row 0 is current or
// when the row lies past the last message.
int TFrm_Orders_Msg::currentRow() const {
    const int row = STG_ORDER_REMARKS->currentRow();
    return row >= 1 && row <= rem_grid_manager->Count() ? row : -1;
}

// Runs on each move in the grid. It hides the reply edits, so moving even within the same row puts
// a started reply away, and then settles the status of the row just left.
void TFrm_Orders_Msg::STG_ORDER_REMARKSSelectCell(int row) {
    if (row < 1)
        return;
    grp_type->setVisible(false);
    grp_dest->setVisible(false);
    grp_remark->setVisible(false);
    BtnReply->setEnabled(true);
    BtnSave->setEnabled(false);
    // Going from row 2 to row 5 marks message 2 as read if it was unread; message 5 stays unread
    // until it is left in turn. The bounds come first because Record() is called with lastRow,
    // which starts at -1.
    if (lastRow > 0 && lastRow <= rem_grid_manager->Count() && lastRow != row &&
        rem_grid_manager->Record(lastRow).sendStatus_rem == RemarkStatus::IncomingUnread)
        rem_grid_manager->UpdateStatus(RemarkStatus::IncomingRead, lastRow);
    lastRow = row;
}

// Opens the reply edits for the current message, with type 0 and the message's sender as the
// destination.
void TFrm_Orders_Msg::BtnReplyClick() {
    const int row = currentRow();
    if (row < 0)
        return;
    grp_type->setVisible(true);
    grp_remark->setVisible(true);
    grp_dest->setVisible(m_destinations);
    BtnReply->setEnabled(false);
    BtnSave->setEnabled(true);
    edt_type_order_rem->setText(QStringLiteral("0"));
    // Setting the text from code does not emit editingFinished, so the translation is run by hand.
    edt_type_order_rem->Do_Tran(edt_type_order_rem);
    // Filled even when the destination group is hidden, because SaveMsg converts this text to a
    // number in either case.
    edt_dir_order_rem->setText(QString::number(rem_grid_manager->Record(row).sender_rem));
    edt_dir_order_rem->Do_Tran(edt_dir_order_rem);
}

void TFrm_Orders_Msg::BtnSaveClick() {
    // After a failure Send stays enabled and the typed reply is kept, so the user can correct it
    // and try again.
    if (!SaveMsg())
        return;
    BtnReply->setEnabled(true);
    BtnSave->setEnabled(false);
}

bool TFrm_Orders_Msg::SaveMsg() {
    const int row = currentRow();
    if (row < 0)
        return false;
    const TOrder_Remark& message = rem_grid_manager->Record(row);
    try {
        // Plant and order come from the message's own record, not from Local_Plant. The two codes
        // are converted inside the try block, so a bad code is reported like a failed send and
        // nothing is sent.
        Send_Order_Message(message.plant_num, message.order_num, codeOf(edt_type_order_rem->text()),
                           codeOf(edt_dir_order_rem->text()), edt_order_remark->text());
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        Log_Err(QStringLiteral("Message :") + error, 0);
        Show_Msg(error);
        return false;
    }
    Show_Msg(Translated_Caption("The message was successfully inserted."));
    return true;
}

void TFrm_Orders_Msg::btnOrderClick() {
    const int row = currentRow();
    if (row < 0)
        return Show_Msg(QStringLiteral("'' is not a valid integer value"));
    const TOrder_Remark& message = rem_grid_manager->Record(row);
    // Taking 0.00001 of a day off the next midnight leaves 0.864 seconds, so this is 23:59:59
    // today. Without it the date part would already be tomorrow's.
    const QDateTime endOfToday = DateTime(std::floor(Now().days()) + 1 - 0.00001).toQDateTime();
    Open_Form(kCusOrderForm,
              {{QStringLiteral("COR_PLANT"), message.plant_num},
               {QStringLiteral("COR_NUMBER"), message.order_num},
               {QStringLiteral("is_local"), true},
               {QStringLiteral("Update_Permission"), true},
               {QStringLiteral("Dtp_Terminate_Date"), endOfToday.date()},
               {QStringLiteral("Dtp_Terminate_Time"), endOfToday.time()},
               {QStringLiteral("Local_Plant"), Local_Plant},
               {QStringLiteral("From_Orders_Msg"), true}},
              true, this);
}
