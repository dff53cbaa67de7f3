#pragma once
// Linking documents to accounting transactions: an invoice, a receipt or a bank deposit belongs to at
// most one transaction, whose number its own link column holds (0: not linked). Documents are linked
// by company, branch range and date range, from a list chosen in another view, or one by its number;
// unlinking writes 0. Linking never touches a transaction's ledger lines: they change only when built
// again.
//
// The range and list updates carry the condition that the document is still unlinked, so a document
// another user linked meanwhile keeps its transaction. An invoice or receipt whose column holds a
// negative marker (left by a plant's exchange) counts as unlinked; a deposit only at exactly 0.

#include "core/types/datetime.h"

#include <QString>
#include <array>

class Trecordlist;

// The "Documents" boxes of the range mode, in the order they are checked and linked.
enum class LinkBox {
    InternalInvoice,
    ExternalInvoice,
    Receipts,
    Deposit,
    InternalSupplierInvoice,
    ExternalSupplierInvoice
};
inline constexpr int LinkBoxCount = 6;

// What the link form was opened for.
namespace LinkMode {
inline constexpr int Range = 0;
inline constexpr int Invoices = 1;
inline constexpr int Receipts = 2;
inline constexpr int Deposits = 3;
} // namespace LinkMode

struct LinkRange {
    int company = 0;
    int fromBranch = 0, toBranch = 0;
    DateTime fromDate, toDate; // days; the time part is not looked at
};

bool Invoices_Exist(const LinkRange& range, bool internal, bool supplier);
bool Receipts_Exist(const LinkRange& range);
bool Deposits_Exist(const LinkRange& range);
// Write the transaction into every unlinked document of the selection; return the rows linked.
int Link_Invoices_To(const LinkRange& range, int trnNo, bool internal, bool supplier);
int Link_Receipts_To(const LinkRange& range, int trnNo);
int Link_Deposits_To(const LinkRange& range, int trnNo);
// One update per listed document of the mode's kind, where it is still unlinked (its column 0).
int Link_List_To(int mode, const Trecordlist& list, int trnNo);

// The "Link" click of the link form: the entries as typed.
struct LinkRequest {
    int mode = LinkMode::Range;
    QString company, fromBranch, toBranch;
    DateTime fromDate, toDate; // in list mode both are the day the form opened
    QString trnNo;             // empty: a new transaction
    std::array<bool, LinkBoxCount> checked{};
    const Trecordlist* list = nullptr;
};

struct LinkOutcome {
    std::array<bool, LinkBoxCount> checked{}; // the boxes as the click leaves them
    int trnNo = 0;                            // the transaction used, 0 when the click ended early
};

// Runs the click: checks, asks before creating a transaction, reports each kind with nothing to link
// and unchecks it, creates or checks the transaction, links. Messages go to the message sink.
LinkOutcome Acc_Trn_Link(const LinkRequest& request);

// --- one document

// What the "Link Document" dialog links.
namespace DocKind {
inline constexpr int CustomerInvoice = 0;
inline constexpr int Receipt = 1;
inline constexpr int Deposit = 2;
inline constexpr int SupplierInvoice = 3;
} // namespace DocKind

bool Invoice_Can_Link(int type, int branch, int number);
bool Receipt_Can_Link(int type, int branch, int number);
bool Deposit_Can_Link(int branch, int number);
void Link_Invoice(int trnNo, int type, int branch, int number);
void Link_Receipt(int trnNo, int type, int branch, int number);
void Link_DEPOSIT(int trnNo, int branch, int number);

struct LinkDocRequest {
    int company = 0;
    int docKind = DocKind::CustomerInvoice;
    bool internal = false;
    int trnNo = 0;
    QString number, branch; // as typed
};
// The dialog's OK: links the document when it exists and is not linked; false (with the message) when
// it cannot. The dialog links invoice types 1 and 2, supplier invoice types 3 and 4 and receipt type 1.
bool Link_Document(const LinkDocRequest& request);

// The view's unlink buttons: the document's column back to 0.
void Unlink_Invoice(int type, int branch, int number);
void Unlink_Receipt(int type, int branch, int number);
void Unlink_Deposit(int branch, int number);

// The reference date "Clear" presets: "31/12/99" read with the date format.
DateTime Cleared_Reference_Date();
