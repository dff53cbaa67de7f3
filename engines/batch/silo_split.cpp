/*
 * Places a calculated card on the silos of one batch unit and hands the result over as silo
 * requests. The split comes first: build_for_bu reads the unit's silos once, turns each line with
 * a quantity into one part per sharing silo and adds the extra parts to the same card. Then
 * send_to_bu has calc_W_Order number the lines, parts included, and writes one request per line
 * under the silo number that the split left on it. Sending relies on those silo numbers, so the
 * split has to run before it.
 */
#include "engines/batch/silo_split.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/db/typed_fields.h"
#include "core/plants/plant_writes.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "engines/card/card_model.h"
#include "masterdata/plants/unit_silo_writes.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The unit's silos with their physical silos, read once for a whole card: every line picks its own.
class UnitSilos {
public:
    // The join leaves out a unit silo whose physical silo number has no match. The order by
    // BUS_NUM carries over to m_rows, and both searches below depend on it.
    UnitSilos(int plant, int unit)
        : m_q(Open_Kept_Sql(
              QStringLiteral("select * from XQ_BU_SILOS, XQ_PHIS_SILOS where BUS_PLANT = PHS_PLANT"
                             " and BUS_PHISICAL_SILO_NUM = PHS_NUM and BUS_PLANT = :P"
                             " and BUS_BU_NUMBER = :U order by BUS_NUM"),
              {{"P", plant}, {"U", unit}})) {
        for (m_q->First(); !m_q->Eof(); m_q->Next()) {
            // A null raw material stays empty instead of turning into a number, so no code can
            // match that silo.
            const TField rm = m_q->FieldByName(QStringLiteral("PHS_RAW_MAT_CODE"));
            m_rows.push_back({rm.IsNull() ? std::nullopt : std::optional<qint64>(rm.AsInteger()),
                              m_q->FieldByName(QStringLiteral("BUS_RAW_MAT_PERCENT")).AsFloat(),
                              m_q->RecNo()});
        }
    }

    // The record numbers of the silos of the raw material with a share, by silo number.
    std::vector<int> sharing(int rawMat) const {
        std::vector<int> out;
        for (const Row& r : m_rows)
            if (r.rawMat == rawMat && r.percent > 0)
                out.push_back(r.recNo);
        return out;
    }
    // The record number of the raw material's silo of the largest share (the lowest number among
    // equals), 0 when the unit has none.
    int largest(int rawMat) const {
        // The strict comparison keeps the earlier row on a tie. Unlike sharing, this search also
        // accepts a silo whose share is 0.
        const Row* best = nullptr;
        for (const Row& r : m_rows)
            if (r.rawMat == rawMat && (!best || r.percent > best->percent))
                best = &r;
        return best ? best->recNo : 0;
    }
    // The dataset at that record.
    TQZRZQQuery& at(int recNo) {
        // There is one dataset for all callers: the next call moves it, and a reference obtained
        // earlier then shows the new record. Read what is needed before asking for another silo.
        m_q->setRecNo(recNo);
        return *m_q;
    }

private:
    // Only what the searches compare is kept here; recNo leads back to the full record for the
    // other columns.
    struct Row {
        std::optional<qint64> rawMat;
        double percent = 0;
        int recNo = 0;
    };
    std::unique_ptr<TQZRZQQuery> m_q;
    std::vector<Row> m_rows;
};

double hundredths(double value) {
    return Round_By(QStringLiteral("R"), value, 0.01);
}

// The part of a line that one silo delivers takes that silo's settings.
void takeSilo(TBatch_card_item& part, TQZRZQQuery& q) {
    part.Phis_Silo_num = intOf(q, QStringLiteral("PHS_NUM"));
    part.Bu_Silo_num = intOf(q, QStringLiteral("BUS_NUM"));
    part.Bu_Silo_percent = intOf(q, QStringLiteral("BUS_RAW_MAT_PERCENT"));
    part.Phis_Silo_modif_grp = intOf(q, QStringLiteral("PHS_MODIF_GROUP"));
    // A weighing channel number below 1 marks the part as added by hand.
    part.Raw_Mat_added_Manualy = intOf(q, QStringLiteral("BUS_WGH_CHN_NUM")) < 1;
    part.bus_adjustment_factor = q.FieldByName(QStringLiteral("BUS_ADJUSTMENT_FACTOR")).AsFloat();
    const QString method = q.FieldByName(QStringLiteral("BUS_ADJUSTMENT_METHOD")).AsString().trimmed();
    // Only the first letter counts, in upper case, and a blank method becomes Q, which requested
    // treats as an amount to add.
    part.bus_adjustment_method = method.isEmpty() ? QLatin1Char('Q') : method.at(0).toUpper();
}

// Nothing to weigh: the line only names the silo of the largest share, for the controller's display.
void takeLargestSilo(TBatch_card_item& it, UnitSilos& silos) {
    const int recNo = silos.largest(it.Raw_mat_code);
    if (recNo == 0) {
        it.Phis_Silo_num = it.Bu_Silo_num = it.Bu_Silo_percent = 0;
        return;
    }
    TQZRZQQuery& q = silos.at(recNo);
    it.Phis_Silo_num = intOf(q, QStringLiteral("PHS_NUM"));
    it.Bu_Silo_num = intOf(q, QStringLiteral("BUS_NUM"));
    it.Bu_Silo_percent = intOf(q, QStringLiteral("BUS_RAW_MAT_PERCENT"));
}

// Splits the line at that index; the sum of the shares of its silos.
int splitLine(CardModel& card, int index, UnitSilos& silos) {
    // The reference survives addLine below: the list holds pointers, so a growing list moves the
    // pointers and not the items.
    TBatch_card_item& it = card.line(index);
    // The quantities are taken before the loop because the first part overwrites the line itself.
    // With 1000 shared 60/40 the parts get 600 and 400; reading the line again for the second part
    // would give 40% of 600, which is 240.
    const double total = it.Total_qnt;
    const double real = it.Real_qnt;
    const double returned = it.returned_qnt;
    const double returnedReal = it.returned_qnt_real;
    const double dosed = it.Modif + it.Base_Qnt;
    const bool relative = it.isRelative();
    int shares = 0;
    bool first = true;
    // Without a sharing silo the loop does not run: the line stays whole and the sum 0 makes
    // build_for_bu report it.
    for (const int recNo : silos.sharing(it.Raw_Mat_Batched_RM_code)) {
        TQZRZQQuery& q = silos.at(recNo);
        const int p = intOf(q, QStringLiteral("BUS_RAW_MAT_PERCENT"));
        TBatch_card_item* part = &it;
        if (first) {
            // The modification is already inside dosed, so it is cleared here; the later parts
            // copy this line and would otherwise count it a second time.
            it.Modif = 0;
            first = false;
        } else {
            auto copy = std::make_unique<TBatch_card_item>();
            it.Assign_To_Item(*copy, false);
            // Raw material 12 in silo 3 gets the key 12_3, while the first part keeps the line's
            // own key, so a search by code still ends at the first part.
            const QString key = QString::number(it.Raw_mat_code) + QLatin1Char('_') +
                                QString::number(intOf(q, QStringLiteral("BUS_NUM")));
            part = &card.addLine(std::move(copy), key);
        }
        part->Total_qnt = total * p / 100;
        part->Real_qnt = real * p / 100;
        part->Base_Qnt = (relative ? dosed : real) * p / 100;
        part->returned_qnt = returned * p / 100;
        // Scaled like the rest, so the returned material is posted once over all the parts.
        part->returned_qnt_real = returnedReal * p / 100;
        takeSilo(*part, q);
        shares += p;
    }
    return shares;
}

// A total of 200 with factor 5 becomes 210 under method P and 205 under Q. Any other method, or a
// factor of 0, leaves it at 200.
double requested(const TBatch_card_item& it) {
    const double a = it.Total_qnt;
    const double f = it.bus_adjustment_factor;
    if (f == 0)
        return a;
    if (it.bus_adjustment_method == QLatin1Char('P'))
        return a * (f + 100) / 100;
    if (it.bus_adjustment_method == QLatin1Char('Q'))
        return a + f;
    return a;
}

} // namespace

void calc_W_Order(CardModel& card) {
    if (card.Card_List.empty() || card.W_order_code <= 0)
        return;
    struct Order {
        int order = 0, method = 0;
    };
    QHash<int, Order> orders;
    auto q =
        Open_Kept_Sql(QStringLiteral("select * from XQ_WGH_ORDER where WGHO_CODE = :C and WGHO_PLANT = :P"
                                     " and WGHO_BATCH_UNIT = :U"),
                      {{"C", card.W_order_code}, {"P", card.Plant_no}, {"U", card.Prod_Batch_unit}});
    for (; !q->Eof(); q->Next())
        orders.insert(
            intOf(*q, QStringLiteral("WGHO_RAW_MAT")),
            {intOf(*q, QStringLiteral("WGHO_W_ORDER")), intOf(*q, QStringLiteral("WGHO_D_METHOD"))});
    std::vector<GradingEntry> byOrder;
    for (CardEntry& e : card.Card_List) {
        // A raw material without a row in the table gets order 0 and method 0. Parts of one line
        // share its code and so its order.
        const Order o = orders.value(e.item->Raw_mat_code);
        e.item->W_Order = o.order;
        e.item->D_Method = o.method;
        // The offset gives orders from 0 up the same number of digits, so comparing text follows
        // the numbers: 9 and 10 become 100000009 and 100000010, where plain "10" would sort before
        // "9".
        byOrder.push_back({QString::number(qint64(o.order) + 100000000), e.item.get()});
    }
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [](const GradingEntry& a, const GradingEntry& b) { return a.key < b.key; });
    // Lines of one tens group are weighed one after the other on one scale: each carries the reading.
    int group = -1;
    double sum = 0;
    for (GradingEntry& g : byOrder) {
        const int tens = g.item->W_Order / 10;
        // Orders 11, 12 and 21 with totals 100, 50 and 30 accumulate to 100, 150 and 30. Each line
        // of order 0 starts again from its own total.
        if (g.item->W_Order == 0 || tens != group) {
            group = tens;
            sum = 0;
        }
        sum += g.item->Total_qnt;
        g.item->Accumulated_qnt = sum;
    }
    card.Card_List_By_Grading = std::move(byOrder);
}

// Meant to run once per card: a second run would take the parts for whole lines and split them
// again.
int build_for_bu(CardModel& card, int plant, int batch_unit, QString& reply_msg) {
    reply_msg.clear();
    int count = 0;
    const int lines = card.lineCount(); // the parts the split adds are not visited again
    std::optional<UnitSilos> silos;
    for (int i = 0; i < lines; ++i) {
        TBatch_card_item& it = card.line(i);
        if (it.Raw_mat_code <= 0)
            continue;
        if (!silos)
            silos.emplace(plant, batch_unit);
        if (it.Total_qnt <= 0) {
            takeLargestSilo(it, *silos);
            continue;
        }
        const QString desc = it.Raw_Mat_desc;
        // A line whose shares add up to 90, say, is reported but stays split as it is.
        if (splitLine(card, i, *silos) == 100)
            continue;
        Show_Msg_When_Free(Translate_Word(QStringLiteral("The Total percentage is not 100%, for ")) + desc);
        ++count;
        if (!reply_msg.isEmpty())
            reply_msg += QLatin1Char(',');
        reply_msg += desc;
    }
    return count;
}

int send_to_bu(CardModel& card, int plant, int batch_unit) {
    // The plant and unit are set first because calc_W_Order looks its rows up by them.
    card.Plant_no = plant;
    card.Prod_Batch_unit = batch_unit;
    calc_W_Order(card);
    Write_Log(QStringLiteral("send_to_bu: ") + QString::number(batch_unit), QStringLiteral("ZOLT"));
    DbTransaction tx;
    // Clearing all the unit's silos removes earlier requests from silos this card does not use. A
    // card without lines still clears them, but does not stamp the unit.
    Clear_Unit_Silo_Requests(plant, batch_unit);
    if (!card.Card_List.empty()) {
        for (const CardEntry& e : card.Card_List) {
            const TBatch_card_item& it = *e.item;
            // The adjustment goes into the request only; the line's Total_qnt keeps the unadjusted
            // quantity.
            const double a = hundredths(requested(it));
            Write_Unit_Silo_Request(plant, batch_unit, it.Bu_Silo_num,
                                    {a, hundredths(it.Base_qnt_total), hundredths(it.returned_qnt),
                                     hundredths(it.returned_qnt_real),
                                     it.RM_TYPE == QLatin1Char('D') ? it.D_Method : it.W_Order});
        }
        Set_Batch_Unit_Sent_Card(plant, batch_unit, card.Plant_no, card.Date_time);
    }
    tx.commit();
    return 0;
}
