/*
 * Maps a docket header to its columns once, as a shape, and writes headers either through that
 * shape or through narrower statements. The insert and the full update take their values from the
 * shape, so a column added there joins both unless the update's list of kept columns names it. The
 * status, cancel and pricing writers set only their own columns and leave the others as stored.
 */
#include "core/records/supp_dock_writes.h"

#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"

#include <algorithm>

const RowShape<SuppDockRow>& Supp_Dock_Row_Shape() {
    using R = SuppDockRow;
    // Built on the first call and shared by later ones. The three names ahead of the column list
    // are the same key that the update puts in its condition.
    static const RowShape<R> shape(
        QStringLiteral("XQ_SUPP_DOCK"),
        {QStringLiteral("SPD_DOCKET_TYPE"), QStringLiteral("SPD_BRANCH_NO"), QStringLiteral("SPD_DOCKET_NO")},
        {
            {"SPD_DOCKET_TYPE", &R::type},
            {"SPD_BRANCH_NO", &R::branch},
            {"SPD_DOCKET_NO", &R::number},
            {"SPD_INTERNAL", &R::internal},
            {"SPD_DATETIME", &R::date},
            {"SPD_ACCOUNT", &R::account},
            {"SPD_SITE", &R::site},
            {"SPD_RAW_MAT_CODE", &R::rawMat},
            {"SPD_RM_QNT", &R::rmQnt},
            {"SPD_CONTRACT_NO", &R::contract},
            {"SPD_PLANT", &R::plant},
            {"SPD_TRUCK_NO", &R::truckNo},
            {"SPD_TRAILER_NO", &R::trailerNo},
            {"SPD_TRANSPORTER", &R::transporter},
            {"SPD_SUPP_DOCK_NO", &R::suppDockNo},
            {"SPD_SUPP_TRAN_DOCK_NO", &R::suppTranDockNo},
            {"SPD_COST", &R::cost},
            {"SPD_TRAN_COST", &R::tranCost},
            {"SPD_CREATED_ON", &R::createdOn},
            {"SPD_STATUS", &R::status},
            {"SPD_INV_BRANCH", &R::invBranch},
            {"SPD_INV_NUMBER", &R::invNumber},
            {"SPD_INFO_FLD1", &R::info1},
            {"SPD_INFO_FLD2", &R::info2},
            {"SPD_TRANSPORT_INCLUDED", &R::transportIncluded},
        });
    return shape;
}

void Insert_Supp_Dock(const SuppDockRow& row) {
    Insert_Typed_Row(Supp_Dock_Row_Shape(), row);
}

void Update_Supp_Dock(const SuppDockRow& r, bool withErpLink) {
    SqlRow values = Typed_Row_Values(Supp_Dock_Row_Shape(), r);
    // These names must match the shape's spelling exactly, since a name that differs drops nothing
    // and the update would then overwrite that column. The invoice keys are kept because the
    // cancel and pricing writers set them.
    static const QStringList kept{QStringLiteral("SPD_DOCKET_TYPE"), QStringLiteral("SPD_BRANCH_NO"),
                                  QStringLiteral("SPD_DOCKET_NO"),   QStringLiteral("SPD_INTERNAL"),
                                  QStringLiteral("SPD_CREATED_ON"),  QStringLiteral("SPD_INV_BRANCH"),
                                  QStringLiteral("SPD_INV_NUMBER")};
    // remove_if only moves the remaining values to the front; without the erase, leftover entries
    // would stay at the end of the list.
    values.erase(
        std::remove_if(values.begin(), values.end(), [](const auto& v) { return kept.contains(v.first); }),
        values.end());
    // The shape has no SPD_ERP_LINK, so it is added by hand; without the flag its stored value
    // stays.
    if (withErpLink)
        values.append({QStringLiteral("SPD_ERP_LINK"), 0});
    Update_Sql_Row(QStringLiteral("XQ_SUPP_DOCK"), values,
                   {{QStringLiteral("SPD_DOCKET_TYPE"), r.type},
                    {QStringLiteral("SPD_BRANCH_NO"), r.branch},
                    {QStringLiteral("SPD_DOCKET_NO"), r.number}});
}

int Set_Supp_Dock_Status(const SuppDockKey& key, int status) {
    return Exec_Sql(QStringLiteral("update XQ_SUPP_DOCK set SPD_STATUS = :S where SPD_DOCKET_TYPE = :T and "
                                   "SPD_BRANCH_NO = :B and SPD_DOCKET_NO = :N"),
                    {{"S", status}, {"T", key.type}, {"B", key.branch}, {"N", key.number}});
}

// The old status is part of the condition, so the check and the change are one statement. If two
// callers in turn move a docket from 1 to 2, the first changes one row and the second, finding 2,
// changes none.
int Move_Supp_Dock_Status(const SuppDockKey& key, int from, int to) {
    return Exec_Sql(QStringLiteral("update XQ_SUPP_DOCK set SPD_STATUS = :TO where SPD_DOCKET_TYPE = :T and "
                                   "SPD_BRANCH_NO = :B and SPD_DOCKET_NO = :N and SPD_STATUS = :FROM"),
                    {{"TO", to}, {"T", key.type}, {"B", key.branch}, {"N", key.number}, {"FROM", from}});
}

// The type is not in the condition: if branch 3 and number 50 exist under two types, both rows are
// cancelled and the result is 2.
int Cancel_Supp_Dock_Row(int branch, int number, int invBranch, int invNumber) {
    return Exec_Sql(
        QStringLiteral("update XQ_SUPP_DOCK set SPD_STATUS = 9, SPD_INV_BRANCH = :IB, SPD_INV_NUMBER = :IN "
                       "where SPD_BRANCH_NO = :B and SPD_DOCKET_NO = :N"),
        {{"IB", invBranch}, {"IN", invNumber}, {"B", branch}, {"N", number}});
}

int Write_Supp_Dock_Pricing(const SuppDockPricing& p) {
    SqlRow values;
    // Marks and cost are independent, so either can be written alone. The transport cost travels
    // with the marks, and a run that gives only the cost leaves it untouched.
    if (p.marks)
        values << qMakePair(QStringLiteral("SPD_INV_BRANCH"), QVariant(p.marks->invBranch))
               << qMakePair(QStringLiteral("SPD_TRAN_COST"), QVariant(p.marks->tranCost))
               << qMakePair(QStringLiteral("SPD_INV_NUMBER"), QVariant(p.marks->invNumber));
    if (p.cost)
        values << qMakePair(QStringLiteral("SPD_CONTRACT_NO"), QVariant(p.cost->contract))
               << qMakePair(QStringLiteral("SPD_COST"), QVariant(p.cost->cost));
    // An update needs at least one column to set, so with nothing given it stops here. The 0 reads
    // the same as a docket that was not found.
    if (values.isEmpty())
        return 0;
    return Update_Sql_Row(QStringLiteral("XQ_SUPP_DOCK"), values,
                          {{QStringLiteral("SPD_DOCKET_TYPE"), 1},
                           {QStringLiteral("SPD_BRANCH_NO"), p.branch},
                           {QStringLiteral("SPD_DOCKET_NO"), p.number}});
}
