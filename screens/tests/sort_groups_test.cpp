// Sort groups of one object on their form: placing the object in groups, each row's value
// description from its own group's value table, and the message for an unfinished membership.

#include "core/db/db_query.h"
#include "core/runtime/translate.h"
#include "screens/forms/records/sort_group_entry.h"
#include "screens/records/sort_groups.h"
#include "screens/tests/grid_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace sort_groups_test {

// Drives a real entry form for object 1-3-500 against a database seeded with two groups of its
// type, one group of another type, and the value tables those groups name. The fixture creates the
// form but leaves it hidden, so a test can still add rows before show. Choices are made through
// the combo boxes and buttons, then compared both with the stored memberships and with the rows
// the grid shows. Messages collect in sink, which also holds the answer to a coming question.
constexpr int kCustomers = 1;

class SortGroups : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "Code==Code\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        const QStringList g = {"OBJECT_TYPE", "SORT_GROUP_CODE", "SORT_GROUP_DESC", "TABLE_NO",
                               "SORT_AUTO_ENTRY"};
        Insert_Row("XQ_SORTING_GROUPS", g, {kCustomers, 10, "Region", 7001, "F"});
        Insert_Row("XQ_SORTING_GROUPS", g, {kCustomers, 20, "Size", 7002, "F"});
        // Belongs to type 2 but shares value table 7001 with Region, so a group list that ignored
        // the object type would offer a third entry.
        Insert_Row("XQ_SORTING_GROUPS", g, {2, 30, "Supplier kind", 7001, "F"});
        const QStringList v = {"TABLEID", "LINEID", "DESCRIPTION", "DATA"};
        Insert_Row("XQVALUES", v, {7001, 1, "North", ""});
        Insert_Row("XQVALUES", v, {7001, 2, "South", ""});
        // Line numbers 1 and 2 occur in both tables, so a value alone does not settle its
        // description: 2 is South in 7001 and Large in 7002.
        Insert_Row("XQVALUES", v, {7002, 1, "Small", ""});
        Insert_Row("XQVALUES", v, {7002, 2, "Large", ""});
        form = new TFRM_SORT_GROUP_ENTRY_OBJ;
        // Type, branch and number must be set before show; Ed_Object then reads them in this
        // order, as 1-3-500.
        form->OBJ_TYPE = kCustomers;
        form->Obj_BRANCH = 3;
        form->Obj_Number = 500;
    }
    void TearDown() override {
        // Deleted before the base class tears down the database. The QPointer turns null if the
        // form has already been destroyed, and deleting null does nothing.
        delete form.data();
        DbTest::TearDown();
    }

    QStringList grid() const { return Shown_Grid_Rows(form->DBGrid1); }

    // Memberships stored for any object, as "type/branch/number group=value".
    QStringList stored() {
        TQZRZQQuery q;
        // There is no where clause, so a row written under a wrong type, branch or number shows up
        // in the comparison instead of being missed.
        q.setSqlText(
            "select OBJECT_TYPE, OBJECT_BRANCH, OBJECT_NO, SORT_GROUP_CODE, RELATION_VALUE from "
            "XQ_SORT_GROUP_RELATION order by OBJECT_TYPE, OBJECT_BRANCH, OBJECT_NO, SORT_GROUP_CODE");
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << QStringLiteral("%1/%2/%3 %4=%5")
                       .arg(q.Fields(0).AsInteger())
                       .arg(q.Fields(1).AsInteger())
                       .arg(q.Fields(2).AsInteger())
                       .arg(q.Fields(3).AsInteger())
                       .arg(q.Fields(4).AsInteger());
        return out;
    }

    static void pick(QComboBox* combo, const QString& text) {
        const int i = combo->findText(text);
        // findText gives -1 for an absent text. The assertion leaves this helper only, so the
        // calling test goes on with the failure recorded.
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
    }

    QPointer<TFRM_SORT_GROUP_ENTRY_OBJ> form;
};

TEST_P(SortGroups, PlaceAnObjectInGroupsAndReadThemBack) {
    form->show();
    EXPECT_EQ(form->Ed_Object->text(), "1-3-500");
    EXPECT_TRUE(grid().isEmpty());
    QStringList groups;
    for (int i = 0; i < form->Cb_Group->count(); ++i)
        groups << form->Cb_Group->itemText(i);
    EXPECT_EQ(groups, QStringList({"Region", "Size"})); // the object type's groups only

    // Size is saved before Region, so the order 10, 20 expected below cannot come from the order
    // of entry.
    QTest::mouseClick(form->Btn_New, Qt::LeftButton);
    pick(form->Cb_Group, "Size");
    pick(form->Cb_Value, "Large");
    QTest::mouseClick(form->Btn_Update, Qt::LeftButton);
    QTest::mouseClick(form->Btn_New, Qt::LeftButton);
    pick(form->Cb_Group, "Region");
    // The values follow the group: a list that still held lines of another table would count more
    // than 2.
    EXPECT_EQ(form->Cb_Value->count(), 2);
    EXPECT_EQ(form->Cb_Value->itemText(0), "North"); // the chosen group's values
    pick(form->Cb_Value, "South");
    QTest::mouseClick(form->Btn_Update, Qt::LeftButton);

    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(stored(), QStringList({"1/3/500 10=2", "1/3/500 20=2"}));
    // Both rows show value 2, each described from its own group's table.
    EXPECT_EQ(grid(), QStringList({"10|Region|2|South", "20|Size|2|Large"}));

    // Moving to a row shows its group and value in the picks.
    form->DBGrid1->selectRow(1);
    EXPECT_EQ(form->Cb_Group->currentText(), "Size");
    EXPECT_EQ(form->Cb_Value->currentText(), "Large");
    // Changing the value of that row.
    pick(form->Cb_Value, "Small");
    QTest::mouseClick(form->Btn_Update, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringList({"1/3/500 10=2", "1/3/500 20=1"}));

    // Read back by a new form on the same object.
    form->close();
    form = new TFRM_SORT_GROUP_ENTRY_OBJ;
    form->OBJ_TYPE = kCustomers;
    form->Obj_BRANCH = 3;
    form->Obj_Number = 500;
    form->show();
    EXPECT_EQ(grid(), QStringList({"10|Region|2|South", "20|Size|1|Small"}));

    // The answer is set before the click, because mouseClick handles the delete, with its
    // question, before it returns.
    sink->willAnswer(MessageSink::Ok);
    form->DBGrid1->selectRow(0);
    QTest::mouseClick(form->Btn_Delete, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringList({"1/3/500 20=1"}));
    EXPECT_EQ(grid(), QStringList({"20|Size|1|Small"}));
}

TEST_P(SortGroups, AnUnfinishedMembershipIsNotStored) {
    form->show();
    QTest::mouseClick(form->Btn_New, Qt::LeftButton);
    pick(form->Cb_Group, "Region"); // no value yet
    QTest::mouseClick(form->Btn_Update, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"Please fill all the necessary fields"}));
    EXPECT_TRUE(stored().isEmpty());
    // Finished, the same row is stored.
    pick(form->Cb_Value, "North");
    // New is not clicked again: the refused entry is still in the form and needs just its missing
    // value.
    QTest::mouseClick(form->Btn_Update, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringList({"1/3/500 10=1"}));

    // A second value in a group the object holds: refused, the first stays.
    sink->messages.clear();
    QTest::mouseClick(form->Btn_New, Qt::LeftButton);
    pick(form->Cb_Group, "Region");
    pick(form->Cb_Value, "South");
    QTest::mouseClick(form->Btn_Update, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"The Object Is Already In This Sort Group"}));
    // Still 1, North: the refused save neither overwrote it with 2 nor added a second row.
    EXPECT_EQ(stored(), QStringList({"1/3/500 10=1"}));
}

TEST_P(SortGroups, AValueMissingFromItsTableShowsNoDescription) {
    Insert_Row("XQ_SORT_GROUP_RELATION",
               {"OBJECT_TYPE", "SORT_GROUP_CODE", "OBJECT_NO", "OBJECT_BRANCH", "RELATION_VALUE"},
               {kCustomers, 10, 500, 3, 9});
    form->show();
    EXPECT_EQ(grid(), QStringList({"10|Region|9|"}));
}

SOVRANE_DB_TEST(SortGroups);

} // namespace sort_groups_test
