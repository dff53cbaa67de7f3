/*
 * Draws sieve gradation curves on two chart tabs, one with a line per aggregate and one with the
 * blend against its minimum, optimum and maximum limits, and prints either chart. The curves,
 * descriptions and screen table must be set before the form is first shown, because that is when
 * both charts are drawn. Changing the x axis or a check box only enables Apply; pressing it
 * discards the chart's lines and builds them again from the same data. Sieves with no x value on
 * the chosen axis are skipped and their number is shown beside the chart.
 */
#include "production/forms/grading/frm_batch_ticket_graph.h"

#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The positions follow the caption order in the constructor: number, size, log of size. If neither
// of the last two is checked, the sieve number is used.
int xChoice(QRadioButton* const (&rd)[3]) {
    return rd[1]->isChecked() ? kXSieveSize : rd[2]->isChecked() ? kXLogSieveSize : kXSieveNo;
}

// Adds an empty line that the caller then fills; the chart owns it from addSeries on. Without a
// colour argument the default QColor is invalid, and the line keeps the colour the chart gave it.
QLineSeries* addCurve(QChart* chart, const QString& title, const QColor& colour = {}) {
    auto* s = new QLineSeries;
    s->setName(title);
    chart->addSeries(s); // takes the chart's next colour
    // Read after addSeries, so the copy already carries the chart's colour and only the width has
    // to change.
    QPen pen = s->pen();
    if (colour.isValid())
        pen.setColor(colour);
    pen.setWidth(3);
    s->setPen(pen);
    return s;
}

// Axes fitted to the curves drawn; an empty chart keeps a frame of its own.
void fitAxes(QChart* chart) {
    // axes() returns a list of its own, so taking axes off the chart does not disturb the loop.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a; // handed back by the chart
    }
    chart->createDefaultAxes();
    if (chart->series().isEmpty())
        return;
    // The y range runs from 0 to at least 100 and grows if a point lies higher. The x range starts
    // from the first point and not from 0: points (2, 40) and (8, 104) give x 2 to 8 and y 0 to
    // 104. Hidden lines are measured too, so ticking a limit on or off does not change the scale.
    double minX = 0, maxX = 0, maxY = 100;
    bool first = true;
    for (QAbstractSeries* a : chart->series())
        for (const QPointF& p : static_cast<QLineSeries*>(a)->points()) {
            minX = first ? p.x() : std::min(minX, p.x());
            maxX = first ? p.x() : std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
            first = false;
        }
    // Keeps the x range from having no width. A single point at x 4 gives 4 to 5, and lines
    // without points give 0 to 1.
    if (maxX <= minX)
        maxX = minX + 1;
    for (QAbstractAxis* a : chart->axes(Qt::Horizontal))
        a->setRange(minX, maxX);
    for (QAbstractAxis* a : chart->axes(Qt::Vertical))
        a->setRange(0, maxY);
}

// Empty for 0, which blanks the label. The translated phrase starts with the space that separates
// it from the number.
QString leftOutText(int leftOut) {
    return leftOut > 0 ? QString::number(leftOut) +
                             Translate_Word(QStringLiteral(" sieve(s) without a size are not shown"))
                       : QString();
}

// Thin pens on paper, in landscape, on the default printer; the screen's pens afterwards.
void printChart(QChartView* view) {
    // Changes only the width on a copy of each pen, so the colours are kept. The cast holds
    // because addCurve, which adds the lines here, makes nothing but QLineSeries.
    const auto widths = [view](int w) {
        for (QAbstractSeries* a : view->chart()->series()) {
            auto* s = static_cast<QLineSeries*>(a);
            QPen p = s->pen();
            p.setWidth(w);
            s->setPen(p);
        }
    };
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    widths(1);
    QPainter painter(&printer);
    view->render(&painter);
    // Finishes the print job before the pens change back.
    painter.end();
    // Must equal the width set in addCurve, or the screen lines would look different after
    // printing.
    widths(3);
}

} // namespace

TFrm_Batch_Ticket_Graph::TFrm_Batch_Ticket_Graph(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Batch_Ticket_Graph"));
    setWindowTitle(QStringLiteral("Gradation Curves"));
    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");

    // Builds one chart page. The view, radio, label and button arguments are references to the
    // form's members, so the call itself assigns them; members used by the handlers are not set
    // before it has run.
    const auto tab = [this](const char* name, const char* caption, QChartView*& view, QRadioButton*(&rd)[3],
                            QLabel*& leftOut, QPushButton*& apply, QPushButton*& print, const char* applyName,
                            const char* printName, const QList<QWidget*>& extra) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromUtf8(name));
        view = new QChartView(new QChart, page);
        view->setRenderHint(QPainter::Antialiasing, false);
        auto* group = new QGroupBox(QStringLiteral("X = ?"), page);
        auto* gl = new QVBoxLayout(group);
        const char* captions[3] = {"Sieve No.", "Sieve Size", "Log(Sieve Size)"};
        for (int i = 0; i < 3; ++i) {
            rd[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
            gl->addWidget(rd[i]);
        }
        rd[0]->setChecked(true);
        leftOut = new QLabel(page);
        apply = Make_Named_Button(page, applyName, "Apply");
        print = Make_Named_Button(page, printName, "Print");
        auto* side = new QVBoxLayout;
        // The extra boxes are created without a parent and become children of the page here, which
        // then owns them.
        for (QWidget* w : extra) {
            w->setParent(page);
            side->addWidget(w);
        }
        side->addWidget(group);
        side->addWidget(leftOut);
        side->addWidget(apply);
        side->addWidget(print);
        side->addStretch(1);
        auto* l = new QHBoxLayout(page);
        l->addWidget(view, 1);
        l->addLayout(side);
        PageControl1->addTab(page, QString::fromUtf8(caption));
        // The capture copies the button pointer and not the reference, so the handler outlives
        // this call. clicked is emitted for the user's clicks and not for setChecked, so the
        // preset choice above does not count as a change.
        for (QRadioButton* r : rd)
            connect(r, &QRadioButton::clicked, this, [apply] { apply->setEnabled(true); });
    };
    const auto box = [this](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption));
        c->setObjectName(QString::fromUtf8(name));
        c->setChecked(true);
        // Goes through the form and not a captured button, because the boxes are made before the
        // second tab creates Btn_Apply_2; the member is first read on a click.
        connect(c, &QCheckBox::clicked, this, [this] { Btn_Apply_2->setEnabled(true); });
        return c;
    };
    tab("Ts_Aggregates", "Aggregates Gradation Curves", Chart_1, Rd_X_1, Lbl_Left_Out_1, Btn_Apply_1,
        Btn_Print_1, "Btn_Apply_1", "Btn_Print_1", {});
    Cbx_Show_Mix_Grading = box("Cbx_Show_Mix_Grading", "Show Mix Grading");
    Cbx_Show_Max_Values = box("Cbx_Show_Max_Values", "Show Max Values");
    Cbx_Show_Min_Values = box("Cbx_Show_Min_Values", "Show Min Values");
    Cbx_Show_Opt_Values = box("Cbx_Show_Opt_Values", "Show Opt Values");
    tab("Ts_Accumulative", "Accumulative Gradation Curve", Chart_2, Rd_X_2, Lbl_Left_Out_2, Btn_Apply_2,
        btn_Print_2, "Btn_Apply_2", "btn_Print_2",
        {Cbx_Show_Mix_Grading, Cbx_Show_Max_Values, Cbx_Show_Min_Values, Cbx_Show_Opt_Values});
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addWidget(Btn_Exit, 0, Qt::AlignRight);
    main->addWidget(Make_Status_Bar1(this));
    resize(900, 600);

    connect(Btn_Apply_1, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Batch_Ticket_Graph.Btn_Apply_1Click", [this] { Do_Apply_1(); }); });
    connect(Btn_Apply_2, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Batch_Ticket_Graph.Btn_Apply_2Click", [this] { Do_Apply_2(); }); });
    Guarded_Clicks<TFrm_Batch_Ticket_Graph>(this, {{Btn_Print_1, "TFrm_Batch_Ticket_Graph.Btn_Print_1Click",
                                                    &TFrm_Batch_Ticket_Graph::Btn_Print_1Click},
                                                   {btn_Print_2, "TFrm_Batch_Ticket_Graph.btn_Print_2Click",
                                                    &TFrm_Batch_Ticket_Graph::btn_Print_2Click}});
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrm_Batch_Ticket_Graph::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // Later show events return above, so the charts keep what was last applied.
    m_shown = true;
    guarded("TFrm_Batch_Ticket_Graph.FormShow", [this] {
        PageControl1->setCurrentIndex(0);
        Do_Apply_1();
        Do_Apply_2();
    });
}

void TFrm_Batch_Ticket_Graph::Do_Apply_1() {
    QChart* chart = Chart_1->chart();
    chart->removeAllSeries();
    chart->setTitle(Translate_Word(QStringLiteral("Aggregates Gradation Curve")) + u'\n' + Batch_Book_Desc +
                    u'\n' + Item_Desc);
    const int choice = xChoice(Rd_X_1);
    int leftOut = 0;
    for (const auto& [title, curve] : Agregat_Graph_Lst) {
        QLineSeries* s = addCurve(chart, title);
        // A title without a curve keeps its empty line, so its name still appears in the chart's
        // legend.
        if (!curve)
            continue;
        const ChartCurve c = Chart_Curve(curve->Lst, choice, Screens_Tbl);
        // Takes the largest count of any one curve and not the sum: curves that leave out 2 and 3
        // sieves show 3, not 5.
        leftOut = std::max(leftOut, c.leftOut);
        for (const ChartPoint& p : c.points)
            s->append(p.x, p.y);
    }
    // Has to follow the appending, since the ranges are measured from the points in the lines.
    fitAxes(chart);
    Lbl_Left_Out_1->setText(leftOutText(leftOut));
    Btn_Apply_1->setEnabled(false);
}

// Redraws the blend and its limits. All four lines are created even when there is no blend, so the
// visibility and axis steps below need no special case.
void TFrm_Batch_Ticket_Graph::Do_Apply_2() {
    QChart* chart = Chart_2->chart();
    chart->removeAllSeries();
    chart->setTitle(Translate_Word(QStringLiteral("Mixture Gradation curve")) + u'\n' + Batch_Book_Desc +
                    u'\n' + Item_Desc);
    QLineSeries* actual = addCurve(chart, Translate_Word(QStringLiteral("Actual")), Qt::red);
    QLineSeries* min = addCurve(chart, Translate_Word(QStringLiteral("MIN")), Qt::blue);
    QLineSeries* opt = addCurve(chart, Translate_Word(QStringLiteral("OPT")), Qt::yellow);
    QLineSeries* max = addCurve(chart, Translate_Word(QStringLiteral("MAX")), Qt::green);
    const int choice = xChoice(Rd_X_2);
    int leftOut = 0;
    if (Agregat_Graph_2) {
        // Yields a value only if the limits curve exists and reaches index i. With a blend of 8
        // points and a minimum curve of 6, the minimum line simply ends after the sixth.
        const auto at = [](const TSeries_Object* s, int i, double* v) {
            if (!s || i >= s->Lst.size())
                return false;
            *v = s->Lst[i].Val;
            return true;
        };
        for (int i = 0; i < Agregat_Graph_2->Lst.size(); ++i) {
            double x = 0, v = 0;
            // A sieve without an x is dropped from all four lines at once, which keeps the indexes
            // in step. The limits are drawn at the blend's x; their own X values are not looked
            // at.
            if (!Chart_X(choice, Agregat_Graph_2->Lst[i].X, Screens_Tbl, &x)) {
                ++leftOut;
                continue;
            }
            actual->append(x, Agregat_Graph_2->Lst[i].Val);
            // The limits curves go point for point with the blend's.
            if (at(Agregat_Graph_2_MIN, i, &v))
                min->append(x, v);
            if (at(Agregat_Graph_2_OPT, i, &v))
                opt->append(x, v);
            if (at(Agregat_Graph_2_MAX, i, &v))
                max->append(x, v);
        }
    }
    // The boxes only hide lines that are already filled, so the points stay in the chart and
    // fitAxes still counts them.
    actual->setVisible(Cbx_Show_Mix_Grading->isChecked());
    min->setVisible(Cbx_Show_Min_Values->isChecked());
    opt->setVisible(Cbx_Show_Opt_Values->isChecked());
    max->setVisible(Cbx_Show_Max_Values->isChecked());
    fitAxes(chart);
    Lbl_Left_Out_2->setText(leftOutText(leftOut));
    Btn_Apply_2->setEnabled(false);
}

// Prints the chart as last applied; a choice still waiting for Apply does not appear on paper.
void TFrm_Batch_Ticket_Graph::Btn_Print_1Click() {
    printChart(Chart_1);
}

void TFrm_Batch_Ticket_Graph::btn_Print_2Click() {
    printChart(Chart_2);
}
