/*
 * Finds the dockets carrying the invoice's branch and number, skips those of another invoice type,
 * resets the rest and adds up their prices as it goes.
 */
#include "core/dockets/docket_release.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"

#include <cstdlib>

double Release_Invoice_Dockets(int invoiceBranch, int invoiceNo, int invoiceType, int company, int account) {
    // An empty price part counts as 0; without coalesce one null would make the whole sum null.
    const auto q = Open_Sql(
        QStringLiteral(
            "select SHD_PLANT, SHD_NUMBER, SHD_STATUS, coalesce(SHD_ITEM_PRICE, 0) + "
            "coalesce(SHD_EXTRA_PRICE, 0) + coalesce(SHD_TRANS_PRICE, 0) + coalesce(SHD_WAIT_PRICE, 0) "
            "+ coalesce(SHD_ADDITIONALS_PRICE, 0) from XQ_SHIP_DOCK where SHD_INVOICE_BRANCH = :B and "
            "SHD_INVOICE_NO = :N order by SHD_PLANT, SHD_NUMBER"),
        {{"B", invoiceBranch}, {"N", invoiceNo}});
    qint64 hundredths = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        // The export thousands digit and a resend's minus sign are not part of the invoice type.
        const qint64 status = std::llabs(q->Fields(2).AsInteger());
        // A status of -1234 becomes 1234, then 234, then 23, which is compared with the invoice
        // type.
        if ((status % 1000) / 10 != invoiceType)
            continue;
        Exec_Sql(QStringLiteral("update XQ_SHIP_DOCK set SHD_STATUS = 9, SHD_INVOICE_BRANCH = :C, "
                                "SHD_INVOICE_NO = :A where SHD_PLANT = :P and SHD_NUMBER = :D and "
                                "SHD_INVOICE_BRANCH = :B and SHD_INVOICE_NO = :N"),
                 {{"C", -company},
                  {"A", -account},
                  {"P", q->Fields(0).AsInteger()},
                  {"D", q->Fields(1).AsInteger()},
                  {"B", invoiceBranch},
                  {"N", invoiceNo}});
        // Prices are whole hundredths, added as integers so that no rounding builds up; a total of
        // 12345 is returned as 123.45.
        hundredths += q->Fields(3).AsInteger();
    }
    return double(hundredths) / 100;
}
