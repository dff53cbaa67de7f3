#pragma once
// Void and credit of a delivery docket. Both leave the docket's own quantity and money as they are
// and add a counter docket carrying the negative amounts, post the change to the customer order,
// record the reason on both dockets and print the counter docket.
//
// The preparations read and check; the operations write everything of one void or credit in one
// transaction (the counter docket's number included, so a failure gives it back), recompute the
// customer's uninvoiced value at its end, and print only after the commit. Refusals are returned as
// untranslated texts for the caller to show.

#include "core/dockets/docket_rows.h"

#include <QList>
#include <QString>
#include <QStringList>

// The void page's preparation: every refusal that applies, in order (empty: the page may open).
QStringList Void_Refusals(int plant, int number, int dispatcher, bool localDisp);

struct VoidInput {
    int plant = 0, number = 0;
    int reasonCode = 0;
    QString remark;
    bool cancelProduction = true;
    bool cancelTransporter = true;
};
struct VoidResult {
    bool done = false;
    QString message;
    // Material really batched for the docket is not cancelled: the box is unchecked.
    bool productionKept = false;
    int counterPlant = 0, counterNumber = 0;
};
// Voids the docket with a full counter docket and prints the counter docket after the commit.
VoidResult Do_Void(const VoidInput& in);

struct CreditProposal {
    QString message;      // not empty: the page is not prepared
    bool stopped = false; // the user declined to credit a fully credited docket again
    double creditable = 0;
    int waitMinutes = 0;  // the most waiting minutes that may be returned
    double shortLoad = 0; // the most short-load units that may be returned
};
// The credit page's preparation. For a docket whose quantity is all credited already, asks whether to
// go on; OK offers the whole quantity again.
CreditProposal Prepare_Credit(int plant, int number, int dispatcher, bool localDisp);

struct CreditInput {
    int plant = 0, number = 0;
    QString qntText, waitText, shortLoadText;
    bool creditTransport = true;
    int reasonCode = 0;
    QString remark;
    QList<DocketAdditionLine> lines; // customer additions credited, entered as positive quantities
};
struct CreditCheck {
    QString message; // empty: passed
    QString field;   // the control that takes the focus
};
// The first check the entries fail, with the limits of the preparation.
CreditCheck Check_Credit(const CreditInput& in, const CreditProposal& limits);

struct CreditResult {
    bool done = false;
    QString message;
    int counterPlant = 0, counterNumber = 0;
};
// Credits the checked entries with a partial counter docket, priced, and prints it after the commit.
CreditResult Do_Credit(const CreditInput& in);
