/*
 * Reads a silo's sensor readings, its own row, its docket usage and the plant's alarms from the
 * database, and turns kilograms into the tonnes, percentages and frame positions the screens show.
 * Silo_Readings hands its list over newest first, and Silo_Weight_Variation and Silo_Weight_Shown
 * take the first entry as the newest without checking. Silo_Usage and Silo_Usage_Total share the
 * text of usageFrom, so the lines and their total select on the same conditions. No query result
 * is kept between calls.
 */
#include "dispatch/board/silo_details.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/dockets/docket_rows.h"
#include "core/plants/plant_rows.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The readings of the silo up to the end of the period, oldest first, so each has the one before it.
const char* const kReadingsSql =
    "select S.BUSS_SAMPLE_DATE, S.BUSS_WEIGHT, S.BUSS_MAX_WEIGHT, PS.PHS_RAW_MAT_CODE, M.RM_DESCRIPTION "
    "from XQ_BU_SILO_SENSORS S join XQ_BU_SILOS B on B.BUS_PLANT = S.BUSS_PLANT and "
    "B.BUS_BU_NUMBER = S.BUSS_BU_NUMBER and B.BUS_NUM = S.BUSS_NUM left join XQ_PHIS_SILOS PS on "
    "PS.PHS_PLANT = B.BUS_PLANT and PS.PHS_NUM = B.BUS_PHISICAL_SILO_NUM left join XQ_RAW_MAT M on "
    "M.RM_CODE = PS.PHS_RAW_MAT_CODE where S.BUSS_PLANT = :P and S.BUSS_BU_NUMBER = :U and "
    "S.BUSS_NUM = :S and S.BUSS_SAMPLE_DATE < :TO order by S.BUSS_SAMPLE_DATE";

// Silo_Usage finds the lower-case " where" in this text and puts a further join in front of it, so
// that word must stay in this form and occur once. The test on the remainder leaves out statuses
// such as 99, 199 and 1999 alike.
QString usageFrom() {
    return QStringLiteral(" from XQ_SHD_PQNT Q join ") + Docket_Row_Shape().table() +
           QStringLiteral(
               " D on D.SHD_PLANT = Q.SDQ_PLANT and D.SHD_NUMBER = Q.SDQ_NUMBER where Q.SDQ_PLANT = "
               ":P and Q.SDQ_SILO_CODE = :PHS and Q.SDQ_REAL_QNT > 0 and D.SHD_DATE >= :FROM and "
               "D.SHD_DATE < :TO and D.SHD_STATUS % 100 <> 99");
}

} // namespace

double SiloReading::tonnes() const {
    return weightKg / 1000;
}

double SiloReading::maxTonnes() const {
    return maxKg / 1000;
}

double SiloReading::percent() const {
    if (maxKg == 0)
        return 0;
    // The factor 1000 and the division by 10 keep one decimal: 12,345 of 20,000 kg gives 617.25,
    // cut to 617, so 61.7. The tiny addition keeps a quotient that floating point left just under
    // a whole number from losing a step. Nothing caps the result at 100.
    return std::trunc(1000 * weightKg / maxKg + 1e-9) / 10;
}

QList<SiloReading> Silo_Readings(const SiloKey& key, DateTime from, DateTime to) {
    // The query has no lower date limit on purpose of the comparison below: the last reading
    // before the period is what the first one inside it is measured against.
    const auto q = Open_Sql(QString::fromLatin1(kReadingsSql),
                            {{"P", key.plant}, {"U", key.unit}, {"S", key.silo}, {"TO", to.days()}});
    QList<SiloReading> kept;
    std::optional<double> before;
    for (q->First(); !q->Eof(); q->Next()) {
        SiloReading r;
        r.at = q->Fields(0).AsDateTime();
        r.weightKg = q->Fields(1).AsFloat();
        r.maxKg = q->Fields(2).AsFloat();
        r.materialCode = int(q->Fields(3).AsInteger());
        r.materialDesc = q->Fields(4).AsString();
        // A difference of exactly 1 kg is not kept, and a reading exactly at the start of the
        // period may be. Prepending turns the oldest-first rows into a newest-first list.
        if (before && std::abs(r.weightKg - *before) > 1 && !(r.at < from))
            kept.prepend(r);
        // Moves on for skipped readings too, so each is compared with its direct neighbour and not
        // with the last one kept. A slow drift of 5000, 5000.8, 5001.6 kg therefore keeps nothing,
        // although the total change is above 1 kg.
        before = r.weightKg;
    }
    return kept;
}

std::optional<int> Silo_Max_Tonnes(const SiloKey& key, DateTime from, DateTime to) {
    // Looks at every stored reading of the period, not just those Silo_Readings keeps, so the
    // result can lie above the highest weight in that list.
    const auto q = Open_Sql(
        QStringLiteral("select max(BUSS_WEIGHT) from XQ_BU_SILO_SENSORS where BUSS_PLANT = :P "
                       "and BUSS_BU_NUMBER = :U and BUSS_NUM = :S and BUSS_SAMPLE_DATE >= :FROM "
                       "and BUSS_SAMPLE_DATE < :TO"),
        {{"P", key.plant}, {"U", key.unit}, {"S", key.silo}, {"FROM", from.days()}, {"TO", to.days()}});
    // An SQL max over no rows still returns one row, holding null, so the null test is what
    // recognises a period without readings.
    if (q->Eof() || q->Fields(0).IsNull())
        return std::nullopt;
    // Rounds down: 23,900 kg gives 23.
    return int(std::floor(q->Fields(0).AsFloat() / 1000));
}

QString Tonnes_Text(double tonnes) {
    return QString::number(tonnes, 'f', 2);
}

QString Silo_Weight_Variation(const QList<SiloReading>& newestFirst) {
    if (newestFirst.size() < 2)
        return QStringLiteral("0.00");
    // The sign shows the direction: 20,000 kg at the oldest kept reading and 12,000 kg at the
    // newest give "-8.00". The change that led to the oldest kept reading is not part of it.
    return Tonnes_Text(newestFirst.first().tonnes() - newestFirst.last().tonnes());
}

std::optional<SiloRow> Read_Silo_Row(const SiloKey& key) {
    const RowShape<PlantRow>& plants = Plant_Row_Shape();
    // The other tables are left joined, so a silo without a physical silo, material, unit or plant
    // row still comes back; the result is empty only when the silo itself is not found.
    const auto q = Open_Sql(
        QStringLiteral(
            "select B.BTU_DESCRIPTION, PS.PHS_RAW_MAT_CODE, M.RM_DESCRIPTION, S.BUS_DESCRIPTION, PS.PHS_NUM, "
            "PS.PHS_DESCRIPTION, S.BUS_SCREEN_SIZE, S.BUS_WEIGHT, S.BUS_WEIGHT_DATE, "
            "S.BUS_RAW_MAT_PERCENT, ") +
            plants.columnList(QStringLiteral("P")) +
            QStringLiteral(" from XQ_BU_SILOS S left join XQ_PHIS_SILOS PS on PS.PHS_NUM = "
                           "S.BUS_PHISICAL_SILO_NUM and PS.PHS_PLANT = S.BUS_PLANT left join XQ_RAW_MAT M on "
                           "M.RM_CODE = PS.PHS_RAW_MAT_CODE left join XQ_BATCH_UNITS B on B.BTU_PLANT = "
                           "S.BUS_PLANT and B.BTU_NUMBER = S.BUS_BU_NUMBER left join ") +
            plants.table() +
            QStringLiteral(
                " P on P.B_P_NUM = S.BUS_PLANT where S.BUS_PLANT = :P and S.BUS_BU_NUMBER = :U and "
                "S.BUS_NUM = :S"),
        {{"P", key.plant}, {"U", key.unit}, {"S", key.silo}});
    if (q->Eof())
        return std::nullopt;
    SiloRow r;
    // Without a plant row the builder reads nulls: an empty name.
    r.plantName = RowBuilder<PlantRow>(plants, *q, QStringLiteral("P")).build().name.trimmed();
    // Fields are read by position in the select list. The plant's columns come after these ten, so
    // a new column placed among them shifts the indexes below.
    r.unitName = q->Fields(0).AsString().trimmed();
    r.homer = q->Fields(1).AsString().trimmed();
    r.materialName = q->Fields(2).AsString().trimmed();
    r.siloDescription = q->Fields(3).AsString().trimmed();
    r.physSilo = int(q->Fields(4).AsInteger());
    r.phsDescription = q->Fields(5).AsString().trimmed();
    r.capacityKg = q->Fields(6).AsFloat();
    r.weightKg = q->Fields(7).AsFloat();
    r.weightDate = q->Fields(8).AsDateTime();
    r.active = q->Fields(9).AsInteger() > 0;
    return r;
}

SiloWeightShown Silo_Weight_Shown(const SiloRow& silo, const QList<SiloReading>& newestFirst) {
    // Strictly older: when both moments are equal, the silo's own weight is shown. Weight and time
    // are taken from the same source, so they belong together.
    if (newestFirst.size() >= 2 && silo.weightDate < newestFirst.first().at)
        return {newestFirst.first().tonnes(), newestFirst.first().at};
    return {silo.weightKg / 1000, silo.weightDate};
}

int Silo_Gauge_Percent(double weightKg, double capacityKg) {
    if (capacityKg == 0)
        return 0;
    // Cut, not rounded: 15,990 of 20,000 kg is 79.95 and gives 79. An overfull silo goes past 100,
    // for example 25,000 of 20,000 kg gives 125, so a caller drawing a bar has to allow for it.
    return int(std::trunc(weightKg * 100 / capacityKg + 1e-9));
}

QList<SiloUsageLine> Silo_Usage(int plant, int physSilo, DateTime from, DateTime to) {
    const auto q =
        Open_Sql(QStringLiteral("select Q.SDQ_RAW_MAT, M.RM_DESCRIPTION, Q.SDQ_REAL_QNT, ") +
                     Docket_Row_Shape().columnList(QStringLiteral("D")) +
                     usageFrom().replace(
                         QStringLiteral(" where"),
                         QStringLiteral(" left join XQ_RAW_MAT M on M.RM_CODE = Q.SDQ_RAW_MAT where")) +
                     QStringLiteral(" order by D.SHD_NUMBER desc"),
                 {{"P", plant}, {"PHS", physSilo}, {"FROM", from.days()}, {"TO", to.days()}});
    const RowBuilder<DocketRow> docketRow(Docket_Row_Shape(), *q, QStringLiteral("D"));
    QList<SiloUsageLine> lines;
    // One row object serves the whole loop; its number and date go into the line before the next
    // fill.
    DocketRow d;
    for (q->First(); !q->Eof(); q->Next()) {
        docketRow.fill(d);
        lines.append({d.number, d.date, int(q->Fields(0).AsInteger()), q->Fields(1).AsString(),
                      q->Fields(2).AsFloat() / 1000});
    }
    return lines;
}

double Silo_Usage_Total(int plant, int physSilo, DateTime from, DateTime to) {
    // Leaves out the material join, since the sum needs no description.
    const auto q = Open_Sql(QStringLiteral("select sum(Q.SDQ_REAL_QNT)") + usageFrom(),
                            {{"P", plant}, {"PHS", physSilo}, {"FROM", from.days()}, {"TO", to.days()}});
    return q->Eof() ? 0 : q->Fields(0).AsFloat() / 1000;
}

QList<SiloStripRow> Board_Silo_Rows(int plant) {
    // The descending silo number fits Silo_Strip_Places, which starts at the right edge: with
    // frames made in this order, the numbers within a unit rise from left to right.
    const auto q = Open_Sql(
        QStringLiteral(
            "select S.BUS_BU_NUMBER, S.BUS_NUM, B.BTU_DESCRIPTION, S.BUS_DESCRIPTION, S.BUS_WEIGHT, "
            "S.BUS_SCREEN_SIZE from XQ_BU_SILOS S left join XQ_BATCH_UNITS B on B.BTU_PLANT = S.BUS_PLANT "
            "and B.BTU_NUMBER = S.BUS_BU_NUMBER where S.BUS_PLANT = :P and S.BUS_SCREEN_SIZE > 0 "
            "order by S.BUS_PLANT, S.BUS_BU_NUMBER, S.BUS_NUM desc"),
        {{"P", plant}});
    QList<SiloStripRow> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.append({int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                     q->Fields(2).AsString().trimmed(), q->Fields(3).AsString().trimmed(),
                     q->Fields(4).AsFloat(), q->Fields(5).AsFloat()});
    return rows;
}

QString Silo_Strip_Caption(const SiloStripRow& row) {
    // Up to two decimals, without trailing zeros.
    QString tonnes = QString::number(std::round(row.weightKg / 10) / 100, 'f', 2);
    // The test for the point stops the loop before it reaches zeros of the whole part: "100.00"
    // shrinks to "100." and then "100", where it ends. 12,500 kg gives "12.5".
    while (tonnes.contains(u'.') && (tonnes.endsWith(u'0') || tonnes.endsWith(u'.')))
        tonnes.chop(1);
    return row.unit + QStringLiteral("\r\n\r\n") + row.siloDescription + QStringLiteral("\r\n\r\n") + tonnes +
           QLatin1Char('T');
}

QList<SiloFramePlace> Silo_Strip_Places(const QList<int>& unitOfFrame, int panelWidth, int panelHeight) {
    QList<SiloFramePlace> places;
    if (unitOfFrame.isEmpty())
        return places;
    // Gaps are counted ahead of the placing because the scale depends on them. Only neighbours are
    // compared, so frames of one unit must stand together: units 1, 2, 1 make two gaps.
    int gaps = 0;
    for (int i = 1; i < unitOfFrame.size(); ++i)
        gaps += unitOfFrame[i] != unitOfFrame[i - 1] ? 1 : 0;
    // At scale 1 a frame is 110 wide and a gap 20. Units 1, 1, 2 need 350; a panel of 1000 would
    // allow 2.86, held to 2, so frames are 220 wide, the gap is 40 and the left edges are 770, 550
    // and 290.
    const double scale = std::min(2.0, double(panelWidth) / (unitOfFrame.size() * 110 + gaps * 20));
    const int width = int(std::trunc(scale * 110));
    const int gap = int(std::trunc(scale * 20));
    int gapsSoFar = 0;
    for (int i = 0; i < unitOfFrame.size(); ++i) {
        if (i > 0 && unitOfFrame[i] != unitOfFrame[i - 1])
            ++gapsSoFar;
        places.append({panelWidth - (i + 1) * width - gapsSoFar * gap - 10, width, panelHeight - 5,
                       int(std::trunc(scale * 30))});
    }
    return places;
}

std::optional<DownTonsAlarm> Newest_Down_Tons_Alarm(int plant, double lastShown, DateTime now) {
    // Never opened: it serves only to ask which kind of database is in use, so that the row limit
    // gets the right syntax.
    TQZRZQQuery probe;
    probe.setDatabaseNumber(0);
    // Both limits apply, so the later one decides. 0.001 day is about 86 seconds and 0.05 day is
    // 72 minutes. The descending order makes the single row allowed by the limit the newest.
    const auto q = Open_Sql(
        QStringLiteral("select AL_DATE, AL_MESSAGE from XQ_ALARMS where AL_TYPE = 4 and "
                       "AL_PLANT = :P and AL_DATE > :LAST and AL_DATE > :YOUNG order by AL_DATE desc") +
            Dialect::limitClause(probe.dbKind(), 1),
        {{"P", plant}, {"LAST", lastShown + 0.001}, {"YOUNG", now.days() - 0.05}});
    if (q->Eof())
        return std::nullopt;
    // Static, so the pattern is built once; "<BR>" matches as well.
    static const QRegularExpression br(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
    QString message = q->Fields(1).AsString().trimmed();
    message.replace(br, QStringLiteral("\r\n"));
    return DownTonsAlarm{q->Fields(0).AsDateTime(), message};
}
