#include "core/sites/site_detail_writes.h"

void Insert_Site_Distance_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_SITE_DISTANCE"), columns);
}

int Update_Site_Distance_Row(const SqlRow& columns, const SqlRow& key) {
    return Update_Sql_Row(QStringLiteral("XQ_SITE_DISTANCE"), columns, key);
}

int Delete_Site_Distance_Rows(int branch, int account, int site, std::optional<int> destination, int plant) {
    QString sql =
        QStringLiteral("delete from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :B and SID_CUST = :C and "
                       "SID_SITE_NUM = :S and SID_PLANT_NUM = :P");
    if (!destination)
        return Exec_Sql(sql, {{"B", branch}, {"C", account}, {"S", site}, {"P", plant}});
    sql += QStringLiteral(" and SID_DEST_NUM = :D");
    return Exec_Sql(sql, {{"B", branch}, {"C", account}, {"S", site}, {"P", plant}, {"D", *destination}});
}

int Delete_Site_Distances(int branch, int account, int site) {
    return Exec_Sql(
        QStringLiteral("delete from XQ_SITE_DISTANCE where SID_CUST_BRANCH = :B and SID_CUST = :C "
                       "and SID_SITE_NUM = :S"),
        {{"B", branch}, {"C", account}, {"S", site}});
}

int Move_Site_Distances(int branch, int site, int fromAccount, int toAccount) {
    return Exec_Sql(QStringLiteral("update XQ_SITE_DISTANCE set SID_CUST = :A where SID_CUST_BRANCH = :B "
                                   "and SID_CUST = :OLD_A and SID_SITE_NUM = :S"),
                    {{"B", branch}, {"OLD_A", fromAccount}, {"A", toAccount}, {"S", site}});
}

int Delete_Site_Truck_Features(int walkin, int account, int site) {
    return Exec_Sql(QStringLiteral("delete from XQ_SITE_TRUCK_FEATURES where STF_SITE_WALKIN_NUM = :B and "
                                   "STF_SITE_ACCOUNT = :A and STF_SITE_NUM = :S"),
                    {{"B", walkin}, {"A", account}, {"S", site}});
}

void Insert_Site_Truck_Feature(int walkin, int account, int site, int feature) {
    Insert_Sql_Row(QStringLiteral("XQ_SITE_TRUCK_FEATURES"), {{QStringLiteral("STF_SITE_WALKIN_NUM"), walkin},
                                                              {QStringLiteral("STF_SITE_ACCOUNT"), account},
                                                              {QStringLiteral("STF_SITE_NUM"), site},
                                                              {QStringLiteral("STF_TRUCK_FEATURE"), feature},
                                                              {QStringLiteral("STF_FEATURE_STATUS"), 0}});
}

void Insert_Geo_Fence_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_GEO_FENCES"), columns);
}

int Delete_Geo_Fence_Rows(int walkin, int account, int site, int destination, std::optional<int> code) {
    QString sql =
        QStringLiteral("delete from XQ_GEO_FENCES where GOF_ACCOUNT_NUM = :A and GOF_WALKIN_NUM = :W "
                       "and GOF_SITE_NUM = :S and GOF_DEST_NUM = :D");
    if (!code)
        return Exec_Sql(sql, {{"A", account}, {"W", walkin}, {"S", site}, {"D", destination}});
    sql += QStringLiteral(" and GOF_CODE = :C");
    return Exec_Sql(sql, {{"A", account}, {"W", walkin}, {"S", site}, {"D", destination}, {"C", *code}});
}
