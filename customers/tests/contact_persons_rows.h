#pragma once
// The contact persons a select lists, as "customer/site/quote/code" in order, for the tests of the
// grid's and the picker's conditions.

#include "core/db/db_query.h"
#include "core/db/db_statements.h"

#include <QStringList>

#include <algorithm>

inline QStringList Listed_Person_Keys(const QString& condition) {
    QStringList out;
    const auto q = Open_Sql(QStringLiteral("select CNP_CUST_CODE, CNP_SITE_CODE, CNP_QUOTE_ID, CNP_CODE from "
                                           "XQ_CONTACT_PERSONS") +
                            condition);
    for (q->First(); !q->Eof(); q->Next())
        out << QStringLiteral("%1/%2/%3/%4")
                   .arg(q->Fields(0).AsInteger())
                   .arg(q->Fields(1).AsInteger())
                   .arg(q->Fields(2).AsInteger())
                   .arg(q->Fields(3).AsInteger());
    std::sort(out.begin(), out.end());
    return out;
}
