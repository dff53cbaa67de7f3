#pragma once
// Building the general-ledger lines of an accounting transaction from its linked invoices, receipts
// and deposits. Value table 10 says per document kind how each side is grouped (SPLITCRE for the
// credit side, SPLITDEB for the debit side: per document line, per document, per day, per month or
// per transaction) and the opposite account its lines carry (REF_ACCOUNT).
//
// Building starts from an empty set: the transaction's old lines are deleted and all lines written
// again in one database transaction, so building twice gives the same lines and a failure leaves the
// old ones. A transaction the accounting side has taken over (a positive reference) is not rebuilt.
// What the build has to report (an unbalanced document, an invalid account template) is shown after
// the commit.

#include "core/runtime/settings.h"
#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <functional>

// Told of each document built: the kind's caption, the documents done and their number.
using LedgerProgress = std::function<void(const QString& caption, int done, int total)>;

struct LedgerBuildResult {
    bool built = false;   // false: the transaction is missing or already taken over
    QStringList messages; // shown by Build_Ledger_Lines after the commit
    int itemSearches = 0; // pattern searches of item accounts made
};

// The lines of the transaction rebuilt; the messages returned, not shown.
LedgerBuildResult Rebuild_Ledger_Lines(int company, int trnNo, const LedgerProgress& progress = {});
// "Build Lines": rebuilds and shows what there is to report; a transaction with a positive
// reference gives "Tranzaction Is Allready Linked" and keeps its lines.
bool Build_Ledger_Lines(int company, int trnNo, const LedgerProgress& progress = {});

// year x 10000 + month x 100 + day
int Date_Number(DateTime d);
