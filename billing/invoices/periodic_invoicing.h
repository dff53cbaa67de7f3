#pragma once
// The periodic invoicing run: every invoiced account of a range gets one invoice per group of its
// priced, uninvoiced dockets of a period, the groups cut by the account's break rule (value table 119).
//
// Transaction unit: one invoice. Its number is drawn before (and never given back); its lines, header,
// item taxes, docket marks and the account's recalculated balances are written in one transaction,
// committed before the approval program runs for it. Invoices made before a failure stay.
//
// Invariants: a docket is marked only while it still carries the uninvoiced keys the run read, so a
// docket billed meanwhile at another station rolls that one invoice back (logged) and the run goes on;
// a docket already on a live invoice line is left out; nothing asks the user inside a transaction.

#include "core/types/datetime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

struct DocketRow;
struct TMyItem;

// What the form holds when "OK" is pressed.
struct PeriodicRunRequest {
    QString company;                              // edt_company as typed
    QString plantFrom, plantTo;                   // Edt_From_St, Edt_To_St as typed
    int customerFrom = 0, customerTo = 999999999; // invoiced accounts
    int suppliedFrom = 0, suppliedTo = 999999999; // the dockets' supplied customers
    bool internal = false;                        // "Internal Customers"
    DateTime start, end, invoiceDate;
};

// One produced invoice.
struct TMyInvoice {
    int BRANCH = 0;
    int Cust_No = 0;
    int Invoice_Type = 0; // not filled: the run's type holds for all
    int Invoice_BRANCH = 0;
    int INVOICE_NO = 0;
    double INVOICE_TOTAL = 0;
};

// A priced docket of the run's selection that no invoice took, and why.
struct LeftOutDocket {
    int account = 0;
    int plant = 0, number = 0;
    QString reason;
};

// The produced invoices, each under the key "INV" followed by its number, and the dockets left out.
class ProducedInvoices {
public:
    void add(const TMyInvoice& invoice);
    void leaveOut(const LeftOutDocket& docket) { m_leftOut.append(docket); }
    const QList<LeftOutDocket>& leftOut() const { return m_leftOut; }
    // By key as text: invoice 10 comes before invoice 9.
    void sort();
    int Count() const { return int(m_items.size()); }
    const QString& key(int index) const { return m_items.at(index).first; }
    const TMyInvoice& record(int index) const { return m_items.at(index).second; }
    double total() const;

private:
    QList<std::pair<QString, TMyInvoice>> m_items;
    QList<LeftOutDocket> m_leftOut;
};

// A row of value table 119; all off for a rule of 0 or less.
struct InvoiceBreakRule {
    int itemBreak = 0;
    bool contract = false, site = false, day = false, plant = false, perDocket = false;
};
inline constexpr int kInvoiceBreakRules = 119;
InvoiceBreakRule Read_Invoice_Break_Rule(int rule);

// The text that is equal for the dockets of one invoice (consecutive in the run's order).
QString Periodic_Break_Key(const InvoiceBreakRule& rule, const DocketRow& docket);

// The account's uninvoiced dockets (minus company and account) that are on a line of an invoice not
// cancelled (status below 30), with that invoice's number; read once per account. A read error is
// logged and gives none.
using LiveDocketInvoices = QHash<std::pair<int, int>, int>;
LiveDocketInvoices Dockets_On_Live_Invoices(int company, int account);
// Whether the docket is among them; found, the error log names the invoice.
bool InvoiceWasProducedForThisShipDock(const LiveDocketInvoices& live, int plant, int number);

enum class PeriodicRunEnd {
    Refused,  // a guard refused: nothing was written
    Finished, // every customer was done
    Stopped,  // the approval program failed for the last invoice listed
};

struct PeriodicRunResult {
    PeriodicRunEnd end = PeriodicRunEnd::Refused;
    int invoiceType = 0;
    ProducedInvoices invoices; // sorted by key when the run finished, else in the order made
};

// Shown while the run goes: the customer in hand, and each invoice as it is made.
struct PeriodicRunProgress {
    std::function<void(const QString&)> customer;
    std::function<void(const QString&)> invoice;
};

// Checks the guards and runs the invoicing. A company that is not a number, or a database error,
// ends the run with an exception (what was committed stays).
PeriodicRunResult Run_Periodic_Invoicing(const PeriodicRunRequest& request,
                                         const PeriodicRunProgress& progress = {});

// Prints every produced invoice in list order (mode 0, no extra copies).
void Print_Produced_Invoices(const ProducedInvoices& invoices, int invoiceType);
