#pragma once
// The mix designs report: the batch card of every item of a batch book (an item range, a code mask,
// base mixtures only) at a chosen day, graded and priced if asked, stored per unit of product in
// XQ_TEMP_MIX_COMP under the report's own temporary key for the two views of the report screen.
//
// Invariants:
//  - The item range reaches SQL only as bound values.
//  - A book taken from the plant books brings that period's technical additions into the price; a
//    book chosen explicitly brings none.
//  - An item without a version in force is skipped; the others are still built.

#include "core/types/datetime.h"

#include <QDate>
#include <QString>

struct MixReportSelections {
    QString bookText;
    QString plantText;
    QString fromItem, toItem, mask;
    bool onlyBaseMixtures = false;
    bool calcGradation = false;
    bool calcPrice = false;
    bool displayZeroQuantities = false;
    QDate effectiveOn;
    QString backDaysText;
};

enum class MixReportOutcome { Built, InvalidBook, PlantMissing, InvalidPlant };
struct MixReportResult {
    MixReportOutcome outcome = MixReportOutcome::Built;
    int items = 0; // cards stored
};

// The report's temporary key source: the whole part of the day's fraction times 1,000,000.
int Mix_Report_Random_No();
// The moment of the cards: now for today, else the end of the chosen day.
DateTime Mix_Report_Moment(QDate effectiveOn);
// The mask against the code's first characters, "?" matching any; a shorter code does not match.
bool Mix_Report_Mask_Fits(const QString& code, const QString& mask);
// Builds the report's rows under minus randomNo.
MixReportResult Build_Mix_Report(const MixReportSelections& s, int randomNo);
// Deletes the report's rows.
void Clear_Mix_Report(int randomNo);
