/*
 * Picks the accounting marker of new documents from the plant setting and packs two payment
 * numbers into one.
 */
#include "billing/rows/invoice_codes.h"

#include "core/runtime/ini.h"
#include "core/runtime/settings.h"

int Accounting_Marker_On_Create() {
    return ini::concrete::plant() != 0 ? AccountingMarker::ExportPending : AccountingMarker::None;
}

std::optional<qint64> Pack_Bank_Value(qint64 secondary, qint64 part) {
    if (part < 0 || part > 99999)
        return std::nullopt;
    // 12345 and 678 give 2345 * 100000 + 678 = 234500678.
    return (secondary % 10000) * 100000 + part;
}
