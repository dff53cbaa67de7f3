// Trailer records of an object: the statements, the editor's save (its own record, renumbering, a
// number in use, a record changed meanwhile) and the object data form with its editor and list,
// driven offscreen as a user drives them.

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "screens/forms/records/frm_data.h"
#include "screens/forms/records/trailer_forms.h"
#include "screens/records/trailers.h"
#include "screens/tests/grid_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace trailers_test {

constexpr int kType = 5;        // the object type: contacts of a customer
constexpr int kSingle = 1;      // data type with one record per object
constexpr int kList = 2;        // data type with a list of records
constexpr int kEntryKind = 501; // entry kind of both
constexpr int kGridKind = 502;  // grid kind of the list
constexpr int kCustomer = 3100; // the object

class Trailers : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "Record No==Record No\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        const QStringList def = {
            "OBJECT_TYPE_9001",      "MAIN_CODE",       "DATA_TYPE",   "DATA_INPUT_DEF_CODE_D",
            "DATA_INPUT_DEF_CODE_G", "SINGLE_MULTIPLE", "DESCPRIPTION"};
        Insert_Row("XQ_OBJ_INPUT_DEF", def, {kType, 0, kSingle, kEntryKind, kGridKind, "T", "Main contact"});
        Insert_Row("XQ_OBJ_INPUT_DEF", def, {kType, 0, kList, kEntryKind, kGridKind, "F", "Contacts"});
        Insert_Row("XQKIND", {"KINDID", "CODETOP", "CODELEFT", "CODEWIDTH", "CODEGREEDP"},
                   {kEntryKind, 8, 100, 60, 0});
        Insert_Row("XQKIND", {"KINDID", "CODEGREEDP", "CODEWIDTH"}, {kGridKind, 1, 50});
        for (int kind : {kEntryKind, kGridKind}) {
            const bool grid = kind == kGridKind;
            const QStringList cols = {"KINDID",      "FIELDID",     "FIELDNAME",   "FIELDDISPLAYLABEL",
                                      "FIELDTYPEID", "XQDATA_FROM", "XQDATA_SIZE", "GRIDP",
                                      "DATATOP",     "DATALEFT"};
            Insert_Row("XQKNFLDDEF", cols, {kind, 1, "NAME", "Name", 4, 1, 20, grid ? 2 : 0, 10, 100});
            Insert_Row("XQKNFLDDEF", cols, {kind, 2, "ACTIVE", "Active", 9, 21, 1, grid ? 3 : 0, 40, 100});
            Insert_Row("XQKNFLDDEF", cols, {kind, 3, "SINCE", "Since", 3, 22, 6, grid ? 4 : 0, 70, 100});
            Insert_Row("XQKNFLDDEF", cols, {kind, 4, "LEVEL", "Level", 1, 28, 4, 0, 100, 100});
        }
    }

    // The records of the customer's data type as "id:text", by record number.
    QStringList rows(int dataType, int object = kCustomer) {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("select RECORD_ID, RECORD_DATA from XQ_TRLR_DATA where OBJECT_CODE = %1 and "
                           "OBJECT_TYPE_9001 = %2 and RECORD_TYPE = %3 order by RECORD_ID")
                .arg(object)
                .arg(kType)
                .arg(dataType));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            // The record as stored, without the end marker and the blanks before it.
            QString text = q.Fields(1).AsStringAscii();
            if (text.endsWith("**"))
                text.chop(2);
            while (text.endsWith(' '))
                text.chop(1);
            out << QStringLiteral("%1:%2").arg(q.Fields(0).AsInteger()).arg(text);
        }
        return out;
    }

    // A record of the entry kind as its fields lie: name 1-20, active 21, since 22-27, level 28-31.
    static QString rec(int id, const QString& name, const char* active, const QString& since,
                       const QString& level = QString()) {
        QString text = name.leftJustified(20) + QLatin1String(active) + since.leftJustified(6) + level;
        while (text.endsWith(' '))
            text.chop(1);
        return QStringLiteral("%1:%2").arg(id).arg(text);
    }

    TParams params(int dataType, int object = kCustomer) const {
        return TParams{0, object, kType, dataType, kEntryKind, kGridKind, 0, dataType == kSingle ? "T" : "F"};
    }

    // The entries of a record with the values given (name, level).
    static TInfoList entries(const QString& name, const QString& level, bool active = false) {
        TInfoList list = Trlr_Record_Entries(kEntryKind, QString());
        Find_Info(list, "NAME")->text = name;
        Find_Info(list, "LEVEL")->text = level;
        Find_Info(list, "ACTIVE")->checked = active;
        Find_Info(list, "SINCE")->dateTime = DateTime(45352);
        return list;
    }

    template <class W> static W* child(QWidget* form, const QString& name) {
        W* w = form->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
};

TEST_P(Trailers, SaveInsertsRenumbersAndRefusesANumberInUse) {
    TrailerRecordEdit first(params(kList), false, 0, QString());
    ASSERT_TRUE(first.Save("7", entries("Dana", "3", true)));
    TrailerRecordEdit second(params(kList), false, 0, QString());
    ASSERT_TRUE(second.Save("8", entries("Eli", "12")));
    ASSERT_EQ(rows(kList).size(), 2);
    // Stored right-trimmed: the record ends with its last field.
    EXPECT_EQ(rows(kList)[0], rec(7, "Dana", "T", "45352", "3"));
    EXPECT_EQ(scalar("select RECORD_DATA from XQ_TRLR_DATA where RECORD_ID = 7").toString().size(), 255);

    // The first editor renumbers its own record in place.
    ASSERT_TRUE(first.Save("9", entries("Dana", "4", true)));
    EXPECT_EQ(rows(kList),
              QStringList({rec(8, "Eli", "F", "45352", "12"), rec(9, "Dana", "T", "45352", "4")}));

    // A number in use: the message, nothing changes, the editor may try again.
    sink->messages.clear();
    EXPECT_FALSE(first.Save("8", entries("Dana", "5")));
    TrailerRecordEdit third(params(kList), false, 0, QString());
    EXPECT_FALSE(third.Save("9", entries("Gil", "1")));
    EXPECT_EQ(sink->messages, QStringList({"Record No Already Exists : 8", "Record No Already Exists : 9"}));
    EXPECT_EQ(rows(kList).size(), 2);
    EXPECT_TRUE(first.Save("10", entries("Dana", "5")));
    EXPECT_EQ(rows(kList).last(), rec(10, "Dana", "F", "45352", "5"));

    // The same number for another object or data type is no clash.
    EXPECT_TRUE(
        TrailerRecordEdit(params(kList, kCustomer + 1), false, 0, QString()).Save("8", entries("X", "1")));
    EXPECT_TRUE(TrailerRecordEdit(params(kSingle), false, 0, QString()).Save("8", entries("Y", "1")));
}

TEST_P(Trailers, BadRecordNumbersAndFieldsKeepTheEditorOpen) {
    struct Case {
        const char* id;
        const char* level;
        const char* message;
    };
    const Case cases[] = {
        {"7a", "1", "InvalID Integer DATA...!..!!..!!!"},
        {"", "1", "InvalID Integer DATA...!..!!..!!!"}, // passes the integer check but is no number
        {"7", "x", "InvalID Integer DATA...!..!!..!!!"},
    };
    for (const Case& c : cases) {
        sink->messages.clear();
        TrailerRecordEdit edit(params(kList), false, 0, QString());
        EXPECT_FALSE(edit.Save(c.id, entries("N", c.level))) << c.id;
        EXPECT_EQ(sink->messages, QStringList({c.message})) << c.id;
    }
    EXPECT_TRUE(rows(kList).isEmpty());
}

TEST_P(Trailers, AnUpdateOrDeleteMatchesTheOldTextRightTrimmed) {
    // Written by an older program, untrimmed and all blanks: still found by the trimmed old text.
    Insert_Row(
        "XQ_TRLR_DATA",
        {"OBJECT_BRANCH", "OBJECT_CODE", "OBJECT_TYPE_9001", "RECORD_TYPE", "RECORD_ID", "RECORD_DATA"},
        {0, kCustomer, kType, kList, 1, QString(20, u' ')});
    Insert_Row(
        "XQ_TRLR_DATA",
        {"OBJECT_BRANCH", "OBJECT_CODE", "OBJECT_TYPE_9001", "RECORD_TYPE", "RECORD_ID", "RECORD_DATA"},
        {0, kCustomer, kType, kList, 2, "Old   "});
    EXPECT_EQ(DeleteTrlr(0, kCustomer, kType, kList, 1, QString(253, u' ')), 1);
    EXPECT_EQ(UpdateTrlr(0, kCustomer, kType, kList, 2, 3, "Old", "New  "), 1);
    EXPECT_EQ(rows(kList), QStringList({"3:New"}));
    // A record changed since the editor read it is not overwritten.
    TrailerRecordEdit stale(params(kList), true, 3, "Old");
    EXPECT_FALSE(stale.Save("3", entries("Mine", "1")));
    EXPECT_EQ(sink->messages, QStringList({"The Record Was Changed Or Deleted By Another User"}));
    EXPECT_EQ(rows(kList), QStringList({"3:New"}));
}

TEST_P(Trailers, AnObjectTypeWithoutDataTypesShowsTheMessageAndCloses) {
    QPointer<TFRM_DATA> form = new TFRM_DATA;
    form->Obj_TYPE = 77;
    form->Obj_number = 1;
    form->show();
    EXPECT_EQ(sink->messages, QStringList({"Data Trailers Are Not Defined For This Object"}));
    EXPECT_TRUE(form->no_records_found);
    QTRY_VERIFY(form.isNull()); // closed, and freed with it
}

TEST_P(Trailers, TheSingleRecordIsEnteredAndEditedFromTheObjectDataForm) {
    auto* form = new TFRM_DATA;
    form->Obj_TYPE = kType;
    form->Obj_number = kCustomer;
    form->show();
    EXPECT_EQ(child<QLineEdit>(form, "Ed_Object")->text(), "5-0-3100");
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 2);

    // No record yet: an empty editor; Save inserts it under the number typed.
    QPointer<QWidget> opened = form->Update_Click();
    auto* editor = qobject_cast<TFrmModifyObj*>(opened.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->codeEdit()->objectName(), "CVAL_501X0");
    EXPECT_EQ(editor->codeEdit()->text(), "0");
    QLineEdit* name = child<QLineEdit>(editor, "VAL_501X1");
    EXPECT_TRUE(name->text().isEmpty());
    editor->codeEdit()->setText("4");
    QTest::keyClicks(name, "Dana");
    child<QCheckBox>(editor, "VAL_501X2")->setChecked(true);
    child<QDateEdit>(editor, "VAL_501X3")->setDateTime(DateTime(45352).toQDateTime());
    QTest::mouseClick(editor->Btn_Save, Qt::LeftButton);
    QTRY_VERIFY(opened.isNull());
    EXPECT_EQ(rows(kSingle), QStringList({rec(4, "Dana", "T", "45352")}));

    // Opened again: the editor shows the record; a changed number updates it in place.
    opened = form->Update_Click();
    editor = qobject_cast<TFrmModifyObj*>(opened.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->codeEdit()->text(), "4");
    EXPECT_EQ(child<QLineEdit>(editor, "VAL_501X1")->text(), "Dana");
    EXPECT_TRUE(child<QCheckBox>(editor, "VAL_501X2")->isChecked());
    editor->codeEdit()->setText("5");
    child<QLineEdit>(editor, "VAL_501X4")->setText("2");
    QTest::mouseClick(editor->Btn_Save, Qt::LeftButton);
    QTRY_VERIFY(opened.isNull());
    EXPECT_EQ(rows(kSingle), QStringList({rec(5, "Dana", "T", "45352", "2")}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    form->close();
}

TEST_P(Trailers, TwoEditorsOpenAtOnceSaveTheirOwnRecords) {
    Put_Trailer_Record({kCustomer, kType, kList, 1, 0}, {{"NAME", "Anna"}});
    Put_Trailer_Record({kCustomer, kType, kList, 2, 0}, {{"NAME", "Ben"}});
    const auto stored = [this](int id) {
        return scalar(QStringLiteral("select RECORD_DATA from XQ_TRLR_DATA where RECORD_ID = %1").arg(id))
            .toString();
    };
    // Opened from a table view laid out right to left.
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME", "LANG_DIRECTION"}, {4400, "CUSTOMERS", "H"});
    TParams fromView = params(kList);
    fromView.Tbl_View_ID = 4400;
    TFrmModifyObj first(fromView, true, 1, stored(1));
    TFrmModifyObj second(params(kList), true, 2, stored(2));
    first.show();
    second.show();
    EXPECT_EQ(first.Pn_Data->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(second.Pn_Data->layoutDirection(), QApplication::layoutDirection());
    child<QLineEdit>(&second, "VAL_501X1")->setText("Benny");
    QTest::mouseClick(second.Btn_Save, Qt::LeftButton);
    child<QLineEdit>(&first, "VAL_501X1")->setText("Annie");
    first.codeEdit()->setText("3");
    QTest::mouseClick(first.Btn_Save, Qt::LeftButton);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    const QStringList after = rows(kList);
    ASSERT_EQ(after.size(), 2);
    EXPECT_TRUE(after[0].startsWith("2:Benny ")) << after[0].toStdString();
    EXPECT_TRUE(after[1].startsWith("3:Annie ")) << after[1].toStdString();
}

TEST_P(Trailers, TheListDecodesItsRecordsAndAddsAndDeletes) {
    Put_Trailer_Record({kCustomer, kType, kList, 1, 0}, {{"NAME", "Anna"}});
    InsertToTrlr(0, kCustomer, kType, kList, 2, "Ben                 T45352");
    auto* form = new TFRM_DATA;
    form->Obj_TYPE = kType;
    form->Obj_number = kCustomer;
    form->show();
    form->DBGrid1->selectRow(1);
    QPointer<QWidget> opened = form->Update_Click();
    auto* list = qobject_cast<TFrmShowMultiple*>(opened.data());
    ASSERT_NE(list, nullptr);

    // Record number, name, check box as "X", date in the short format; the level is not in the grid.
    QAbstractItemModel* m = list->DBGrid1->model();
    const QStringList shown = Shown_Grid_Rows(list->DBGrid1);
    EXPECT_EQ(shown, QStringList({"1|Anna||", "2|Ben|X|01/03/2024"}));

    // New: the editor opens modally on an empty record.
    appContext().modalHandler = [this](QDialog* d) {
        auto* editor = qobject_cast<TFrmModifyObj*>(d);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        editor->codeEdit()->setText("3");
        child<QLineEdit>(editor, "VAL_501X1")->setText("Cy");
        QTest::mouseClick(editor->Btn_Save, Qt::LeftButton);
        return editor->result();
    };
    QTest::mouseClick(list->Btn_New, Qt::LeftButton);
    EXPECT_EQ(m->rowCount(), 3);

    // Delete the record of the current row after the question.
    list->DBGrid1->selectRow(1);
    sink->willAnswer(MessageSink::Yes);
    QTest::mouseClick(list->Btn_Delete, Qt::LeftButton);
    EXPECT_EQ(sink->questions, QStringList({"Delete The Record?!"}));
    const QStringList left = rows(kList);
    ASSERT_EQ(left.size(), 2);
    EXPECT_TRUE(left[0].startsWith("1:Anna"));
    EXPECT_TRUE(left[1].startsWith("3:Cy"));
    EXPECT_EQ(m->rowCount(), 2);
    list->close();
    form->close();
}

SOVRANE_DB_TEST(Trailers);

} // namespace trailers_test
