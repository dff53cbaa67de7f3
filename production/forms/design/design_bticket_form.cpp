/*
 * Shows one design session as grids, totals and graph series, and turns the user's input into
 * calls on that session. The first show copies the opener's fields into the session, starts it and
 * runs a first calculation. After that a handler changes the card through the session, then
 * Init_Design_Grids sizes the grids and Show_Design_Card fills them from the card. The m_filling
 * flag marks the form's own cell writes, so they are not taken for typed quantities. Closing drops
 * the table model and its query, then lets the session delete its rows, once only.
 */
#include "production/forms/design/design_bticket_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/modal.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/small_calcs.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "production/forms/grading/frm_batch_ticket_graph.h"
#include "production/forms/stock/entry_form_parts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

using entry_forms::picker;
using entry_forms::tr_;

// Every number on the screen: thousands separators and two decimals.
QString num(double value) {
    // The text is built from the absolute value and the minus added last, so the sign never counts
    // as a digit in the grouping.
    QString text = QString::number(std::abs(value), 'f', 2);
    const int point = int(text.indexOf(QLatin1Char('.')));
    // Working from the point to the left keeps the positions still to come valid: "1234567.89" has
    // its point at 7 and gets commas at 4 and then 1, giving "1,234,567.89". Stopping above 0
    // keeps "123.00" free of a leading comma.
    for (int at = point - 3; at > 0; at -= 3)
        text.insert(at, QLatin1Char(','));
    text.replace(text.lastIndexOf(QLatin1Char('.')), 1, formats().decimalSeparator);
    return value < 0 && text != QStringLiteral("0.00") ? QStringLiteral("-") + text : text;
}

QString rounded(double value, double step) {
    return num(Round_By(QStringLiteral("R"), value, step));
}

// The header bars are hidden, so row 0 of each grid carries the captions and data starts at row 1.
// Loops over these grids depend on that offset.
QTableWidget* grid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QLatin1String(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

// Writes into the cell's item, made once: the lines grid is redrawn from its own change signal.
void put(QTableWidget* g, int row, int col, const QString& text, bool editable = false) {
    QTableWidgetItem* item = g->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, col, item);
    }
    // Setting flags and setting text both make the grid report a changed cell, so m_filling has to
    // be on while Stg_Mix_Desc is written.
    item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    item->setText(text);
}

QString itemText(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* it = g->item(row, col);
    // A cell without an item reads as empty text, which Number_From_Cell turns into 0.
    return it ? it->text() : QString();
}

int batchTicketView() {
    return ini::concrete::batchTicketViewTbl();
}

constexpr unsigned kGreen = 0x8000;

} // namespace

// Only builds and connects widgets. The opener fills in the public fields after construction, so
// anything that needs them waits for showEvent.
Tfrm_design_bticket::Tfrm_design_bticket(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_design_bticket"));
    setWindowTitle(tr_("Design Batch Ticket"));
    // Closing deletes the form, so callers must not use their pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_query = std::make_unique<TQZRZQQuery>();

    dtp_calc_date = Make_Named<QDateEdit>(this, "dtp_calc_date");
    dtp_calc_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtp_calc_date->setDate(Now().toDate());
    Dtp_Calc_time = Make_Named<QTimeEdit>(this, "Dtp_Calc_time");
    Dtp_Calc_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Dtp_Calc_time->setTime(Now().toQDateTime().time());
    edt_backward = entry_forms::edit(this, "edt_backward");
    edt_backward->setText(QStringLiteral("0"));
    edt_backward->setToolTip(tr_("The number of Days for Backward Grading Calculation"));
    Rdb_Pass = new QRadioButton(tr_("Pass"), this);
    Rdb_Pass->setObjectName(QStringLiteral("Rdb_Pass"));
    rdb_remain = new QRadioButton(tr_("Remaining"), this);
    rdb_remain->setObjectName(QStringLiteral("rdb_remain"));
    // Checked before the handlers are connected, so this does not trigger a redraw.
    Rdb_Pass->setChecked(true);
    auto* viewBox = new QGroupBox(tr_("Gradation view type"), this);
    auto* viewLay = new QHBoxLayout(viewBox);
    viewLay->addWidget(Rdb_Pass);
    viewLay->addWidget(rdb_remain);
    Select_Plant = picker(this, "Select_Plant", "B_P_NUM", "B_P_NAME");
    Select_Plant->Sel_Sql = {
        QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_NUM > 0").arg(Plant_Row_Shape().table())};
    edt_modif = picker(this, "edt_modif", "MBK_NO", "MBK_DESCRIPTION");
    // Number 0 is not offered, as Do_Modif takes 0 to mean that no book is applied.
    edt_modif->Sel_Sql = {
        QStringLiteral("select MBK_NO, MBK_DESCRIPTION from XQ_MODIF_BOOKS where MBK_NO > 0")};
    Edt_Max_No_Of_loops = entry_forms::edit(this, "Edt_Max_No_Of_loops");
    Edt_Max_No_Of_loops->setText(QStringLiteral("100"));
    Edt_Max_No_Of_loops->setToolTip(tr_("The Maximum Number of iterations for optimization"));
    calc = Make_Named_Button(this, "calc", "Calc Mix");
    do_modif = Make_Named_Button(this, "do_modif", "Do Modif");
    Btn_Design = Make_Named_Button(this, "Btn_Design", "Optimize");
    Btn_Graph = Make_Named_Button(this, "Btn_Graph", "Graph");
    Bt_Exit = Make_Named_Button(this, "Bt_Exit", "Exit");

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Tbs_Design = Make_Named<QWidget>(PageControl1, "Tbs_Design");
    Tbs_Temp_mix_comp = Make_Named<QWidget>(PageControl1, "Tbs_Temp_mix_comp");
    PageControl1->addTab(Tbs_Design, tr_("Design"));
    PageControl1->addTab(Tbs_Temp_mix_comp, tr_("Data Base"));

    // The tab pages must exist before their contents are built, and the header layout afterwards
    // places the buttons and the page control made above.
    buildDesignTab();
    Make_Grid_Panel(Tbs_Temp_mix_comp, "Dbg_Temp_Mix", Pn_Temp_Mix, Dbg_Temp_Mix, Pn_Temp_Mix_Bottom);
    auto* tempTab = new QVBoxLayout(Tbs_Temp_mix_comp);
    tempTab->addWidget(Pn_Temp_Mix, 1);

    layOutHeader(viewBox);
    connectHandlers();
}

// Both halves of the page pair a description grid on the left with a sieve grid on the right. The
// same 2 to 3 stretch in each pair keeps the sieve columns of the lines above those of the blend.
void Tfrm_design_bticket::buildDesignTab() {
    Gb_Mix_Design = new QGroupBox(tr_("Mix Design"), Tbs_Design);
    stg_mix = grid(Gb_Mix_Design, "stg_mix");
    Stg_Mix_Desc = grid(Gb_Mix_Design, "Stg_Mix_Desc");
    // The lines and their quantities beside the sieves.
    auto* mixLay = new QHBoxLayout(Gb_Mix_Design);
    mixLay->addWidget(Stg_Mix_Desc, 2);
    mixLay->addWidget(stg_mix, 3);
    auto* grdBox = new QGroupBox(tr_("Mixture Gradation"), Tbs_Design);
    Stg_Grd = grid(grdBox, "Stg_Grd");
    Stg_Grd_Desc = grid(grdBox, "Stg_Grd_Desc");
    Stg_Grd->setToolTip(tr_("Click To Recalc"));
    // Stg_Mix_Desc is the one grid left out here, because quantities are typed into it; put() sets
    // the edit flag on the cells it writes.
    Stg_Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stg_Grd_Desc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stg_mix->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The sieve columns share the grid's width, and refit when the form is resized.
    for (QTableWidget* g : {stg_mix, Stg_Grd, Stg_Mix_Desc, Stg_Grd_Desc})
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* grdLay = new QHBoxLayout(grdBox);
    grdLay->addWidget(Stg_Grd_Desc, 2);
    grdLay->addWidget(Stg_Grd, 3);
    Lbl_Total_Weight = Make_Named<QLabel>(Tbs_Design, "Lbl_Total_Weight");
    Lbl_Volume = Make_Named<QLabel>(Tbs_Design, "Lbl_Volume");
    Lbl_Fineness = Make_Named<QLabel>(Tbs_Design, "Lbl_Fineness");
    Lbl_Total_Diff = Make_Named<QLabel>(Tbs_Design, "Lbl_Total_Diff");
    Lbl_Total_Cost = Make_Named<QLabel>(Tbs_Design, "Lbl_Total_Cost");
    auto* totals = new QGridLayout;
    // Each total takes one column, with its caption in row 0 and its value in row 1.
    const auto total = [&](int col, const char* caption, QLabel* value) {
        totals->addWidget(new QLabel(tr_(caption), Tbs_Design), 0, col);
        totals->addWidget(value, 1, col);
    };
    total(0, "Total Weight", Lbl_Total_Weight);
    total(1, "Volume", Lbl_Volume);
    total(2, "Fineness Modulus", Lbl_Fineness);
    total(3, "Total Deviation", Lbl_Total_Diff);
    total(4, "Total Cost", Lbl_Total_Cost);
    auto* designLay = new QVBoxLayout(Tbs_Design);
    designLay->addWidget(Gb_Mix_Design, 1);
    designLay->addWidget(grdBox, 1);
    designLay->addLayout(totals);
}

void Tfrm_design_bticket::layOutHeader(QWidget* viewBox) {
    auto* head = new QGridLayout;
    // A field uses up to three columns: caption, input and an optional companion such as the
    // picker's description. The left group therefore starts at column 0, the right one at column
    // 3, and the view box spans the left three.
    const auto at = [&](int row, int col, const char* caption, QWidget* a, QWidget* b = nullptr) {
        head->addWidget(new QLabel(tr_(caption), this), row, col);
        head->addWidget(a, row, col + 1);
        if (b)
            head->addWidget(b, row, col + 2);
    };
    at(0, 0, "Date", dtp_calc_date, Dtp_Calc_time);
    at(1, 0, "Backward Days", edt_backward);
    at(0, 3, "Plant", Select_Plant, Select_Plant->DLabel.data());
    at(1, 3, "Modification Book", edt_modif, edt_modif->DLabel.data());
    at(2, 3, "Iterations", Edt_Max_No_Of_loops);
    head->addWidget(viewBox, 2, 0, 1, 3);
    auto* main = new QVBoxLayout(this);
    main->addLayout(head);
    main->addLayout(Button_Row({calc, do_modif, Btn_Design, Btn_Graph, Bt_Exit}));
    main->addWidget(PageControl1, 1);
    main->addWidget(Make_Status_Bar1(this));
    resize(1000, 640);
}

// Handlers run inside guarded() under a name of their own, apart from Exit and the row
// synchronising, which only move focus or close the form.
void Tfrm_design_bticket::connectHandlers() {
    Guarded_Clicks<Tfrm_design_bticket>(
        this,
        {{calc, "Tfrm_design_bticket.calcClick", &Tfrm_design_bticket::calcClick},
         {do_modif, "Tfrm_design_bticket.do_modifClick", &Tfrm_design_bticket::do_modifClick},
         {Btn_Design, "Tfrm_design_bticket.Btn_DesignDblClick", &Tfrm_design_bticket::Btn_DesignDblClick},
         {Btn_Graph, "Tfrm_design_bticket.Btn_GraphClick", &Tfrm_design_bticket::Btn_GraphClick}});
    connect(Bt_Exit, &QPushButton::clicked, this, [this] { close(); });
    connect(Select_Plant, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_design_bticket.Select_PlantExit", [this] { Select_PlantExit(); }); });
    connect(edt_modif, &QLineEdit::editingFinished, this, [this] {
        guarded("Tfrm_design_bticket.edt_modifExit", [this] { edt_modif->Do_Tran(edt_modif); });
    });
    for (QRadioButton* r : {Rdb_Pass, rdb_remain})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Switching views toggles both radio buttons, one off and one on. Reacting only to the
            // one switched on gives a single redraw.
            if (on)
                guarded("Tfrm_design_bticket.rdb_remainClick", [this] { rdb_remainClick(); });
        });
    // A click redraws the grids from the card as it stands and starts no calculation.
    for (QTableWidget* g : {Stg_Grd, Stg_Grd_Desc})
        connect(g, &QTableWidget::cellClicked, this,
                [this] { guarded("Tfrm_design_bticket.Stg_GrdClick", [this] { Show_Design_Card(); }); });
    connect(Stg_Mix_Desc, &QTableWidget::cellChanged, this, [this](int, int col) {
        // Only column 2 holds quantities, and the form's own fills are ignored. Without the flag
        // each redraw would be read back as typing and start the next one.
        if (!m_filling && col == 2)
            guarded("Tfrm_design_bticket.Stg_Mix_DescExit", [this] { Stg_Mix_DescExit(); });
    });
    // The two line grids stay on the same row.
    connect(stg_mix, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row comparison ends the exchange: once both grids stand on the same row, neither
        // handler moves the other again. A current column of -1, meaning none, is raised to 0.
        if (row >= 0 && Stg_Mix_Desc->currentRow() != row)
            Stg_Mix_Desc->setCurrentCell(row, std::max(0, Stg_Mix_Desc->currentColumn()));
    });
    connect(Stg_Mix_Desc, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Without sieves the other grid has no columns, and so no cell that could become current.
        if (row >= 0 && stg_mix->currentRow() != row && stg_mix->columnCount() > 0)
            stg_mix->setCurrentCell(row, std::max(0, stg_mix->currentColumn()));
    });
    // Each page is rebuilt when it comes to the front, which lets calcClick refresh just the page
    // in view.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        guarded("Tfrm_design_bticket.TabShow", [this, index] {
            if (PageControl1->widget(index) == Tbs_Temp_mix_comp) {
                Tbs_Temp_mix_compShow();
            } else {
                Init_Design_Grids();
                Show_Design_Card();
            }
        });
    });
}

// Covers a form destroyed without a close event, where the session's temporary rows would
// otherwise remain. After closeEvent has run, m_closed prevents a second Close.
Tfrm_design_bticket::~Tfrm_design_bticket() {
    if (!m_closed)
        guarded("Tfrm_design_bticket.Close", [this] { session.Close(); });
}

bool Tfrm_design_bticket::Remaining_View() const {
    return rdb_remain->isChecked();
}

void Tfrm_design_bticket::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Qt can send a show event more than once, for example after hiding and showing again. The
    // session must start only once, or it would take a new temporary key and lose track of the
    // rows under the old one.
    if (m_shown)
        return;
    m_shown = true;
    guarded("Tfrm_design_bticket.FormShow", [this] {
        session.item_code = item_code;
        session.item_desc = item_desc;
        session.batch_book = batch_book;
        session.batch_book_desc = batch_book_desc;
        session.Cust_Code = Cust_Code;
        session.site_number = site_number;
        session.D_mix_plant = D_mix_plant;
        session.D_mix_batch_unit = D_mix_batch_unit;
        session.Grade_type = Grade_type;
        // Start reads the sieve table and design kind by Grade_type, so the fields have to be
        // copied before it.
        session.Start(Time_Random(10000));
        Btn_Design->setEnabled(Enable_Design);
        // openDataBase passes the card's plant as a parameter, and no calculation has set it yet.
        session.card.Plant_no = MixDesignSession::Plant_Of(Select_Plant->text());
        openDataBase();
        setWindowTitle(windowTitle() + QStringLiteral(" ") + batch_book_desc + QStringLiteral(": ") +
                       item_desc);
        // A setting that begins with R in either case selects the remaining view, and anything
        // else the pass view. If this switches the buttons, the redraw it triggers returns at
        // once, as the card has no lines yet.
        const QString view = ini::concrete::defaultGradationView();

        (view.left(1).toUpper() == QStringLiteral("R") ? rdb_remain : Rdb_Pass)->setChecked(true);
        PageControl1->setCurrentWidget(Tbs_Design);
        // If no mix version is in force, this returns early and the grids stay unfilled until a
        // later calculation succeeds.
        calcClick();
    });
}

void Tfrm_design_bticket::closeEvent(QCloseEvent* e) {
    guarded("Tfrm_design_bticket.FormClose", [this] {
        // The model was given a raw pointer to the query, so it has to go first.
        delete m_model;
        m_model = nullptr;
        m_query.reset();
        if (!m_closed)
            session.Close();
        m_closed = true;
    });
    StartedForm<QDialog>::closeEvent(e);
}

// Builds the database view from scratch, with a new query, model and bottom panel, so nothing from
// an earlier build stays attached. The old model is deleted before the query it points to is
// replaced.
void Tfrm_design_bticket::openDataBase() {
    delete m_model;
    m_model = nullptr;
    m_query = std::make_unique<TQZRZQQuery>();
    delete Pn_Temp_Mix_Bottom;
    Pn_Temp_Mix_Bottom = new QWidget(Pn_Temp_Mix);
    Pn_Temp_Mix->layout()->addWidget(Pn_Temp_Mix_Bottom);
    m_model = new QueryTableModel(m_query.get(), this);
    QVariantList values;
    for (const QString& p : session.Data_Base_Params())
        values << p;
    // The item code is the one text parameter; it goes in quoted.
    values[4] = QStringLiteral("\"") + session.item_code;
    // The extra condition keeps rows with raw material code 0 out of the view.
    if (Build_GrID_Sql_API(Dbg_Temp_Mix, Pn_Temp_Mix, Pn_Temp_Mix_Bottom, true, false, windowTitle(),
                           QStringLiteral(" and MCT_RM_CODE > 0"), values, batchTicketView(), false, m_model,
                           m_query.get()))
        Show_Debug_Msg(m_query->sqlText());
}

void Tfrm_design_bticket::Tbs_Temp_mix_compShow() {
    openDataBase();
}

void Tfrm_design_bticket::calcClick() {
    const DateTime date = DateTime::fromDate(dtp_calc_date->date());
    // This value carries the date as well, but Calc_Mix uses only its fraction of a day.
    const DateTime time = DateTime::fromDateAndTime(dtp_calc_date->date(), Dtp_Calc_time->time());
    // A refused calculation leaves the card as it was, so the grids already on screen still match
    // it.
    if (!session.Calc_Mix(Select_Plant->text(), date, time, edt_backward->text()))
        return;
    // The hidden page needs no refresh now, because switching to it rebuilds it.
    if (PageControl1->currentWidget() == Tbs_Design) {
        Init_Design_Grids();
        Show_Design_Card();
    } else {
        openDataBase();
    }
}

void Tfrm_design_bticket::do_modifClick() {
    if (session.Do_Modif(Select_Plant->text(), edt_modif->text()))
        showTotals();
    // Both pages are rebuilt whichever way the modification ended. The sizing call has to come
    // before the fill, since a cell can only be written once its row and column exist.
    openDataBase();
    Init_Design_Grids();
    Show_Design_Card();
}

void Tfrm_design_bticket::Btn_DesignDblClick() {
    // When the optimiser's result is not taken, the card is unchanged and the screen stays as it
    // is.
    if (!session.Optimize(Edt_Max_No_Of_loops->text()))
        return;
    openDataBase();
    Init_Design_Grids();
    Show_Design_Card();
}

void Tfrm_design_bticket::Stg_Mix_DescExit() {
    QStringList cells;
    // Row 0 is the caption, so grid row 1 becomes cell 0 and meets the first line of the grading
    // order. Every row is read, not just the edited one, so each line takes the quantity its cell
    // shows.
    for (int r = 1; r < Stg_Mix_Desc->rowCount(); ++r)
        cells << itemText(Stg_Mix_Desc, r, 2);
    session.Typed_Quantities(cells);
    Show_Design_Card();
}

void Tfrm_design_bticket::Select_PlantExit() {
    // Blank text passes without a lookup and is priced as plant 0. A plant the picker cannot
    // resolve stops here, and the old cost stays on screen.
    if (!Select_Plant->text().trimmed().isEmpty() && !Select_Plant->Do_Tran(Select_Plant))
        return;
    session.Plant_For_Cost(Select_Plant->text());
    // Only prices have changed, so the line and sieve grids need no refill.
    showTotals();
}

void Tfrm_design_bticket::rdb_remainClick() {
    Show_Design_Card();
}

// Calculates nothing itself beyond rounding, so it has to follow the session call that changed the
// card.
void Tfrm_design_bticket::showTotals() {
    const CardModel& c = session.card;
    Lbl_Total_Diff->setText(rounded(c.Total_Diff_From_Opt, 0.01));
    Lbl_Total_Cost->setText(rounded(c.Total_Cost, 0.01));
    Lbl_Fineness->setText(rounded(c.Fineness_modulus, 0.01));
    Lbl_Total_Weight->setText(rounded(c.Total_Kg, 0.01) + QStringLiteral(" ") + c.Item_def_weigh_Unit_desc);
    Lbl_Volume->setText(num(Round_By(QStringLiteral("R"), c.Total_Volume, 0.001)) + QStringLiteral(" ") +
                        c.Item_unit_code_desc);
}

void Tfrm_design_bticket::Init_Design_Grids() {
    // A negative count would not be a valid number of columns, so it is treated as none.
    const int sieves = std::max(0, session.card.Count_Of_Grades);
    stg_mix->setColumnCount(sieves);
    // One caption row and one line row are enough for now, as Show_Design_Card sets the real
    // number of rows. The gradation grids keep their five rows: the caption and the four that
    // Grade_Cell_Mark knows as 1 to 4.
    stg_mix->setRowCount(2);
    Stg_Mix_Desc->setColumnCount(3);
    Stg_Mix_Desc->setRowCount(2);
    Stg_Grd->setColumnCount(sieves);
    Stg_Grd->setRowCount(5);
    Stg_Grd_Desc->setColumnCount(3);
    Stg_Grd_Desc->setRowCount(5);
    // The "Quantity" caption is written into column 2, which the change handler would otherwise
    // take for a typed quantity.
    m_filling = true;
    put(Stg_Mix_Desc, 0, 1, tr_("%/Agg."));
    put(Stg_Mix_Desc, 0, 2, tr_("Quantity"));
    const char* titles[] = {"Maximum", "Actual", "J.M.F", "Minimum"};
    for (int r = 1; r <= 4; ++r)
        put(Stg_Grd_Desc, r, 0, tr_(titles[r - 1]));
    for (int s = 0; s < sieves; ++s) {
        const QString desc = session.card.Grd_Desc[size_t(s)].trimmed();
        put(stg_mix, 0, s, desc);
        put(Stg_Grd, 0, s, desc);
    }
    m_filling = false;
}

void Tfrm_design_bticket::Show_Design_Card() {
    CardModel& c = session.card;
    // An empty card leaves the previous contents in place.
    if (c.lineCount() == 0)
        return;
    const bool remaining = Remaining_View();
    const std::vector<TBatch_card_item*> lines = session.Lines_In_Grading_Order();
    m_filling = true;
    stg_mix->setRowCount(int(lines.size()) + 1);
    Stg_Mix_Desc->setRowCount(int(lines.size()) + 1);
    // The columns date from the last Init_Design_Grids, so the smaller of the two counts keeps the
    // writes inside the grid if the card's sieve count has changed since.
    const int sieves = std::min(c.Count_Of_Grades, stg_mix->columnCount());
    for (int s = 0; s < sieves; ++s) {
        // The card always holds pass values, and the view is applied only to the text: a pass of
        // 35 shows as 65 in the remaining view.
        put(Stg_Grd, 1, s, num(Shown_Grade(c.Max_Grd[s], remaining)));
        put(Stg_Grd, 2, s, num(Shown_Grade(c.GRD_PASS_card[s], remaining)));
        put(Stg_Grd, 3, s, num(Shown_Grade(c.Opt_Grd[s], remaining)));
        put(Stg_Grd, 4, s, num(Shown_Grade(c.Min_Grd[s], remaining)));
    }
    showTotals();
    for (int r = 0; r < int(lines.size()); ++r) {
        const TBatch_card_item& line = *lines[size_t(r)];
        put(Stg_Mix_Desc, r + 1, 0, line.Raw_Mat_desc);
        const bool aggregate = line.RM_TYPE == QLatin1Char('A');
        // Other lines get empty text instead of being skipped, because the cells are reused and
        // could still show an aggregate that stood on this row before.
        put(Stg_Mix_Desc, r + 1, 1, aggregate ? num(session.Aggregate_Share(line)) : QString());
        for (int s = 0; s < sieves; ++s)
            put(stg_mix, r + 1, s, aggregate ? num(Shown_Grade(line.GRD_PASS[s], remaining)) : QString());
        put(Stg_Mix_Desc, r + 1, 2, num(line.Total_qnt) + QStringLiteral(" ") + line.raw_mat_usage_unit_desc,
            true);
    }
    // Painting comes after the fill, which creates the items; cells without one are passed over.
    paintGradeCells();
    m_filling = false;
}

void Tfrm_design_bticket::paintGradeCells() {
    const CardModel& c = session.card;
    for (int s = 0; s < std::min(c.Count_Of_Grades, Stg_Grd->columnCount()); ++s)
        for (int row = 1; row <= 4; ++row) {
            QTableWidgetItem* it = Stg_Grd->item(row, s);
            if (!it)
                continue;
            switch (Grade_Cell_Mark(c, row, s)) {
            case GradeMark::Red:
                it->setBackground(Qt::red);
                break;
            case GradeMark::Yellow:
                it->setBackground(Qt::yellow);
                break;
            case GradeMark::Plain:
                // Plain cells are painted too, since a reused item would otherwise keep the red or
                // yellow of an earlier result. The optimum row goes back to the default background
                // and the others to white.
                it->setBackground(row == 3 ? QBrush() : QBrush(Qt::white));
                break;
            }
        }
}

// Copies the card into the form's own series, already converted to the chosen view. They are a
// snapshot: a later change of the card or the view reaches them only when this runs again.
void Tfrm_design_bticket::Build_Graph_Series() {
    const CardModel& c = session.card;
    const bool remaining = Remaining_View();
    Series_List_For_Graph.clear();
    // The aggregates are taken in Card_List order here, not in the grading order of the grids.
    for (const CardEntry& e : c.Card_List) {
        const TBatch_card_item& line = *e.item;
        if (line.RM_TYPE != QLatin1Char('A'))
            continue;
        TSeries_Object series;
        series.Weight = line.Total_qnt;
        // The count is capped at kGrades, the bound used for the per-sieve arrays.
        for (int s = 0; s < std::min(line.Count_Of_Grades, kGrades); ++s)
            series.Lst << TChart_Info_Obj{Shown_Grade(line.GRD_PASS[s], remaining), s, kGreen};
        Series_List_For_Graph << qMakePair(line.Raw_Mat_desc, series);
    }
    // The four blend curves share this builder, and the sieve's index is stored with each value,
    // as it is for the aggregates.
    const auto curve = [&](const GradeReals& values) {
        TSeries_Object series;
        for (int s = 0; s < std::min(c.Count_Of_Grades, kGrades); ++s)
            series.Lst << TChart_Info_Obj{Shown_Grade(values[s], remaining), s, 0};
        return series;
    };
    SERIES_For_Graph_2 = curve(c.GRD_PASS_card);
    Series_For_Graph_2_Max = curve(c.Max_Grd);
    Series_for_Graph_2_Min = curve(c.Min_Grd);
    Series_for_Graph_2_Opt = curve(c.Opt_Grd);
}

void Tfrm_design_bticket::Btn_GraphClick() {
    // The series are rebuilt before each graph, so it shows the card and view of this moment.
    Build_Graph_Series();
    auto* g = new TFrm_Batch_Ticket_Graph(this);
    g->Screens_Tbl = session.card.Screens_tbl;
    g->Batch_Book_Desc = batch_book_desc;
    g->Item_Desc = item_desc;
    // The loop binds by reference on purpose: the graph receives the address of each series inside
    // the member list. With a copy, the address would point to a loop variable that is gone after
    // the iteration.
    for (const auto& [desc, series] : Series_List_For_Graph)
        g->Agregat_Graph_Lst << qMakePair(desc, &series);
    g->Agregat_Graph_2 = &SERIES_For_Graph_2;
    g->Agregat_Graph_2_MIN = &Series_for_Graph_2_Min;
    g->Agregat_Graph_2_OPT = &Series_for_Graph_2_Opt;
    g->Agregat_Graph_2_MAX = &Series_For_Graph_2_Max;
    Show_Modal(g);
    // The graph window only borrows the series. They are members of the form, so they still exist
    // when the window is deleted here.
    delete g;
}
