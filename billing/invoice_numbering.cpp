/*
 * Hands out the next number for an invoice. Next_Invoice_Number first settles which branch and
 * counter apply, from the origin and the invoice type's row, then draws from that counter and adds
 * the offset of internal invoices. The result is tested against the stored invoices, and a counter
 * that has fallen behind them is raised before a second draw.
 */
#include "billing/invoice_numbering.h"

#include "billing/invoice_codes.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/records/lookups.h"
#include "core/runtime/ini.h"
#include "core/values/value_readers.h"

namespace {

// Internal invoices of production and the periodic run are numbered above the offset.
qint64 internalOffset(int invoiceType, InvoiceOrigin origin) {
    // Both conditions must hold for an offset: an internal type, and production or the periodic
    // run as origin. Other invoices use the counter's value as it is.
    if (!InvoiceType::isInternal(invoiceType) ||
        (origin != InvoiceOrigin::Production && origin != InvoiceOrigin::Periodic))
        return 0;
    return Get_INI_Int(QStringLiteral("GENERAL"), QStringLiteral("INTERNAL_INV_OFFSET"),
                       int(kDefaultInternalOffset), true);
}

// A number is taken only within its type and branch; the same number under another type does not
// clash.
bool numberUsed(int invoiceType, int branch, qint64 number) {
    auto q = Open_Sql(
        QStringLiteral("select INVOICE_NO from XQ_INVOICES where INV_TYPE = :T and INV_BRANCH_NO = :B "
                       "and INVOICE_NO = :N"),
        {{"T", invoiceType}, {"B", branch}, {"N", number}});
    return !q->IsEmpty();
}

qint64 highestUsed(int invoiceType, int branch) {
    auto q = Open_Sql(
        QStringLiteral("select max(INVOICE_NO) from XQ_INVOICES where INV_TYPE = :T and INV_BRANCH_NO = :B"),
        {{"T", invoiceType}, {"B", branch}});
    return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

} // namespace

InvoiceTypeNumbering Invoice_Type_Numbering(int invoiceType) {
    InvoiceTypeNumbering n;
    int counter = 0;
    // A missing row is reported once, by the first read.
    const bool rowFound =
        Get_Val_Fld_Int(kInvoiceTypesTable, invoiceType, QStringLiteral("COUNTER"), counter);
    // Types whose rows name the same COUNTER draw from one series. A missing row or a 0 falls back
    // to the counter derived from the type itself.
    n.counterType = rowFound && counter != 0 ? counter : CounterType::invoice(invoiceType);
    if (rowFound)
        Get_Val_Fld_Bool(kInvoiceTypesTable, invoiceType, QStringLiteral("USE_COMPANY_AS_BRANCH"),
                         n.useCompanyAsBranch);
    return n;
}

InvoiceNumber Next_Invoice_Number(int invoiceType, int branch, InvoiceOrigin origin) {
    InvoiceNumber result;
    result.branch = branch;
    // These two origins share one counter whatever the invoice type, and keep the branch they were
    // given.
    if (origin == InvoiceOrigin::Storno || origin == InvoiceOrigin::Installment) {
        result.counterType = kStornoInstallmentCounter;
    } else {
        const InvoiceTypeNumbering numbering = Invoice_Type_Numbering(invoiceType);
        result.counterType = numbering.counterType;
        // The periodic run decides its branch itself.
        if (numbering.useCompanyAsBranch && origin != InvoiceOrigin::Periodic)
            result.branch = Get_Branch_Company(branch);
    }
    const qint64 offset = internalOffset(invoiceType, origin);
    result.number = Next_Counter(result.branch, result.counterType) + offset;
    if (numberUsed(invoiceType, result.branch, result.number)) {
        // The counter is kept without the offset, so the offset comes off before raising and goes
        // on again after the draw. With an offset of 1000 and 1007 as the highest stored number,
        // the counter is raised with 7.
        Raise_Counter(result.branch, result.counterType, highestUsed(invoiceType, result.branch) - offset);
        result.number = Next_Counter(result.branch, result.counterType) + offset;
    }
    return result;
}
