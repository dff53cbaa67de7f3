/*
 * Writes site rows (XQ_SITES) and their destinations (XQ_SITE_DESTINATIONS), and moves the
 * transmission marker of both. A typed destination is first turned into a column list by its row
 * shape and then takes the same path as a caller's own columns. Nothing here opens a transaction,
 * so a caller that needs several of these writes to stand or fall together opens one around them.
 */
#include "core/accounts/site_writes.h"

#include "core/db/typed_row_writes.h"

void Insert_Site_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_SITES"), columns);
}

int Update_Site_Row(const SqlRow& columns, const SqlRow& key) {
    return Update_Sql_Row(QStringLiteral("XQ_SITES"), columns, key);
}

// Overwrites the marker whatever it holds, unlike Mark_Site_Sent, which checks it first.
int Set_Site_Xmt_Status(int branch, int account, int site, int mark) {
    return Exec_Sql(QStringLiteral("update XQ_SITES set SITE_XMT_STATUS = :X where SITE_ACC_BRANCH = :B and "
                                   "SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S"),
                    {{"X", mark}, {"B", branch}, {"A", account}, {"S", site}});
}

// markRead is the marker the caller saw earlier. If it was 3 and the row has since been set to 0,
// the condition matches nothing, 0 is returned and the newer mark survives.
int Mark_Site_Sent(int branch, int account, int site, int markRead) {
    return Exec_Sql(QStringLiteral("update XQ_SITES set SITE_XMT_STATUS = -1 where SITE_ACC_BRANCH = :B and "
                                   "SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S and SITE_XMT_STATUS = :X"),
                    {{"B", branch}, {"A", account}, {"S", site}, {"X", markRead}});
}

namespace {

// The shape's key columns come first and the creation day last.
constexpr qsizetype kDestinationKey = 4;

} // namespace

void Insert_Destination(const DestinationRow& row) {
    Insert_Destination_Row(Typed_Row_Values(Destination_Row_Shape(), row));
}

int Update_Destination(const DestinationRow& row) {
    const SqlRow values = Typed_Row_Values(Destination_Row_Shape(), row);
    // Splits the list by position: of 20 columns, the first 4 form the key, the next 15 are
    // written, and the last, the creation day, keeps its stored value. Changing the column order
    // of the shape would change what is used as the key.
    return Update_Destination_Row(values.mid(kDestinationKey, values.size() - kDestinationKey - 1),
                                  values.first(kDestinationKey));
}

void Insert_Destination_Row(const SqlRow& columns) {
    Insert_Sql_Row(Destination_Row_Shape().table(), columns);
}

int Update_Destination_Row(const SqlRow& columns, const SqlRow& key) {
    return Update_Sql_Row(Destination_Row_Shape().table(), columns, key);
}

int Delete_Destination_Row(int walkin, int account, int site, int destination) {
    return Exec_Sql(QStringLiteral("delete from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = :B and "
                                   "DEST_ACCOUNT_NUM = :A and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
                    {{"B", walkin}, {"A", account}, {"S", site}, {"D", destination}});
}

int Delete_Site_Destinations(int walkin, int account, int site) {
    return Exec_Sql(QStringLiteral("delete from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = :B and "
                                   "DEST_ACCOUNT_NUM = :A and DEST_SITE_NUM = :S"),
                    {{"B", walkin}, {"A", account}, {"S", site}});
}

// Leaves out the site from the condition, so the destinations of all the owner's sites go at once.
int Delete_Owner_Destinations(int walkin, int account) {
    return Exec_Sql(
        QStringLiteral(
            "delete from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = :B and DEST_ACCOUNT_NUM = :A"),
        {{"B", walkin}, {"A", account}});
}

int Set_Destination_Xmt_Status(int walkin, int account, int site, int destination, int mark) {
    return Exec_Sql(
        QStringLiteral("update XQ_SITE_DESTINATIONS set DEST_XMT_STATUS = :X where DEST_WALKIN_NUM = :B "
                       "and DEST_ACCOUNT_NUM = :A and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
        {{"X", mark}, {"B", walkin}, {"A", account}, {"S", site}, {"D", destination}});
}
