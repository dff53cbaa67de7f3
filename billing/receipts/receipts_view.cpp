/*
 * Holds the decisions of the receipts view that need no form: the range a preset asks for, where
 * to land after a search, the dates a cleared range falls back to, and the handing over of listed
 * receipts for linking. Preset fields come in as loose variants and are reduced here to the
 * ReceiptRangeInput that the range condition is built from.
 */
#include "billing/receipts/receipts_view.h"

#include "billing/rows/listed_documents.h"
#include "core/db/db_query.h"
#include "core/types/record_list.h"

#include <QDate>

namespace {

// A preset bound: its number, empty when 0 or not given.
QString bound(const QVariantMap& fields, const char* name) {
    // Text that is not a number is passed on as it stands, leaving its refusal to the range check:
    // "000" becomes empty, " 15 " becomes "15", and "abc" stays "abc".
    const QVariant v = fields.value(QLatin1String(name));
    if (!v.isValid())
        return {};
    const QString text = v.toString().trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok && n == 0)
        return {};
    return text;
}

} // namespace

ReceiptRangeInput Receipts_View_Preset_Range(const QVariantMap& f) {
    ReceiptRangeInput r;
    const int type = f.value(QStringLiteral("receipt_TYPE")).toString().trimmed().toInt();
    r.type = type == 1 || type == 2 ? type : 0;
    const QString status = f.value(QStringLiteral("receipt_status")).toString().trimmed();
    bool ok = false;
    const int s = status.toInt(&ok);
    // The ok test matters because a missing status also parses to 0, which would otherwise select
    // the new receipts instead of all.
    r.status = ok && s >= 0 && s <= 3 ? s : -1;
    r.fromDate = DateTime(f.value(QStringLiteral("receipt_frmDate")).toDouble());
    r.toDate = DateTime(f.value(QStringLiteral("receipt_toDate")).toDouble());
    r.fromBranch = bound(f, "receipt_frmBRANCH");
    r.toBranch = bound(f, "receipt_toBRANCH");
    r.fromNumber = bound(f, "receipt_frmNumber");
    r.toNumber = bound(f, "receipt_toNumber");
    const QString walkinBranch = f.value(QStringLiteral("receipt_walkinBr")).toString().trimmed();
    const QString customer = f.value(QStringLiteral("receipt_cust")).toString().trimmed();
    // The two fields work together: a walk-in branch alone leaves customer 0, a customer alone
    // means an account customer, and both name a customer of that walk-in branch.
    if (!walkinBranch.isEmpty()) {
        r.byCustomer = true;
        r.walkin = true;
        r.walkinBranch = walkinBranch.toInt();
    }
    if (!customer.isEmpty()) {
        r.byCustomer = true;
        r.customer = customer.toInt();
    }
    return r;
}

// For a single receipt the typed start number decides: "1042" opens its lines, while an empty,
// zero or non-numeric text leads to Connected.
ReceiptsViewLanding Receipts_View_Landing(int found, const QString& fromNumber) {
    if (found <= 0)
        return ReceiptsViewLanding::Range;
    if (found > 1)
        return ReceiptsViewLanding::List;
    const QString from = fromNumber.trimmed();
    return from.isEmpty() || from.toLongLong() == 0 ? ReceiptsViewLanding::Connected
                                                    : ReceiptsViewLanding::Lines;
}

// Runs from 1 January to the end of the current month, not to today: 10 February 2024 gives 1
// January to 29 February.
DateSpan Receipts_View_Cleared_Dates(DateTime today) {
    const QDate d = today.toDate();
    return {DateTime::fromDate(QDate(d.year(), 1, 1)),
            DateTime::fromDate(QDate(d.year(), d.month(), d.daysInMonth()))};
}

// The column names are passed by position: the accounting link first, then the type, branch and
// number that identify a receipt.
int Receipts_To_Link(TQZRZQQuery& list, const QList<int>& selected, Trecordlist& out) {
    return Listed_Documents_To_Link(list, selected, {"RCT_ACC_TRAN", "RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO"},
                                    out);
}
