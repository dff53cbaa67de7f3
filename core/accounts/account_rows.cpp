#include "core/accounts/account_rows.h"

const RowShape<AccountRow>& Account_Row_Shape() {
    using R = AccountRow;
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

QHash<int, AccountRow> Read_Accounts(const QList<int>& codes, int dbNumber) {
    return Account_Row_Shape().readKeyed(codes, &AccountRow::code, dbNumber);
}

std::optional<AccountRow> Read_Customer_By_Id_Pc(qint64 idPc, int dbNumber) {
    TQZRZQQuery q;
    q.setDatabaseNumber(dbNumber);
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
    q.setSqlText(QStringLiteral("select min(A.SUPPLIER_CUSTOMER_CODE) + 1 from XQ_SUP_CUS A where "
                                "A.SUPPLIER_CUSTOMER_CODE >= :N and not exists (select 1 from XQ_SUP_CUS X "
                                "where X.SUPPLIER_CUSTOMER_CODE = A.SUPPLIER_CUSTOMER_CODE + 1)"));
    q.ParamByName(QStringLiteral("N")).setAsInteger(taken);
    q.Open();
    return q.Fields(0).AsInteger();
}
