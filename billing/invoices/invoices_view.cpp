/*
 * Turns the state of the invoices list into plain data its window can act on: a message, a
 * condition, a status or a set of presets. An empty message means nothing is refused or reported.
 * No state is kept between calls; the receipt presets and the docket check also read the database.
 */
#include "billing/invoices/invoices_view.h"

#include "billing/invoices/walkin_payment.h"
#include "billing/rows/listed_documents.h"
#include "billing/rows/range_condition.h"
#include "billing/rows/receipt_header.h"
#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/types/record_list.h"
#include "core/types/rounding.h"

#include <QStringList>

InvoiceRangeCondition Invoice_Range_Condition(const InvoiceRangeInput& r) {
    InvoiceRangeCondition c;
    if (Document_Range_Backwards(
            {r.fromBranch, r.toBranch, r.fromNumber, r.toNumber, r.fromDate, r.toDate})) {
        c.refusal = QStringLiteral("Illegal Range");
        return c;
    }
    RangeConditionBuilder b;
    b.addCustomer("INV_", {r.byCustomer, r.walkin, r.walkinBranch, r.customer});
    if (r.type != 0)
        b.add(QStringLiteral("INV_TYPE = %1").arg(r.type));
    // The nesting makes the first unreadable bound end the work: branches are read only after the
    // statuses passed, and invoice numbers only after the branches, so one message comes back.
    if (b.addDigitsBounds("INV_STATUS", r.fromStatus, r.toStatus, "The Status Number have to be numeric")) {
        b.addDays("INVOICE_DATE", r.fromDate, r.toDate);
        if (b.addDigitsBounds("INV_BRANCH_NO", r.fromBranch, r.toBranch,
                              "The Branch Number have to be numeric"))
            b.addDigitsBounds("INVOICE_NO", r.fromNumber, r.toNumber,
                              "The invoice Number have to be numeric");
    }
    c.refusal = b.refusal();
    // A refused range hands back no condition, not even the parts built before the refusal.
    if (!b.refused())
        c.sql = b.sql();
    return c;
}

int Status_To_Of(int fromStatus) {
    // From 20 the proposal is 29, while from 21 it stays 21.
    return fromStatus % 10 == 0 ? fromStatus + 9 : fromStatus;
}

int Invoices_To_Link(TQZRZQQuery& list, const QList<int>& selected, Trecordlist& out) {
    return Listed_Documents_To_Link(list, selected,
                                    {"INV_ACC_TRAN", "INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO"}, out);
}

QString Issue_Receipt_Refusal(int status) {
    return status >= 20 ? QStringLiteral("Can Not Issue Receipt To Current Invoice") : QString();
}

QVariantMap Invoice_Receipt_Entry_Presets(const InvoiceRow& inv, DateTime today, Trecordlist* list) {
    list->Clearrecs();
    // The open amount is rounded to the cent, so the subtraction of doubles leaves no stray
    // fraction: 100.00 with 30.10 paid enters as 69.90.
    list->AddRecord(QString(), inv.type, inv.branch, inv.number, 0,
                    Round_By(QStringLiteral("R"), inv.invoiceTotal - inv.totalPaid, 0.01), 0, inv.status);
    if (inv.walkin)
        return Walkin_Receipt_Entry_Presets(inv.walkinCustomer, inv.account, inv.branch, today, list);
    // An account invoice starts from the walk-in presets with customer 0; the entries that differ
    // for an account are then overwritten below.
    QVariantMap p = Walkin_Receipt_Entry_Presets(0, inv.account, inv.branch, today, list);
    const std::optional<AccountRow> account = Read_Account(inv.account);
    p[QStringLiteral("Is_Walkin")] = QStringLiteral("F");
    p[QStringLiteral("Walkin_BRANCH")] = 0;
    p[QStringLiteral("Walkin_Name")] = QString();
    p[QStringLiteral("Curr_No")] = account ? account->currency : 0;
    for (const InvoiceTextRow& t : Read_Invoice_Texts(inv.key()))
        if (t.lineNo == 0)
            p[QStringLiteral("Remark")] = t.description;
    return p;
}

QString Gov_Request_Message(int exitCode) {
    if (exitCode == 200)
        return QStringLiteral("The Gov ID was successfully generated");
    if (exitCode == 0)
        return {};
    return QStringLiteral("Cannot generate Gov ID : Error ") + QString::number(exitCode);
}

QString Invoice_Without_Docket_Message(int invoiceNo) {
    const auto q =
        Open_Sql(QStringLiteral("select INVL_REFERENCE_NO_2 from XQ_INVOICES_LINES where INVL_TYPE = 2 "
                                "and INVL_INVOICE_NO = :N order by INVL_BRANCH, INVL_LINE_NO"),
                 {{"N", invoiceNo}});
    // Only the first row in the order is looked at, and an invoice with no lines gives no message.
    if (q->IsEmpty() || q->Fields(0).AsInteger() != 0)
        return {};
    return QStringLiteral("שגיאה: חשבונית ") + QString::number(invoiceNo) +
           QStringLiteral(" אינה משויכת לתעודת משלוח.\n\nנא ליצור קשר עם התמיכה ולציין את השדה:\n"
                          "INVL_REFERENCE_NO_2 FROM XQ_INVOICES_LINES");
}
