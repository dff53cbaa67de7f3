/*
 * Drives one design card from texts typed on a screen: each entry point parses its texts, writes
 * keys into the card and leaves calculating, grading, pricing and saving to the card's own
 * methods. Start has to run first, because it sets the number behind the temporary key and the
 * design kind that Optimize hands to the optimiser. Calc_Mix, Do_Modif and Optimize end with a
 * stored card, while Typed_Quantities and Plant_For_Cost call no save. The readers at the end
 * serve the grids from that same card.
 */
#include "production/design/mix_design.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "engines/card/grading.h"
#include "production/design/gradation_optimiser.h"

#include <cmath>

namespace {

constexpr int kGradeTypesTable = 3100;

int wholeOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// With a point as decimal separator, "1,234.50 kg" is reduced to "1234.50" before parsing, so
// thousands separators drop out as well.
double Number_From_Cell(const QString& text) {
    const QChar sep = formats().decimalSeparator;
    QString kept;
    for (QChar c : text)
        if (c.isDigit() || c == QLatin1Char('-') || c == sep)
            kept += c;
    double value = 0;
    return parseNumber(kept, value) ? value : 0;
}

double Shown_Grade(double pass, bool remaining) {
    return remaining ? 100 - pass : pass;
}

GradeMark Grade_Cell_Mark(const CardModel& card, int row, int sieve) {
    // The index is checked before the card's sieve arrays are read.
    if (sieve < 0 || sieve >= kGrades)
        return GradeMark::Plain;
    const double pass = card.GRD_PASS_card[sieve];
    // The comparisons are strict, so a pass exactly on a limit stays plain: with optimum 40 and
    // accepted difference 5, a pass of 45 is plain and 45.1 is yellow.
    switch (row) {
    case 1:
        return pass > card.Max_Grd[sieve] ? GradeMark::Red : GradeMark::Plain;
    case 2:
        return std::abs(pass - card.Opt_Grd[sieve]) > card.OPT_diff_Accept[sieve] ? GradeMark::Yellow
                                                                                  : GradeMark::Plain;
    case 4:
        return pass < card.Min_Grd[sieve] ? GradeMark::Red : GradeMark::Plain;
    default:
        return GradeMark::Plain;
    }
}

void MixDesignSession::Start(int randomNo) {
    Random_No = randomNo;
    // Both values are reset before the reads, so a read that sets nothing cannot leave those of an
    // earlier start.
    Screens_tbl = 0;
    Mix_Calc_Type.clear();
    Get_Val_Fld_Int(kGradeTypesTable, Grade_type, QStringLiteral("SCREENS_TBL"), Screens_tbl);
    Get_Val_Fld_Str(kGradeTypesTable, Grade_type, QStringLiteral("DESIGN"), Mix_Calc_Type);
    Mix_Calc_Type = Mix_Calc_Type.trimmed();
}

int MixDesignSession::Plant_Of(const QString& pickerText) {
    bool ok = false;
    const int plant = pickerText.trimmed().toInt(&ok);
    return ok ? plant : ini::concrete::plant();
}

// Writes every key again before a calculation, because Plant_For_Cost may have left another plant,
// or 0, in the card.
void MixDesignSession::setKeys(const QString& plantText) {
    card.Item_Code = item_code;
    card.Plant_no = Plant_Of(plantText);
    card.Mix_Plant = D_mix_plant;
    card.Mix_Batch_Unit = D_mix_batch_unit;
    card.Cust_code = Cust_Code;
    card.Job_site_code = site_number;
    card.Batch_book = batch_book;
    card.Date_time = -Random_No;
    card.Prod_qnt = 1;
    card.Returned_Shd_Qnt = 0;
}

bool MixDesignSession::Calc_Mix(const QString& plantText, DateTime date, DateTime timeOfDay,
                                const QString& backwardText) {
    setKeys(plantText);
    // The day comes from the first value and the time from the second: 45000.0 with a time
    // fraction of 0.75 gives 45000.75.
    card.Calc_datetime = DateTime(std::floor(date.days()) + timeOfDay.timeFraction());
    card.Grd_Calc_Back = wholeOr(backwardText, 0);
    // The card takes the sieve table and grading type again from the book.
    // The loading empties the card first; without a version in force the screen keeps what it showed.
    BatchCard shown;
    card.Assign_to_Card(shown, false, true);
    card.Screens_tbl = 0;
    card.gradation_type = 0;
    card.Count_Of_Grades = 0;
    if (card.Calc_qnt() != 0) {
        shown.Assign_to_Card(card, false, true);
        shown.close(false);
        return false;
    }
    shown.close(false);
    card.Calc_Cost(true);
    card.calc_grading(true);
    card.Save_batch_card(true, false);
    return true;
}

bool MixDesignSession::Do_Modif(const QString& plantText, const QString& bookText) {
    setKeys(plantText);
    card.Calc_datetime = Now();
    const int book = wholeOr(bookText, 0);
    // Book 0 or unreadable text skips the modification but still totals, prices and saves the
    // card.
    if (book > 0 && card.Modify_book(book, 1, true, true) != 0)
        return false;
    card.calc_total_qnt(true, false);
    card.Calc_Cost(true);
    card.calc_grading(true);
    card.Save_batch_card(true, false);
    return true;
}

void MixDesignSession::Typed_Quantities(const QStringList& cells) {
    // The line pointers are collected before any quantity changes, so each cell meets the line of
    // its own row. Surplus cells or lines are ignored.
    const std::vector<TBatch_card_item*> lines = Lines_In_Grading_Order();
    for (int r = 0; r < cells.size() && r < int(lines.size()); ++r)
        lines[size_t(r)]->Total_qnt = Number_From_Cell(cells[r]);
    card.calc_grading(false);
    card.Calc_Cost(false);
}

void MixDesignSession::Plant_For_Cost(const QString& plantText) {
    // Unreadable text gives plant 0 here, not the configured plant that Plant_Of falls back to.
    card.Plant_no = wholeOr(plantText, 0);
    card.Calc_Cost(true);
}

bool MixDesignSession::Optimize(const QString& loopText) {
    if (!Optimize_Mix(card, loopText, Mix_Calc_Type))
        return false;
    card.Save_batch_card(true, false);
    card.Calc_Cost(true);
    return true;
}

void MixDesignSession::Close() {
    // Closing with true deletes rows by the key the card holds, so the session's key is put back
    // first.
    card.Date_time = -Random_No;
    card.close(true);
}

// The pointers belong to the card and hold only while its lines exist. Without a grading order,
// the lines come in Card_List order.
std::vector<TBatch_card_item*> MixDesignSession::Lines_In_Grading_Order() const {
    std::vector<TBatch_card_item*> lines;
    if (card.Card_List_By_Grading) {
        for (const GradingEntry& g : *card.Card_List_By_Grading)
            lines.push_back(g.item);
    } else {
        for (const CardEntry& e : card.Card_List)
            lines.push_back(e.item.get());
    }
    return lines;
}

double MixDesignSession::Aggregate_Share(const TBatch_card_item& line) const {
    if (line.RM_TYPE != QLatin1Char('A') || card.Total_Agregate_qnt == 0)
        return 0;
    // A line of 600 in an aggregate total of 1500 gives 40.
    return line.Total_qnt * 100 / card.Total_Agregate_qnt;
}

QStringList MixDesignSession::Data_Base_Params() const {
    // The form replaces the item code by its position, index 4, so the order of this list matters.
    return {QString::number(card.Plant_no), QString::number(-Random_No), QString::number(batch_book),
            QStringLiteral("0"), item_code};
}
