#pragma once
// Closing a delivery docket with its trip times: the moments proposed when the close page is
// prepared, the checks of the entered moments, and the close itself. All moments are day numbers on
// the application's clock. The close's writes (the docket's times, status and water, the remark, the
// truck freed in its work plan, the learned trip and return times, the changed additions, the
// sampling note and the repricing) commit together, so a failure part-way leaves the docket open and
// the truck as it was; the remark's pieces that the database refuses are skipped on their own.

#include "core/dockets/docket_rows.h"
#include "core/types/datetime.h"

#include <QList>
#include <QString>

// What the close reads of the docket.
struct CloseDocket {
    DocketRow row;
    // The later of the end of production and the docket's date: trips are measured from it.
    DateTime endProd;
};

struct CloseProposal {
    QString message; // not empty: the page is not prepared
    CloseDocket docket;
    DateTime arrival, startPouring, leaving, ret;
    // The truck status machine recorded the return: it is shown and not changed.
    bool returnReadOnly = false;
};
// The page's preparation for a docket: "Ship Dock Not Found", "Ship Dock Is Allready Closed" or the
// proposed moments.
CloseProposal Prepare_Close(int plant, int number);

struct CloseTimes {
    DateTime arrival, startPouring, leaving, ret;
};
// The first check the moments fail, as its message; empty when all hold.
QString Check_Close_Times(const CloseDocket& d, const CloseTimes& t, DateTime now);

struct CloseInput {
    int plant = 0;
    int number = 0;
    CloseTimes times;
    QString retPlantText; // not a whole number: the docket's plant
    QString waterText;    // not a whole number: 0
    QString remark;
    int samplingAuthority = 0;
    QString sampleTakenBy, sampleRemark;
    DateTime sampleMoment;
    bool custChanged = false, transChanged = false;
    QList<DocketAdditionLine> custLines, transLines;
};

struct CloseResult {
    bool closed = false;
    QString message; // a refusal, shown by the caller
};
// Reads the docket again, checks the moments and closes it.
CloseResult Do_Close(const CloseInput& in);

// Whole minutes from one moment to a later one, truncated.
int Whole_Minutes(DateTime from, DateTime to);
