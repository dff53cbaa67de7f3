#include "core/accounts/walkin_writes.h"

void Insert_Walkin_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_WALKIN_CUST"), columns);
}

int Delete_Walkin_Row(int customerNo) {
    return Exec_Sql(QStringLiteral("delete from XQ_WALKIN_CUST where CUSTOMER_NO = :N"), {{"N", customerNo}});
}
