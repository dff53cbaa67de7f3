#include "billing/rows/invoice_numbering.h"

#include "billing/rows/invoice_codes.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/plants/installation_plant.h"
#include "core/records/counters.h"
#include "core/records/lookups.h"
#include "core/runtime/settings.h"
#include "core/values/value_readers.h"

#include <stdexcept>

namespace {

static_assert(ini::general::internalInvOffset.defaultValue == kDefaultInternalOffset);

// Internal invoices of production and the periodic run are numbered above the offset.
qint64 internalOffset(int invoiceType, InvoiceOrigin origin) {
    if (!InvoiceType::isInternal(invoiceType) ||
        (origin != InvoiceOrigin::Production && origin != InvoiceOrigin::Periodic))
        return 0;
    return ini::general::internalInvOffset();
}

// Where a kind of document keeps its numbers: the table and its type, branch and number columns.
struct NumberColumns {
    const char* table;
    const char* type;
    const char* branch;
    const char* number;
};
constexpr NumberColumns kInvoiceNumbers{"XQ_INVOICES", "INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO"};
constexpr NumberColumns kReceiptNumbers{"XQ_RECEIPTS", "RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO"};

// The highest number of the type and branch when the number is among the used ones, else 0.
qint64 highestIfUsed(const NumberColumns& c, int type, int branch, qint64 number) {
    // The number's own row is found by the key; only then is the highest sought, so that the usual
    // draw of an unused number does not pass over every number of the type and branch.
    auto q = Open_Sql(QStringLiteral("select (select max(%1) from %2 where %3 = :T and %4 = :B) from %2 "
                                     "where %3 = :T2 and %4 = :B2 and %1 = :N")
                          .arg(QLatin1String(c.number), QLatin1String(c.table), QLatin1String(c.type),
                               QLatin1String(c.branch)),
                      {{"T", type}, {"B", branch}, {"T2", type}, {"B2", branch}, {"N", number}});
    return q->IsEmpty() || q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
}

// A document numbered under branch 0 would count in no balance and be found by no screen.
void refuseNoBranch(int branch) {
    if (branch <= 0)
        throw std::runtime_error(No_Installation_Branch_Text().toStdString());
}

// Draws the next number of the counter; a number already used by a document of the type and branch
// (an import wrote past the counter) moves the counter past the highest used, and the next is drawn.
qint64 drawUnused(const NumberColumns& c, int type, int branch, int counterType, qint64 offset) {
    const qint64 number = Next_Counter(branch, counterType) + offset;
    const qint64 highest = highestIfUsed(c, type, branch, number);
    if (highest == 0)
        return number;
    Raise_Counter(branch, counterType, highest - offset);
    return Next_Counter(branch, counterType) + offset;
}

} // namespace

InvoiceTypeNumbering Invoice_Type_Numbering(int invoiceType) {
    InvoiceTypeNumbering n;
    int counter = 0;
    // A missing row is reported once, by the first read.
    const bool rowFound =
        Get_Val_Fld_Int(kInvoiceTypesTable, invoiceType, QStringLiteral("COUNTER"), counter);
    n.counterType = rowFound && counter != 0 ? counter : CounterType::invoice(invoiceType);
    if (rowFound)
        Get_Val_Fld_Bool(kInvoiceTypesTable, invoiceType, QStringLiteral("USE_COMPANY_AS_BRANCH"),
                         n.useCompanyAsBranch);
    return n;
}

InvoiceNumber Next_Invoice_Number(int invoiceType, int branch, InvoiceOrigin origin) {
    InvoiceNumber result;
    result.branch = branch;
    if (origin == InvoiceOrigin::Storno || origin == InvoiceOrigin::Installment) {
        result.counterType = kStornoInstallmentCounter;
    } else {
        const InvoiceTypeNumbering numbering = Invoice_Type_Numbering(invoiceType);
        result.counterType = numbering.counterType;
        // The periodic run decides its branch itself.
        if (numbering.useCompanyAsBranch && origin != InvoiceOrigin::Periodic)
            result.branch = Get_Branch_Company(branch);
    }
    refuseNoBranch(result.branch);
    const qint64 offset = internalOffset(invoiceType, origin);
    result.number = drawUnused(kInvoiceNumbers, invoiceType, result.branch, result.counterType, offset);
    return result;
}

int Next_Receipt_Number(int branch) {
    refuseNoBranch(branch);
    return int(drawUnused(kReceiptNumbers, 1, branch, CounterType::Receipts, 0));
}
