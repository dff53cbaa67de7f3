/*
 * Each function maps its arguments onto the columns of one table and hands them to the shared
 * statement helpers; only the deletion of versions touches two tables. Nothing is kept between
 * calls and no transaction is opened here, so a book, its version and its operations stay
 * consistent only when the caller groups the calls. Flags are stored as letters and dates as day
 * numbers.
 */
#include "engines/batch/modif_writes.h"

#include "core/db/db_statements.h"

namespace {

// The same two letters carry different meanings by column: in MBK_OPER_TYPE "T" is a group book,
// in MDO_MODIF_TYPE "T" is a percentage. Modify_book_on_ret tests the book's letter against "F",
// so changing the letters here changes how stored books are read.
QString typeLetter(bool yes) {
    return yes ? QStringLiteral("T") : QStringLiteral("F");
}

} // namespace

void Insert_Modif_Book_Row(const ModifBookRow& b) {
    Insert_Sql_Row(QStringLiteral("XQ_MODIF_BOOKS"),
                   {{QStringLiteral("MBK_NO"), b.number},
                    {QStringLiteral("MBK_DESCRIPTION"), b.description},
                    {QStringLiteral("MBK_CREATED_ON"), b.createdOn.days()},
                    {QStringLiteral("MBK_LAST_MODIF_ON"), b.lastModifOn.days()},
                    {QStringLiteral("MBK_LAST_VER"), b.lastVersion},
                    {QStringLiteral("MBK_OPER_TYPE"), typeLetter(b.groupBook)},
                    {QStringLiteral("MBK_RESPONSIBLE_GRP"), b.responsibleGroup}});
}

// Changing groupBook changes how the operations already stored are read: their MDO_RAW_MAT_GRP
// values are then taken as group numbers instead of raw material codes, or the reverse.
int Update_Modif_Book_Header(int book, const QString& description, bool groupBook, int responsibleGroup) {
    return Update_Sql_Row(QStringLiteral("XQ_MODIF_BOOKS"),
                          {{QStringLiteral("MBK_DESCRIPTION"), description},
                           {QStringLiteral("MBK_OPER_TYPE"), typeLetter(groupBook)},
                           {QStringLiteral("MBK_RESPONSIBLE_GRP"), responsibleGroup}},
                          {{QStringLiteral("MBK_NO"), book}});
}

// The number is written as given and may also go down. Delete_Modif_Versions_From leaves
// MBK_LAST_VER alone, so lowering it afterwards is up to the caller.
int Record_Modif_Book_Last_Version(int book, int lastVersion, DateTime at) {
    return Update_Sql_Row(
        QStringLiteral("XQ_MODIF_BOOKS"),
        {{QStringLiteral("MBK_LAST_VER"), lastVersion}, {QStringLiteral("MBK_LAST_MODIF_ON"), at.days()}},
        {{QStringLiteral("MBK_NO"), book}});
}

void Insert_Tech_Addition_Row(const TechAdditionRow& a) {
    Insert_Sql_Row(QStringLiteral("XQ_TECH_ADD"), {{QStringLiteral("TCA_PLANT"), a.plant},
                                                   {QStringLiteral("TCA_START_DATE"), a.start.days()},
                                                   {QStringLiteral("TCA_BU_NUMBER"), a.unit},
                                                   {QStringLiteral("TCA_ADDITION_TYPE"), a.type},
                                                   {QStringLiteral("TCA_QNT"), a.quantity},
                                                   {QStringLiteral("TCA_PERIOD_CODE"), a.period},
                                                   {QStringLiteral("TCA_PROD_QTY_FROM"), a.fromQuantity},
                                                   {QStringLiteral("TCA_PROD_QTY_TO"), a.toQuantity},
                                                   {QStringLiteral("TCA_EXPLAIN"), a.explain},
                                                   {QStringLiteral("TCA_CUST_CODE"), a.customer},
                                                   {QStringLiteral("TCA_SITE"), a.site}});
}

// The active date, not the creation date, decides when Modify_book_on_ret takes up the version;
// between versions of equal active date the higher number wins.
void Insert_Modif_Ticket_Row(const ModifTicketRow& t) {
    Insert_Sql_Row(QStringLiteral("XQ_MODIF_TICKETS"),
                   {{QStringLiteral("MDT_NO"), t.book},
                    {QStringLiteral("MDT_VER"), t.version},
                    {QStringLiteral("MDT_ACTIVE_DATE"), t.activeDate.days()},
                    {QStringLiteral("MDT_CREATE_DATE"), t.createDate.days()},
                    {QStringLiteral("MDT_EMPLOYEE"), t.employee},
                    {QStringLiteral("MDT_EXPLAIN"), t.explain}});
}

void Insert_Modif_Operation_Row(const ModifOperationRow& o) {
    SqlRow row{{QStringLiteral("MDO_NO"), o.book},
               {QStringLiteral("MDO_VER"), o.version},
               {QStringLiteral("MDO_ITEM_MASK"), o.itemMask},
               {QStringLiteral("MDO_RAW_MAT_GRP"), o.rawMatGroup},
               {QStringLiteral("MDO_MODIF_TYPE"), typeLetter(o.percentage)},
               {QStringLiteral("MDO_MODIF"), o.modif}};
    // The three set-off values are tested one by one, so a group can be stored without a ratio. A
    // value not given leaves its column out of the insert instead of writing a 0.
    if (o.setOffGroup)
        row.append({QStringLiteral("MDO_SET_OFF_RMG"), *o.setOffGroup});
    if (o.setOffRatioMul)
        row.append({QStringLiteral("MDO_SET_OFF_RATIO_MUL"), *o.setOffRatioMul});
    if (o.setOffRatioDiv)
        row.append({QStringLiteral("MDO_SET_OFF_RATIO_DIV"), *o.setOffRatioDiv});
    Insert_Sql_Row(QStringLiteral("XQ_MODIF_OPERATIONS"), row);
}

// The mask is compared as stored text, not matched against item codes: operations under another
// mask stay, even where they cover the same items.
int Delete_Modif_Operation_Row(int book, int version, const QString& itemMask, int rawMatGroup) {
    return Exec_Sql(QStringLiteral("delete from XQ_MODIF_OPERATIONS where MDO_NO = :N and MDO_VER = :V"
                                   " and MDO_ITEM_MASK = :M and MDO_RAW_MAT_GRP = :G"),
                    {{"N", book}, {"V", version}, {"M", itemMask}, {"G", rawMatGroup}});
}

// The bound is inclusive: from version 3 on, 3 and 4 go while 1 and 2 stay. Both statements belong
// in one transaction, since a failure between them would leave operations whose version row is
// gone.
void Delete_Modif_Versions_From(int book, int version) {
    Exec_Sql(QStringLiteral("delete from XQ_MODIF_TICKETS where MDT_NO = :B and MDT_VER >= :V"),
             {{"B", book}, {"V", version}});
    Exec_Sql(QStringLiteral("delete from XQ_MODIF_OPERATIONS where MDO_NO = :B and MDO_VER >= :V"),
             {{"B", book}, {"V", version}});
}
