/*
 * Shows one batching unit as a tab and carries the operator's clicks and typing to the unit's
 * routines. Build lays out the fixed parts once; Load_silos adds a line of controls for each silo,
 * and Clear_silos takes them away again. The values live in the unit's silo and channel objects,
 * counted from 1, and the Show methods copy them into the controls. Buttons and the link timer
 * both go through runHandler, which finds the work by name. In a tab loaded by the plant server
 * there are no buttons, and the dialog methods hand over to the base class.
 */
#include "plant/forms/batch_unit_tab.h"

#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/batchunit/load/load_handoff.h"
#include "plant/batchunit/load/load_start.h"
#include "plant/batchunit/load/loading.h"
#include "plant/batchunit/load/stop_continue.h"
#include "plant/batchunit/timers/file_exchange.h"
#include "plant/batchunit/timers/ip_link_timer.h"
#include "plant/batchunit/timers/udp_link_timer.h"
#include "plant/batchunit/timers/ul_link_timer.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/batchunit/unit/unit_link.h"
#include "plant/batchunit/unit/unit_requests.h"
#include "plant/forms/frm_change_silo.h"
#include "plant/forms/frm_check_truck_no.h"
#include "plant/forms/frm_manual_wght.h"
#include "plant/forms/frm_modifications.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/dialogs/field_parts.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// One table serves every unit and is returned by reference. Names are looked up at each click or
// tick, so an entry that is added or replaced also takes effect for buttons already built. The
// keys must match the handler names in buildButtons and the timer name made in Build.
QHash<QString, UnitHandler>& Batch_Unit_Handlers() {
    // The buttons' own work; the link timers' handlers are installed by the routines that do them.
    static QHash<QString, UnitHandler> handlers{
        {QStringLiteral("Start"), [](TBatch_Unit& u, QObject*) { Start(u); }},
        {QStringLiteral("Whgt"), [](TBatch_Unit& u, QObject* sender) { Whgt(u, sender); }},
        {QStringLiteral("Load"), [](TBatch_Unit& u, QObject* sender) { Load(u, sender); }},
        {QStringLiteral("Man"), [](TBatch_Unit& u, QObject* sender) { Man(u, sender); }},
        {QStringLiteral("force_end"), [](TBatch_Unit& u, QObject*) { force_end(u); }},
        {QStringLiteral("End_Prod"), [](TBatch_Unit& u, QObject*) { End_Prod(u); }},
        {QStringLiteral("Return_to_wait"), [](TBatch_Unit& u, QObject*) { Return_to_wait(u); }},
        {QStringLiteral("stop_proc"), [](TBatch_Unit& u, QObject* sender) { stop_proc(u, sender); }},
        {QStringLiteral("continue_proc"), [](TBatch_Unit& u, QObject* sender) { continue_proc(u, sender); }},
        {QStringLiteral("reset_controller"), [](TBatch_Unit& u, QObject*) { reset_controller(u); }},
        {QStringLiteral("TimerBUTimer_01"),
         [](TBatch_Unit& u, QObject* sender) { TimerBUTimer_01(u, sender); }},
        {QStringLiteral("TimerBUTimer_02"),
         [](TBatch_Unit& u, QObject* sender) { TimerBUTimer_02(u, sender); }},
        {QStringLiteral("TimerBUTimer_03"),
         [](TBatch_Unit& u, QObject* sender) { TimerBUTimer_03(u, sender); }},
        {QStringLiteral("TimerBUTimer_10"),
         [](TBatch_Unit& u, QObject* sender) { TimerBUTimer_10(u, sender); }},
    };
    return handlers;
}

// The sizes are read while controls are being built, so a change reaches only the controls built
// after it.
BatchUnitFonts& Batch_Unit_Fonts() {
    static BatchUnitFonts fonts;
    return fonts;
}

namespace {

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// A size of 0 or less keeps the widget's own size. Bold is set either way, so a call without it
// also clears bold.
void applyFontSize(QWidget* w, int size, bool bold = false) {
    QFont f = w->font();
    if (size > 0)
        f.setPointSize(size);
    f.setBold(bold);
    w->setFont(f);
}

// A width of 0 or less takes the width the caption needs. The font is set before that measurement,
// because the needed width depends on it.
QLabel* topLabel(QWidget* parent, const char* caption, int top, int left, int width, int size, bool blue) {
    auto* l = new QLabel(word(caption), parent);
    applyFontSize(l, size, true);
    if (blue) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(p);
    }
    if (width <= 0)
        width = l->sizeHint().width();
    l->setGeometry(left, top, width, 16);
    return l;
}

// A colour as the error table writes it (0x00BBGGRR).
QColor statusColor(int color) {
    // Red sits in the lowest byte: 0x0000FFFF gives red 255, green 255 and blue 0, which is
    // yellow.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QWidget* panel(QWidget* parent, const QString& name = {}) {
    auto* p = new QWidget(parent);
    if (!name.isEmpty())
        p->setObjectName(name);
    return p;
}

// A flat, read-only edit of a silo line without a tab stop.
QLineEdit* lineEdit(QWidget* parent, const QString& name, int left, int width, int height, int font) {
    // Click focus still lets the operator select and copy the text. The edit stands 2 pixels from
    // the top and is 6 lower than the line, so a line of 30 gives an edit of 24.
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFrame(false);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setGeometry(left, 2, width, std::max(0, height - 6));
    applyFontSize(e, font);
    return e;
}

// QProgressBar ignores a value outside its range and would keep showing the old one, so the value
// is brought into range first.
void setGauge(QProgressBar* bar, int value) {
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

} // namespace

// Makes only the parts that need nothing from the unit. Texts, fonts and sizes that depend on its
// number, its settings or the tab's size wait for Build.
TBatch_Unit::TBatch_Unit(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TBatch_Unit"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    top_pnl = panel(this);
    top_pnl->setFixedHeight(40);
    top_pnl->setAutoFillBackground(true);
    // The labels inherit this direction, so their text stays left-aligned at its fixed place under
    // a right-to-left language as well.
    top_pnl->setLayoutDirection(Qt::LeftToRight);
    QPalette yellow = top_pnl->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    top_pnl->setPalette(yellow);
    m_channelArea = panel(this);
    auto* channels = new QVBoxLayout(m_channelArea);
    channels->setContentsMargins(0, 0, 0, 0);
    channels->setSpacing(0);
    // The stretch stays last: buildChannelBox inserts the boxes above it, and spare height gathers
    // at the bottom instead of between them.
    channels->addStretch(1);
    Bu_Pnl = new QLabel(this);
    Lbl_Pnl = Make_Named<QLabel>(this, "Lbl_Pnl");
    Lbl_Pnl->setAutoFillBackground(true);
    applyFontSize(Lbl_Pnl, 0, true);
    layout->addWidget(top_pnl);
    layout->addWidget(m_channelArea, 1);
    layout->addWidget(Bu_Pnl);
    layout->addWidget(Lbl_Pnl);
    // Build shows this panel again for a tab with buttons; on the plant server it stays hidden.
    Bu_Pnl->hide();
    lbl_load_doubt = Make_Named<QLabel>(this, "lbl_load_doubt");
    lbl_load_doubt->setAutoFillBackground(true);
    applyFontSize(lbl_load_doubt, 0, true);
    QPalette red = lbl_load_doubt->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::WindowText, Qt::white);
    lbl_load_doubt->setPalette(red);
    layout->addWidget(lbl_load_doubt);
    lbl_load_doubt->hide();
}

TBatch_Unit::~TBatch_Unit() = default;

// Must run once before the other methods are used, as it makes the labels, timer and channel boxes
// they write to. The result is false when the channels cannot be built; the top panel and the link
// exist by then, but no channel box does.
bool TBatch_Unit::Build(QObject* The_Owner, TQZRZQQuery& Qry_Batch_Unit, bool From_srvr) {
    // 1, 2: the stage, the description and the card.
    Start_Build(Qry_Batch_Unit);
    setWindowTitle(BU_desc);
    setProperty("Tag", Bu_Serial);
    // The button panel and the channels are sized from this height. At 700 the button panel gets 9
    // percent of the 660 below the top panel, which is 59. Silo lines are adapted later in
    // resizeEvent.
    const int tabHeight = height();
    const int tabWidth = width();
    const BatchUnitFonts& fonts = Batch_Unit_Fonts();

    // 3: the status line, its height from its font.
    applyFontSize(Lbl_Pnl, fonts.status, true);
    // Room for a little more than two lines of text: a font height of 20 gives 46.
    Lbl_Pnl->setFixedHeight(int(QFontMetrics(Lbl_Pnl->font()).height() * 2.3));
    Lbl_Pnl->clear();
    Error_color = BuColor::Yellow;
    QPalette status = Lbl_Pnl->palette();
    status.setColor(QPalette::Window, statusColor(Error_color));
    status.setColor(QPalette::WindowText, Qt::black);
    Lbl_Pnl->setPalette(status);

    // 4: the top panel and its labels.
    top_pnl->setObjectName(QStringLiteral("top_pnl") + QString::number(Bu_Num));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The right-hand labels are placed from the width of the primary screen, not of the tab. At
    // 1920 "Actual" stands at 1420 and "Doc Number" at 1780; without a screen 1024 is assumed.
    const int S = screen ? screen->geometry().width() : 1024;
    lbl_req = topLabel(top_pnl, "Req Qty", 20, 155, 0, 10, false);
    lbl_item_desc = topLabel(top_pnl, "Item Description", 3, S - 315, 300, 11, true);
    lbl_driver_truck = topLabel(top_pnl, "Truck/Driver", 3, 200, 300, 11, true);
    Lbl_Qnt = topLabel(top_pnl, "Qty", 20, S - 250, 100, 10, true);
    lbl_shd_num = topLabel(top_pnl, "Doc Number", 20, S - 140, 120, 10, true);
    lbl_req_unit = topLabel(top_pnl, "Req Qty/Unit", 3, 85, 0, 10, false);
    lbl_actual = topLabel(top_pnl, "Actual", 3, S - 500, 0, 10, false);
    lbl_moist = topLabel(top_pnl, "Moisture", 20, S - 450, 0, 10, false);
    lbl_diff = topLabel(top_pnl, "Difference", 3, S - 400, 0, 10, false);

    // 5: the button panel.
    Bu_Pnl->setFixedHeight(std::max(0, int((tabHeight - 40) * 0.09)));
    Bu_Pnl->setText(QStringLiteral("Width : ") + QString::number(tabWidth));

    // 6, 8: the link timer, its interval and handler by link type.
    Bu_timer = new QTimer(The_Owner ? The_Owner : this);
    Bu_timer->setInterval(1000);
    Read_Link_Settings(*this);
    // Only link type 1 has this label, so the methods that write to it test the pointer first.
    if (Bu_Type == 1) {
        lbl_last_rcvd = topLabel(top_pnl, "", 20, 200 + 300 + 10, 300, 10, false);
        lbl_last_rcvd->setObjectName(QStringLiteral("lbl_last_rcvd"));
    }
    Build_Link(*this);
    if (Bu_Type == 3)
        Create_Udp_Link(*this, The_Owner ? The_Owner : this);
    const LinkTimerSetup timer = Link_Timer_Setup(Bu_Type);
    // Replaces the 1000 milliseconds set above with the interval of the unit's link type.
    Bu_timer->setInterval(timer.interval);
    if (timer.hasHandler) {
        // The type is padded to two digits to match the table's keys: type 1 gives TimerBUTimer_01
        // and type 10 gives TimerBUTimer_10.
        const QString handler = QStringLiteral("TimerBUTimer_%1").arg(Bu_Type, 2, 10, QLatin1Char('0'));
        // The tab is the context of the connection, so ticks stop reaching it once it is
        // destroyed, even where the timer belongs to The_Owner.
        connect(Bu_timer, &QTimer::timeout, this, [this, handler] { runHandler(handler, Bu_timer); });
    }
    if (timer.enabled)
        Enable_Link_Timer();

    // 9: the mode.
    Loaded_fromSrvr = From_srvr;
    Reports_Wait_For_Take_Back = Takes_Own_Requests();
    if (!From_srvr) {
        // Set only for a tab with buttons, so showEvent does nothing more on the plant server.
        OnShow = [this] { do_on_show(); };
        buildButtons();
        Bu_Pnl->show();
    }

    // 10 - 13: silos and channels.
    if (!Build_Channels(tabHeight))
        return false;
    for (int i = 1; i <= No_Of_Channels; ++i)
        buildChannelBox(i, The_Owner);
    return true;
}

void TBatch_Unit::Show_Last_Rcvd() {
    if (lbl_last_rcvd)
        lbl_last_rcvd->setText(last_rcvd_msg_for_display);
}

// Each table row carries the address of the member that receives its button, so creating and
// storing happen in one loop. The first seven start disabled and are switched through
// Enable_Buttons. Stop, Continue and Reset start enabled and have no entry there.
void TBatch_Unit::buildButtons() {
    struct Button {
        TXQ_PIC_BTN** field;
        const char* caption;
        const char* kind;
        const char* prefix;
        const char* handler;
        bool enabled;
        QColor color;
    };
    const Button buttons[] = {
        {&Btn_Start, "Start", "Btch_start", "Btn_Start_", "Start", false, {}},
        {&Btn_Whgt, "Weigh", "Btch_whgt", "Btn_whgt_", "Whgt", false, {}},
        {&Btn_Load, "Discharge", "Btch_Load", "btn_load_", "Load", false, {}},
        {&Btn_Force_end, "Force End", "Btch_Force_end", "btn_force_end_", "force_end", false, {}},
        {&Btn_End_Prod, "End", "Btch_end_prod", "btn_end_prod_", "End_Prod", false, {}},
        {&Btn_Return_to_wait,
         "Return",
         "Btch_return_to_wait",
         "btn_return_to_wait_",
         "Return_to_wait",
         false,
         {}},
        {&Btn_Manual, "Manual", "Btch_manual", "btn_manual_", "Man", false, {}},
        {&Btn_Stop, "Stop Proc.", "Btch_stop", "btn_Stop_", "stop_proc", true, Qt::red},
        {&Btn_continue, "Continue", "Btch_continue", "btn_continue_", "continue_proc", true, Qt::darkGreen},
        {&Btn_Reset, "Reset", "btch_reset", "btn_reset_", "reset_controller", true, {}},
    };
    auto* row = new QHBoxLayout(Bu_Pnl);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    // Ten buttons share the width, each giving up 3 pixels for the gap: a tab of 1000 gives 97
    // each. The 10 in the division has to follow the number of table rows.
    const int buttonWidth = std::max(10, width() / 10 - 3);
    for (const Button& b : buttons) {
        auto* btn = new TXQ_PIC_BTN(Bu_Pnl);
        btn->setProperty("Tag", Bu_Serial);
        btn->setFixedWidth(buttonWidth);
        btn->setText(word(b.caption));
        applyFontSize(btn, Batch_Unit_Fonts().button);
        btn->Btn_Kind = QLatin1String(b.kind);
        // The unit number keeps the names apart between tabs: the start button of unit 2 is
        // Btn_Start_XQ11_2.
        btn->setObjectName(QLatin1String(b.prefix) + QStringLiteral("XQ11_") + QString::number(Bu_Num));
        btn->setEnabled(b.enabled);
        if (b.color.isValid()) {
            QPalette p = btn->palette();
            p.setColor(QPalette::ButtonText, b.color);
            btn->setPalette(p);
        }
        // Click and double click do the same.
        const QString handler = QLatin1String(b.handler);
        // The name is captured as a copy, because the table it comes from is gone when the button
        // is clicked.
        btn->OnClick = [this, handler](QObject* sender) { runHandler(handler, sender); };
        btn->OnDblClick = btn->OnClick;
        *b.field = btn;
        // The stretch before Reset pushes it to the far end, apart from the other buttons.
        if (b.field == &Btn_Reset)
            row->addStretch(1);
        row->addWidget(btn);
    }
}

// A name that is missing from the table, or has an empty handler, does nothing and gives no
// message.
void TBatch_Unit::runHandler(const QString& name, QObject* sender) {
    const auto it = Batch_Unit_Handlers().constFind(name);
    if (it == Batch_Unit_Handlers().constEnd() || !*it)
        return;
    // A copy is called, so the handler stays whole even if its table entry is replaced while it
    // runs.
    const UnitHandler handler = *it;
    // The bytes need a variable of their own, since constData points into them for the whole
    // guarded call.
    const QByteArray where = name.toLatin1();
    guarded(where.constData(), [&] { handler(*this, sender); });
}

void TBatch_Unit::buildChannelBox(int index, QObject*) {
    const TBu_Channel& c = *Channels[size_t(index)];
    ChannelControls& w = Channel_Controls[size_t(index)];
    w.Grp_box = new QGroupBox(c.Caption, m_channelArea);
    w.Grp_box->setProperty("Tag", Bu_Serial);
    w.Grp_box->setFixedHeight(std::max(0, c.Box_Height));
    applyFontSize(w.Grp_box, Batch_Unit_Fonts().channel);
    // The cast relies on the constructor having given this area a QVBoxLayout. Channels count from
    // 1 and layout places from 0, hence index - 1 below.
    auto* layout = static_cast<QVBoxLayout*>(m_channelArea->layout());
    layout->insertWidget(index - 1, w.Grp_box);
    w.ch_Progress = new QProgressBar(w.Grp_box);
    w.ch_Progress->setOrientation(Qt::Vertical);
    w.ch_Progress->setTextVisible(true);
    w.ch_Progress->setRange(0, kGaugeMax);
    // The gauge starts full and hidden. Show_Channel_Flow changes its value but not its
    // visibility.
    w.ch_Progress->setValue(kGaugeMax);
    w.ch_Progress->setGeometry(10, 20, 60, std::max(0, c.Box_Height - 30));
    w.ch_Progress->hide();
    w.CH_Lbl_Total = new QLabel(w.Grp_box);
    w.CH_Lbl_Total->hide();
}

// Build_Silo_Lines has to come first, as the controls are made from the silo objects. If it fails
// no line is drawn, but the channel boxes are still fitted, the finishing step still runs and the
// caller gets false.
bool TBatch_Unit::Load_silos() {
    lbl_item_desc->setText(Item_Desc_Text());
    lbl_driver_truck->setText(Driver_Truck_Text());
    Lbl_Qnt->setText(Qnt_Text());
    lbl_shd_num->clear();
    const bool result = Build_Silo_Lines();
    if (result) {
        for (int i = 1; i <= No_Of_Silos; ++i)
            buildSiloLine(i);
        placeSiloLines();
        Relayout_Silo_Lines(height());
    }
    fitChannelBoxes();
    // The lines are placed a second time because the relayout works on the heights in the silo and
    // channel objects, and only this call carries them over to the frames.
    placeSiloLines();
    Finish_Silo_Lines();
    return result;
}

void TBatch_Unit::fitChannelBoxes() {
    for (int c = 1; c <= No_Of_Channels; ++c)
        if (Channel_Controls[size_t(c)].Grp_box)
            Channel_Controls[size_t(c)].Grp_box->setFixedHeight(std::max(0, Channels[size_t(c)]->Box_Height));
}

// Needs the silo object and its channel's box. Without the box the line keeps empty controls,
// which Show_Silo_Line and placeSiloLines skip.
void TBatch_Unit::buildSiloLine(int index) {
    const TSilo_Obj& s = *Silos[size_t(index)];
    SiloLineControls& w = Silo_Controls[size_t(index)];
    QGroupBox* box = Channel_Controls[size_t(s.S_Channel_Serial)].Grp_box;
    if (!box)
        return;
    // Unit serial 3 and silo 7 give 3007, so the names and tags stay distinct between units as
    // long as a unit has fewer than 1000 silos.
    const QString T = QString::number(Bu_Serial * 1000 + index);
    const int font = Batch_Unit_Fonts().channel;
    const int lineHeight = s.Height;
    auto* frame = new QFrame(box);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setWindowTitle(s.Caption); // the panel's caption, hidden under its parts
    w.Grp_box = frame;
    w.Grp_box->setProperty("Tag", T.toInt());
    applyFontSize(w.Grp_box, font);
    auto* line = new QHBoxLayout(w.Grp_box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    w.S_pnl_L = panel(w.Grp_box);
    w.S_pnl_L->setFixedWidth(110);
    w.S_Pnl_R = panel(w.Grp_box);
    line->addWidget(w.S_pnl_L);
    line->addWidget(w.S_Pnl_R, 1);
    auto* right = new QHBoxLayout(w.S_Pnl_R);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    // Right-aligned panels stand right to left in creation order; the gauge fills the rest.
    w.Pnl_Silo_Desc = panel(w.S_Pnl_R, QStringLiteral("Silo_Desc_") + T);
    w.Pnl_Silo_Desc->setFixedWidth(220);
    auto* desc = new QLabel(s.Desc_Text, w.Pnl_Silo_Desc);
    applyFontSize(desc, font);
    (new QHBoxLayout(w.Pnl_Silo_Desc))->addWidget(desc);
    w.Pnl_Total = panel(w.S_Pnl_R, QStringLiteral("Pnl_TOTAL_") + T);
    w.Pnl_Total->setFixedWidth(100);
    w.Lbl_total_Header = new QLabel(word(" -Total- "), w.Pnl_Total);
    w.Lbl_total_Header->setObjectName(QStringLiteral("Lbl_TOTAL_Header_") + T);
    applyFontSize(w.Lbl_total_Header, font);
    w.Pnl_Actual = panel(w.S_Pnl_R, QStringLiteral("Actual_") + T);
    w.Pnl_Actual->setFixedWidth(165);
    applyFontSize(w.Pnl_Actual, font);
    w.Lbl_Total = new QLabel(w.Pnl_Total);
    w.Lbl_Total->setObjectName(QStringLiteral("Lbl_TOTAL_") + T);
    applyFontSize(w.Lbl_Total, font);
    auto* total = new QHBoxLayout(w.Pnl_Total);
    total->setContentsMargins(0, 0, 0, 0);
    total->addStretch(1);
    total->addWidget(w.Lbl_Total, 0, Qt::AlignVCenter);
    total->addWidget(w.Lbl_total_Header, 0, Qt::AlignVCenter);
    w.Progress = new QProgressBar(w.S_Pnl_R);
    w.Progress->setTextVisible(false);
    w.Progress->setRange(0, kGaugeMax);
    // The filled share shows lime and the rest red.
    w.Progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: red; } QProgressBar::chunk { background: lime; }"));
    // The gauge is the only part that stretches. The three panels to its right take a fixed 485
    // pixels: 165, 100 and 220.
    right->addWidget(w.Progress, 1);
    right->addWidget(w.Pnl_Actual);
    right->addWidget(w.Pnl_Total);
    right->addWidget(w.Pnl_Silo_Desc);

    // The edits get their height here once. placeSiloLines resizes only the frame around them,
    // which is why resizeEvent builds the lines anew when the height changes.
    w.Edt_Req_Unit = lineEdit(w.S_pnl_L, QStringLiteral("REQUNIT_") + T, 5, 50, lineHeight, font);
    w.Edt_Req = lineEdit(w.S_pnl_L, QStringLiteral("REQ_") + T, 60, 50, lineHeight, font);
    // Within the panel's 165 pixels the actual quantity covers 5 to 55, the moisture 55 to 100 and
    // the difference 105 to 155.
    w.Edt_Actual = lineEdit(w.Pnl_Actual, QStringLiteral("edt_ACTUAL_") + T, 5, 50, lineHeight, font);
    w.Edt_Actual->setToolTip(word("Actual Qty"));
    w.Edt_Diff = lineEdit(w.Pnl_Actual, QStringLiteral("edt_diff_") + T, 105, 50, lineHeight, font);
    w.Edt_Diff->setToolTip(word("Difference between the actual Qty and the requested Qty"));
    w.edt_moisture = lineEdit(w.Pnl_Actual, QStringLiteral("edt_moisture_") + T, 55, 45, lineHeight, font);
    for (QLineEdit* e : {w.Edt_Actual, w.Edt_Diff, w.edt_moisture})
        e->raise();

    // The exit handlers take what the operator typed, once an edit is made editable.
    connect(w.Edt_Actual, &QLineEdit::editingFinished, this, [this, index] {
        // The silo object takes the text, and the line is then drawn from the object, so the
        // operator sees the value as it was taken. The index is captured rather than a pointer, so
        // the object is looked up afresh each time.
        Silos[size_t(index)]->edt_actual_onexit(Silo_Controls[size_t(index)].Edt_Actual->text());
        Show_Silo_Line(index);
    });
    connect(w.Edt_Req, &QLineEdit::editingFinished, this, [this, index] {
        Silos[size_t(index)]->edt_qnt_req_onexit(Silo_Controls[size_t(index)].Edt_Req->text());
        Show_Silo_Line(index);
    });
    connect(w.Edt_Req_Unit, &QLineEdit::editingFinished, this, [this, index] {
        Silos[size_t(index)]->edt_req_unit_onexit(Silo_Controls[size_t(index)].Edt_Req_Unit->text());
        Show_Silo_Line(index);
    });
    // Moisture is handed to the silo object without drawing the line again, unlike the other three
    // edits.
    connect(w.edt_moisture, &QLineEdit::editingFinished, this, [this, index] {
        Silos[size_t(index)]->edt_moisture_onexit(Silo_Controls[size_t(index)].edt_moisture->text());
    });
    Show_Silo_Line(index);
    w.Grp_box->show();
}

// Copies one way, from the silo object to the controls. Text still being typed in the line is
// overwritten.
void TBatch_Unit::Show_Silo_Line(int index) {
    const TSilo_Obj* s = Silos[size_t(index)].get();
    const SiloLineControls& w = Silo_Controls[size_t(index)];
    if (!s || !w.Grp_box)
        return;
    w.Edt_Req_Unit->setText(s->Req_Unit_Text);
    w.Edt_Req_Unit->setReadOnly(!s->Req_Unit_Editable);
    w.Edt_Req_Unit->setFocusPolicy(s->Req_Unit_Editable ? Qt::StrongFocus : Qt::ClickFocus);
    w.Edt_Req->setText(s->Req_Text);
    // Works in one direction: when the flag is false the edit stays as it is, whereas the edit
    // above is switched both ways on each call.
    if (s->Req_Read_Only) {
        w.Edt_Req->setReadOnly(true);
        w.Edt_Req->setFocusPolicy(Qt::NoFocus);
    }
    w.Edt_Actual->setText(s->Actual_Text);
    w.Edt_Diff->setText(s->Diff_Text);
    w.edt_moisture->setText(s->Moisture_Text);
    w.Lbl_Total->setText(s->Total_Text);
    setGauge(w.Progress, s->Gauge);
}

void TBatch_Unit::placeSiloLines() {
    for (int i = 1; i <= No_Of_Silos; ++i) {
        const TSilo_Obj* s = Silos[size_t(i)].get();
        const SiloLineControls& w = Silo_Controls[size_t(i)];
        if (!s || !w.Grp_box)
            continue;
        const QWidget* box = w.Grp_box->parentWidget();
        // A box that has not been laid out yet still has Qt's default width of 100, so the tab's
        // own width stands in for it.
        const int boxWidth = box->width() > 100 ? box->width() : width();
        // The 90 pixels on the left keep clear of the channel gauge, which ends at 70. A box of
        // 1000 gets a line from 90 to 990.
        w.Grp_box->setGeometry(90, s->Top, std::max(0, boxWidth - 100), std::max(0, s->Height));
    }
}

// The controls go before the silo objects, since the loop needs No_Of_Silos and the edits'
// handlers reach into Silos. Resetting each entry leaves null pointers, which the Show methods
// test for.
void TBatch_Unit::Clear_silos() {
    for (int i = 1; i <= No_Of_Silos && i <= kMaxSiloLines; ++i) {
        SiloLineControls& w = Silo_Controls[size_t(i)];
        delete w.Grp_box; // its panels, edits, labels and gauge go with it
        w = SiloLineControls{};
    }
    Clear_Silo_State();
}

// Return is only ever enabled here, not disabled: a false answer from On_Show leaves the button as
// it stands.
void TBatch_Unit::do_on_show() {
    if (On_Show() && Btn_Return_to_wait)
        Btn_Return_to_wait->setEnabled(true);
}

void TBatch_Unit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (OnShow)
        OnShow();
}

void TBatch_Unit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lines' heights come from the tab's: a tab laid out before its window had a size (the plant
    // server starts minimised) lays its lines out again once it has one.
    if (event->size().height() != event->oldSize().height() && No_Of_Silos > 0 && Silo_Controls[1].Grp_box) {
        // The new heights must be worked out before the loop, because buildSiloLine reads them.
        // The rebuilt lines take their texts from the silo objects, so no shown value is lost with
        // the old controls.
        Relayout_Silo_Lines(height());
        for (int i = 1; i <= No_Of_Silos && i <= kMaxSiloLines; ++i) {
            delete Silo_Controls[size_t(i)].Grp_box;
            Silo_Controls[size_t(i)] = SiloLineControls{};
            buildSiloLine(i);
        }
        fitChannelBoxes();
    }
    // Runs for a change of width alone too, where moving and widening the frames is enough.
    placeSiloLines();
}

void TBatch_Unit::Refresh_Lbl_Status() {
    Lbl_Pnl->setText(Status_Line(bu_Status, last_batch_started_manualy, error_desc));
    QPalette palette = Lbl_Pnl->palette();
    palette.setColor(QPalette::Window, statusColor(Error_color));
    palette.setColor(QPalette::WindowText, Qt::black);
    Lbl_Pnl->setPalette(palette);
}

void TBatch_Unit::Error_Cleared() {
    // The colour is set before the refresh, which paints the line from it.
    Error_color = BuColor::Yellow;
    Refresh_Lbl_Status();
}

void TBatch_Unit::Show_Shd_Num(const QString& text) {
    lbl_shd_num->setText(text);
}

// A button that was not built is passed over, so the unit's routines can call this on the plant
// server as well.
void TBatch_Unit::Enable_Buttons(std::initializer_list<Button> buttons, bool enabled) {
    for (Button b : buttons) {
        TXQ_PIC_BTN* btn = nullptr;
        switch (b) {
        case Button::Start:
            btn = Btn_Start;
            break;
        case Button::Whgt:
            btn = Btn_Whgt;
            break;
        case Button::Load:
            btn = Btn_Load;
            break;
        case Button::Force_end:
            btn = Btn_Force_end;
            break;
        case Button::End_Prod:
            btn = Btn_End_Prod;
            break;
        case Button::Return_to_wait:
            btn = Btn_Return_to_wait;
            break;
        case Button::Manual:
            btn = Btn_Manual;
            break;
        }
        if (btn)
            btn->setEnabled(enabled);
    }
}

void TBatch_Unit::Show_Silo_Lines() {
    for (int i = 1; i <= No_Of_Silos && i <= kMaxSiloLines; ++i)
        Show_Silo_Line(i);
}

// Does nothing when the tab stands in no page control.
void TBatch_Unit::Show_First_Page() {
    // The tab sits in the main form's page control (its stack, then the tab widget).
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(w)) {
            pages->setCurrentIndex(0);
            return;
        }
}

QObject* TBatch_Unit::Button_Object(Button b) const {
    switch (b) {
    case Button::Start:
        return Btn_Start;
    case Button::Whgt:
        return Btn_Whgt;
    case Button::Load:
        return Btn_Load;
    case Button::Force_end:
        return Btn_Force_end;
    case Button::End_Prod:
        return Btn_End_Prod;
    case Button::Return_to_wait:
        return Btn_Return_to_wait;
    case Button::Manual:
        return Btn_Manual;
    }
    return nullptr;
}

// Starting a timer that already runs begins its interval again. Before Build has made the timer,
// only the base class takes note.
void TBatch_Unit::Enable_Link_Timer() {
    BatchUnit::Enable_Link_Timer();
    if (Bu_timer)
        Bu_timer->start();
}

void TBatch_Unit::Show_Manual_Weighing(std::function<void()> done) {
    // The plant server has nobody to ask and never waits for anyone.
    if (Loaded_fromSrvr) {
        BatchUnit::Show_Manual_Weighing(std::move(done));
        return;
    }
    // Opens without blocking: the discharge goes on when the operator closes it, whichever way.
    auto* dialog = new Tfrm_manual_wght(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Plant_num = Bu_Plant;
    dialog->Bu_num = Bu_Num;
    // Without a ticket the dialog starts from a quantity of 0.
    dialog->prod_qnt = Ticket ? Ticket->Prod_qnt : 0;
    // The tab is the context here too: if it is destroyed while the dialog is open, the callback
    // is not run. The guard carries the name "Load" because the callback goes on with that step.
    connect(dialog, &QDialog::finished, this,
            [this, done = std::move(done)] { guarded("Load", [&] { done(); }); });
    dialog->show();
}

void TBatch_Unit::Check_Truck_Dialog(const TruckChoice& choice,
                                     std::function<void(const TruckChoice&)> done) {
    if (Loaded_fromSrvr) {
        BatchUnit::Check_Truck_Dialog(choice, std::move(done));
        return;
    }
    // Opens without blocking: the discharge goes on with the operator's verdict when it closes.
    auto* dialog = new Tfrm_Check_Truck_No(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setChoice(choice);
    connect(dialog, &QDialog::finished, this, [this, dialog, done = std::move(done)] {
        // The finished signal arrives before the dialog's deferred deletion, so it can still be
        // read. The verdict is copied out, and the callback does not depend on the dialog.
        const TruckChoice verdict = dialog->choice();
        guarded("Load", [&] { done(verdict); });
    });
    dialog->show();
}

void TBatch_Unit::Disable_Link_Timer() {
    BatchUnit::Disable_Link_Timer();
    if (Bu_timer)
        Bu_timer->stop();
}

// The timer itself gives the answer, with no flag kept beside it; before Build has made the timer
// it is false.
bool TBatch_Unit::Link_Timer_Enabled() const {
    return Bu_timer && Bu_timer->isActive();
}

bool TBatch_Unit::Button_Enabled(Button b) const {
    const QObject* o = Button_Object(b);
    const auto* w = qobject_cast<const QWidget*>(o);
    // A button that was not built counts as disabled, and so does one whose panel is disabled.
    return w && w->isEnabled();
}

// The text and colour last until the next write to the status line, for example by
// Refresh_Lbl_Status.
void TBatch_Unit::Show_Status_Text(const QString& text, int color) {
    BatchUnit::Show_Status_Text(text, color);
    Lbl_Pnl->setText(text);
    QPalette palette = Lbl_Pnl->palette();
    palette.setColor(QPalette::Window, statusColor(color));
    Lbl_Pnl->setPalette(palette);
}

// An empty text hides the label again, so the same call both raises and clears the doubt.
void TBatch_Unit::Show_Load_Doubt(const QString& text) {
    BatchUnit::Show_Load_Doubt(text);
    lbl_load_doubt->setText(text);
    lbl_load_doubt->setVisible(!text.isEmpty());
}

void TBatch_Unit::Show_Modifications(int modifType, std::function<void(bool)> done) {
    if (Loaded_fromSrvr) {
        BatchUnit::Show_Modifications(modifType, std::move(done));
        return;
    }
    // Opens without blocking: the start goes on when the operator closes it, whichever way.
    auto* dialog = new Tfrm_Modifications(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog works on the unit's own ticket through a plain pointer, so the ticket must stay
    // in place for as long as the dialog is open.
    dialog->Ticket_To_Modif = Ticket.get();
    dialog->BU_MODIF_BOOK = Bu_Modif_Book;
    dialog->Btt_BB_MODIF_TYPE = modifType;
    connect(dialog, &QDialog::finished, this, [this, dialog, done = std::move(done)] {
        // The answer comes from the dialog's own state, not its result code, so it is there
        // however the dialog was closed.
        const bool accepted = dialog->Continue_Mode();
        guarded("Start", [&] { done(accepted); });
    });
    Modifications_Dialog = dialog;
    dialog->show();
}

void TBatch_Unit::Show_Change_Silo(const QString& label, const QStringList& options,
                                   std::function<void(bool, int)> done) {
    if (Loaded_fromSrvr) {
        BatchUnit::Show_Change_Silo(label, options, std::move(done));
        return;
    }
    // Opens without blocking: the unit waits on its flag and the close finishes the step.
    auto* dialog = new TFrm_Change_silo(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Lbl_empty_silo->setText(label);
    for (const QString& option : options)
        dialog->Add_Option(option);
    connect(dialog, &QDialog::finished, this, [dialog, done = std::move(done)] {
        // Both values are read before the callback runs. It is called on a refusal as well, with
        // false as its first argument, so the waiting step hears of either outcome.
        const bool confirmed = dialog->Confirmed;
        const int option = dialog->Option_selected;
        guarded("Change_Silo", [&] { done(confirmed, option); });
    });
    Change_Silo_Dialog = dialog;
    dialog->show();
}

// The index must be that of an existing channel, as it is not checked against the range. A channel
// without a gauge is skipped.
void TBatch_Unit::Show_Channel_Flow(int channelIndex) {
    const TBu_Channel* c = Channels[size_t(channelIndex)].get();
    if (QProgressBar* bar = Channel_Controls[size_t(channelIndex)].ch_Progress; c && bar)
        bar->setValue(std::clamp(c->Progress, bar->minimum(), bar->maximum()));
}

// Writes to the same label as Show_Last_Rcvd, so the later of the two texts stands.
void TBatch_Unit::Show_Idle_Text(const QString& text) {
    BatchUnit::Show_Idle_Text(text);
    if (lbl_last_rcvd)
        lbl_last_rcvd->setText(text);
}
