#pragma once
// The computations behind the "Design Batch Ticket" screen: one mix of a batch book as the batch card
// of one unit of product at a chosen moment, with typed quantities, a modification book, the plant
// whose prices give the cost and the gradation optimiser. Everything lives in the session's card and
// in its temporary rows of XQ_TEMP_MIX_COMP under minus the session's random number; the recipe
// tables are never written.
//
// Invariants:
//  - The temporary key stays the same for the session's life, so each save replaces the session's
//    own rows; Close deletes those rows and no other session's.
//  - A calculation that finds no mix version in force leaves the card as it was.

#include "core/types/datetime.h"
#include "engines/batch/batch_card.h"

#include <QString>
#include <QStringList>
#include <vector>

// A number typed into a quantity cell: characters other than digits, "-" and the decimal separators
// are dropped (so a unit shown after the number does no harm); 0 when no number remains.
double Number_From_Cell(const QString& text);

// A gradation value as the screen shows it: the pass, or 100 minus it in the "Remaining" view.
double Shown_Grade(double pass, bool remaining);

// The colour of a cell of the blend's gradation grid (rows 1 maximum, 2 actual, 3 optimum, 4 minimum),
// always judged on the pass values.
enum class GradeMark { Plain, Red, Yellow };
GradeMark Grade_Cell_Mark(const CardModel& card, int row, int sieve);

class MixDesignSession {
public:
    // Set by the opener.
    QString item_code, item_desc, batch_book_desc;
    int batch_book = 0;
    int Cust_Code = 0;
    int site_number = 0;
    int D_mix_plant = 0;
    int D_mix_batch_unit = 0;
    int Grade_type = 0;

    BatchCard card;
    int Random_No = 0;
    int Screens_tbl = 0;
    QString Mix_Calc_Type;

    // Takes the temporary key and the grading type's sieve table and design kind.
    void Start(int randomNo);

    // The plant of a picker text: its number, else ini [CONCRETE] PLANT (0 by default).
    static int Plant_Of(const QString& pickerText);

    // "Calc Mix": false when no version is in force (the card keeps what it held).
    bool Calc_Mix(const QString& plantText, DateTime date, DateTime timeOfDay, const QString& backwardText);
    // "Do Modif": false when the book number has no row (no totals, no save).
    bool Do_Modif(const QString& plantText, const QString& bookText);
    // Quantities typed into the lines grid: row r (from 1) is the r-th line of the grading order.
    void Typed_Quantities(const QStringList& cells);
    // The plant for cost: the cost again at that plant's prices.
    void Plant_For_Cost(const QString& plantText);
    // "Optimize": true when the card took the optimiser's result (then saved and priced).
    bool Optimize(const QString& loopText);
    // Deletes the session's temporary rows and frees the lines.
    void Close();

    // The card's lines in grading order (aggregates coarsest first, then the others).
    std::vector<TBatch_card_item*> Lines_In_Grading_Order() const;
    // An aggregate's share of all aggregates in percent; 0 for other lines or without aggregates.
    double Aggregate_Share(const TBatch_card_item& line) const;
    // The five parameters of the "Data Base" view: plant, temporary key, book, "0", item.
    QStringList Data_Base_Params() const;

private:
    void setKeys(const QString& plantText);
};
