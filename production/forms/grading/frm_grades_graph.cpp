/*
 * Draws up to four sieve curves on one chart: test results, maximum, minimum and optimum. The
 * constructor makes the series and axes once; the first show copies the opener's flags into the
 * tick boxes and radio buttons and calls Do_Apply. After that the controls decide, so lists, title
 * and flags must be set before the show. Do_Apply refills the series, fits the axes and rebuilds
 * the optimum's text labels, which placeOptLabels moves again whenever the plot area changes.
 */
#include "production/forms/grading/frm_grades_graph.h"

#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGraphicsSimpleTextItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// The index is shared by colours, titles, Series and the lists and boxes in Do_Apply, so an order
// changed in one must change in the others. Index 3, the optimum, is also tested by number there.
const QColor kSeriesColours[4] = {Qt::red, Qt::darkGreen, Qt::blue, QColor(0xE0, 0xA0, 0x00)};
const char* const kSeriesTitles[4] = {"Test Results", "Maximum Values", "Minimum Values", "Optimum Values"};

} // namespace

TFrm_Grades_Graph::TFrm_Grades_Graph(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Grades_Graph"));
    setWindowTitle(QStringLiteral(" Grades Graph "));
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    for (int i = 0; i < 4; ++i) {
        Series[i] = new QLineSeries;
        // Named before the chart takes it: the legend sizes a marker's text when the series joins
        // and does not widen it for a name given later, which would leave the marker without text.
        Series[i]->setName(Translate_Word(QString::fromUtf8(kSeriesTitles[i])));
        QPen pen(kSeriesColours[i]);
        pen.setWidth(3);
        Series[i]->setPen(pen);
        Series[i]->setPointsVisible(true);
        chart->addSeries(Series[i]);
    }
    // Axes are made for the series already in the chart, so this must follow addSeries; Do_Apply
    // later changes just their ranges.
    chart->createDefaultAxes();
    // The labels are plain items that do not follow the plot by themselves. A signal before Chart1
    // is assigned does no harm, as the label list is still empty and the loop never touches the
    // view.
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeOptLabels(); });
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing, false);

    const auto box = [this](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromUtf8(name));
        // Uses clicked, which setChecked does not emit, so loading the presets does not enable
        // Apply.
        connect(c, &QCheckBox::clicked, this, [this] { Btn_Apply->setEnabled(true); });
        return c;
    };
    Btn_Apply = Make_Named_Button(this, "Btn_Apply", "Apply");
    Btn_Print = Make_Named_Button(this, "Btn_Print", "Print");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    Cbx_Show_Test_Results = box("Cbx_Show_Test_Results", "Show Test Results");
    Cbx_Show_Max = box("Cbx_Show_Max", "Show Max Values");
    Cbx_Show_Min = box("Cbx_Show_Min", "Show Min Values");
    Cbx_Show_Opt = box("Cbx_Show_Opt", "Show Opt Values");
    auto* xGroup = new QGroupBox(QStringLiteral("X = ?"), this);
    xGroup->setObjectName(QStringLiteral("Rd_X"));
    auto* xLayout = new QVBoxLayout(xGroup);
    const char* xCaptions[3] = {"Sieve No.", "Sieve Size", "Log(Sieve Size)"};
    for (int i = 0; i < 3; ++i) {
        Rd_X[i] = new QRadioButton(QString::fromUtf8(xCaptions[i]), xGroup);
        Rd_X[i]->setObjectName(QStringLiteral("Rd_X_%1").arg(i));
        xLayout->addWidget(Rd_X[i]);
        connect(Rd_X[i], &QRadioButton::clicked, this, [this] { Btn_Apply->setEnabled(true); });
    }
    Lbl_Left_Out = Make_Named<QLabel>(this, "Lbl_Left_Out");

    auto* side = new QVBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{Cbx_Show_Test_Results, Cbx_Show_Max, Cbx_Show_Min, Cbx_Show_Opt,
                                         xGroup, Lbl_Left_Out, Btn_Apply, Btn_Print, Btn_Exit})
        side->addWidget(w);
    side->addStretch(1);
    auto* main = new QHBoxLayout(this);
    main->addWidget(Chart1, 1);
    main->addLayout(side);
    resize(900, 560);

    connect(Btn_Apply, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Grades_Graph.Btn_ApplyClick", [this] { Do_Apply(); }); });
    connect(Btn_Print, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Grades_Graph.Btn_PrintClick", [this] { Btn_PrintClick(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrm_Grades_Graph::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A dialog can get further show events; the presets are loaded once so that they do not
    // overwrite the user's choices.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Grades_Graph.FormShow", [this] {
        // The sieve number wins over the size, and the logarithm is taken when both flags are
        // false. x_Is_Grade_No starts true, so an opener that wants another axis must clear it.
        Rd_X[x_Is_Grade_No ? 0 : X_Is_Grade_Size ? 1 : 2]->setChecked(true);
        Cbx_Show_Test_Results->setChecked(Show_Test_REsults);
        Cbx_Show_Max->setChecked(show_Max);
        Cbx_Show_Min->setChecked(Show_Min);
        Cbx_Show_Opt->setChecked(Show_Opt);
        Do_Apply();
    });
}

int TFrm_Grades_Graph::xChoice() const {
    return Rd_X[1]->isChecked() ? kXSieveSize : Rd_X[2]->isChecked() ? kXLogSieveSize : kXSieveNo;
}

void TFrm_Grades_Graph::Do_Apply() {
    QChart* chart = Chart1->chart();
    chart->setTitle(Header_Of_Graph);
    const QList<TChart_Info_Obj>* lists[4] = {&Lst_GRading, &Lst_Max, &Lst_Min, &Lst_Opt};
    const QCheckBox* shown[4] = {Cbx_Show_Test_Results, Cbx_Show_Max, Cbx_Show_Min, Cbx_Show_Opt};
    const int choice = xChoice();
    int leftOut = 0;
    // The y axis covers at least 0 to 100 and grows for a higher value. The x limits hold for an
    // empty chart and are replaced by the first point: x values 3, 5 and 9 give 3 to 9, not 0 to
    // 9.
    double minX = 0, maxX = 1, maxY = 100;
    bool first = true;
    for (int i = 0; i < 4; ++i) {
        Series[i]->clear();
        Series[i]->setName(Translate_Word(QString::fromUtf8(kSeriesTitles[i])));
        // An unticked series stays empty and is skipped, so it has no effect on the axis ranges.
        Series[i]->setVisible(shown[i]->isChecked());
        if (!shown[i]->isChecked())
            continue;
        // The optimum points follow one another and carry their x as a label.
        const ChartCurve curve = Chart_Curve(*lists[i], choice, Grade_Tbl, i == 3);
        // The largest count, not the sum: two curves that each leave out 2 sieves report 2, not 4.
        leftOut = std::max(leftOut, curve.leftOut);
        for (const ChartPoint& p : curve.points) {
            Series[i]->append(p.x, p.y);
            minX = first ? p.x : std::min(minX, p.x);
            maxX = first ? p.x : std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
            first = false;
        }
    }
    // Keeps the range from having no width: a single point at x = 4 gives 4 to 5.
    if (maxX <= minX)
        maxX = minX + 1;
    for (QAbstractAxis* a : chart->axes(Qt::Horizontal))
        a->setRange(minX, maxX);
    for (QAbstractAxis* a : chart->axes(Qt::Vertical))
        a->setRange(0, maxY);
    // The optimum's labels: the x it stands for, written as text.
    qDeleteAll(m_optLabels);
    m_optLabels.clear();
    Opt_Labels.clear();
    // Same arguments as for the optimum series above, so label i belongs to point i of Series[3].
    if (Cbx_Show_Opt->isChecked())
        for (const ChartPoint& p : Chart_Curve(Lst_Opt, choice, Grade_Tbl, true).points) {
            Opt_Labels << p.label;
            m_optLabels.push_back(new QGraphicsSimpleTextItem(p.label, chart));
        }
    // Must come after the ranges are set, because mapToPosition depends on them.
    placeOptLabels();
    Lbl_Left_Out->setText(leftOut > 0
                              ? QString::number(leftOut) +
                                    Translate_Word(QStringLiteral(" sieve(s) without a size are not shown"))
                              : QString());
    Btn_Apply->setEnabled(false);
}

void TFrm_Grades_Graph::placeOptLabels() {
    // Both bounds are needed: a plot area change during Do_Apply can come while the series is
    // already cleared and the old labels still exist.
    for (size_t i = 0; i < m_optLabels.size() && int(i) < Series[3]->count(); ++i)
        m_optLabels[i]->setPos(Chart1->chart()->mapToPosition(Series[3]->at(int(i)), Series[3]) +
                               QPointF(4, -18));
}

void TFrm_Grades_Graph::Btn_PrintClick() {
    // On the default printer, in landscape, with thin pens.
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    // The view prints its live series, so the pens are thinned for the render and then set back to
    // the constructor's width of 3.
    for (QLineSeries* s : Series) {
        QPen p = s->pen();
        p.setWidth(1);
        s->setPen(p);
    }
    QPainter painter(&printer);
    Chart1->render(&painter);
    painter.end();
    for (QLineSeries* s : Series) {
        QPen p = s->pen();
        p.setWidth(3);
        s->setPen(p);
    }
}
