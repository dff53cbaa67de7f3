// The recipe tables on both database kinds: the version in force at a moment, a save that replaces
// later versions and commits as a whole, the item row, the history, and the copy and delete of a book
// with the group that may change it.

#include "core/db/db.h"
#include "core/runtime/app_context.h"
#include "core/values/value_readers.h"
#include "production/recipes/recipe_store.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDate>

namespace recipe_store_test {

// Checks the recipe store by writing rows straight into the tables, calling one store function and
// reading the outcome back. A scope of book, customer, site, item, plant and batch unit identifies
// a recipe, and its versions are numbered from 0. The fixture's helpers build headers, lines and
// item rows without going through Save_Mix_Version, so a test can set up number and date
// combinations of its choice. Most comparisons go through scopeRows, which condenses the versions
// of a scope into short texts. The clock is fixed at 1 June 2026 09:00, which makes the stamped
// dates predictable.
DateTime at(int month, int day, int hour = 0) {
    return DateTime::encode(2026, month, day, hour);
}

// Book 1 is given responsible group 0, which admits everybody, so a test can change its recipes
// without arranging a login first.
class RecipeStoreTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        clock->set(at(6, 1, 9).toQDateTime());
        book(1, 0);
    }
    void book(int number, int group) {
        Insert_Row("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION", "BBK_RESPONSIBLE_GRP"},
                   {number, QString("Book %1").arg(number), group});
    }
    // Number and active date are independent here, which lets a test give a higher version an
    // earlier date. The employee is fixed at 4.
    void header(const MixScope& s, int ver, DateTime active, const QString& explain = {}) {
        Insert_Row(
            "XQ_BBK_MIX_TICKETS",
            {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
             "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_EXPLAIN", "BBM_EMPLOYEE"},
            {s.book, s.customer, s.site, s.item, s.plant, s.batchUnit, ver, active.days(), explain, 4});
    }
    // The quantity comes before the modification book in the parameters but after it in the
    // columns. A line that refers to a modification book passes 0 as raw material.
    void line(const MixScope& s, int ver, int rm, double qnt, int modBook = 0) {
        Insert_Row("XQ_BBK_MIX_COMP",
                   {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                    "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                   {s.book, s.customer, s.site, s.item, s.plant, s.batchUnit, ver, rm, modBook, qnt});
    }
    // Versions 0..last of the scope, version v holding cement 10000 at 300 + v; active on day v + 1.
    void versions(const MixScope& s, int last) {
        for (int v = 0; v <= last; ++v) {
            header(s, v, at(1, v + 1), QString("v%1").arg(v));
            line(s, v, 10000, 300 + v);
        }
    }
    // Status 2, slump 8 and 1 January are starting values that later tests look for, to see which
    // fields a call changed and which it kept.
    void itemRow(const MixScope& s, int lastVer) {
        Insert_Row(
            "XQ_BATCH_BOOK_ITEMS",
            {"BBI_BOOK_NO", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_ITEM_CODE", "BBI_PLANT",
             "BBI_BATCH_UNIT", "BBI_LAST_VER", "BBI_STATUS", "BBI_LAST_MODIF_DATE", "BBI_MIN_SLUMP"},
            {s.book, s.customer, s.site, s.item, s.plant, s.batchUnit, lastVer, 2, at(1, 1).days(), 8});
    }
    // Every version of the scope as "number:quantity of each line", in number order.
    QStringList scopeRows(const MixScope& s) {
        QStringList out;
        // Only the numbers 0 to 9 are tried, so a test that uses a higher version must raise this
        // limit or the version goes unnoticed. A number without a version leaves no entry.
        for (int v = 0; v <= 9; ++v)
            if (const auto got = Load_Mix_Version(s, v)) {
                QStringList lines;
                for (const RecipeLine& l : got->lines)
                    lines << QString::number(l.quantity);
                out << QString("%1:%2").arg(v).arg(lines.join(','));
            }
        return out;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // The rights are emptied so that the outcome rests on the groups passed in.
    static void loggedInWithGroups(const QStringList& groups) {
        appContext().login.userId = 7;
        appContext().login.rights = QStringList{};
        appContext().login.groups = groups;
    }

    const MixScope general{1, 0, 0, "B30", 0, 0};
};
SOVRANE_DB_TEST(RecipeStoreTest);

TEST_P(RecipeStoreTest, VersionInForceIsTheHighestNumberActiveStrictlyBefore) {
    const MixScope exact{1, 0, 0, "EXACT", 0, 0};
    header(exact, 0, at(3, 1, 6));
    const MixScope swapped{1, 0, 0, "SWAP", 0, 0};
    // Version 5 has the lower number but the later active date, so number order and date order
    // disagree.
    header(swapped, 5, at(3, 1)); // saved first, active from 1 March
    header(swapped, 6, at(2, 1)); // saved later, active from 1 February
    // These two share the item code with the swapped scope and have no versions of their own.
    // Finding nothing for them shows that the lookup does not fall back to the general recipe.
    const MixScope customer{1, 44, 0, "SWAP", 0, 0};
    const MixScope unit{1, 0, 0, "SWAP", 2, 1};
    // On 15 February only version 6 is active. On 15 March both are, and 6 wins by its number
    // although 5 became active later. At the active moment itself a version is not yet in force;
    // one second later, 1/86400 of a day, it is. An empty optional means no version, which keeps
    // it apart from version 0.
    const struct {
        const char* what;
        MixScope scope;
        DateTime when;
        std::optional<int> inForce;
    } cases[] = {
        {"active exactly at the moment", exact, at(3, 1, 6), std::nullopt},
        {"a moment later", exact, DateTime(at(3, 1, 6).days() + 1.0 / 86400), 0},
        {"before either", swapped, at(1, 20), std::nullopt},
        {"at 1 February itself", swapped, at(2, 1), std::nullopt},
        {"in February the later save", swapped, at(2, 15), 6},
        {"after 1 March still the higher number", swapped, at(3, 15), 6},
        {"a customer's scope without versions", customer, at(3, 15), std::nullopt},
        {"a batch unit's scope without versions", unit, at(3, 15), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mix_Version_In_Force(c.scope, c.when), c.inForce) << c.what;
    EXPECT_EQ(Newest_Mix_Version(swapped), 6);
    // A scope without versions also answers 0, the same as one whose newest version is 0;
    // Scope_Has_Recipe tells the two apart.
    EXPECT_EQ(Newest_Mix_Version(customer), 0);
    EXPECT_FALSE(Scope_Has_Recipe(customer));
}

TEST_P(RecipeStoreTest, SavingWritesTheNextNumberAndClearsWhatLayAbove) {
    versions(general, 5);
    // A second item in the same book, there to show that clearing the later versions stays within
    // the saved scope.
    const MixScope other{1, 0, 0, "B40", 0, 0};
    versions(other, 1);
    appContext().login.userId = 12;
    RecipeDraft d;
    d.scope = general;
    // The number written follows from this and not from the highest stored one: 3 gives 4,
    // although 5 exists.
    d.currentVersion = 3;
    d.weighOrder = "2";
    d.maxTimeToReturn = "abc";
    d.activeDate = at(6, 2, 6);
    d.explain = "more cement";
    // Each line is raw material, modification book, quantity, and the deviations up and down as
    // text. The third has an unreadable upper deviation and the second and fourth have empty ones;
    // none of them stops the save.
    d.lines = {{10000, 0, 330, "5", "4"}, {20000, 0, 180, "", ""}, {0, 7, 1.5, "x", "2"}, {0, 9, 2, "", ""}};
    const RecipeSaveResult r = Save_Mix_Version(d);
    ASSERT_EQ(r.outcome, RecipeWrite::Done);
    EXPECT_EQ(r.version, 4);
    // The old version 4 with 304 is replaced and version 5 with 305 is gone, while 0 to 3 keep
    // their quantities.
    EXPECT_EQ(scopeRows(general), QStringList({"0:300", "1:301", "2:302", "3:303", "4:330,180,1.5,2"}));
    EXPECT_EQ(scopeRows(other), QStringList({"0:300", "1:301"}));
    const auto saved = Load_Mix_Version(general, 4);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->header.weighOrder, 2);
    EXPECT_EQ(saved->header.maxTimeToReturn, 0) << "a return time that is no number";
    EXPECT_EQ(saved->header.activeDate, at(6, 2, 6));
    // The modification date comes from the clock, 1 June 09:00, while the active date is the
    // draft's 2 June 06:00.
    EXPECT_EQ(saved->header.modifDate, at(6, 1, 9));
    EXPECT_EQ(saved->header.employee, 12);
    EXPECT_EQ(saved->header.explain, "more cement");
    // The lines come back in the order of the draft, so index 2 is the line of modification book
    // 7.
    const RecipeLine& book7 = saved->lines[2];
    EXPECT_EQ(book7.modifBook, 7);
    EXPECT_EQ(book7.rawMaterial, 0);
    EXPECT_EQ(book7.maxDiffUp, 0) << "a deviation that is no number";
    EXPECT_EQ(book7.maxDiffDown, 2);
    EXPECT_EQ(saved->lines[0].maxDiffUp, 5);
}

TEST_P(RecipeStoreTest, ANewMixSavedTwiceIsVersionZeroBothTimes) {
    RecipeDraft d;
    d.scope = general;
    d.newMix = true;
    d.activeDate = at(6, 1);
    d.lines = {{10000, 0, 300, "", ""}, {20000, 0, 150, "", ""}};
    ASSERT_EQ(Save_Mix_Version(d).version, 0);
    // The second draft has one line instead of two. The result 0:320 shows that the old lines are
    // removed and not merged, since 20000 with 150 is gone.
    d.lines = {{10000, 0, 320, "", ""}};
    ASSERT_EQ(Save_Mix_Version(d).version, 0);
    EXPECT_EQ(scopeRows(general), QStringList({"0:320"}));
}

TEST_P(RecipeStoreTest, AFailedSaveLeavesTheScopeAsItWasForEveryReader) {
    versions(general, 4);
    // Set only after versions(), which itself inserts a line of version 4 and would be refused
    // too. The save is to write 4 after 3, so it fails at its lines, and whatever it had already
    // done to the old version 4 must come back.
    refuseWrites("insert", "XQ_BBK_MIX_COMP", "NEW.BBC_VER_NO = 4");
    RecipeDraft d;
    d.scope = general;
    d.currentVersion = 3;
    d.activeDate = at(5, 1);
    d.lines = {{10000, 0, 999, "", ""}};
    EXPECT_THROW(Save_Mix_Version(d), DbError);
    const QStringList before{"0:300", "1:301", "2:302", "3:303", "4:304"};
    EXPECT_EQ(scopeRows(general), before);
    // Read once more from a worker, because the saving connection could see its own uncommitted
    // state; the worker sees what was committed.
    QStringList seen;
    ASSERT_TRUE(Run_Workers_At_Once(1, [&](int) { seen = scopeRows(general); }));
    EXPECT_EQ(seen, before) << "another connection";
    // The header of version 4 survived as well, with its active date of 5 January.
    EXPECT_EQ(Mix_Version_In_Force(general, at(6, 1)), 4);
}

TEST_P(RecipeStoreTest, OnlyTheBooksGroupChangesItsRecipes) {
    // Books 2 and 3 belong to groups 5 and 6, and the user is in 5 only. Book 9 is never inserted,
    // and a missing book answers like one without the right.
    book(2, 5);
    book(3, 6);
    const MixScope inGroup{2, 0, 0, "B30", 0, 0};
    const MixScope outside{3, 0, 0, "B30", 0, 0};
    const MixScope noBook{9, 0, 0, "B30", 0, 0};
    loggedInWithGroups({"5"});
    const struct {
        const char* what;
        MixScope scope;
        RecipeWrite outcome;
    } cases[] = {
        {"group 0 admits everybody", general, RecipeWrite::Done},
        {"a member of the book's group", inGroup, RecipeWrite::Done},
        {"outside the book's group", outside, RecipeWrite::NoRight},
        {"a book that does not exist", noBook, RecipeWrite::NoRight},
    };
    // Save, record and delete run in this order because a successful delete removes the book that
    // the other two need.
    for (const auto& c : cases) {
        RecipeDraft d;
        d.scope = c.scope;
        d.newMix = true;
        d.lines = {{10000, 0, 300, "", ""}};
        EXPECT_EQ(Save_Mix_Version(d).outcome, c.outcome) << c.what;
        // A refused save must leave no recipe behind, not merely return NoRight.
        EXPECT_EQ(Scope_Has_Recipe(c.scope), c.outcome == RecipeWrite::Done) << c.what;
        EXPECT_EQ(Record_Mix_Version(c.scope, 0, 1), c.outcome) << c.what;
        EXPECT_EQ(Delete_Batch_Book(c.scope.book), c.outcome) << c.what;
    }
    EXPECT_EQ(count("select count(*) from XQ_BATCH_BOOKS where BBK_NO = 3"), 1);
}

TEST_P(RecipeStoreTest, RecordingAVersionUpdatesOrAddsTheItemRow) {
    itemRow(general, 2);
    // Moved two days past the fixture's time, so the new stamp differs both from the 1 January in
    // the item row and from the set-up clock.
    clock->set(at(6, 3, 10).toQDateTime());
    ASSERT_EQ(Record_Mix_Version(general, 3, 1), RecipeWrite::Done);
    const MixScope fresh{1, 0, 0, "B50", 0, 0};
    ASSERT_EQ(Record_Mix_Version(fresh, 0, 0), RecipeWrite::Done);
    // B30 had a row, so its version goes from 2 to 3 and its status from 2 to 1 while the slump of
    // 8 survives. B50 had none and gets a new row without a slump, which coalesce reads as 0.
    const struct {
        const char* item;
        int lastVer, status, slump;
    } rows[] = {{"B30", 3, 1, 8}, {"B50", 0, 0, 0}};
    for (const auto& r : rows) {
        const QString where = QString(" from XQ_BATCH_BOOK_ITEMS where BBI_ITEM_CODE = '%1'").arg(r.item);
        EXPECT_EQ(count("select BBI_LAST_VER" + where), r.lastVer) << r.item;
        EXPECT_EQ(count("select BBI_STATUS" + where), r.status) << r.item;
        EXPECT_EQ(count("select coalesce(BBI_MIN_SLUMP, 0)" + where), r.slump) << r.item;
        EXPECT_DOUBLE_EQ(scalar("select BBI_LAST_MODIF_DATE" + where).toDouble(), at(6, 3, 10).days())
            << r.item;
    }
}

TEST_P(RecipeStoreTest, HistoryListsTheOlderGeneralVersionsNewestActiveFirst) {
    header(general, 0, at(1, 5));
    header(general, 1, at(3, 1));
    header(general, 2, at(2, 1));
    header(general, 3, at(4, 1));
    // Its active date of 1 May is the latest of all, so it would head the list if plant scopes
    // were included.
    header({1, 0, 0, "B30", 2, 1}, 0, at(5, 1)); // a plant's production mix
    itemRow(general, 3);
    QList<int> got;
    for (const RecipeHeader& h : Mix_History(1, 0, 0, "B30"))
        got << h.version;
    // Version 3, the last version in the item row, is left out. The rest go by active date, 1
    // March, 1 February, 5 January, which gives 1, 2, 0 and not the number order 2, 1, 0.
    EXPECT_EQ(got, QList<int>({1, 2, 0}));
    EXPECT_TRUE(Mix_History(1, 0, 0, "NONE").isEmpty());
}

TEST_P(RecipeStoreTest, CopyingABookTakesEachItemsNewestVersionAsVersionZero) {
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"B30", "Concrete B30"});
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"B40", "Concrete B40"});
    versions(general, 7);
    // A second line in version 7, pointing to modification book 3, checks that such references are
    // copied along with raw materials.
    line(general, 7, 0, 1.2, 3);
    itemRow(general, 7);
    const MixScope unit{1, 0, 0, "B40", 2, 1};
    versions(unit, 1);
    itemRow(unit, 1);
    const MixScope gone{1, 0, 0, "OLD", 0, 0}; // its item was deleted from the catalogue
    versions(gone, 0);
    itemRow(gone, 0);
    Insert_Row("XQ_BBK_RAW_SRC",
               {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE", "BBS_DEFAULT_PRICE"},
               {1, 10000, 500, 2, 41.5});
    Insert_Row(
        "XQ_BBK_RAW_REPLACE_SRC",
        {"BBRS_BOOK_NO", "BBRS_RAW_MAT_CODE", "BBRS_SUPP_CODE", "BBRS_PLANT_CODE", "BBRS_ACTIVATION_DATE"},
        {1, 10000, 501, 2, at(1, 1).days()});
    // Remains of a book 8 deleted long ago.
    line({8, 0, 0, "B30", 0, 0}, 3, 10000, 1);

    // Number 8 has no row in XQ_BATCH_BOOKS, so the copy may take it even though a stray component
    // line still carries it.
    BatchBookRow copy;
    copy.number = 8;
    copy.description = "Winter";
    copy.responsibleGroup = 4;
    copy.returnedModif = {11, 0, 0, 0, 0, 16};
    ASSERT_EQ(Copy_Batch_Book(1, copy), BookCopy::Copied);

    const MixScope copied{8, 0, 0, "B30", 0, 0};
    // Version 7 held cement at 300 + 7 and the added 1.2. Only that version arrives, renumbered to
    // 0.
    EXPECT_EQ(scopeRows(copied), QStringList({"0:307,1.2"}));
    const auto v0 = Load_Mix_Version(copied, 0);
    ASSERT_TRUE(v0);
    // Both dates are the moment of the copy, not the 8 January of the source version, while the
    // explanation is carried over.
    EXPECT_EQ(v0->header.activeDate, at(6, 1, 9));
    EXPECT_EQ(v0->header.modifDate, at(6, 1, 9));
    EXPECT_EQ(v0->header.explain, "v7");
    EXPECT_EQ(v0->header.employee, 4);
    EXPECT_EQ(scopeRows({8, 0, 0, "B40", 2, 1}), QStringList({"0:301"}));
    // Two rows, B30 and B40. OLD is missing because its code is not in XQ_ITEMS.
    EXPECT_EQ(count("select count(*) from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = 8"), 2);
    // The last version restarts at 0 to agree with the renumbered recipes; other item fields such
    // as the slump are kept.
    EXPECT_EQ(count("select max(BBI_LAST_VER) from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = 8"), 0);
    EXPECT_EQ(
        count(
            "select BBI_MIN_SLUMP from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = 8 and BBI_ITEM_CODE = 'B30'"),
        8);
    EXPECT_EQ(count("select count(*) from XQ_BBK_RAW_SRC where BBS_BOOK_NO = 8 and BBS_DEFAULT_PRICE = 41.5"),
              1);
    // Raw sources travel with their default price, but replacement sources stay behind with the
    // old book.
    EXPECT_EQ(count("select count(*) from XQ_BBK_RAW_REPLACE_SRC where BBRS_BOOK_NO = 8"), 0);
    const auto stored = Read_Batch_Book(8);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->description, "Winter");
    EXPECT_EQ(stored->responsibleGroup, 4);
    EXPECT_EQ(stored->returnedModif[5], 16);
    EXPECT_EQ(scopeRows(general).size(), 8) << "the source book keeps its versions";

    copy.description = "Again";
    // The number is now taken, so the copy is refused and the stored description must stay as it
    // was.
    EXPECT_EQ(Copy_Batch_Book(1, copy), BookCopy::BookExists);
    EXPECT_EQ(Read_Batch_Book(8)->description, "Winter");
}

TEST_P(RecipeStoreTest, DeletingABookKeepsItsReplacementSources) {
    book(2, 0);
    // Two books with the same contents: the second shows whether the delete keeps to the given
    // book number.
    for (int b : {1, 2}) {
        const MixScope s{b, 0, 0, "B30", 0, 0};
        versions(s, 1);
        itemRow(s, 1);
        Insert_Row("XQ_BBK_RAW_SRC", {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE"},
                   {b, 10000, 500, 2});
        Insert_Row("XQ_BBK_RAW_REPLACE_SRC",
                   {"BBRS_BOOK_NO", "BBRS_RAW_MAT_CODE", "BBRS_SUPP_CODE", "BBRS_PLANT_CODE",
                    "BBRS_ACTIVATION_DATE"},
                   {b, 10000, 501, 2, at(1, 1).days()});
    }
    ASSERT_EQ(Delete_Batch_Book(1), RecipeWrite::Done);
    // The two numbers are the rows left for book 1 and book 2. versions(s, 1) writes versions 0
    // and 1, hence two headers and two lines a book. The replacement source of book 1 is the one
    // row that outlives it.
    const struct {
        const char* table;
        const char* bookColumn;
        int left1, left2;
    } tables[] = {
        {"XQ_BATCH_BOOKS", "BBK_NO", 0, 1},          {"XQ_BATCH_BOOK_ITEMS", "BBI_BOOK_NO", 0, 1},
        {"XQ_BBK_MIX_TICKETS", "BBM_BOOK_NO", 0, 2}, {"XQ_BBK_MIX_COMP", "BBC_BOOK_NO", 0, 2},
        {"XQ_BBK_RAW_SRC", "BBS_BOOK_NO", 0, 1},     {"XQ_BBK_RAW_REPLACE_SRC", "BBRS_BOOK_NO", 1, 1},
    };
    for (const auto& t : tables) {
        const QString sql = QString("select count(*) from %1 where %2 = ").arg(t.table, t.bookColumn);
        EXPECT_EQ(count(sql + "1"), t.left1) << t.table;
        EXPECT_EQ(count(sql + "2"), t.left2) << t.table;
    }
}

TEST_P(RecipeStoreTest, AFreshInstallationNamesItsCodesAndGradesOnTheShippedSieves) {
    // Table 3412 is asked for code 1 because its codes are not checked from 0 as in the others.
    for (int table : {3001, 3003, 3004, 3412}) {
        QString first;
        EXPECT_TRUE(Get_Val_Desc(table, table == 3412 ? 1 : 0, first)) << table;
        EXPECT_FALSE(first.isEmpty()) << table;
    }
    int sieves = 0;
    QString design;
    // The value read here is itself a table number: the loop below reads the sieve lines from it.
    ASSERT_TRUE(Get_Val_Fld_Int(3100, 1, "SCREENS_TBL", sieves));
    ASSERT_TRUE(Get_Val_Fld_Str(3100, 1, "DESIGN", design));
    EXPECT_EQ(design, "A");
    // Smallest sieve first; the fineness modulus counts the standard series only.
    double previous = 0, modulusFactors = 0;
    int lines = 0;
    // The limit is one more than the 12 lines expected, so a thirteenth line would be counted and
    // fail the check instead of passing unnoticed.
    for (int line = 0; line < 13; ++line) {
        double size = 0, factor = 0, optDiff = 0;
        if (!Get_Val_Fld_Real(sieves, line, "SIZE", size))
            break;
        ASSERT_TRUE(Get_Val_Fld_Real(sieves, line, "CALC_FACTOR", factor));
        ASSERT_TRUE(Get_Val_Fld_Real(sieves, line, "OPT_DIFF", optDiff));
        // Starting from 0, this demands a positive first size and strictly rising sizes, so
        // duplicates fail as well.
        EXPECT_GT(size, previous) << line;
        EXPECT_GT(optDiff, 0) << line;
        previous = size;
        modulusFactors += factor;
        ++lines;
    }
    EXPECT_EQ(lines, 12);
    EXPECT_DOUBLE_EQ(previous, 37.5);
    // A tolerance is used because adding decimal fractions in binary need not give 0.09 exactly.
    EXPECT_NEAR(modulusFactors, 0.09, 1e-9);
}

} // namespace recipe_store_test
