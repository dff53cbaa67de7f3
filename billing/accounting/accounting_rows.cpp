/*
 * Maps the accounting tables to row structs and holds the SQL that reads, inserts, changes and
 * deletes their rows. Each table has a RowShape that pairs its columns with fields and names its
 * key; single rows are read through the shape, lists through readWhere, and inserts go through
 * Insert_Typed_Row. Ledger lines follow one more rule: Write_Ledger_Line merges lines with equal
 * keys into one row by adding up amounts and quantities, so the old lines of a transaction have to
 * be deleted before it is built again.
 */
#include "billing/accounting/accounting_rows.h"

#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"
#include "core/types/rounding.h"

namespace {

// Brings a value to a step of 0.01 before it is stored. Ledger quantities go through it as well as
// amounts, so they too keep no more than two decimals.
double cents(double value) {
    return Round_By(QStringLiteral("R"), value, 0.01);
}

// The rows of a shape's table that meet the condition, in the given order.
template <class Row>
QList<Row> readWhere(const RowShape<Row>& shape, const QString& condition, const QString& order,
                     SqlParams params) {
    // The condition and order become part of the statement text, so they must be fixed SQL from
    // the code; values belong in params. If nothing matches, the list comes back empty.
    const auto q = Open_Sql(QStringLiteral("select %1 from %2 where %3 order by %4")
                                .arg(shape.columnList(), shape.table(), condition, order),
                            params);
    QList<Row> rows;
    const RowBuilder<Row> build(shape, *q);
    for (q->First(); !q->Eof(); q->Next())
        rows.append(build.build());
    return rows;
}

// These are the same eight columns as the key of Ledger_Line_Shape. TL_EXIST and Update_TL both
// use this text, so they always mean the same row; a column added here must also be bound in both.
// The company is not part of it.
const QString kGroupingKey = QStringLiteral("TL_TRN_NO = :TRN and TL_LINE_NO = :LINE and TL_TYPE = :TYPE and "
                                            "TL_ACC_NO = :ACC and TL_CURR_CODE = :CURR "
                                            "and TL_REF_TYPE = :RT and TL_REF_BRN = :RB and TL_REF_NO = :RN");

} // namespace

// --- transactions

const RowShape<AccTranRow>& Acc_Tran_Row_Shape() {
    using R = AccTranRow;
    // Built on the first call and shared by all later ones. The order of the key columns matters,
    // as Read_Acc_Tran passes its values as company and then number.
    static const RowShape<R> shape(QStringLiteral("XQ_ACC_TRAN"),
                                   {QStringLiteral("AT_COMPANY_CODE"), QStringLiteral("AT_TRN_NO")},
                                   {
                                       {"AT_COMPANY_CODE", &R::company},
                                       {"AT_TRN_NO", &R::number},
                                       {"AT_CREATION_DATE", &R::creationDate},
                                       {"AT_PERIOD_START", &R::periodStart},
                                       {"AT_PERIOD_END", &R::periodEnd},
                                       {"AT_REF_NO", &R::refNo},
                                       {"AT_REF_DATE", &R::refDate},
                                   });
    return shape;
}

std::optional<AccTranRow> Read_Acc_Tran(int company, int number) {
    return Acc_Tran_Row_Shape().read({company, number});
}

// Both ends are included, so equal numbers read a single transaction, and a start above the end
// gives an empty list.
QList<AccTranRow> Read_Acc_Trans(int company, int fromNumber, int toNumber) {
    return readWhere(
        Acc_Tran_Row_Shape(), QStringLiteral("AT_COMPANY_CODE = :C and AT_TRN_NO >= :F and AT_TRN_NO <= :T"),
        QStringLiteral("AT_COMPANY_CODE, AT_TRN_NO"), {{"C", company}, {"F", fromNumber}, {"T", toNumber}});
}

void Insert_Acc_Tran(const AccTranRow& row) {
    Insert_Typed_Row(Acc_Tran_Row_Shape(), row);
}

// Changes only the two reference columns and returns the number of rows changed, which is 0 if the
// company has no such transaction. The date is rounded to whole milliseconds before it is bound as
// a day count.
int Set_Acc_Tran_Reference(int company, int number, int refNo, DateTime refDate) {
    return Exec_Sql(QStringLiteral("update XQ_ACC_TRAN set AT_REF_NO = :R, AT_REF_DATE = :D "
                                   "where AT_COMPANY_CODE = :C and AT_TRN_NO = :N"),
                    {{"R", refNo}, {"D", refDate.roundedToMSec().days()}, {"C", company}, {"N", number}});
}

// --- ledger lines

const RowShape<LedgerLine>& Ledger_Line_Shape() {
    using R = LedgerLine;
    static const RowShape<R> shape(QStringLiteral("XQ_ACC_TRN_LNS"),
                                   {QStringLiteral("TL_TRN_NO"), QStringLiteral("TL_LINE_NO"),
                                    QStringLiteral("TL_TYPE"), QStringLiteral("TL_ACC_NO"),
                                    QStringLiteral("TL_CURR_CODE"), QStringLiteral("TL_REF_TYPE"),
                                    QStringLiteral("TL_REF_BRN"), QStringLiteral("TL_REF_NO")},
                                   {
                                       {"TL_COMPANY_CODE", &R::company}, {"TL_TRN_NO", &R::trnNo},
                                       {"TL_LINE_NO", &R::lineNo},       {"TL_TYPE", &R::type},
                                       {"TL_ACC_NO", &R::account},       {"TL_OPP_ACC_NO", &R::oppAccount},
                                       {"TL_AMMOUNT", &R::amount},       {"TL_CURR_CODE", &R::currency},
                                       {"TL_AMMOUNT_LC", &R::amountLc},  {"TL_QTY_REAL_UOM", &R::qtyReal},
                                       {"TL_QTY_BASE_UOM", &R::qtyBase}, {"TL_REF_TYPE", &R::refType},
                                       {"TL_REF_BRN", &R::refBranch},    {"TL_REF_NO", &R::refNo},
                                       {"TL_REF1_TYPE", &R::ref1Type},   {"TL_REF1_BRN", &R::ref1Branch},
                                       {"TL_REF1_NO", &R::ref1No},       {"TL_DATE", &R::date},
                                       {"TL_VALUE_DATE", &R::valueDate}, {"TL_DETAILE", &R::detail},
                                   });
    return shape;
}

// Works on a copy, so the caller's line keeps its unrounded values and full text. The detail is
// cut to its first 250 characters. The insert does not look for a row with the same key;
// Write_Ledger_Line does that beforehand.
void Insert_Tl(const LedgerLine& line) {
    LedgerLine row = line;
    row.amount = cents(line.amount);
    row.amountLc = cents(line.amountLc);
    row.qtyReal = cents(line.qtyReal);
    row.qtyBase = cents(line.qtyBase);
    row.detail = line.detail.left(250);
    Insert_Typed_Row(Ledger_Line_Shape(), row);
}

bool TL_EXIST(const LedgerLine& k) {
    return !Open_Sql(QStringLiteral("select TL_TRN_NO from XQ_ACC_TRN_LNS where ") + kGroupingKey,
                     {{"TRN", k.trnNo},
                      {"LINE", k.lineNo},
                      {"TYPE", k.type},
                      {"ACC", k.account},
                      {"CURR", k.currency},
                      {"RT", k.refType},
                      {"RB", k.refBranch},
                      {"RN", k.refNo}})
                ->Eof();
}

void Update_TL(const LedgerLine& k) {
    Exec_Sql(
        QStringLiteral("update XQ_ACC_TRN_LNS set TL_AMMOUNT = TL_AMMOUNT + :A, TL_AMMOUNT_LC = "
                       "TL_AMMOUNT_LC + :ALC, TL_QTY_REAL_UOM = TL_QTY_REAL_UOM + :QR, TL_QTY_BASE_UOM = "
                       "TL_QTY_BASE_UOM + :QB where ") +
            kGroupingKey,
        {{"A", cents(k.amount)},
         {"ALC", cents(k.amountLc)},
         {"QR", cents(k.qtyReal)},
         {"QB", cents(k.qtyBase)},
         {"TRN", k.trnNo},
         {"LINE", k.lineNo},
         {"TYPE", k.type},
         {"ACC", k.account},
         {"CURR", k.currency},
         {"RT", k.refType},
         {"RB", k.refBranch},
         {"RN", k.refNo}});
}

// Lines that agree in all key columns end up as one row. Writing the same line twice therefore
// doubles its amounts, so when a transaction is built again Delete_Old_TL has to run before the
// first line is written.
void Write_Ledger_Line(const LedgerLine& line) {
    if (TL_EXIST(line))
        Update_TL(line);
    else
        Insert_Tl(line);
}

// Removes the ledger lines only; the transaction's own row in XQ_ACC_TRAN and the links of its
// documents remain.
void Delete_Old_TL(int /*company: numbers are unique across companies*/, int trnNo) {
    Exec_Sql(QStringLiteral("delete from XQ_ACC_TRN_LNS where TL_TRN_NO = :T"), {{"T", trnNo}});
}

// Sorted by the key columns. The transaction number is the same for all rows, so in effect they
// come by line number, then type, account, currency and reference.
QList<LedgerLine> Read_Ledger_Lines(int trnNo) {
    return readWhere(Ledger_Line_Shape(), QStringLiteral("TL_TRN_NO = :T"),
                     Ledger_Line_Shape().keyColumns().join(QStringLiteral(", ")), {{"T", trnNo}});
}

// --- cash and special accounts

const RowShape<CashAccountRow>& Cash_Account_Shape() {
    using R = CashAccountRow;
    // The key order of income type, currency and branch is the order in which Read_Cash_Account
    // passes its values; the two must change together.
    static const RowShape<R> shape(
        QStringLiteral("XQ_CASH_ACC"),
        {QStringLiteral("CA_INCOME_TYPE"), QStringLiteral("CA_CURR_CODE"), QStringLiteral("CA_BRANCH")},
        {
            {"CA_INCOME_TYPE", &R::incomeType},
            {"CA_CURR_CODE", &R::currency},
            {"CA_BRANCH", &R::branch},
            {"CA_ACCOUNT", &R::account},
        });
    return shape;
}

QList<CashAccountRow> Read_Cash_Accounts(int branch) {
    return readWhere(Cash_Account_Shape(), QStringLiteral("CA_BRANCH = :B"),
                     QStringLiteral("CA_INCOME_TYPE, CA_CURR_CODE"), {{"B", branch}});
}

// Looks only at the branch given and does not fall back to the defaults of branch 0.
// Save_Cash_Account relies on this when it tests whether the branch already has a row.
std::optional<CashAccountRow> Read_Cash_Account(int incomeType, int currency, int branch) {
    return Cash_Account_Shape().read({incomeType, currency, branch});
}

void Insert_Cash_Account(const CashAccountRow& row) {
    Insert_Typed_Row(Cash_Account_Shape(), row);
}

// Only the account is written; the other three fields pick the row and cannot be changed this way.
// The result is 0 if there is no row with that key.
int Update_Cash_Account(const CashAccountRow& row) {
    return Update_Sql_Row(QStringLiteral("XQ_CASH_ACC"), {{QStringLiteral("CA_ACCOUNT"), row.account}},
                          {{QStringLiteral("CA_INCOME_TYPE"), row.incomeType},
                           {QStringLiteral("CA_CURR_CODE"), row.currency},
                           {QStringLiteral("CA_BRANCH"), row.branch}});
}

// The account must match as well as the key, so a row whose account was changed after it was read
// is left in place and the result is 0. Delete_Special_Account, in contrast, goes by the key
// alone.
int Delete_Cash_Account(const CashAccountRow& row) {
    return Exec_Sql(
        QStringLiteral("delete from XQ_CASH_ACC where CA_INCOME_TYPE = :T and CA_CURR_CODE = :C and "
                       "CA_BRANCH = :B and CA_ACCOUNT = :A"),
        {{"T", row.incomeType}, {"C", row.currency}, {"B", row.branch}, {"A", row.account}});
}

const RowShape<SpecialAccountRow>& Special_Account_Shape() {
    using R = SpecialAccountRow;
    static const RowShape<R> shape(QStringLiteral("XQ_SPECIAL_ACC"),
                                   {QStringLiteral("SA_ACC_TYPE"), QStringLiteral("SA_BRANCH")},
                                   {
                                       {"SA_ACC_TYPE", &R::accType},
                                       {"SA_BRANCH", &R::branch},
                                       {"SA_ACC_CRE", &R::credit},
                                       {"SA_ACC_DEB", &R::debit},
                                   });
    return shape;
}

QList<SpecialAccountRow> Read_Special_Accounts(int branch) {
    return readWhere(Special_Account_Shape(), QStringLiteral("SA_BRANCH = :B"), QStringLiteral("SA_ACC_TYPE"),
                     {{"B", branch}});
}

// Reads the row of exactly this branch, without turning to branch 0, which is what the check for
// an existing account in Save_Special_Account needs.
std::optional<SpecialAccountRow> Read_Special_Account(int accType, int branch) {
    return Special_Account_Shape().read({accType, branch});
}

void Insert_Special_Account(const SpecialAccountRow& row) {
    Insert_Typed_Row(Special_Account_Shape(), row);
}

// Writes both accounts each time, so the row passed in must hold the right value for the one that
// is not meant to change.
int Update_Special_Account(const SpecialAccountRow& row) {
    return Update_Sql_Row(
        QStringLiteral("XQ_SPECIAL_ACC"),
        {{QStringLiteral("SA_ACC_DEB"), row.debit}, {QStringLiteral("SA_ACC_CRE"), row.credit}},
        {{QStringLiteral("SA_ACC_TYPE"), row.accType}, {QStringLiteral("SA_BRANCH"), row.branch}});
}

int Delete_Special_Account(int accType, int branch) {
    return Exec_Sql(QStringLiteral("delete from XQ_SPECIAL_ACC where SA_ACC_TYPE = :T and SA_BRANCH = :B"),
                    {{"T", accType}, {"B", branch}});
}

// --- accounts per customer and item pattern

const RowShape<SupCusAccountRow>& Sup_Cus_Account_Shape() {
    using R = SupCusAccountRow;
    // The item code is part of the key, so one customer can have several rows in a company, one
    // per item code.
    static const RowShape<R> shape(
        QStringLiteral("XQ_SUP_CUS_ACC"),
        {QStringLiteral("CSA_SUP_CUS_NO"), QStringLiteral("CSA_COMPANY"), QStringLiteral("CSA_ITEM_CODE")},
        {
            {"CSA_SUP_CUS_NO", &R::customer},
            {"CSA_COMPANY", &R::company},
            {"CSA_ITEM_CODE", &R::itemCode},
            {"CSA_DEB_ACCOUNT", &R::debit},
            {"CSA_CRE_ACCOUNT", &R::credit},
        });
    return shape;
}

QList<SupCusAccountRow> Read_Sup_Cus_Accounts(int customer, int company) {
    // Customer and company are fixed by the condition, so sorting by the key columns comes down to
    // the order of the item codes.
    return readWhere(Sup_Cus_Account_Shape(), QStringLiteral("CSA_SUP_CUS_NO = :S and CSA_COMPANY = :C"),
                     Sup_Cus_Account_Shape().keyColumns().join(QStringLiteral(", ")),
                     {{"S", customer}, {"C", company}});
}
