/*
 * Maps XQ_SUP_CUS to AccountRow and reads accounts by code, code range, identity number or send
 * mark. One shared RowShape pairs each column with its field; readers that return whole rows
 * select its column list and let the shape or a RowBuilder fill the row, so the statement and the
 * struct stay in step. Two other readers return only codes, one of them a free code for a new
 * account. Each reader takes the number of the database to ask, and nothing here writes.
 */
#include "core/accounts/account_rows.h"

#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"

const RowShape<AccountRow>& Account_Row_Shape() {
    using R = AccountRow;
    // Built on the first call and then shared by reference for the rest of the run. A new
    // AccountRow field needs an entry here too, or it keeps its default value after a read. Column
    // names must be spelled as the table has them, DEBIT_SHIPING_DOCUMENTS included. The second
    // argument names the key column, which is what Read_Account supplies a value for.
    static const RowShape<R> shape(QStringLiteral("XQ_SUP_CUS"), {QStringLiteral("SUPPLIER_CUSTOMER_CODE")},
                                   {
                                       {"SUPPLIER_CUSTOMER_CODE", &R::code},
                                       {"NAME", &R::name},
                                       {"CUSTOMER", &R::isCustomer},
                                       {"SUPPLIER", &R::isSupplier},
                                       {"INTERNAL_EXTERNAL", &R::internal},
                                       {"CREATION_DATE", &R::creationDate},
                                       {"CUSTOMERS_STATUS", &R::customerStatus},
                                       {"SUPPLIERS_STATUS", &R::supplierStatus},
                                       {"FACTORY_BRANCH_RELATION", &R::factoryBranch},
                                       {"MAIN_CUSTOMER_CODE", &R::mainAccount},
                                       {"BA_CONTRACT_NUMBER", &R::contract},
                                       {"CUSTOMER_CURRENCY", &R::currency},
                                       {"CST_CSTATE_CODE", &R::state},
                                       {"VAT_TYPE_CODE", &R::vatType},
                                       {"CUSTOMER_TYPE", &R::customerType},
                                       {"DEBIT_OPENING_BALANCE", &R::debitOpeningBalance},
                                       {"OPENING_BALANCE_DATE", &R::openingBalanceDate},
                                       {"DEBIT_INVOICE_RECEIPT", &R::debitInvoiceReceipt},
                                       {"DEBIT_SHIPING_DOCUMENTS", &R::debitShippingDocuments},
                                       {"DEBIT_DELAYED_CHEQUE", &R::debitDelayedCheque},
                                       {"DEBIT_DUE_BALANCE", &R::debitDueBalance},
                                       {"MAXIMUM_CREDIT", &R::maximumCredit},
                                       {"ADDITIONAL_CREDIT", &R::additionalCredit},
                                       {"ADDITIONAL_CREDIT_DATE", &R::additionalCreditDate},
                                       {"NUMBER_OF_COPIES", &R::numberOfCopies},
                                       {"INVOICE_PRINTOUT_CODE", &R::invoicePrintoutCode},
                                       {"CST_ADD_SITE", &R::addSite},
                                       {"CST_AGENT", &R::agent},
                                       {"CST_PAYMENT_TERM", &R::paymentTerm},
                                       {"CST_MODIFY_CONTRACT", &R::modifyContract},
                                       {"CST_EMAIL", &R::email},
                                       {"CST_DIGITAL_INVOICE", &R::digitalInvoice},
                                       {"CST_CITY", &R::city},
                                       {"CST_BREAK_ITEM", &R::breakItem},
                                       {"CST_PHONE", &R::phone},
                                       {"CST_PAYMENT_MODE", &R::paymentMode},
                                       {"ACCOUNTING_CODE", &R::accountingCode},
                                       {"CST_BANK", &R::bank},
                                       {"CST_BANK_BRANCH", &R::bankBranch},
                                       {"CST_BANK_ACCOUNT", &R::bankAccount},
                                       {"CST_BANK_ACCOUNT_NO", &R::bankAccountNo},
                                       {"ID_PC", &R::idPc},
                                   });
    return shape;
}

std::optional<AccountRow> Read_Account(int code, int dbNumber) {
    return Account_Row_Shape().read({code}, dbNumber);
}

// The result is a hash, so the order of the codes passed in is lost; callers that need it must
// walk their own list and look each code up.
QHash<int, AccountRow> Read_Accounts(const QList<int>& codes, int dbNumber) {
    return Account_Row_Shape().readKeyed(codes, &AccountRow::code, dbNumber);
}

// Both bounds are inclusive, and from greater than to gives an empty list. An account whose
// INTERNAL_EXTERNAL is null is in neither the internal nor the external result, because null
// equals neither 'T' nor 'F'.
QList<AccountRow> Read_Account_Range(int from, int to, bool internal, const QString& orderColumn,
                                     int dbNumber) {
    const RowShape<AccountRow>& shape = Account_Row_Shape();
    // The code always ends the order, as a tie-breaker: with NAME given, the order becomes "NAME,
    // SUPPLIER_CUSTOMER_CODE", so accounts of the same name come out in a fixed order.
    QString order = QStringLiteral("SUPPLIER_CUSTOMER_CODE");
    if (!orderColumn.isEmpty()) {
        // A column name cannot be bound as a parameter, so it is looked up in the table definition
        // before it enters the statement text. An unknown name throws here, before any query is
        // opened.
        const TableDef* def = Find_Table_Def(shape.table());
        if (!def || !def->column(orderColumn))
            throw DbError(DbError::Kind::NoSuchField,
                          QStringLiteral("%1 has no column %2").arg(shape.table(), orderColumn));
        order = orderColumn + QStringLiteral(", ") + order;
    }
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(QStringLiteral("select %1 from %2 where SUPPLIER_CUSTOMER_CODE >= :C1 and "
                                "SUPPLIER_CUSTOMER_CODE <= :C2 and INTERNAL_EXTERNAL = :I order by %3")
                     .arg(shape.columnList(), shape.table(), order));
    q.ParamByName(QStringLiteral("C1")).setAsInteger(from);
    q.ParamByName(QStringLiteral("C2")).setAsInteger(to);
    q.ParamByName(QStringLiteral("I")).setAsString(internal ? QStringLiteral("T") : QStringLiteral("F"));
    q.Open();
    QList<AccountRow> rows;
    // One builder serves the whole result: each build() makes an AccountRow from the row the query
    // stands on at that moment.
    const RowBuilder<AccountRow> builder(shape, q);
    for (q.First(); !q.Eof(); q.Next())
        rows.append(builder.build());
    return rows;
}

std::optional<AccountRow> Read_Other_Account_With_Id_Pc(qint64 idPc, int exceptCode, int dbNumber) {
    const RowShape<AccountRow>& shape = Account_Row_Shape();
    TQZRZQQuery q;
    // The database number is set before the statement is put together because the limit clause
    // depends on the kind of database the query reports.
    q.setDatabaseNumber(dbNumber);
    // Many accounts may lack a number: the first one found is enough.
    q.setSqlText(QStringLiteral("select ") + shape.columnList() + QStringLiteral(" from ") + shape.table() +
                 QStringLiteral(" where coalesce(ID_PC, 0) = :P and SUPPLIER_CUSTOMER_CODE <> :C order by "
                                "SUPPLIER_CUSTOMER_CODE") +
                 Dialect::limitClause(q.dbKind(), 1));
    // With idPc 0 the coalesce matches both a null and a stored 0, so this also finds accounts
    // that have no identity number. Excluding exceptCode lets a caller look for a duplicate
    // without finding the account being edited.
    q.ParamByName(QStringLiteral("P")).setAsInteger(idPc);
    q.ParamByName(QStringLiteral("C")).setAsInteger(exceptCode);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    q.First();
    return RowBuilder<AccountRow>(shape, q).build();
}

// Matches the mark that Save_Account_Row, Raise_Account_Invoice_Debit and Apply_Receipt_Debit set
// to a branch number. Mark_Customers_Sent later replaces it by -1, which takes the account off
// this list.
QList<int> Read_Account_Codes_To_Send(int branch, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    q.setSqlText(QStringLiteral("select SUPPLIER_CUSTOMER_CODE from %1 where CST_XMT_STATUS = :B order by "
                                "SUPPLIER_CUSTOMER_CODE")
                     .arg(Account_Row_Shape().table()));
    q.ParamByName(QStringLiteral("B")).setAsInteger(branch);
    q.Open();
    QList<int> codes;
    for (; !q.Eof(); q.Next())
        codes << int(q.Fields(0).AsInteger());
    return codes;
}

std::optional<AccountRow> Read_Customer_By_Id_Pc(qint64 idPc, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    // Here ID_PC is compared without coalesce, unlike in Read_Other_Account_With_Id_Pc: idPc 0
    // finds a stored 0 but not a null. Several customers may share a number; the order by decides
    // which one is returned.
    q.setSqlText(QStringLiteral("select ") + Account_Row_Shape().columnList() +
                 QStringLiteral(" from XQ_SUP_CUS where CUSTOMER = 'T' and ID_PC = :I order by "
                                "SUPPLIER_CUSTOMER_CODE"));
    q.ParamByName(QStringLiteral("I")).setAsInteger(idPc);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return RowBuilder<AccountRow>(Account_Row_Shape(), q).build();
}

qint64 First_Free_Account_Code(qint64 taken, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
    // Keeps the codes from :N upwards whose successor is unused, takes the lowest and adds 1. With
    // accounts 10, 11, 12 and 15, starting at 10 leaves 12 and 15, so the answer is 13. Starting
    // at the unused 13 gives 16, which is why the argument must be a code in use.
    q.setSqlText(QStringLiteral("select min(A.SUPPLIER_CUSTOMER_CODE) + 1 from XQ_SUP_CUS A where "
                                "A.SUPPLIER_CUSTOMER_CODE >= :N and not exists (select 1 from XQ_SUP_CUS X "
                                "where X.SUPPLIER_CUSTOMER_CODE = A.SUPPLIER_CUSTOMER_CODE + 1)"));
    q.ParamByName(QStringLiteral("N")).setAsInteger(taken);
    q.Open();
    // The code is only computed, not reserved: another station can take it before the caller
    // inserts its account.
    return q.Fields(0).AsInteger();
}
