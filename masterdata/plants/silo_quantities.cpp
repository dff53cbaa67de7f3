/*
 * Reads a physical silo's material and quantity, and changes them with single update statements
 * that do the arithmetic in the database. The two quantity updates report through the affected row
 * count whether a silo matched.
 */
#include "masterdata/plants/silo_quantities.h"

#include "core/db/db_statements.h"

std::optional<SiloInfo> Read_Silo_Info(int plant, int silo) {
    auto q =
        Open_Sql(QStringLiteral("select PHS_RAW_MAT_CODE, PHS_RAW_MAT_BASE, PHS_MAX_QNT, PHS_RAW_MAT_QNT "
                                "from XQ_PHIS_SILOS where PHS_PLANT = :P and PHS_NUM = :S"),
                 {{"P", plant}, {"S", silo}});
    if (q->Eof())
        return std::nullopt;
    SiloInfo s;
    s.plant = plant;
    s.silo = silo;
    s.rawMat = int(q->Fields(0).AsInteger());
    s.rawMatBase = int(q->Fields(1).AsInteger());
    s.maxQnt = q->Fields(2).AsFloat();
    s.quantity = q->Fields(3).AsFloat();
    return s;
}

// Since 0 means none, a silo numbered 0 could not be told from no match.
int First_Silo_Holding(int plant, int rawMat) {
    auto q = Open_Sql(QStringLiteral("select PHS_NUM from XQ_PHIS_SILOS where PHS_PLANT = :P "
                                     "and PHS_RAW_MAT_CODE = :R order by PHS_NUM"),
                      {{"P", plant}, {"R", rawMat}});
    return q->Eof() ? 0 : int(q->Fields(0).AsInteger());
}

// The coalesce matters because null plus a number stays null: a null quantity plus 250 becomes
// 250. Capacity is not checked here.
bool Add_Silo_Entry(int plant, int silo, int rawMat, double quantity) {
    return Exec_Sql(QStringLiteral("update XQ_PHIS_SILOS set PHS_RAW_MAT_CODE = :R, "
                                   "PHS_RAW_MAT_QNT = coalesce(PHS_RAW_MAT_QNT, 0) + :Q "
                                   "where PHS_PLANT = :P and PHS_NUM = :S"),
                    {{"R", rawMat}, {"Q", quantity}, {"P", plant}, {"S", silo}}) > 0;
}

// The material in the condition guards a silo refilled with something else. The result has no
// lower limit: 100 less 150 stores -50. The material code stays, even at quantity 0.
bool Take_Back_Silo_Entry(int plant, int silo, int rawMat, double quantity) {
    return Exec_Sql(
               QStringLiteral("update XQ_PHIS_SILOS set PHS_RAW_MAT_QNT = coalesce(PHS_RAW_MAT_QNT, 0) - :Q "
                              "where PHS_PLANT = :P and PHS_NUM = :S and PHS_RAW_MAT_CODE = :R"),
               {{"Q", quantity}, {"P", plant}, {"S", silo}, {"R", rawMat}}) > 0;
}

void Set_Silo_Last_Inventory(int plant, int silo, DateTime at) {
    Exec_Sql(QStringLiteral(
                 "update XQ_PHIS_SILOS set PHS_LAST_INVENTORY = :T where PHS_PLANT = :P and PHS_NUM = :S"),
             {{"T", at.roundedToMSec().days()}, {"P", plant}, {"S", silo}});
}
