#pragma once
// The decisions of the receipts view that need no window: the range a caller's preset fields name,
// the tab the view lands on once that range is applied, the receipts "Link To Acc." hands on, the
// clear range's dates.

#include "billing/receipts/receipt_range.h"
#include "billing/rows/invoice_rows.h"

#include <QList>
#include <QVariantMap>

class TQZRZQQuery;
class Trecordlist;

// The range of the preset fields (Do_Range, receipt_TYPE, receipt_status, receipt_frm/toDate as day
// numbers, receipt_frm/toBRANCH and receipt_frm/toNumber as numbers, 0 or empty: no bound,
// receipt_walkinBr, receipt_cust).
ReceiptRangeInput Receipts_View_Preset_Range(const QVariantMap& fields);

// Where a preset range lands: nothing found stays on the range; one receipt opens its allocations when
// no "from" number was given (or 0), its lines otherwise; several open the list.
enum class ReceiptsViewLanding { Range, Connected, Lines, List };
ReceiptsViewLanding Receipts_View_Landing(int found, const QString& fromNumber);

// "Clear Range": the first day of the year to the last day of the month of today.
struct DateSpan {
    DateTime from, to;
};
DateSpan Receipts_View_Cleared_Dates(DateTime today);

// The receipts "Link To Acc." hands on: the selected rows (record numbers from 1) of the list, or every
// row when none is selected, keeping those not yet linked (RCT_ACC_TRAN 0). Returns how many.
int Receipts_To_Link(TQZRZQQuery& list, const QList<int>& selected, Trecordlist& out);
