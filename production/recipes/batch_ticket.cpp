/*
 * Turns the text typed in a mix editor into decisions. It proposes deviations from a book's source
 * rows, refuses incomplete lines and saves with a message (an empty string means acceptance), and
 * runs the lines through a batch card to get four property texts. Nothing is kept between calls;
 * the card passed in carries the state of a computation.
 */
#include "production/recipes/batch_ticket.h"

#include "core/db/db_statements.h"
#include "core/runtime/small_calcs.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "engines/batch/batch_card.h"

#include <cmath>

namespace {

// A whole number as typed; nothing for any other text.
std::optional<qint64> wholeNumber(const QString& text) {
    double v = 0;
    // The bound keeps the value within int, so it can be compared with an int code without loss; a
    // fraction such as 12.5 gives nothing.
    if (!parseNumber(text.trimmed(), v) || v != std::floor(v) || std::fabs(v) > 2147483647.0)
        return std::nullopt;
    return qint64(v);
}

double numberOrZero(const QString& text) {
    double v = 0;
    return parseNumber(text.trimmed(), v) ? v : 0;
}

// Step and decimals have to agree: 0.001 goes with 3. With 0.01 and 2, a value of 2.5 prints as
// "2.50".
QString rounded(double value, double step, int decimals) {
    return QString::number(Round_By(QStringLiteral("R"), value, step), 'f', decimals);
}

} // namespace

std::optional<std::pair<int, int>> Propose_Deviations(int book, int rawMaterial, const QString& quantity) {
    const auto whole = wholeNumber(quantity);
    if (!whole || *whole <= 0 || rawMaterial <= 0)
        return std::nullopt;
    const double q = double(*whole);
    auto src = Open_Sql(
        QStringLiteral("select BBS_MAX_DIFF_UP, BBS_MAX_DIFF_DOWN from XQ_BBK_RAW_SRC "
                       "where BBS_BOOK_NO = :B and BBS_RAW_MAT_CODE = :R order by BBS_SUPP_CODE desc"),
        {{"B", book}, {"R", rawMaterial}});
    // Only the first row counts, the one with the highest BBS_SUPP_CODE. A quantity of 350 at 8
    // and 4 percent gives 28 and 14; without a row it gives 52 twice, cut from 52.5.
    if (src->Eof())
        return std::pair{int(Trunc_Exact(q * 0.15)), int(Trunc_Exact(q * 0.15))};
    return std::pair{int(Trunc_Exact(q * src->Fields(0).AsFloat() / 100)),
                     int(Trunc_Exact(q * src->Fields(1).AsFloat() / 100))};
}

QString Ticket_Line_Refusal(const QList<TicketLine>& lines, const TicketLinePanel& p, int selected) {
    const bool raw = p.kind == TicketLineKind::RawMaterial;
    const auto code = wholeNumber(raw ? p.rawMaterial : p.modifBook);
    if (raw) {
        if (!code || *code <= 0)
            return QStringLiteral("Raw Material Is Missing");
        const auto up = wholeNumber(p.maxDiffUp);
        if (!up || *up < 0)
            return QStringLiteral("Max Difference Up Is Missing");
        const auto down = wholeNumber(p.maxDiffDown);
        if (!down || *down < 0)
            return QStringLiteral("Max Difference Down Is Missing");
    } else if (!code || *code <= 0) {
        return QStringLiteral("Modification Book Is Missing");
    }
    // A quantity that is no number would be stored as 0: it counts as missing.
    double q = 0;
    if (p.quantity.trimmed().isEmpty() || !parseNumber(p.quantity.trimmed(), q))
        return QStringLiteral("Quantity Is Missing");
    // The branches above have returned unless code holds a value, so it can be read here. When
    // adding, selected is -1 and leaves out no row.
    for (int i = 0; i < lines.size(); ++i)
        if (i != selected && lines[i].kind == p.kind && lines[i].code == *code)
            return QStringLiteral("Item Allready Exists In Ticket");
    return {};
}

QString Ticket_Save_Refusal(const QString& dischargeType, const QString& gradingSpec, int lineCount) {
    if (dischargeType.trimmed().isEmpty())
        return QStringLiteral("Discharge Type Is Missing");
    if (gradingSpec.trimmed().isEmpty())
        return QStringLiteral("Grd Specification Is Missing");
    if (lineCount == 0)
        return QStringLiteral("No Lines In Ticket");
    return {};
}

MixProperties Mix_Properties(BatchCard& card, const QString& item, const QString& baseItem,
                             const QList<TicketLine>& lines) {
    card.close(true);
    int baseResult = 0;
    // A shorter code counts as no base item: baseResult stays 0 and the mix is computed from the
    // lines alone.
    if (baseItem.trimmed().size() >= 2) {
        card.Item_Code = baseItem.trimmed();
        baseResult = card.Calc_qnt();
    }
    card.Item_Code = item;
    for (const TicketLine& l : lines) {
        const double q = numberOrZero(l.quantity);
        if (l.kind == TicketLineKind::RawMaterial && l.code > 0 && q > 0)
            card.Add_RM_2_mix(l.code, q, item);
    }
    // A second pass, because modification books change quantities already in the mix: the raw
    // materials have to be in first, whatever the order of the grid.
    for (const TicketLine& l : lines) {
        const double factor = numberOrZero(l.quantity);
        if (l.kind == TicketLineKind::ModifBook && l.code > 0 && factor > 0)
            card.Modify_book(l.code, factor, true, false);
    }
    // Tested only after the lines have gone to the card, so it holds them even when the texts say
    // Error.
    if (baseResult != 0) {
        const QString e = QStringLiteral("Error");
        return {e, e, e, e};
    }
    if (lines.isEmpty()) {
        const QString n = QStringLiteral("No Data");
        return {n, n, n, n};
    }
    card.calc_total_qnt(true, false);
    card.Calc_Cost(true);
    card.calc_grading(true);
    return {rounded(card.Total_Kg, 0.01, 2), rounded(card.Total_Volume, 0.001, 3),
            rounded(card.Fineness_modulus, 0.01, 2), rounded(card.water_cement_ratio, 0.01, 2)};
}

int Temporary_Card_Key() {
    // Never 0: a key of 0 is not a screen's own.
    return -(1 + Time_Random(9999));
}
