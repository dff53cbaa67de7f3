// The user tables a fresh installation ships: the installation's administrators may open each in the
// run-time designer (Ctrl+D), so a new installation can adapt its screens without editing rows by hand.

#include "testsupport/db_test.h"

namespace shipped_tables_test {

class ShippedTables : public DbTest {};
SOVRANE_DB_TEST(ShippedTables);

TEST_P(ShippedTables, EveryShippedTableIsDesignableByTheAdministrators) {
    const int admins = scalar("select GROUPID from XQGROUPS where GROUPNAME = 'Administrators'").toInt();
    ASSERT_GT(admins, 0);
    ASSERT_GT(scalar("select count(*) from XQTBLDEF").toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XQTBLDEF where TBD_DESIGN_GRP is null or "
                                    "TBD_DESIGN_GRP <> %1")
                         .arg(admins))
                  .toInt(),
              0);
    EXPECT_GT(scalar("select count(*) from XQUSGR u join XQUSERS s on s.USERID = u.USERID "
                     "where s.IDENTIFICATION = 'admin' and u.GROUPID = " +
                     QString::number(admins))
                  .toInt(),
              0)
        << "the first user is one of them";
}

} // namespace shipped_tables_test
