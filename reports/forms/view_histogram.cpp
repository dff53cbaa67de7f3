/*
 * Counts a table's values into the steps of a range and shows the counts as extra grid columns and
 * as a bar chart. Go turns the entries of the first tab into Steps, opens the table's query with
 * calculated count fields, and replaces that tab by the results and the graph. Grid and graph
 * share one query, one counter and the same Steps; the graph moves the query through the selected
 * rows and then back. Tbl_Def_No has to be set before the window is first shown, and Var_Arr and
 * Qbf_Before before Go.
 */
#include "reports/forms/view_histogram.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/values/definition_reads.h"
#include "masterdata/accounts/accounts.h"
#include "screens/data/detail_keys.h"
#include "screens/data/value_tables.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/grids/sub_table_buttons.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedBarSeries>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// These names and those of stepField tie each calculated field to its grid column, so both uses in
// addCountColumns must keep the same text.
const QString kBelow = QStringLiteral("Histogram_below_range");
const QString kAbove = QStringLiteral("Histogram_Above_range");
// The right button panel's width in a window of the first width.
constexpr int kRightWidth = 100;

// Steps are numbered from 1: stepField(3) gives "Histogram_Step_3".
QString stepField(int i) {
    return QStringLiteral("Histogram_Step_") + QString::number(i);
}

QLineEdit* box(QWidget* parent, const char* name, const char* text) {
    auto* e = new QLineEdit(QString::fromLatin1(text), parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QColor colourOf(HistogramColour c) {
    switch (c) {
    case HistogramColour::Red:
        return Qt::red;
    case HistogramColour::Green:
        return Qt::green;
    // Black leaves the switch for the final return, which also serves a value outside the
    // enumeration.
    case HistogramColour::Black:
        break;
    }
    return Qt::black;
}

} // namespace

// Builds the tabs and connections without reading a table, because Tbl_Def_No is not known yet;
// showEvent does the part that depends on it.
TFrm_View_histogram::TFrm_View_histogram(QWidget* parent)
    : StartedForm<QDialog>(parent), MyQry(std::make_unique<TQZRZQQuery>()) {
    setObjectName(QStringLiteral("Frm_View_histogram"));
    setWindowTitle(Translate_Word(QStringLiteral("View Histogram")));
    // The window deletes itself on closing, so it must live on the heap and pointers to it end
    // there.
    setAttribute(Qt::WA_DeleteOnClose);
    PGC_main = new QTabWidget(this);
    PGC_main->setObjectName(QStringLiteral("PGC_main"));
    Tbs_Define = new QWidget;
    Tbs_Results = new QWidget;
    Tbs_Graph = new QWidget;

    buildDefineTab();
    // The grid's panel, which the screen engine lays out: the grid and its bottom panel.
    buildResultsTab();

    Chart1 = new QChartView(new QChart, Tbs_Graph);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    (new QVBoxLayout(Tbs_Graph))->addWidget(Chart1, 1);

    PGC_main->addTab(Tbs_Define, Translate_Word(QStringLiteral("Define Histogram")));
    PGC_main->addTab(Tbs_Results, Translate_Word(QStringLiteral("Results")));
    PGC_main->addTab(Tbs_Graph, Translate_Word(QStringLiteral("Graph")));
    auto* l = new QVBoxLayout(this);
    l->addWidget(PGC_main, 1);
    l->addWidget(Make_Status_Bar1(this));

    connect(Button1, &QPushButton::clicked, this,
            [this] { guarded("TFrm_View_histogram.Go", [this] { Button1Click(); }); });
    connect(Edt_N_of_steps, &QLineEdit::editingFinished, this, [this] { Edt_N_of_stepsExit(); });
    // The chart is rebuilt on each visit to its tab, since the grid's selection may have changed
    // in between.
    connect(PGC_main, &QTabWidget::currentChanged, this, [this](int index) {
        if (PGC_main->widget(index) == Tbs_Graph)
            guarded("TFrm_View_histogram.Graph", [this] { Tbs_GraphShow(); });
    });
    connect(Btn_Get_Params, &QPushButton::clicked, this, [this] {
        guarded("TFrm_View_histogram.Btn_Get_ParamsClick", [this] { Btn_Get_ParamsClick(); });
    });
    connect(Bt_Exit, &QPushButton::clicked, this, &QWidget::close);
    resize(900, 600);
    // Taken after the resize, so that the panel's 100 pixels belong to a window 900 wide. Later
    // resize events scale from this pair.
    Old_Width = width();
    m_rightWidth = kRightWidth;
    Pn_Right->setFixedWidth(kRightWidth);
}

void TFrm_View_histogram::buildDefineTab() {
    Slct_type = new TSlctAdo(Tbs_Define);
    Slct_type->setObjectName(QStringLiteral("Slct_type"));
    Slct_type->DLabel = new QLabel(Tbs_Define);
    Slct_type->Sel_Code_FNAME = QStringLiteral("FieldID");
    Slct_type->Sel_Desc_FNAME = QStringLiteral("FIELDNAME");
    // A condition that starts with "and", so it fits only behind the where clause that showEvent
    // puts in Sel_Sql.
    Slct_type->Loc_Sql = QStringLiteral(" and REPORTP=");
    Slct_type->setText(QStringLiteral("1"));
    Slct_type->OnDblClick = [this](QObject* sender) {
        guarded("TFrm_View_histogram.Slct_typeDblClick", [&] { Slct_type->Do_Select(sender); });
    };
    Slct_type->OnExit = [this](QObject* sender) {
        guarded("TFrm_View_histogram.Slct_typeExit", [&] { Slct_type->Do_Tran(sender); });
    };
    Edt_First = box(Tbs_Define, "Edt_First", "1");
    Edt_Last = box(Tbs_Define, "Edt_Last", "100");
    Edt_N_of_steps = box(Tbs_Define, "Edt_N_of_steps", "99");
    Edt_Ok = box(Tbs_Define, "Edt_Ok", "1");
    Edt_Fail = box(Tbs_Define, "Edt_Fail", "1");
    Button1 = Make_Named_Button(Tbs_Define, "Button1", "Go");
    auto* fd = new QFormLayout;
    auto* type = new QHBoxLayout;
    type->addWidget(Slct_type);
    type->addWidget(Slct_type->DLabel, 1);
    fd->addRow(Translate_Word(QStringLiteral("Histogram by :")), type);
    fd->addRow(Translate_Word(QStringLiteral("First Value")), Edt_First);
    fd->addRow(Translate_Word(QStringLiteral("Last Value")), Edt_Last);
    fd->addRow(Translate_Word(QStringLiteral("Number of Steps")), Edt_N_of_steps);
    fd->addRow(Translate_Word(QStringLiteral("OK Value")), Edt_Ok);
    fd->addRow(Translate_Word(QStringLiteral("Fail Value")), Edt_Fail);
    auto* ld = new QVBoxLayout(Tbs_Define);
    ld->addLayout(fd);
    ld->addLayout(Button_Row({Button1}));
    ld->addStretch(1);
}

void TFrm_View_histogram::buildResultsTab() {
    Pn_Grid = new QWidget(Tbs_Results);
    Pn_Grid->setObjectName(QStringLiteral("Pn_Grid"));
    Grid = new QTableView(Pn_Grid);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A first, empty panel, so that hideResults has something to hide; Do_Show replaces it before
    // filling it.
    Pn_Buttons = new QWidget(Pn_Grid);
    xqprint1 = new Txqprint(Tbs_Results);
    xqprint1->setObjectName(QStringLiteral("xqprint1"));
    XQQBF1 = new TXQQBF(Tbs_Results);
    XQQBF1->setObjectName(QStringLiteral("XQQBF1"));
    Btn_Get_Params = Make_Named_Button(Tbs_Results, "Btn_Get_Params", "Params");
    Bt_Exit = Make_Named_Button(Tbs_Results, "Bt_Exit", "Exit");
    auto* lr = new QHBoxLayout(Tbs_Results);
    lr->addWidget(Pn_Grid, 1);
    Pn_Right = new QWidget(Tbs_Results);
    Pn_Right->setObjectName(QStringLiteral("Pn_Right"));
    auto* right = new QVBoxLayout(Pn_Right);
    right->setContentsMargins(0, 0, 0, 0);
    // The casts give the list one element type, without which the loop could not deduce it.
    for (QPushButton* b :
         {static_cast<QPushButton*>(xqprint1), static_cast<QPushButton*>(XQQBF1), Btn_Get_Params, Bt_Exit}) {
        // With no minimum width and an ignored size hint the buttons follow the panel when it
        // shrinks, instead of holding it to the width of their captions.
        b->setMinimumWidth(0);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        right->addWidget(b);
    }
    right->addStretch(1);
    lr->addWidget(Pn_Right);
}

// Defined here because deleting what the unique_ptr members hold needs the complete types.
TFrm_View_histogram::~TFrm_View_histogram() = default;

void TFrm_View_histogram::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // The set-up runs on the first show only. Repeating it when the window is hidden and shown
    // again would hide results already on screen.
    if (m_shown)
        return;
    m_shown = true;
    Leaf_Table = Histogram_Leaf_Table(Tbl_Def_No);
    // The fields are looked up under the negated table number: leaf table 57 is searched as KINDID
    // = -57.
    Slct_type->Sel_Sql = {
        QStringLiteral("select REPORTP as FieldID, FIELDNAME from XQKNFLDDEF where KINDID = -%1 "
                       "and REPORTP > 0 ")
            .arg(Leaf_Table)};
    // Indexes 1 and 2 are Results and Graph, by the order of the addTab calls; they stay hidden
    // until Go.
    PGC_main->setTabVisible(1, false);
    PGC_main->setTabVisible(2, false);
    PGC_main->setCurrentWidget(Tbs_Define);
}

void TFrm_View_histogram::closeEvent(QCloseEvent* e) {
    Close_Tbl_Qry(*MyQry);
    StartedForm<QDialog>::closeEvent(e);
}

void TFrm_View_histogram::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    // The right panel keeps its share of the window: scaled by the new width over the old one.
    Resize_Factor = Old_Width == 0 ? 1.0 : double(width()) / Old_Width;
    Old_Width = width();
    // Going from 900 to 1350 pixels gives a factor of 1.5 and takes the panel from 100 to 150. An
    // old width of zero counts as factor 1, and the panel never gets narrower than one pixel.
    m_rightWidth *= Resize_Factor;
    Pn_Right->setFixedWidth(std::max(1, int(std::lround(m_rightWidth))));
}

void TFrm_View_histogram::Enable_Rights_Design(const TblDef& def) {
    Enable_Design = Is_User_In_Group(def.TBD_DESIGN_GRP);
    Enable_Modify = Is_User_In_Group(def.TBD_RT_MODIFY_GRP);
    Enable_Add = Is_User_In_Group(def.TBD_RT_ADD_GRP);
    Enable_Delete = Is_User_In_Group(def.TBD_RT_DELETE_GRP);
}

// Asks the parameters again and reopens the same query with new text. It does nothing before Go or
// for a table not defined by SQL, and a cancelled question leaves the present rows open. The count
// fields are not added again, so this relies on those addCountColumns made.
void TFrm_View_histogram::Btn_Get_ParamsClick() {
    TblDef def;
    // After a failed opening the rows are closed; new parameters may still mend them.
    if (!Hist_defined || !Read_Tbl_Def(Tbl_Def_No, def) || def.type() != TableType::SqlTable)
        return;
    TTbl_Sql_Info_Obj* info = Tbl_Sql_Info(Tbl_Def_No);
    if (!info)
        return;
    // Every parameter is asked again.
    QVariantList values;
    if (!Ask_Tbl_Params(MyQry->DatabaseNumber(), Tbl_Def_No, info->SqlText, values))
        return;
    // Macros are expanded first, so the parameter values go into the finished text.
    const QString sql = Put_Sql_Params(Expand_Sql_Macros(info->SqlText), values);
    MyQry->Close();
    MyQry->setSqlText(sql);
    Var_Arr = values;
    try {
        MyQry->Open();
    } catch (const std::exception&) {
        // The rows stay closed after a failure but the button still works, so other values can be
        // tried. The message shows the text from Masked_Tbl_Sql, not the statement itself.
        Show_Msg(Masked_Tbl_Sql(Tbl_Def_No, values, sql));
    }
}

void TFrm_View_histogram::Edt_N_of_stepsExit() {
    Num_of_steps = Histogram_Step_Count(Edt_N_of_steps->text());
    // The count really used is written back, so the box and Num_of_steps agree after unusable
    // input.
    Edt_N_of_steps->setText(QString::number(Num_of_steps));
}

void TFrm_View_histogram::Button1Click() {
    Hist_defined = true;
    bool ok = false;
    // Text that is not a whole number falls back to type 1.
    Histogram_type = Slct_type->text().trimmed().toInt(&ok);
    if (!ok)
        Histogram_type = 1;
    // Called directly because a box that was never edited has not sent its signal, and
    // Num_of_steps is needed on the next line.
    Edt_N_of_stepsExit();
    Steps = Histogram_Steps(Str_To_Float_Def(Edt_First->text(), 0), Str_To_Float_Def(Edt_Last->text(), 0),
                            Num_of_steps);
    // Steps must be ready by now, as Do_Show builds the counter from them. The tabs change
    // whatever it returns; after a failure the results tab shows no grid.
    Do_Show();
    PGC_main->setTabVisible(0, false);
    PGC_main->setTabVisible(1, true);
    PGC_main->setTabVisible(2, true);
    PGC_main->setCurrentWidget(Tbs_Results);
}

void TFrm_View_histogram::hideResults() {
    Grid->hide();
    Pn_Buttons->hide();
    xqprint1->setEnabled(false);
    XQQBF1->setEnabled(false);
    Btn_Get_Params->setEnabled(false);
}

// Opens the table's rows in the grid and adds the counts; false means that nothing is shown and
// the buttons depending on the query are disabled. The order matters: the old query is closed, the
// grid is built, and only then are count columns added to what the build produced.
bool TFrm_View_histogram::Do_Show() {
    m_counter = std::make_unique<HistogramCounter>(Tbl_Def_No, Histogram_type, Steps);
    TblDef def;
    const bool defined = Read_Tbl_Def(Tbl_Def_No, def);
    if (defined) {
        Enable_Rights_Design(def);
        setWindowTitle(def.TABLEDESCRIPTION);
        // KINDID serves as the database number here; a negative one leaves the query's present
        // database.
        if (def.KINDID >= 0)
            MyQry->setDatabaseNumber(def.KINDID);
    } else {
        Enable_Design = Enable_Modify = Enable_Add = Enable_Delete = false;
    }
    Close_Tbl_Qry(*MyQry);
    if (!defined || Is_Ctrl_Grid_Tbl(Tbl_Def_No)) {
        hideResults();
        return false;
    }
    // The model is made once and reused, since it is bound to the one query this window keeps.
    if (!m_model)
        m_model = new QueryTableModel(MyQry.get(), this);
    // Deleting the panel takes the buttons of an earlier build with it.
    delete Pn_Buttons;
    Pn_Buttons = new QWidget(Pn_Grid);
    // The build works on a copy, which leaves Var_Arr as the caller set it.
    QVariantList values = Var_Arr;
    if (!Build_GrID_Sql_API(Grid, Pn_Grid, Pn_Buttons, !Qbf_Before, Qbf_Before, QString(), QString(), values,
                            Tbl_Def_No, false, m_model, MyQry.get()) ||
        !MyQry->Active()) {
        hideResults();
        return false;
    }
    addCountColumns();
    // Both lambdas read the table number and query when called, not when wired.
    Wire_Sub_Table_Buttons(
        Pn_Buttons, this, "TFrm_View_histogram.SubTable", [this] { return Tbl_Def_No; },
        [this] { return MyQry.get(); });
    Grid->show();
    Pn_Buttons->show();
    xqprint1->XQ_REP_QRY = MyQry.get();
    xqprint1->XQ_REP_TYPE = QStringLiteral("T");
    xqprint1->XQ_REP_OBJ_NO = Tbl_Def_No;
    XQQBF1->XQ_QBF_QRY = MyQry.get();
    XQQBF1->XQ_QBF_TYPE = QStringLiteral("T");
    XQQBF1->XQ_QBF_OBJ_NO = Tbl_Def_No;
    xqprint1->setEnabled(true);
    XQQBF1->setEnabled(true);
    Btn_Get_Params->setEnabled(true);
    return true;
}

// Adds two range fields and one field per step, five for three steps, and gives them titles. The
// query is closed first and reopened after the handler is in place, so the rows are read with the
// counts calculated.
void TFrm_View_histogram::addCountColumns() {
    TQZRZQQuery& q = *MyQry;
    q.Close();
    q.addCalcField(kBelow, FieldType::Integer);
    q.addCalcField(kAbove, FieldType::Integer);
    for (int i = 1; i <= Steps.count; ++i)
        q.addCalcField(stepField(i), FieldType::Integer);
    // The counts come before whatever the table computes itself.
    auto old = q.OnCalcFields;
    // The earlier handler is kept by copy and called last, so calculations of the table still run.
    // The counter is reached through this window and must exist whenever a row is calculated.
    q.OnCalcFields = [this, old](TQZRZQQuery& row) {
        const HistogramCounts c = m_counter->countRow(row);
        row.FieldByName(kBelow).setValue(c.below);
        row.FieldByName(kAbove).setValue(c.above);
        for (int i = 1; i <= Steps.count; ++i)
            row.FieldByName(stepField(i)).setValue(c.steps[i]);
        if (old)
            old(row);
    };
    q.Open();
    QList<GridColumn> columns = m_model->columns();
    // With a column list the new columns must be appended to be seen. Without one the model
    // already shows them as fields, and only their titles are set.
    if (!columns.isEmpty()) {
        columns << GridColumn{kBelow, Translate_Word(QStringLiteral("Below Range")), 0}
                << GridColumn{kAbove, Translate_Word(QStringLiteral("Above Range")), 0};
        for (int i = 1; i <= Steps.count; ++i)
            columns << GridColumn{stepField(i), Histogram_Step_Caption(Steps, i), 0};
        m_model->setColumns(columns);
    } else {
        // The count fields are taken to be the last columns. With 10 columns and 3 steps, Below is
        // column 5, Above 6 and the steps 7 to 9.
        const int base = m_model->columnCount();
        m_model->setHeaderData(base - Steps.count - 2, Qt::Horizontal,
                               Translate_Word(QStringLiteral("Below Range")));
        m_model->setHeaderData(base - Steps.count - 1, Qt::Horizontal,
                               Translate_Word(QStringLiteral("Above Range")));
        for (int i = 1; i <= Steps.count; ++i)
            m_model->setHeaderData(base - Steps.count - 1 + i, Qt::Horizontal,
                                   Histogram_Step_Caption(Steps, i));
    }
}

void TFrm_View_histogram::Tbs_GraphShow() {
    QChart* chart = Chart1->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    // The counter exists only after Go, which also fills Steps, so this test covers the use of
    // Steps.from[1] below.
    if (!MyQry->Active() || !Grid->selectionModel() || !m_counter)
        return;
    // An unreadable limit falls back to the start of the first step.
    const double fail = Str_To_Float_Def(Edt_Fail->text(), Steps.from[1]);
    const double ok = Str_To_Float_Def(Edt_Ok->text(), Steps.from[1]);
    QStringList categories;
    // Counting needs the query on each selected row, so its position is remembered and restored
    // afterwards.
    const int keep = MyQry->RecNo();
    for (const QModelIndex& index : Grid->selectionModel()->selectedRows()) {
        // Grid rows count from 0 and records from 1: row 4 is record 5.
        MyQry->setRecNo(index.row() + 1);
        const QList<HistogramBar> bars = Histogram_Bars(m_counter->countRow(*MyQry), Steps, fail, ok);
        // One set per colour, so each bar keeps the colour of its step.
        auto* series = new QStackedBarSeries;
        QBarSet* sets[3] = {new QBarSet(QString()), new QBarSet(QString()), new QBarSet(QString())};
        // The index doubles as the HistogramColour value, so the order of the sets has to follow
        // the enumeration.
        for (int c = 0; c < 3; ++c)
            sets[c]->setColor(colourOf(static_cast<HistogramColour>(c)));
        // Cleared for each row, or the step captions would repeat on the axis for every selected
        // row.
        categories.clear();
        for (const HistogramBar& bar : bars) {
            categories << Translate_Word(bar.caption);
            // A bar's count goes to the set of its colour and zero to the other two: a green 7 is
            // stacked as 0, 7 and 0 in some order, so its height stays 7.
            for (int c = 0; c < 3; ++c)
                *sets[c] << (static_cast<int>(bar.colour) == c ? bar.count : 0);
        }
        for (QBarSet* s : sets)
            series->append(s);
        chart->addSeries(series);
    }
    if (keep > 0)
        MyQry->setRecNo(keep);
    if (chart->series().isEmpty())
        return;
    auto* axis = new QBarCategoryAxis;
    axis->append(categories);
    chart->addAxis(axis, Qt::AlignBottom);
    // All series share the one axis, so bars of different rows stand over the same steps.
    for (QAbstractSeries* s : chart->series())
        s->attachAxis(axis);
    // The sets have empty names, so a legend would have nothing to tell.
    chart->legend()->hide();
}

void Register_View_Histogram_Form() {
    Register_Form(QStringLiteral("TFrm_View_histogram"),
                  [](QWidget* owner) { return new TFrm_View_histogram(owner); });
}
