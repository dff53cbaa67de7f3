/*
 * Keeps the board's large buttons in step with the counts of orders, messages and stock files, and
 * opens the screens behind them. wireCounterButtons has to run first: it connects the clicks, sets
 * the password prompt and stores the picture list that later look changes pass on. A refresh
 * writes new counts into the captions and starts st.TimerBlink when application orders wait; its
 * ticks then flip the colours. The order and message buttons open their screen through the shared
 * BoardState and count again if it was available.
 */
#include "dispatch/forms/board/panels/counters.h"

#include "core/access/supervisor_pswd.h"
#include "core/app/app_load.h"
#include "core/forms/modal.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "dispatch/board/board_buttons.h"
#include "dispatch/board/board_data.h"
#include "dispatch/forms/satellites/confirm_msgs_form.h"
#include "dispatch/forms/widgets/board_looks.h"
#include "dispatch/forms/widgets/elided_caption.h"
#include "orders/entry/app_orders.h"
#include "orders/lifecycle/orders_view.h"
#include "ui_board_counters.h"

#include <QDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

// Only builds the controls; clicks and looks wait for wireCounterButtons. The state is held by
// reference and the board by bare pointer, so both must outlive the panel.
BoardCounters::BoardCounters(BoardState& state, QWidget* board)
    : QWidget(board), ui(std::make_unique<Ui::BoardCounters>()), st(state), m_board(board) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

// Defaulted here because the unique_ptr needs the complete Ui::BoardCounters, which the header
// only declares.
BoardCounters::~BoardCounters() = default;

// Lends the pointers of the buttons placed outside this panel's own row. The waiting, active,
// daily, inbox and outbox buttons are not in the list, as they stay in the row.
QList<QPushButton*> BoardCounters::bottomRowButtons() const {
    return {ui->Btn_Messages, ui->Btn_Order_App, ui->btnStockImport, ui->Btn_Order_App_Daily,
            ui->Btn_Order_App_};
}

void BoardCounters::showAsSet() {
    ui->Btn_Order_App->setVisible(st.bAPP_ORDER_VIEW_TBL);
    ui->Btn_Order_App_Daily->setVisible(st.bAPP_ORDER_VIEW_TBL);
    // The row is collapsed to no height instead of hidden. Update_Order_Buttons tests the same
    // flag, so a collapsed row costs no count queries.
    if (!st.bDISP_CORDER_VIEW_TBL_NEW)
        setFixedHeight(0);
    ui->Btn_Messages->setFixedWidth(0);
}

void BoardCounters::showStockImport(bool on) {
    ui->btnStockImport->setVisible(on);
}

// Chooses picture and enabled state by whether count is above zero. Each branch clears what the
// other sets, text or icon, so repeated calls never leave an old caption beside a picture.
void BoardCounters::showMessagesButton(int count) {
    const QImage& picture = count > 0 ? generalSettings().msgPic : generalSettings().noMsgPic;
    QPushButton* button = ui->Btn_Messages;
    button->setEnabled(count > 0);
    if (!picture.isNull()) {
        button->setIcon(QIcon(QPixmap::fromImage(picture)));
        button->setIconSize(picture.size());
        button->setText(QString());
    } else {
        button->setIcon(QIcon());
        button->setText(
            Translate_Word(count > 0 ? QStringLiteral("Messages") : QStringLiteral("No Messages")));
    }
}

namespace {

// The package the updater downloads.
const QString kUpdatePackage = QStringLiteral("https://updates.sovrane.app/dravik/Dravik.zip");

void setBold(QWidget* w, bool bold) {
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

// The button's own look is the blink's memory; no flag is kept. Alarm_Look() must therefore start
// from exactly this red, or the test would stay false and the blink would never turn back to
// quiet.
bool showsAlarm(const QPushButton* b) {
    return Normal_Look(b).from == QColor(Qt::red);
}

} // namespace

void BoardCounters::wireCounterButtons() {
    // The counters' captions grow long; on a narrow screen they are cut rather than widen the board.
    for (QPushButton* b :
         {ui->btnOrdersWaiting, ui->btnOrdersActive, ui->btnOrderDaily, ui->btnOutbox, ui->btnInbox})
        Elide_Caption(b);
    // The prompt sits in the shared state as a function, so a caller needs no dialog code. It
    // returns false on cancel, and text is overwritten either way.
    st.Password_Box = [this](const QString& title, const QString& prompt, QString& text) {
        bool ok = false;
        text = QInputDialog::getText(m_board, title, prompt, QLineEdit::Password, QString(), &ok);
        return ok;
    };
    // Each click runs inside guarded under its handler's name. The name is captured as a bare
    // pointer, so pass string literals, which live as long as the program.
    const auto wire = [this](QPushButton* button, const char* name, std::function<void()> click) {
        QObject::connect(button, &QPushButton::clicked, m_board, [name, click] { guarded(name, click); });
    };
    wire(ui->Btn_Order_App, "Btn_Order_App_Click", [this] { Btn_Order_App_Click(false); });
    wire(ui->Btn_Order_App_, "Btn_Order_App_Click", [this] { Btn_Order_App_Click(false); });
    wire(ui->Btn_Order_App_Daily, "Btn_Order_App_DailyClick", [this] { Btn_Order_App_Click(true); });
    wire(ui->btnOrdersWaiting, "btnOrdersWaitingClick",
         [this] { Show_Orders_View(BoardOrdersFilter::Waiting); });
    wire(ui->btnOrdersActive, "btnOrdersActiveClick",
         [this] { Show_Orders_View(BoardOrdersFilter::Actives); });
    wire(ui->btnOrderDaily, "btnOrderDailyClick", [this] { Show_Orders_View(BoardOrdersFilter::Plant); });
    wire(ui->btnInbox, "btnInboxClick", [this] { Btn_Orders_MsgClick(-2); });
    wire(ui->btnOutbox, "btnOutboxClick", [this] { Btn_Orders_MsgClick(-1); });
    wire(ui->Btn_Messages, "Btn_MessagesClick",
         [this] { st.openBoardScreen(ui->Btn_Messages, QStringLiteral("TFrm_Msg"), {}); });
    wire(ui->btnStockImport, "btnStockImportClick", [this] { btnStockImportClick(); });
    // The large flat buttons: the application orders' neutral look, the stock import's quiet one, and
    // the messages button, whose pictures the refresh sets.
    st.ImageList1 = Board_Image_List();
    const QColor face = m_board->palette().color(QPalette::Button);
    Set_Button_Looks(ui->Btn_Order_App, {face, face, 0}, {face, face, 0}, st.ImageList1);
    Set_Button_Looks(ui->btnStockImport, Quiet_Look(), Quiet_Look(), st.ImageList1);
    Set_Button_Looks(ui->Btn_Messages, {face, face, -1}, {face.lighter(110), face, -1}, st.ImageList1);
}

// Failures are logged and swallowed here, since this runs from a timer tick as well as from a
// refresh.
void BoardCounters::Order_App_Blink_Start() {
    try {
        Set_Button_Looks(ui->Btn_Order_App, Alarm_Look(), Alarm_Look(), st.ImageList1);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("Order_App_Blink_Start Error: ") + QString::fromUtf8(e.what()), 0);
    }
}

void BoardCounters::Order_App_Blink_Stop() {
    try {
        Set_Button_Looks(ui->Btn_Order_App, Quiet_Look(), Quiet_Look(), st.ImageList1);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("Order_App_Blink_Stop Error: ") + QString::fromUtf8(e.what()), 0);
    }
}

void BoardCounters::Refresh_App_Orders_Button(int plant) {
    if (!st.bAPP_ORDER_VIEW_TBL)
        return;
    // Stopped before anything is repainted and started again only at the end, if orders still
    // wait. So the blink ends by itself at the first refresh that finds none.
    st.TimerBlink->stop();
    // The board counts a shorter window than the app orders list shows while the key is not set.
    const int lastDays = ini::concrete::appOrderDisplayLastHours.valueOr(3);
    const ButtonCounts counts = Count_App_Orders(plant, Now(), lastDays);
    QPushButton* b = ui->Btn_Order_App;
    // The neutral look: regular, quiet colours, the neutral picture.
    setBold(b, false);
    // Has to come before Normal_Look(b) is read: a button caught in its red phase would otherwise
    // hand the alarm colour on as its normal look.
    Order_App_Blink_Stop();
    const QColor face = m_board->palette().color(QPalette::Button);
    ButtonLook normal = Normal_Look(b);
    normal.image = 0;
    Set_Button_Looks(b, normal, {face, face, 0}, st.ImageList1);
    const QString word = Translate_Word(QStringLiteral("Waiting"));
    const QString news = Translate_Word(QStringLiteral("news"));
    // Set before the early return below, so the caption is also renewed when nothing waits.
    b->setText(App_Orders_Caption(word, counts, news));
    if (!App_Orders_Waiting(counts))
        return;
    normal.image = 1;
    Set_Button_Looks(b, normal, {face, face, 1}, st.ImageList1);
    setBold(b, true);
    Order_App_Blink_Start();
    st.TimerBlink->start();
}

// One timer drives two buttons. The first part flips the application orders' button between alarm
// and quiet; the second brings the stock import button up to date and flips it too. Each flip has
// its own try, so a failure in one doesn't stop the other.
void BoardCounters::TimerBlinkTimer() {
    try {
        if (showsAlarm(ui->Btn_Order_App))
            Order_App_Blink_Stop();
        else
            Order_App_Blink_Start();
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("TimerBlinkTimer Error: ") + QString::fromUtf8(e.what()), 0);
    }
    const StockImportState& stock = stockImport();
    QPushButton* s = ui->btnStockImport;
    s->setEnabled(stock.Stock_Files_Waiting > 0);
    s->setText(
        Stock_Import_Caption(Translate_Word(QStringLiteral("Stock Import")), stock.Stock_Files_Waiting));
    // Bold means files not yet seen: with 3 waiting and 1 seen it is bold, and once the import
    // screen has been shown and seen is 3 it is regular. The colour goes on flipping while any
    // file waits, seen or not.
    setBold(s, stock.Stock_Files_Seen < stock.Stock_Files_Waiting);
    if (!s->isEnabled())
        return;
    try {
        const ButtonLook next = showsAlarm(s) ? Quiet_Look() : Alarm_Look();
        Set_Button_Looks(s, next, next, st.ImageList1);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("btnStockImport Error: ") + QString::fromUtf8(e.what()), 0);
    }
}

void BoardCounters::Btn_Order_App_Click(bool daily) {
    const OpenedForm f =
        st.openBoardScreen(daily ? ui->Btn_Order_App_Daily : ui->Btn_Order_App,
                           QStringLiteral("TFrm_Orders_App"), {{QStringLiteral("bDaily"), daily}});
    if (!f.available)
        return;
    // Reached only when the screen was available, so orders nobody could look at are not marked
    // seen. Marking comes before the recount, so that the new caption takes it into account.
    appContext().Force_Board_Refresh = true;
    Mark_App_Orders_Seen(daily, st.local_Plant, Now());
    Refresh_App_Orders_Button(st.local_Plant);
}

void BoardCounters::Update_Order_Buttons(int plant) {
    if (!st.bDISP_CORDER_VIEW_TBL_NEW)
        return;
    const DailyQuantities daily = Daily_Order_Quantities(plant, Now());
    ui->btnOrderDaily->setText(daily.ordered.isEmpty()
                                   ? Translate_Word(QStringLiteral("Daily Orders"))
                                   : Translate_Word(QStringLiteral("ORDERED")) + QStringLiteral(": ") +
                                         daily.ordered + QLatin1Char(' ') +
                                         Translate_Word(QStringLiteral("COR_QNT_SUPP")) +
                                         QStringLiteral(": ") + daily.supplied);
    // The three counts are taken once, while this table is built, and the loop only formats them.
    // A new counter needs a row here and a button in the .ui.
    const struct {
        QPushButton* button;
        ButtonCounts counts;
        const char* word;
        const char* plain; // the caption when nothing was counted
        const char* news;
    } rows[] = {
        {ui->btnOrdersWaiting, Count_Waiting_Orders(plant), "Waiting", "Waiting Orders", "news"},
        {ui->btnInbox, Count_Incoming_Messages(plant), "Incoming messages", "Incoming messages", "news"},
        {ui->btnOutbox, Count_Outgoing_Messages(plant), "Outgoing messages", "Outgoing messages",
         "in sending"},
    };
    for (const auto& r : rows) {
        // The news count is text, so it is compared with "0": "2" gives a bold caption, "0" a
        // regular one. Empty counts give the plain caption in regular type.
        setBold(r.button, !r.counts.empty() && r.counts.news != QLatin1String("0"));
        r.button->setText(r.counts.empty() ? Translate_Word(QLatin1String(r.plain))
                                           : Counter_Caption(Translate_Word(QLatin1String(r.word)), r.counts,
                                                             Translate_Word(QLatin1String(r.news))));
    }
}

void BoardCounters::Show_Orders_View(int button) {
    // The zeros are what the screen gets to locate if currentOrder leaves them untouched.
    int plant = 0, order = 0;
    st.currentOrder(plant, order);
    // Slot 0 is a filler so that button indexes the array directly: 2 gives btnOrdersActive. The
    // clamp keeps the index within 1 to 3, while the screen still receives button unchanged.
    QPushButton* const buttons[] = {nullptr, ui->btnOrdersWaiting, ui->btnOrdersActive, ui->btnOrderDaily};
    const OpenedForm f =
        st.openBoardScreen(buttons[std::clamp(button, 1, 3)], QStringLiteral("TFrm_Cus_Orders_View"),
                           {{QStringLiteral("local_Dispatcher"), st.Local_Dispatcher},
                            {QStringLiteral("Dispatchers_Lst"), QVariant::fromValue(st.Dispatchers_list)},
                            {QStringLiteral("Plants_Lst"), QVariant::fromValue(st.plants_list)},
                            {QStringLiteral("Is_Local"), true},
                            {QStringLiteral("Called_From_Button_panel"), button},
                            {QStringLiteral("plant_locate_prm"), plant},
                            {QStringLiteral("order_locate_prm"), order}});
    if (!f.available)
        return;
    Mark_New_Orders_Waiting(button, st.currentOrderPlant(), Now());
    Update_Order_Buttons(st.currentOrderPlant());
}

// The sign-coded number does two jobs: -2 picks the inbox button and anything else the outbox, and
// the same number goes to the screen as order_num. The screen gets the board's plant, whereas the
// recount uses the current order's plant.
void BoardCounters::Btn_Orders_MsgClick(int orderNum) {
    const OpenedForm f = st.openBoardScreen(
        orderNum == -2 ? ui->btnInbox : ui->btnOutbox, QStringLiteral("TFrm_Orders_Msg"),
        {{QStringLiteral("order_num"), orderNum}, {QStringLiteral("Local_Plant"), st.local_Plant}});
    if (f.available)
        Update_Order_Buttons(st.currentOrderPlant());
}

void BoardCounters::btnStockImportClick() {
    // Unlike the other buttons, this one shows a form that already exists in the shared state. The
    // cast gives null when there is none or it is not a dialog, and the user is then told it is
    // not available.
    auto* form = qobject_cast<QDialog*>(st.Frm_Stock_Single_Import.data());
    if (!form)
        return Tell_Not_Available(QStringLiteral("Board button btnStockImport"), ui->btnStockImport->text(),
                                  QStringLiteral("TFrm_Stock_Single_Import"));
    Show_Modal(form);
    // The waiting count is read after Show_Modal, not before; making the two equal ends the bold
    // caption at the next tick.
    stockImport().Stock_Files_Seen = stockImport().Stock_Files_Waiting;
}

void BoardCounters::Image2DblClick() {
    QString answer;
    // An unset prompt and a cancelled one both end here without a message; only a password that
    // was entered and refused gets one.
    if (!st.Password_Box ||
        !st.Password_Box(QStringLiteral("Authorization"), QStringLiteral("Enter password:"), answer))
        return;
    if (Check_Updater_Access_Code(answer))
        Run_Updater(kUpdatePackage, false);
    else
        Show_Msg(QStringLiteral("Invalid password."));
}

// The mode decides how the pop-up behaves: 2 sets Auto_exit, 4 and above show it modally, and the
// rest, 2 included, show it without blocking the board.
void BoardCounters::Show_Confirm_Msgs(int newMessages, int mode) {
    auto* popup = new Tfrm_confirm_msgs(m_board);
    popup->number_of_msgs = newMessages;
    popup->Auto_exit = mode == 2;
    if (mode >= 4)
        Show_Modal(popup);
    else
        popup->show();
}
