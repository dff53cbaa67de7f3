#include "engines/batch/plant_mix_rebuild.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "engines/batch/mix_comp_writes.h"
#include "engines/card/grading.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kRawMatGroupsTable = 3401;
// The screen of a hot bin is compared with sieve sizes; above the largest sieve the walk starts here.
constexpr double kTopScreen = 1000;

// The working copy only holds lines: nothing is computed or stored through it.
class LinesOnly final : public CardModel {
public:
    int Calc_qnt() override { return 0; }
    bool Calc_Cost(bool) override { return false; }
    bool Save_batch_card(bool, bool) override { return false; }
};

std::vector<double> sieveSizes(const CardModel& card) {
    std::vector<double> sizes;
    for (int k = 0; k < card.Count_Of_Grades; ++k) {
        double size = 0;
        Get_Val_Fld_Real(card.Screens_tbl, k, QStringLiteral("SIZE"), size);
        sizes.push_back(size);
    }
    return sizes;
}

bool isAggregateGroup(int group) {
    QString type;
    Get_Val_Fld_Str(kRawMatGroupsTable, group, QStringLiteral("TYPE"), type);
    return type.trimmed() == QLatin1String("A");
}

void removeAggregates(CardModel& copy) {
    for (int i = copy.lineCount() - 1; i >= 0; --i)
        if (copy.line(i).RM_TYPE == QLatin1Char('A'))
            copy.removeLine(i);
}

// A hot material as a line of the rebuilt mix: no silo split, no quantities yet.
std::unique_ptr<TBatch_card_item> hotLine(const CardModel& card, int rawMat, int screenSize) {
    auto line = std::make_unique<TBatch_card_item>();
    line->Raw_mat_code = rawMat;
    line->Screen_Size = screenSize;
    line->RM_TYPE = QLatin1Char('A');
    line->itm_Screens_tbl = card.Screens_tbl;
    line->Bu_Silo_num = 0;
    line->Bu_Silo_percent = 100;
    return line;
}

struct VersionKey {
    MixScope scope;
    int version = 0;
};

void deleteVersionsFrom(const VersionKey& k) {
    Delete_Mix_Tickets_From(Mix_Book_Key(k.scope), k.version);
    Delete_Mix_Comps_From(k.scope, k.version);
}

void insertVersion(const VersionKey& k) {
    const DateTime now = Now();
    Insert_Mix_Ticket_Row({Mix_Book_Key(k.scope), k.version, QString(), 0, 0, 0, std::nullopt, now, now,
                           Current_User_Id(), QString()});
}

void insertComponent(const VersionKey& k, const TBatch_card_item& line) {
    // Whole units; the allowed deviation either way is a tenth of the quantity, cut to an integer.
    const double deviation = std::trunc(line.Real_qnt / 10);
    Insert_Mix_Comp_Row(
        k.scope, k.version,
        {line.Raw_mat_code, 0, Round_By(QStringLiteral("R"), line.Real_qnt, 1), deviation, deviation});
}

// Replaces the book's hot-material sources of the unit and appends a line to the copy for each hot
// material the mix does not name. Returns whether the unit has any hot bin at all.
bool takeHotMaterials(const CardModel& card, CardModel& copy, int plant, int unit) {
    Delete_Raw_Sources_Of(card.Batch_book, -plant, unit);
    auto bins = Open_Sql(QStringLiteral("select * from XQ_BU_SILOS, XQ_RAW_MAT where BUS_RAW_MAT = RM_CODE"
                                        " and BUS_PLANT = :P and BUS_BU_NUMBER = :U"
                                        " order by BUS_SCREEN_SIZE, BUS_NUM"),
                         {{"P", plant}, {"U", unit}});
    if (bins->Eof())
        return false;
    QSet<int> taken;
    for (; !bins->Eof(); bins->Next()) {
        if (!isAggregateGroup(int(bins->FieldByName(QStringLiteral("RM_GROUP")).AsInteger())))
            continue;
        const int rawMat = int(bins->FieldByName(QStringLiteral("BUS_RAW_MAT")).AsInteger());
        // A material in two bins of the unit is one source and one line (their keys allow no second).
        if (taken.contains(rawMat))
            continue;
        taken.insert(rawMat);
        Insert_Raw_Source_Row({card.Batch_book, rawMat, -plant, unit, 0, std::nullopt, std::nullopt});
        if (card.get_index_of_RM_code(rawMat) < 0) {
            const double screen = bins->FieldByName(QStringLiteral("BUS_SCREEN_SIZE")).AsFloat();
            copy.addLine(hotLine(card, rawMat, int(screen)));
        }
    }
    return true;
}

} // namespace

std::vector<double> Size_Bands(const CardModel& card) {
    const int sieves = card.Count_Of_Grades;
    std::vector<double> bands(size_t(std::max(sieves, 0)) + 1, 0.0);
    const double total = card.Total_Agregate_qnt;
    for (int k = 1; k < sieves; ++k)
        bands[size_t(k)] = (card.GRD_PASS_card[k] - card.GRD_PASS_card[k - 1]) / 100 * total;
    if (sieves > 0)
        bands[size_t(sieves)] = (100 - card.GRD_PASS_card[sieves - 1]) / 100 * total;
    return bands;
}

void Allocate_Bands(std::vector<double>& bands, const std::vector<double>& sizes,
                    const std::vector<TBatch_card_item*>& hotLines) {
    for (TBatch_card_item* line : hotLines) {
        const double screen = line->Screen_Size;
        double previous = kTopScreen;
        int k = int(sizes.size()) - 1;
        for (; k >= 0 && screen < sizes[size_t(k)]; --k) {
            line->Real_qnt += bands[size_t(k) + 1];
            bands[size_t(k) + 1] = 0;
            previous = sizes[size_t(k)];
        }
        // A screen on or above a sieve takes the part of the band above it that lies below the screen.
        if (k >= 0 && previous > sizes[size_t(k)]) {
            const double share = (previous - screen) / (previous - sizes[size_t(k)]) * bands[size_t(k) + 1];
            line->Real_qnt += share;
            bands[size_t(k) + 1] -= share;
        }
    }
}

int Rebuild_Plant_mix(CardModel& card, int R_Plant_No, int R_Batch_Unit_NO, int Next_ver) {
    card.Prod_qnt = 1;
    card.Returned_Shd_Qnt = 0;
    if (const int result = card.Calc_qnt(); result != 0)
        return result;
    card.Count_Of_Grades = 0;
    calc_grading(card, true);
    const std::vector<double> sizes = sieveSizes(card);
    std::vector<double> bands = Size_Bands(card);

    LinesOnly copy;
    card.Assign_to_Card(copy, false, true);
    removeAggregates(copy);
    const int firstHot = copy.lineCount();

    bool hotBins = false;
    {
        DbTransaction tx;
        hotBins = takeHotMaterials(card, copy, R_Plant_No, R_Batch_Unit_NO);
        if (copy.lineCount() >= 2) {
            std::vector<TBatch_card_item*> hotLines;
            for (int i = copy.lineCount() - 1; i >= firstHot && copy.line(i).RM_TYPE == QLatin1Char('A'); --i)
                hotLines.push_back(&copy.line(i));
            Allocate_Bands(bands, sizes, hotLines);
            const VersionKey key{{card.Batch_book, card.Cust_code, card.Job_site_code, card.Item_Code,
                                  R_Plant_No, R_Batch_Unit_NO},
                                 Next_ver};
            deleteVersionsFrom(key);
            insertVersion(key);
            for (int i = 0; i < copy.lineCount(); ++i)
                insertComponent(key, copy.line(i));
        }
        tx.commit();
    }
    if (!hotBins)
        Show_Msg(Translate_Word(QStringLiteral("No Hot Materials Found")));
    return 0;
}
