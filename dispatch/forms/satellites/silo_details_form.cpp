/*
 * Shows one silo's master data, its weight readings over a period as a table and a chart, and the
 * material drawn from its physical silo in that period. The plant, unit and silo numbers must be
 * set before the first show, which picks a period and loads it; the Apply Range button loads
 * another. Both paths call UpdateSiloDetails before LoadSiloProd, because the first stores the
 * physical silo number that the second queries by. Each loader logs its own query failures, so one
 * failing part does not stop the rest.
 */
#include "dispatch/forms/satellites/silo_details_form.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/types/format_settings.h"
#include "dispatch/forms/widgets/silo_view.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Makes an empty read-only table whose column count comes from the titles, so the cells later
// given to setRow must follow the same order.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    return g;
}

// The row must already exist, so callers set the row count first. The table owns the new items and
// deletes those they replace, which lets a reload write over old rows.
void setRow(QTableWidget* g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(cells[c]));
}

QLabel* value(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A null time gives an empty cell rather than a made-up date. In the pattern mm is the month, so
// the minutes are written nn.
QString moment(DateTime at) {
    return at.isNull() ? QString() : formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), at);
}

// For example, "Cement" and 4 give "Cement (4)".
QString withNumber(const QString& text, int number) {
    return text + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')');
}

} // namespace

// ---- SiloChart

SiloChart::SiloChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dbchtSilo_Sensors"));
    setMinimumSize(300, 160);
}

void SiloChart::setPoints(QList<QPointF> points) {
    // paintEvent takes the first and last points as the ends of the time axis and joins them in
    // list order, so they must ascend by time. The list is passed by value, so sorting leaves the
    // caller's list as it was.
    std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    m_points = std::move(points);
    update();
}

void SiloChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The left margin of 40 holds the 38 pixel wide axis labels; the other margins keep the frame
    // off the widget's edges.
    const QRectF area = QRectF(rect()).adjusted(40, 10, -10, -20);
    p.setPen(Qt::gray);
    p.drawRect(area);
    // Until a positive maximum is set the axis runs to 1, which also keeps the division by top
    // below valid.
    const double top = m_axisMax > 0 ? m_axisMax : 1;
    p.drawText(QRectF(0, area.top() - 6, 38, 14), Qt::AlignRight, QString::number(top, 'f', 0));
    p.drawText(QRectF(0, area.bottom() - 8, 38, 14), Qt::AlignRight, QStringLiteral("0"));
    // One reading makes no line, so with fewer than two only the frame and the axis labels are
    // drawn.
    if (m_points.size() < 2)
        return;
    const double x0 = m_points.first().x(), x1 = m_points.last().x();
    // If all readings carry the same time the span would be 0; using 1 avoids dividing by it and
    // puts them all on the left edge.
    const double span = x1 > x0 ? x1 - x0 : 1;
    QPolygonF line;
    // Maps time to the width and tonnes to the height, measured up from the bottom as y grows
    // downwards. In a 300 by 160 widget the area spans x 40 to 290 and y 10 to 140. With days 100
    // to 102 and an axis of 40, a reading of 10 tonnes at day 100.5 lands at 40 + 0.25 * 250 =
    // 102.5 and 140 - 0.25 * 130 = 107.5. Weights above the axis maximum are held at the top edge.
    for (const QPointF& pt : m_points)
        line << QPointF(area.left() + (pt.x() - x0) / span * area.width(),
                        area.bottom() - std::min(pt.y() / top, 1.0) * area.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::blue, 3));
    p.drawPolyline(line);
}

// ---- TFrm_Silo_Details

TFrm_Silo_Details::TFrm_Silo_Details(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Silo_Details"));
    setWindowTitle(QStringLiteral("Silo Detailed Info"));

    QWidget* Panel1 = buildFacts();

    auto* Panel2 = Make_Named<QWidget>(this, "Panel2");
    Dbg_Silo_Sensors = grid(Panel2, "Dbg_Silo_Sensors",
                            {QStringLiteral("Date/Time"), QStringLiteral("MaterialCode"),
                             QStringLiteral("MaterialDesc"), QStringLiteral("CurrentSiloWeight"),
                             QStringLiteral("MaxSiloWeight"), QStringLiteral("SiloPercent")});
    dbchtSilo_Sensors = new SiloChart(Panel2);
    auto* panel2Layout = new QHBoxLayout(Panel2);
    panel2Layout->addWidget(Dbg_Silo_Sensors, 1);
    panel2Layout->addWidget(dbchtSilo_Sensors, 1);

    auto* Panel3 = Make_Named<QWidget>(this, "Panel3");
    lblTotalUsage = value(Panel3, "lblTotalUsage");
    lblVariation = value(Panel3, "lblVariation");
    auto* Grp_Date = Make_Named<QGroupBox>(Panel3, "Grp_Date");
    Dtp_From_Date = Make_Named<QDateEdit>(Grp_Date, "Dtp_From_Date");
    Dtp_From_Date->setCalendarPopup(true);
    Dtp_from_time = Make_Named<QTimeEdit>(Grp_Date, "Dtp_from_time");
    Dtp_from_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Dtp_To_Date = Make_Named<QDateEdit>(Grp_Date, "Dtp_To_Date");
    Dtp_To_Date->setCalendarPopup(true);
    Dtp_To_time = Make_Named<QTimeEdit>(Grp_Date, "Dtp_To_time");
    Dtp_To_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Bt_GO = Make_Named_Button(Grp_Date, "Bt_GO", "Apply Range");
    auto* range = new QHBoxLayout(Grp_Date);
    range->addWidget(new QLabel(QStringLiteral("From Date :"), Grp_Date));
    range->addWidget(Dtp_From_Date);
    range->addWidget(Dtp_from_time);
    range->addWidget(new QLabel(QStringLiteral("To Date :"), Grp_Date));
    range->addWidget(Dtp_To_Date);
    range->addWidget(Dtp_To_time);
    range->addWidget(Bt_GO);
    auto* panel3Layout = new QHBoxLayout(Panel3);
    panel3Layout->addWidget(new QLabel(QStringLiteral("Total Usage (T) :"), Panel3));
    panel3Layout->addWidget(lblTotalUsage);
    panel3Layout->addWidget(new QLabel(QStringLiteral("Weight Variation (T) :"), Panel3));
    panel3Layout->addWidget(lblVariation);
    panel3Layout->addStretch(1);
    panel3Layout->addWidget(Grp_Date);
    connect(Bt_GO, &QPushButton::clicked, this, [this] { guarded("Bt_GOClick", [this] { Bt_GOClick(); }); });

    auto* Panel4 = Make_Named<QWidget>(this, "Panel4");
    Dbg_Silo_Prod =
        grid(Panel4, "Dbg_Silo_Prod",
             {QStringLiteral("Teuda"), QStringLiteral("Date/Time"), QStringLiteral("MaterialCode"),
              QStringLiteral("MaterialDesc"), QStringLiteral("UsedQnt")});
    (new QVBoxLayout(Panel4))->addWidget(Dbg_Silo_Prod);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2, 2);
    layout->addWidget(Panel3);
    layout->addWidget(Panel4, 1);
    resize(1000, 700);
}

// The silo's facts as last measured, beside its drawing.
QWidget* TFrm_Silo_Details::buildFacts() {
    auto* Panel1 = Make_Named<QWidget>(this, "Panel1");
    // Created without a parent; adding it to the panel's layout below hands over ownership. The
    // value labels start empty and are filled by UpdateSiloDetails.
    auto* facts = new QFormLayout;
    lblPlantDesc = value(Panel1, "lblPlantDesc");
    lblUnitDesc = value(Panel1, "lblUnitDesc");
    lblSiloDesc = value(Panel1, "lblSiloDesc");
    lblPhysSiloDesc = value(Panel1, "lblPhysSiloDesc");
    lblMatDesc = value(Panel1, "lblMatDesc");
    lblMaxWeight = value(Panel1, "lblMaxWeight");
    lblWeight = value(Panel1, "lblWeight");
    lblWeightDate = value(Panel1, "lblWeightDate");
    facts->addRow(QStringLiteral("Plant Description :"), lblPlantDesc);
    facts->addRow(QStringLiteral("Unit Description :"), lblUnitDesc);
    facts->addRow(QStringLiteral("Silo Description :"), lblSiloDesc);
    facts->addRow(QStringLiteral("Phys Silo Description :"), lblPhysSiloDesc);
    facts->addRow(QStringLiteral("Material Description :"), lblMatDesc);
    facts->addRow(QStringLiteral("Max Silo Weight (T):"), lblMaxWeight);
    facts->addRow(QStringLiteral("Current Silo Weight (T) :"), lblWeight);
    facts->addRow(QStringLiteral("Measured at :"), lblWeightDate);
    SiloView = new TTavrinSiloView(Panel1);
    SiloView->setFixedWidth(60);
    auto* panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->addLayout(facts, 1);
    panel1Layout->addWidget(SiloView);
    return Panel1;
}

void TFrm_Silo_Details::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Only the first show sets the period and loads; showing the dialog again keeps the range the
    // user chose.
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] {
        // The clock is read once, so both ends of the period come from the same day even around
        // midnight.
        const QDate today = Now().toDate();
        const DateTime from = DateTime::fromDate(QDate(today.year(), today.month(), 1));
        // Day numbers carry the time as a fraction: 0.99999 of 86400 seconds is 86399.1, so the
        // period ends at 23:59:59 today and does not spill into tomorrow.
        const DateTime to(DateTime::fromDate(today).days() + 0.99999);
        Dtp_From_Date->setDate(from.toDate());
        Dtp_from_time->setTime(QTime(0, 0));
        Dtp_To_Date->setDate(today);
        Dtp_To_time->setTime(to.toTime());
        UpdateSiloDetails(from, to);
        LoadSiloProd(from, to);
    });
}

void TFrm_Silo_Details::Bt_GOClick() {
    // The dates and times sit in separate boxes and are joined here into the two ends of the
    // period.
    const DateTime from = DateTime::fromDateAndTime(Dtp_From_Date->date(), Dtp_from_time->time());
    const DateTime to = DateTime::fromDateAndTime(Dtp_To_Date->date(), Dtp_To_time->time());
    // Keep this order: LoadSiloProd needs the physical silo number that this call stores.
    UpdateSiloDetails(from, to);
    LoadSiloProd(from, to);
}

void TFrm_Silo_Details::UpdateSiloDetails(DateTime from, DateTime to) {
    // Declared outside the try because the variation and the current weight below use it too. If
    // reading fails it stays empty, and both are then worked out from no readings.
    QList<SiloReading> readings;
    try {
        readings = Silo_Readings(key(), from, to);
        // Sets the number of rows before filling them, and drops rows left over from a longer
        // period.
        Dbg_Silo_Sensors->setRowCount(int(readings.size()));
        QList<QPointF> points;
        for (int i = 0; i < readings.size(); ++i) {
            const SiloReading& r = readings[i];
            setRow(Dbg_Silo_Sensors, i,
                   {moment(r.at), QString::number(r.materialCode), r.materialDesc, Tonnes_Text(r.tonnes()),
                    Tonnes_Text(r.maxTonnes()), QString::number(r.percent(), 'f', 1)});
            // The x value is a day number with the time as its fraction, so noon on day 100 is
            // 100.5 and readings are spaced by real time, not by their position in the list.
            points << QPointF(r.at.days(), r.tonnes());
        }
        dbchtSilo_Sensors->setPoints(points);
        if (!readings.isEmpty()) {
            // The axis maximum is asked for only when there are readings; if no value comes back
            // the chart keeps the one it had.
            if (const auto top = Silo_Max_Tonnes(key(), from, to))
                dbchtSilo_Sensors->setAxisMax(*top);
            // setAxisMax only stores the number, so the repaint has to be requested here.
            dbchtSilo_Sensors->update();
        }
    } catch (const std::exception& e) {
        // Logged and not passed on, so the silo's facts below are still loaded.
        Log_Err(QStringLiteral("TFrm_Silo_Details Qry_Silo_Sensors Query failed, Message :") +
                    QString::fromUtf8(e.what()),
                0);
    }
    lblVariation->setText(Silo_Weight_Variation(readings));
    // A separate try, so the facts do not depend on the readings query having worked.
    try {
        const std::optional<SiloRow> silo = Read_Silo_Row(key());
        // With no such silo the labels, the gauge and PhysSiloNum keep what they had.
        if (!silo)
            return;
        // Stored for LoadSiloProd, which looks up usage by physical silo and not by the silo
        // number set on the form.
        PhysSiloNum = silo->physSilo;
        lblPlantDesc->setText(silo->plantName);
        lblUnitDesc->setText(silo->unitName);
        lblSiloDesc->setText(withNumber(silo->siloDescription, BUS_NUM));
        lblPhysSiloDesc->setText(withNumber(silo->phsDescription, silo->physSilo));
        lblMatDesc->setText(silo->materialName + QStringLiteral(" (") + silo->homer + QLatin1Char(')'));
        // Capacity is held in kilograms and shown in tonnes: 40000 becomes 40.
        lblMaxWeight->setText(Tonnes_Text(silo->capacityKg / 1000));
        // Weight and measuring time are taken from one result, so the time shown always belongs to
        // the weight beside it.
        const SiloWeightShown shown = Silo_Weight_Shown(*silo, readings);
        lblWeight->setText(Tonnes_Text(shown.tonnes));
        lblWeightDate->setText(moment(shown.at));
        // The gauge works from the silo row's own weight and capacity, both in kilograms, and not
        // from the weight chosen for the label.
        SiloView->SetPercentage(Silo_Gauge_Percent(silo->weightKg, silo->capacityKg));
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("TFrm_Silo_Details SiloQry Query failed, Message :") +
                    QString::fromUtf8(e.what()),
                0);
    }
}

void TFrm_Silo_Details::LoadSiloProd(DateTime from, DateTime to) {
    try {
        // PhysSiloNum is 0 until UpdateSiloDetails has found the silo.
        const QList<SiloUsageLine> lines = Silo_Usage(BUS_PLANT, PhysSiloNum, from, to);
        Dbg_Silo_Prod->setRowCount(int(lines.size()));
        for (int i = 0; i < lines.size(); ++i)
            setRow(Dbg_Silo_Prod, i,
                   {QString::number(lines[i].docket), moment(lines[i].at),
                    QString::number(lines[i].materialCode), lines[i].materialDesc,
                    Tonnes_Text(lines[i].usedTonnes)});
        // The total comes from its own call with the same plant, silo and period; it is not added
        // up from the rows above.
        lblTotalUsage->setText(Tonnes_Text(Silo_Usage_Total(BUS_PLANT, PhysSiloNum, from, to)));
    } catch (const std::exception& e) {
        // Blanked so that an earlier period's total is not read as the total of the period just
        // asked for.
        lblTotalUsage->clear();
        Log_Err(QStringLiteral("TFrm_Silo_Details Qry_Silo_Prod Query failed, Message :") +
                    QString::fromUtf8(e.what()),
                0);
    }
}
