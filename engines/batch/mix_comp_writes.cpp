/*
 * Inserts, deletes and copies the component lines of recipe versions. A version is addressed by
 * the six keys of its MixScope plus a number, and the scoped delete and the copy share one
 * condition for those keys. Several lines can belong to one version, so replacing a version means
 * deleting its lines and inserting them one by one, which has to happen in the caller's single
 * transaction.
 */
#include "engines/batch/mix_comp_writes.h"

#include "core/db/db_statements.h"

namespace {

// Every statement that uses this text must bind B, C, S, I, P and U. The keys are compared
// exactly, so a customer of 0 selects the general recipe's lines, not those of all customers.
const QString kScope =
    QStringLiteral("BBC_BOOK_NO = :B and BBC_CUST_CODE = :C and BBC_SITE_NUMBER = :S and BBC_ITEM_CODE = :I"
                   " and BBC_PLANT = :P and BBC_BATCH_UNIT = :U");

} // namespace

void Insert_Mix_Comp_Row(const MixScope& s, int version, const MixCompRow& r) {
    Insert_Sql_Row(QStringLiteral("XQ_BBK_MIX_COMP"), {{QStringLiteral("BBC_BOOK_NO"), s.book},
                                                       {QStringLiteral("BBC_CUST_CODE"), s.customer},
                                                       {QStringLiteral("BBC_SITE_NUMBER"), s.site},
                                                       {QStringLiteral("BBC_ITEM_CODE"), s.item},
                                                       {QStringLiteral("BBC_PLANT"), s.plant},
                                                       {QStringLiteral("BBC_BATCH_UNIT"), s.batchUnit},
                                                       {QStringLiteral("BBC_VER_NO"), version},
                                                       {QStringLiteral("BBC_RM_CODE"), r.rawMat},
                                                       {QStringLiteral("BBC_MOD_BOOK"), r.modifBook},
                                                       {QStringLiteral("BBC_QNT"), r.quantity},
                                                       {QStringLiteral("BBC_MAX_DIFF_UP"), r.maxDiffUp},
                                                       {QStringLiteral("BBC_MAX_DIFF_DOWN"), r.maxDiffDown}});
}

// The version is a lower bound: with versions 1 to 5 stored, passing 3 deletes the lines of 3, 4
// and 5 and keeps 1 and 2.
int Delete_Mix_Comps_From(const MixScope& s, int version) {
    return Exec_Sql(QStringLiteral("delete from XQ_BBK_MIX_COMP where ") + kScope +
                        QStringLiteral(" and BBC_VER_NO >= :V"),
                    {{"B", s.book},
                     {"C", s.customer},
                     {"S", s.site},
                     {"I", s.item},
                     {"P", s.plant},
                     {"U", s.batchUnit},
                     {"V", version}});
}

// Only the book and the version change; the other keys come from the source rows. Copying version
// 7 of book 5 to book 12 gives lines under book 12, version 0. TO is the target and B the source.
// The cast gives the parameter a type, which a bare parameter in a select list lacks.
int Copy_Mix_Comps(const MixScope& s, int version, int toBook) {
    return Exec_Sql(
        QStringLiteral(
            "insert into XQ_BBK_MIX_COMP (BBC_BOOK_NO, BBC_CUST_CODE, BBC_SITE_NUMBER, BBC_ITEM_CODE,"
            " BBC_PLANT, BBC_BATCH_UNIT, BBC_VER_NO, BBC_RM_CODE, BBC_MOD_BOOK, BBC_QNT, BBC_MAX_DIFF_UP,"
            " BBC_MAX_DIFF_DOWN) select CAST(:TO AS INTEGER), BBC_CUST_CODE, BBC_SITE_NUMBER,"
            " BBC_ITEM_CODE, BBC_PLANT, BBC_BATCH_UNIT, 0, BBC_RM_CODE, BBC_MOD_BOOK, BBC_QNT,"
            " BBC_MAX_DIFF_UP, BBC_MAX_DIFF_DOWN from XQ_BBK_MIX_COMP where ") +
            kScope + QStringLiteral(" and BBC_VER_NO = :V"),
        {{"TO", toBook},
         {"B", s.book},
         {"C", s.customer},
         {"S", s.site},
         {"I", s.item},
         {"P", s.plant},
         {"U", s.batchUnit},
         {"V", version}});
}

// Goes by the book alone, so it covers the lines of all customers, sites, items, plants and batch
// units.
int Delete_Book_Mix_Comps(int book) {
    return Exec_Sql(QStringLiteral("delete from XQ_BBK_MIX_COMP where BBC_BOOK_NO = :B"), {{"B", book}});
}
