// The job-site and destination writers on both kinds: a row read back column by column, each writer
// touching only the site or destination its key names, and a key no row has changing nothing.

#include "core/sites/site_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

#include <functional>

#include <gtest/gtest.h>

namespace site_writes_test {

class SiteWritesTest : public DbTest {
protected:
    // Sites 1 and 2 of account 40, and site 1 of walk-in 3 under account 40; each marked 7.
    void addSites() {
        // Site 1 of walk-in 3 differs from the first row only in its branch, and site 2 only in
        // its number. A writer that drops either part of the key from its condition would
        // therefore change a neighbour that the tests look at.
        for (const auto& [branch, site] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{3, 1}})
            Insert_Site_Row(
                {{QStringLiteral("SITE_ACC_BRANCH"), branch},
                 {QStringLiteral("SITE_ACCOUNT_NO"), 40},
                 {QStringLiteral("SITE_NUMBER"), site},
                 {QStringLiteral("SITE_DESCRIPTION"), QStringLiteral("Site %1/%2").arg(branch).arg(site)},
                 {QStringLiteral("SITE_XMT_STATUS"), 7}});
    }
    // The account is fixed at 40, so a test reads just the sites that addSites made. The column
    // name goes into the SQL text as it stands and has to be a real column.
    QVariant column(int branch, int site, const char* c) {
        return scalar(
            QStringLiteral("select %1 from XQ_SITES where SITE_ACC_BRANCH = %2 and SITE_ACCOUNT_NO = 40 "
                           "and SITE_NUMBER = %3")
                .arg(QLatin1String(c))
                .arg(branch)
                .arg(site));
    }
};

TEST_P(SiteWritesTest, ASiteReadsBackAndItsKeyIsUnique) {
    addSites();
    EXPECT_EQ(column(3, 1, "SITE_DESCRIPTION").toString(), QStringLiteral("Site 3/1"));
    EXPECT_EQ(column(0, 2, "SITE_XMT_STATUS").toInt(), 7);
    // Gives nothing but the key, so the repeated key is what gets it refused. The count of 3
    // afterwards shows that nothing was added.
    EXPECT_THROW(Insert_Site_Row({{QStringLiteral("SITE_ACC_BRANCH"), 0},
                                  {QStringLiteral("SITE_ACCOUNT_NO"), 40},
                                  {QStringLiteral("SITE_NUMBER"), 1}}),
                 DbError);
    EXPECT_EQ(scalar("select count(*) from XQ_SITES").toInt(), 3);
}

TEST_P(SiteWritesTest, EachWriterChangesOnlyTheSiteItNames) {
    const struct {
        const char* name;
        // Takes the site number so that the same writer can run twice: on site 1, which exists,
        // and on site 99, which does not.
        std::function<int(int site)> write; // on walk-in 0, account 40
        const char* column;
        // Compared as text below, so the number type in which the database returns 0 or -1 does
        // not matter.
        QVariant after;
    } cases[] = {
        {"columns updated",
         [](int s) {
             return Update_Site_Row({{QStringLiteral("SITE_DESCRIPTION"), QStringLiteral("Renamed")}},
                                    {{QStringLiteral("SITE_ACC_BRANCH"), 0},
                                     {QStringLiteral("SITE_ACCOUNT_NO"), 40},
                                     {QStringLiteral("SITE_NUMBER"), s}});
         },
         "SITE_DESCRIPTION", QStringLiteral("Renamed")},
        {"marked for export", [](int s) { return Set_Site_Xmt_Status(0, 40, s, 0); }, "SITE_XMT_STATUS", 0},
        {"marked sent", [](int s) { return Mark_Site_Sent(0, 40, s, 7); }, "SITE_XMT_STATUS", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has changed site 1, and its key would be refused a second time, so the
        // table is emptied and filled again.
        exec("delete from XQ_SITES");
        addSites();
        // Read before the write, since these values are what the two neighbours must still hold
        // after it. One shares the owner, the other the account and site number.
        const QVariant sibling = column(0, 2, c.column), walkin = column(3, 1, c.column);
        EXPECT_EQ(c.write(1), 1);
        EXPECT_EQ(column(0, 1, c.column).toString(), c.after.toString());
        EXPECT_EQ(column(0, 2, c.column), sibling);
        EXPECT_EQ(column(3, 1, c.column), walkin);
        // An unknown site gives a count of 0 and no exception, so a caller has to look at the
        // result to learn that nothing was written.
        EXPECT_EQ(c.write(99), 0);
    }
}

TEST_P(SiteWritesTest, ASiteIsMarkedSentOnlyWhileItsMarkerHoldsWhatWasRead) {
    addSites();
    // Site 2 now holds 9 while the caller still believes in 7. Marking it sent on the strength of
    // 7 changes no row, so the 9 stays and the newer change is not taken for one already sent.
    EXPECT_EQ(Set_Site_Xmt_Status(0, 40, 2, 9), 1); // changed after the export read 7
    EXPECT_EQ(Mark_Site_Sent(0, 40, 2, 7), 0);
    EXPECT_EQ(column(0, 2, "SITE_XMT_STATUS").toInt(), 9);
    // Site 1 still holds the 7 that is passed in, so the mark is accepted and becomes -1.
    EXPECT_EQ(Mark_Site_Sent(0, 40, 1, 7), 1);
    EXPECT_EQ(column(0, 1, "SITE_XMT_STATUS").toInt(), -1);
}

// Destinations 0 and 1 of site 1 and destination 0 of site 2 of account 40, and destination 0 of
// site 1 of walk-in 3 under account 40 (walk-in, site, destination); each marked 7.
const int kDestinations[][3] = {{0, 1, 0}, {0, 1, 1}, {0, 2, 0}, {3, 1, 0}};

class DestinationWritesTest : public DbTest {
protected:
    void addDestinations() {
        // The description carries the key as one number: walk-in 3, site 1, destination 0 gives 3
        // * 100 + 1 * 10 + 0, or Gate 310. Each row thus has a text of its own, and a value read
        // from the wrong row shows up.
        for (const auto& d : kDestinations)
            Insert_Destination_Row({{QStringLiteral("DEST_WALKIN_NUM"), d[0]},
                                    {QStringLiteral("DEST_ACCOUNT_NUM"), 40},
                                    {QStringLiteral("DEST_SITE_NUM"), d[1]},
                                    {QStringLiteral("DEST_NUMBER"), d[2]},
                                    {QStringLiteral("DEST_DESCRIPTION"),
                                     QStringLiteral("Gate %1").arg(d[0] * 100 + d[1] * 10 + d[2])},
                                    {QStringLiteral("DEST_ZONE"), 4},
                                    {QStringLiteral("DEST_DEFAULT_DIST_CUST"), 12.5},
                                    {QStringLiteral("DEST_XMT_STATUS"), 7}});
    }
    // The destinations still there, as walk-in * 100 + site * 10 + destination.
    QList<int> present() {
        // Looks only for the keys of the fixture, in their order, so the full set reads 10, 11,
        // 20, 310. The coding stays unambiguous while site and destination are single digits; a
        // new fixture row has to keep to that.
        QList<int> out;
        for (const auto& d : kDestinations)
            if (scalar(
                    QStringLiteral("select count(*) from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = %1 and "
                                   "DEST_ACCOUNT_NUM = 40 and DEST_SITE_NUM = %2 and DEST_NUMBER = %3")
                        .arg(d[0])
                        .arg(d[1])
                        .arg(d[2]))
                    .toInt() == 1)
                out << d[0] * 100 + d[1] * 10 + d[2];
        return out;
    }
    // Unlike the site tests' reader, this one needs the destination number as well, since a site
    // can have several. The account is again fixed at 40.
    QVariant column(int walkin, int site, int dest, const char* c) {
        return scalar(QStringLiteral("select %1 from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = %2 and "
                                     "DEST_ACCOUNT_NUM = 40 and DEST_SITE_NUM = %3 and DEST_NUMBER = %4")
                          .arg(QLatin1String(c))
                          .arg(walkin)
                          .arg(site)
                          .arg(dest));
    }
};

TEST_P(DestinationWritesTest, ADestinationReadsBackAndItsKeyIsUnique) {
    addDestinations();
    EXPECT_EQ(column(3, 1, 0, "DEST_DESCRIPTION").toString(), QStringLiteral("Gate 310"));
    EXPECT_EQ(column(0, 1, 1, "DEST_ZONE").toInt(), 4);
    EXPECT_DOUBLE_EQ(column(0, 1, 1, "DEST_DEFAULT_DIST_CUST").toDouble(), 12.5);
    EXPECT_EQ(column(0, 2, 0, "DEST_XMT_STATUS").toInt(), 7);
    // Repeats the key of destination 0/1/1 and is refused for that alone, as no other column is
    // given.
    EXPECT_THROW(Insert_Destination_Row({{QStringLiteral("DEST_WALKIN_NUM"), 0},
                                         {QStringLiteral("DEST_ACCOUNT_NUM"), 40},
                                         {QStringLiteral("DEST_SITE_NUM"), 1},
                                         {QStringLiteral("DEST_NUMBER"), 1}}),
                 DbError);
    // Site 5 has no destinations, so the key is free and the unknown column is the only reason for
    // the refusal. The error reaches the caller as a DbError, the same type as for a repeated key.
    EXPECT_THROW(Insert_Destination_Row({{QStringLiteral("DEST_WALKIN_NUM"), 0},
                                         {QStringLiteral("DEST_ACCOUNT_NUM"), 40},
                                         {QStringLiteral("DEST_SITE_NUM"), 5},
                                         {QStringLiteral("DEST_NUMBER"), 0},
                                         {QStringLiteral("DEST_NO_SUCH_COLUMN"), 1}}),
                 DbError);
    EXPECT_EQ(present().size(), 4);
}

TEST_P(DestinationWritesTest, EachWriterChangesOnlyTheDestinationsItNames) {
    // The deletes go from narrow to wide: one destination takes 1 row, site 1 takes 2, and owner
    // 0/40 takes 3. Destination 310 survives the last, because the walk-in number is part of the
    // owner. Deleting for 3/40 removes just that one.
    const struct {
        const char* name;
        std::function<int()> write;
        int changed;                  // rows the writer reports
        QList<int> left;              // destinations still there
        // The defaults let the deletes and the writes that match nothing leave out the last two
        // values. A null column means that no remaining destination may change.
        const char* column = nullptr; // a column written into destination 0/1/1
        QVariant after = {};
    } cases[] = {
        {"columns updated",
         [] {
             // Sets two columns in one call. The count is still 1, as it counts rows and not
             // columns.
             return Update_Destination_Row({{QStringLiteral("DEST_DESCRIPTION"), QStringLiteral("Renamed")},
                                            {QStringLiteral("DEST_ZONE"), 9}},
                                           {{QStringLiteral("DEST_WALKIN_NUM"), 0},
                                            {QStringLiteral("DEST_ACCOUNT_NUM"), 40},
                                            {QStringLiteral("DEST_SITE_NUM"), 1},
                                            {QStringLiteral("DEST_NUMBER"), 1}});
         },
         1,
         {10, 11, 20, 310},
         "DEST_DESCRIPTION",
         QStringLiteral("Renamed")},
        {"marked for export",
         [] { return Set_Destination_Xmt_Status(0, 40, 1, 1, 0); },
         1,
         {10, 11, 20, 310},
         "DEST_XMT_STATUS",
         0},
        {"one destination deleted", [] { return Delete_Destination_Row(0, 40, 1, 1); }, 1, {10, 20, 310}},
        {"a site's destinations deleted", [] { return Delete_Site_Destinations(0, 40, 1); }, 2, {20, 310}},
        {"an owner's destinations deleted", [] { return Delete_Owner_Destinations(0, 40); }, 3, {310}},
        {"a walk-in's destinations deleted",
         [] { return Delete_Owner_Destinations(3, 40); },
         1,
         {10, 11, 20}},
        {"a destination nobody has",
         [] { return Delete_Destination_Row(0, 40, 1, 5); },
         0,
         {10, 11, 20, 310}},
        {"a site nobody has", [] { return Delete_Site_Destinations(0, 41, 1); }, 0, {10, 11, 20, 310}},
        {"an update of a key nobody has",
         [] {
             // Site 3 does not exist under account 40, so the update reports 0 and adds no row.
             return Update_Destination_Row({{QStringLiteral("DEST_ZONE"), 9}},
                                           {{QStringLiteral("DEST_WALKIN_NUM"), 0},
                                            {QStringLiteral("DEST_ACCOUNT_NUM"), 40},
                                            {QStringLiteral("DEST_SITE_NUM"), 3},
                                            {QStringLiteral("DEST_NUMBER"), 0}});
         },
         0,
         {10, 11, 20, 310}},
        {"a mark for a destination nobody has",
         [] { return Set_Destination_Xmt_Status(3, 40, 1, 1, 0); },
         0,
         {10, 11, 20, 310}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows must be gone before they are added again, or the insert would fail on the
        // repeated key.
        exec("delete from XQ_SITE_DESTINATIONS");
        addDestinations();
        // A case that names no column still needs one to compare, and the description differs from
        // row to row.
        const char* watched = c.column ? c.column : "DEST_DESCRIPTION";
        // Filled in the order of kDestinations before the write, so that before[i] belongs to
        // kDestinations[i] in the loop below. The loop's limit of 4 is the number of fixture rows
        // and has to grow with them.
        QVariantList before;
        for (const auto& d : kDestinations)
            before << column(d[0], d[1], d[2], watched);
        EXPECT_EQ(c.write(), c.changed);
        EXPECT_EQ(present(), c.left);
        // The destinations left keep what they had, but for the one written.
        for (int i = 0; i < 4; ++i) {
            const auto& d = kDestinations[i];
            // A deleted destination has no row to read any more; that it is gone was settled by
            // present() above.
            if (!c.left.contains(d[0] * 100 + d[1] * 10 + d[2]))
                continue;
            // Destination 0/1/1 is the one row that the writing cases name, so only it is held
            // against the new value. The others, and this one too when no column is named, are
            // held against the earlier value.
            if (c.column && d[0] == 0 && d[1] == 1 && d[2] == 1)
                EXPECT_EQ(column(0, 1, 1, c.column).toString(), c.after.toString());
            else
                EXPECT_EQ(column(d[0], d[1], d[2], watched), before[i]) << i;
        }
    }
}

// What the site and project screens and a won quote write of a site row: each kind of write from a
// typed row whose every member holds a value of its own, read back column by column. A column the
// kind does not name stays NULL on a new row and as it was on a changed one.
class SiteRowWritesTest : public DbTest {};

// The columns the site and project screens both write.
const QStringList kScreenColumns{"SITE_DESCRIPTION",   "SITE_ADDRESS",      "SITE_CSTATE_CODE",
                                 "SITE_CITY_CODE",     "SITE_CITY_NAME",    "SITE_ZIP",
                                 "SITE_POB",           "SITE_PHONE1",       "SITE_PHONE2",
                                 "SITE_FAX",           "SITE_ZONE",         "SITE_LAST_MODIF_DATE",
                                 "SITE_TYPE",          "SITE_STATUS",       "SITE_DEFAULT_TRIP_TIME",
                                 "SITE_LOCATION_CODE", "SITE_GPS_N",        "SITE_GPS_W",
                                 "SITE_MIRROR",        "SITE_XMT_STATUS",   "SITE_VAT_CODE",
                                 "SITE_AGENT",         "SITE_MAX_LOAD_SIZE"};

TEST_P(SiteRowWritesTest, EachKindWritesItsOwnColumns) {
    const QString table = QStringLiteral("XQ_SITES");
    // The row made from 3 has to carry the key 30, 31, 32, because the next read finds it by that
    // key. Its values also serve as the expected ones for each case.
    const SqlRow values = Distinct_Row_Values(table, 3);
    Insert_Sql_Row(table, values);
    // Going through the table turns the column values into the typed row that the writers take.
    // The copy in row stays valid when the table is emptied later.
    const std::optional<SiteRow> read = Read_Site({30, 31, 32});
    ASSERT_TRUE(read);
    const SiteRow row = *read;
    // What an update finds: other values under the same key; a project's under another account, as a
    // project given to another customer is.
    SqlRow before = Distinct_Row_Values(table, 4);
    // Branch and number are brought back to 30 and 32, so that an update for the typed row finds
    // this one. The other columns keep values made from 4, which makes a column that was not
    // written stand out.
    for (auto& [column, value] : before)
        if (column == QLatin1String("SITE_ACC_BRANCH"))
            value = 30;
        else if (column == QLatin1String("SITE_NUMBER"))
            value = 32;
    SqlRow siteBefore = before;
    // For a job site and a won quote the account belongs to what the update looks for, so their
    // earlier row needs 31 as well. The project's earlier row keeps its other account.
    for (auto& [column, value] : siteBefore)
        if (column == QLatin1String("SITE_ACCOUNT_NO"))
            value = 31;

    const QStringList siteOwn{"SITE_CONTRACT", "SITE_ALLOWS_DESTINATIONS", "SITE_SPLIT_TRIP_TIME_CALC",
                              "SITE_PROJECT_NUM", "SITE_CUSTOMER_ID"};
    const QStringList distances{"SITE_DEFAULT_DIST_CUST", "SITE_DEFAULT_DIST_CARR"};
    // Includes the account, which the changed job site does not write: a project is found without
    // it and can therefore pass to another customer. The distances are added here, while the job
    // site cases add them on their own.
    const QStringList projectOwn = QStringList{"SITE_ACCOUNT_NO", "SITE_CONTRACT", "SITE_ALLOWS_DESTINATIONS",
                                               "SITE_SPLIT_TRIP_TIME_CALC"} +
                                   distances;
    // A project gets a star in both columns whatever the typed row holds. Both are also in
    // projectOwn, and the order in which the expected row is put together decides which value
    // counts.
    const SqlRow starred{{"SITE_ALLOWS_DESTINATIONS", "*"}, {"SITE_SPLIT_TRIP_TIME_CALC", "*"}};
    const struct {
        const char* name;
        // The two inserts end in a comma and 1, so that they return a count like the updates and
        // one check fits all the cases.
        std::function<int()> write;
        QStringList columns;   // written from the row
        SqlRow fixed;          // written whatever the row holds
        // Points at before or siteBefore, which outlive the loop, and also tells the loop whether
        // a row has to be there first.
        const SqlRow* earlier; // the row an update finds; nothing for an insert
    } cases[] = {
        {"a new job site",
         [&] { return Insert_Site_Row(SiteWrite::Site, row), 1; },
         QStringList{"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CREATION_DATE"} + distances +
             kScreenColumns + siteOwn,
         {},
         nullptr},
        {"a job site changed",
         [&] { return Update_Site_Row(SiteWrite::Site, row); },
         kScreenColumns + siteOwn + distances,
         {},
         &siteBefore},
        {"a new project", [&] { return Insert_Site_Row(SiteWrite::Project, row), 1; },
         QStringList{"SITE_ACC_BRANCH", "SITE_NUMBER", "SITE_CREATION_DATE"} + kScreenColumns + projectOwn,
         starred, nullptr},
        {"a project changed and given to another customer",
         [&] { return Update_Site_Row(SiteWrite::Project, row); }, kScreenColumns + projectOwn, starred,
         &before},
        {"the place of a won quote",
         [&] { return Update_Site_Row(SiteWrite::QuoteWin, row); },
         {"SITE_CONTRACT", "SITE_CSTATE_CODE", "SITE_CITY_CODE", "SITE_MIRROR", "SITE_PROJECT_NUM",
          "SITE_CITY_NAME", "SITE_ZIP", "SITE_ADDRESS"},
         {},
         &siteBefore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the row that was inserted to obtain the typed one; otherwise the first
        // insert would meet its own key.
        exec("delete from XQ_SITES");
        if (c.earlier)
            Insert_Sql_Row(table, *c.earlier);
        EXPECT_EQ(c.write(), 1);
        // The fixed values go in first for that reason. For a new project SITE_ALLOWS_DESTINATIONS
        // is listed twice, first with the star and then with the value from the row, and the star
        // is what is expected.
        SqlRow written = c.fixed; // the first of a column's values counts
        for (const QString& column : c.columns)
            written << qMakePair(column, Row_Value(values, column));
        // The row is looked up under account 31 in every case. For the changed project this passes
        // only if the update replaced the earlier account. The last argument gives what the
        // unnamed columns should hold, and is empty for a new row.
        Expect_Stored_Row(table, {{"SITE_ACC_BRANCH", 30}, {"SITE_ACCOUNT_NO", 31}, {"SITE_NUMBER", 32}},
                          written, c.earlier ? *c.earlier : SqlRow{});
        // One row in total shows that an update changed the earlier row and did not leave it
        // beside a new one.
        EXPECT_EQ(scalar("select count(*) from XQ_SITES").toInt(), 1);
    }
}

// The suites in this file are written with TEST_P and run only once they are given parameters, so
// a new suite needs its own line here.
SOVRANE_DB_TEST(SiteWritesTest);
SOVRANE_DB_TEST(SiteRowWritesTest);
SOVRANE_DB_TEST(DestinationWritesTest);

} // namespace site_writes_test
