/*
 * Ties WalkinRow to the columns of XQ_WALKIN_CUST and writes through that one mapping. A typed row
 * supplies every mapped column, while a caller's column list takes only the table name from the
 * shape.
 */
#include "core/accounts/walkin_writes.h"

#include "core/db/typed_row_writes.h"

const RowShape<WalkinRow>& Walkin_Row_Shape() {
    using R = WalkinRow;
    // Built on the first call and shared afterwards. CUSTOMER_NO alone is the key; the branch is
    // an ordinary column. Each pair binds a column to a member by name, so the struct may order
    // its members differently.
    static const RowShape<R> shape(QStringLiteral("XQ_WALKIN_CUST"), {QStringLiteral("CUSTOMER_NO")},
                                   {
                                       {"BRANCH_NO", &R::branch},
                                       {"CUSTOMER_NO", &R::number},
                                       {"COUNTRY_CODE", &R::state},
                                       {"ID_PASSPORT", &R::idPassport},
                                       {"CUSTOMER_NAME", &R::name},
                                       {"CITY_CODE", &R::cityCode},
                                       {"CITY_NAME", &R::cityName},
                                       {"ADDRESS", &R::address},
                                       {"COD_CREDIT_CARD_NUM", &R::cardNumber},
                                       {"COD_CREDIT_CARD_OWNER", &R::cardOwner},
                                       {"COD_CREDIT_CARD_EXP", &R::cardExpiry},
                                       {"COD_CREDIT_CARD_PIN", &R::cardPin},
                                   });
    return shape;
}

void Insert_Walkin(const WalkinRow& row) {
    Insert_Typed_Row(Walkin_Row_Shape(), row);
}

void Insert_Walkin_Row(const SqlRow& columns) {
    Insert_Sql_Row(Walkin_Row_Shape().table(), columns);
}

// Needs no branch, as the number alone is the key; 0 means no such customer.
int Delete_Walkin_Row(int customerNo) {
    return Exec_Sql(QStringLiteral("delete from XQ_WALKIN_CUST where CUSTOMER_NO = :N"), {{"N", customerNo}});
}
