// The system tree driven as a user drives it: nodes chosen and keys pressed on the tree, the New and
// Wize New dialogs filled in, questions answered; what lands in the database and what the form shows.

#include "core/db/db.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "masterdata/forms/plants/plant_tree_form.h"
#include "masterdata/forms/plants/tree_dialogs.h"
#include "masterdata/forms/registry/masterdata_forms.h"
#include "masterdata/plants/plant_tree.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/records/frm_data.h"
#include "screens/tests/screen_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <deque>
#include <functional>
#include <memory>

namespace plant_tree_test {

// The six view-table keys, as the installation ships them.
const QList<QPair<QString, QString>> kViewKeys = {
    {"General", "Companies_View_Tbl"},    {"General", "BRANCHS_View_Tbl"},
    {"CONCRETE", "Batch_Units_View_Tbl"}, {"CONCRETE", "BATCH_TERM_VIEW_TBL"},
    {"CONCRETE", "Phis_Silos_View_Tbl"},  {"CONCRETE", "Bu_Silos_View_Tbl"},
};

// The screen engine's fixture (data modules in place) with the shipped view-table keys in the ini.
class PlantTree : public ScreenEngine {
protected:
    // The base fixture goes up first, then the settings, the form registry and the dialog handler,
    // all before a test opens the form. The empty dictionary file leaves captions untranslated,
    // which is why most tests look for raw folder names such as "BATCH_UNITS" where the dictionary
    // test finds "Batch units".
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString shipped = sourceDir() + QStringLiteral("/data/install/sovrane.ini");
        // The values are read from the shipped file and written to the test's own settings, so a
        // test can overwrite a key without touching the shipped file.
        for (const auto& [section, name] : kViewKeys)
            Put_INI(section, name, Read_INI_Entry(section, name, shipped));
        // Shown forms translate their texts and read their shortcuts.
        Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", ""));
        Put_INI("GENERAL", "Shortcut_file", path("shortcuts.txt"));
        Register_Masterdata_Forms();
        // Stands in for the modal loop. A dialog the form opens takes the first script in the
        // queue, which works its widgets at once, and the dialog's result goes back to the form.
        // With no script queued the test fails, and Rejected is returned so that the form is told
        // of a cancel instead of waiting for input.
        appContext().modalHandler = [this](QDialog* d) {
            if (dialogs.empty()) {
                ADD_FAILURE() << "unexpected dialog " << d->objectName().toStdString();
                return int(QDialog::Rejected);
            }
            // The script leaves the queue before it runs, so a dialog opened while it is working
            // takes the next script and not this one again.
            auto drive = std::move(dialogs.front());
            dialogs.pop_front();
            d->show();
            drive(d);
            // A script that presses no closing button leaves a fresh dialog's result at 0, which
            // is QDialog::Rejected.
            const int result = d->result();
            d->hide();
            return result;
        };
    }
    // The form and any object data windows left open go before the base fixture is taken down. A
    // QPointer that has already lost its form holds null, and deleting null does nothing.
    void TearDown() override {
        delete tree;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFRM_DATA*>(w))
                delete w;
        // A script left over means that a dialog did not open. Together with the failure the
        // handler adds for an unexpected dialog, this makes the dialogs opened match the scripts
        // queued one for one.
        EXPECT_TRUE(dialogs.empty()) << "a dialog the test expected did not open";
        ScreenEngine::TearDown();
    }

    // Goes through the registry by class name, so it needs the registration done in SetUp. The
    // cast gives null both for no form and for a form of another class; the caller's ASSERT_NE
    // then stops the test before tree is used.
    TFrm_Tree* openTree() {
        const OpenedForm opened = Open_Form("TFrm_Tree", {}, false);
        tree = qobject_cast<TFrm_Tree*>(opened.form.data());
        if (!tree) {
            ADD_FAILURE() << "the registry gave no system tree";
            return nullptr;
        }
        return tree;
    }
    // The node reached by captions from the root ("Root" itself is the empty path).
    QTreeWidgetItem* node(const QStringList& captions) {
        QTreeWidgetItem* at = tree->RootNode;
        for (const QString& caption : captions) {
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; at && i < at->childCount(); ++i)
                if (at->child(i)->text(0) == caption)
                    next = at->child(i);
            if (!next) {
                ADD_FAILURE() << "no node " << caption.toStdString() << " in "
                              << captions.join('/').toStdString();
                return nullptr;
            }
            at = next;
        }
        return at;
    }
    // Changing the current item is what makes the form act. Choosing the node that is already
    // current signals nothing, so a test that needs the action repeated goes to the root first
    // with select({}).
    void select(const QStringList& captions) { tree->TvMainTree->setCurrentItem(node(captions)); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(tree->TvMainTree, Qt::Key(k), mods);
    }

    // The next New dialog gets a code and a name and OK.
    void answerNew(const QString& code, const QString& name) {
        dialogs.push_back([code, name](QDialog* d) {
            auto* dialog = qobject_cast<TFrm_New_Tree_Item*>(d);
            // ASSERT_NE returns from the script alone: the dialog then counts as rejected and the
            // test goes on with a failure noted.
            ASSERT_NE(dialog, nullptr);
            QTest::keyClicks(dialog->EdNewCode, code);
            QTest::keyClicks(dialog->EdNewNAME, name);
            QTest::mouseClick(dialog->BtOk, Qt::LeftButton);
        });
    }
    // The New dialog opened again after a refused code still holds what was typed; then Cancel.
    void answerAgainAndCancel(const QString& code, const QString& name) {
        dialogs.push_back([code, name](QDialog* d) {
            auto* dialog = qobject_cast<TFrm_New_Tree_Item*>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->EdNewCode->text(), code);
            EXPECT_EQ(dialog->EdNewNAME->text(), name);
            QTest::mouseClick(dialog->BtCancel, Qt::LeftButton);
        });
    }
    void answerRange(const QString& from, const QString& to, const QString& description) {
        dialogs.push_back([=](QDialog* d) {
            auto* dialog = qobject_cast<TFrm_Wize_New*>(d);
            ASSERT_NE(dialog, nullptr);
            // A disabled edit takes no keys, so the description typed below would be lost and the
            // check on the stored text would fail further away from its cause.
            EXPECT_TRUE(dialog->Edt_DESCRIPTION->isEnabled());
            QTest::keyClicks(dialog->Edt_From_No, from);
            QTest::keyClicks(dialog->Edt_To_No, to);
            QTest::keyClicks(dialog->Edt_DESCRIPTION, description);
            QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        });
    }

    // Gives -1 when no grid is there or it has no model, which keeps "no grid" apart from 0, a
    // grid without rows. The flag is tested first, so MyGrid is looked at only when the form says
    // there is one.
    int gridRows() const {
        return tree->There_Is_GrID && tree->MyGrid && tree->MyGrid->model()
                   ? tree->MyGrid->model()->rowCount()
                   : -1;
    }
    // The default condition is true for each row, so the text after "where" stays valid SQL when
    // no condition is given. Table and condition go into the statement as they stand.
    int count(const QString& table, const QString& where = "1 = 1") {
        return scalar("select count(*) from " + table + " where " + where).toInt();
    }
    // A missing edit comes back as a text holding its name, such as "<no VAL_31031X1>", so the
    // comparison fails with a readable message where a null pointer would crash the run.
    // MyDetPanel itself has to exist.
    QString detailText(const QString& name) {
        auto* edit = tree->MyDetPanel->findChild<QLineEdit*>(name);
        return edit ? edit->text() : QStringLiteral("<no %1>").arg(name);
    }

    // Company 1 with plants 10 and 11 (each with units, unit silos, terminals and physical silos), and
    // company 2 with plant 20.
    void twoCompanies() {
        Insert_Tree_Company(1, "North");
        Insert_Tree_Company(2, "South");
        for (const auto& [company, plant] : QList<QPair<int, int>>{{1, 10}, {1, 11}, {2, 20}}) {
            Insert_Tree_Plant(company, plant, QStringLiteral("Plant %1").arg(plant));
            for (int unit : {1, 2}) {
                Insert_Tree_Batch_Unit(plant, unit, QStringLiteral("Unit %1").arg(unit));
                Insert_Tree_Bu_Silo_Range(plant, unit, 1, 3, "S");
            }
            Insert_Tree_Batch_Terminal(plant, 1, "Lane");
            Insert_Tree_Phis_Silo(plant, 1, "Cement");
        }
    }

    // Deleting a row of the table that meets the condition fails.
    void injectDeleteFault(const QString& table, const QString& condition) {
        if (isPg()) {
            exec("create function tree_fault() returns trigger as $$ begin raise exception 'injected fault'; "
                 "end $$ language plpgsql");
            exec("create trigger tree_fault before delete on " + table + " for each row when (" + condition +
                 ") execute function tree_fault()");
            return;
        }
        // The statement runner splits on ";", so the trigger goes in on a connection of its own.
        {
            // The connection and the query live in a block of their own because Qt wants both gone
            // before removeDatabase; otherwise it warns that the connection is still in use.
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "tree_fault");
            raw.setDatabaseName(sqliteFile);
            ASSERT_TRUE(raw.open());
            QSqlQuery q(raw);
            ASSERT_TRUE(q.exec("create trigger tree_fault before delete on " + table + " when " + condition +
                               " begin select raise(abort, 'injected fault'); end"))
                << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("tree_fault");
    }

    // Scripts for the coming dialogs, first in, first out, each used once.
    std::deque<std::function<void(QDialog*)>> dialogs;
    // Becomes null by itself when the form is deleted, so a test may delete the form and open
    // another, and TearDown may still delete whatever is left.
    QPointer<TFrm_Tree> tree;
};

// A company, a plant, a unit, a terminal, a physical silo and a range of unit silos, built through
// the form as a user would, with the refusals and questions on the way.
TEST_P(PlantTree, BuildsAPlantThroughTheForm) {
    ASSERT_NE(openTree(), nullptr);
    const QStringList companies = {"Companies"};

    select(companies);
    answerNew("1", "North");
    key(Qt::Key_Insert);
    EXPECT_EQ(tree->TvMainTree->currentItem()->text(0), "1...North");
    // A company's row carries its own number as company code, so a count by company code takes in
    // the company as well as its plants.
    EXPECT_EQ(scalar("select B_P_COMPANY_CODE from XQ_BR_PL where B_P_NUM = 1").toInt(), 1);
    EXPECT_EQ(scalar("select B_P_IS_COMPANY from XQ_BR_PL where B_P_NUM = 1").toString(), "T");
    // Gives the company values that differ from one another, so the plant added later shows what
    // it inherited. The zone of 9 is there to show the opposite: the plant must come out with 0.
    exec("update XQ_BR_PL set B_P_ROUND_RULE = 'U', B_P_ROUND_FACTOR = 0.5, B_P_AUTHORIZED_DEALED = 1, "
         "B_P_VAT_00 = 3, B_P_VAT_01 = 4, B_P_VAT_10 = 5, B_P_VAT_11 = 6, B_P_WALK_IN_PRICE_LIST = 70, "
         "B_P_WALK_IN_CUST_NO = 80, B_P_ZONE = 9 where B_P_NUM = 1");

    // Companies and plants share one number space.
    const QStringList plants = {"Companies", "1...North", "Branches"};
    select(plants);
    answerNew("1", "Clash");
    answerAgainAndCancel("1", "Clash");
    // One key press, two dialogs: the first holds the clashing code, the second is the same dialog
    // offered again after the message.
    key(Qt::Key_Insert);
    EXPECT_EQ(sink->messages, QStringList{"Code 1 Exist!"});
    EXPECT_EQ(node(plants)->childCount(), 0);
    // The one row counted is the company itself, so no plant was written.
    EXPECT_EQ(count("XQ_BR_PL", "B_P_COMPANY_CODE = 1"), 1);

    answerNew("10", "Quarry");
    key(Qt::Key_Insert);
    EXPECT_EQ(tree->TvMainTree->currentItem()->text(0), "10...Quarry");
    const QStringList plant = plants + QStringList{"10...Quarry"};
    QStringList children;
    for (int i = 0; i < node(plant)->childCount(); ++i)
        children << node(plant)->child(i)->text(0);
    // A plant added while the form is open gets the folder "Phiscal_Silos", while tests that open
    // the form over existing rows reach it as "Phisical_Silos". node() compares exactly, so a path
    // must use the caption that its way of building the node gives.
    EXPECT_EQ(children, (QStringList{"Details", "BATCH_TERMINALS", "BATCH_UNITS", "Phiscal_Silos"}));
    auto q = std::make_unique<TQZRZQQuery>();
    q->setSqlText("select * from XQ_BR_PL where B_P_NUM = 10");
    q->Open();
    EXPECT_EQ(q->FieldByName("B_P_ZONE").AsInteger(), 0) << "the zone is not inherited";
    EXPECT_EQ(q->FieldByName("B_P_COMPANY_CODE").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("B_P_IS_COMPANY").AsString(), "F");
    EXPECT_EQ(q->FieldByName("B_P_ROUND_RULE").AsString(), "U");
    EXPECT_DOUBLE_EQ(q->FieldByName("B_P_ROUND_FACTOR").AsFloat(), 0.5);
    EXPECT_EQ(q->FieldByName("B_P_WALK_IN_CUST_NO").AsInteger(), 80);

    select(plant + QStringList{"BATCH_UNITS"});
    answerNew("2", "Mixer");
    key(Qt::Key_Insert);
    select(plant + QStringList{"BATCH_TERMINALS"});
    // 0 is a real terminal number and must not be taken for "no code": the row is stored and its
    // node reads "0...Lane zero".
    answerNew("0", "Lane zero");
    key(Qt::Key_Insert);
    EXPECT_EQ(scalar("select BTU_DESCRIPTION from XQ_BATCH_UNITS where BTU_PLANT = 10 and BTU_NUMBER = 2")
                  .toString(),
              "Mixer");
    EXPECT_EQ(scalar("select BTT_DESCRIPTION from XQ_BATCH_TERMINALS where BTT_PLANT = 10 and BTT_NUMBER = 0")
                  .toString(),
              "Lane zero");
    EXPECT_NE(node(plant + QStringList{"BATCH_TERMINALS", "0...Lane zero", "Details"}), nullptr);

    // A physical silo; overwriting it gives back a row with only what the insert sets.
    select(plant + QStringList{"Phiscal_Silos"});
    // An empty grid counts 0 rows; -1 here would mean that choosing the folder had shown no grid.
    EXPECT_EQ(gridRows(), 0);
    answerNew("3", "Cement");
    key(Qt::Key_Insert);
    EXPECT_EQ(gridRows(), 1) << "the grid is read again";
    // Fills two columns the insert leaves alone. After the overwrite they must be null, which
    // tells a delete and new insert from an update that merely changes the description.
    exec("update XQ_PHIS_SILOS set PHS_RAW_MAT_CODE = 101, PHS_RAW_MAT_QNT = 25.5 where PHS_NUM = 3");
    // Cancel to the overwrite question brings the New dialog back with its texts, so a second
    // script is queued. After Yes the dialog does not return and one script is enough.
    sink->willAnswer(MessageSink::Cancel);
    answerNew("3", "Cement B");
    answerAgainAndCancel("3", "Cement B");
    key(Qt::Key_Insert);
    EXPECT_EQ(scalar("select PHS_DESCRIPTION from XQ_PHIS_SILOS where PHS_NUM = 3").toString(), "Cement");
    sink->willAnswer(MessageSink::Yes);
    answerNew("3", "Cement B");
    key(Qt::Key_Insert);
    // The list holds the questions of both rounds, the cancelled and the confirmed one, with the
    // plant's number before the silo's.
    EXPECT_EQ(sink->questions, QStringList(2, "Code 10 , 3 Exist ! OVERWRITE ?"));
    EXPECT_EQ(scalar("select PHS_DESCRIPTION from XQ_PHIS_SILOS where PHS_NUM = 3").toString(), "Cement B");
    EXPECT_TRUE(scalar("select PHS_RAW_MAT_CODE from XQ_PHIS_SILOS where PHS_NUM = 3").isNull());
    EXPECT_TRUE(scalar("select PHS_RAW_MAT_QNT from XQ_PHIS_SILOS where PHS_NUM = 3").isNull());
    EXPECT_EQ(gridRows(), 1);

    // Ranges of unit silos: each number, its description, then the edges.
    const QStringList unitSilos = plant + QStringList{"BATCH_UNITS", "2...Mixer", "Batch_Unit_Silos"};
    select(unitSilos);
    // Both ends count: 4 to 6 gives silos 4, 5 and 6. The number is put straight after the
    // description, so the trailing blank in "Sand " is what makes "Sand 5" and not "Sand5".
    answerRange("4", "6", "Sand ");
    key(Qt::Key_Insert);
    EXPECT_EQ(gridRows(), 3);
    EXPECT_EQ(scalar("select BUS_DESCRIPTION from XQ_BU_SILOS where BUS_NUM = 5").toString(), "Sand 5");
    EXPECT_EQ(scalar("select BUS_LOGICAL_NUM from XQ_BU_SILOS where BUS_NUM = 5").toInt(), 5);
    EXPECT_EQ(count("XQ_BU_SILOS", "BUS_PLANT = 10 and BUS_BU_NUMBER = 2 and BUS_WGH_CHN_NUM = 0"), 3);

    // Written behind the form's back, so the grid can learn of it only by reading the table again.
    // The reversed range adds nothing, yet the grid goes from 3 rows to 4.
    exec("insert into XQ_BU_SILOS (BUS_PLANT, BUS_BU_NUMBER, BUS_NUM) values (10, 2, 9)");
    answerRange("6", "4", "");
    key(Qt::Key_Insert);
    EXPECT_EQ(count("XQ_BU_SILOS"), 4) << "To below From inserts nothing";
    EXPECT_EQ(gridRows(), 4) << "and the grid is read again all the same";

    // Equal ends insert one silo, and with an empty description the text is the number alone.
    answerRange("7", "7", "");
    key(Qt::Key_Insert);
    EXPECT_EQ(count("XQ_BU_SILOS", "BUS_NUM = 7"), 1);
    EXPECT_EQ(scalar("select BUS_DESCRIPTION from XQ_BU_SILOS where BUS_NUM = 7").toString(), "7");

    // One number of a range already there: Cancel skips it alone.
    sink->willAnswer(MessageSink::Cancel);
    // 7 exists and raises the question; 8 is free and goes in without one. No second script is
    // queued, because a Cancel inside a range does not bring the range dialog back as it does for
    // a single code.
    answerRange("7", "8", "X");
    key(Qt::Key_Insert);
    EXPECT_EQ(scalar("select BUS_DESCRIPTION from XQ_BU_SILOS where BUS_NUM = 7").toString(), "7");
    EXPECT_EQ(scalar("select BUS_DESCRIPTION from XQ_BU_SILOS where BUS_NUM = 8").toString(), "X8");
    EXPECT_EQ(sink->questions.last(), "Code 10 , 2 , 7 Exist ! OVERWRITE ?");
}

// The numbers the two dialogs accept: any integer, "0" included; anything else keeps the dialog open
// with its message.
// With the shipped English dictionary a plant's folders read as words, the silos' spelt right: on a
// fresh installation they are the first thing its plant shows.
TEST_P(PlantTree, TheShippedDictionaryWordsAPlantsFolders) {
    QFile shipped(sourceDir() + "/data/install/files/ENG.txt");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // SetUp pointed this setting at an empty dictionary. The shipped one has to be loaded before
    // the form opens, as the captions compared below are those given to the nodes when they are
    // built.
    Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", shipped.readAll()));
    Reset_General_Settings();
    Load_General_Settings("tranfile");
    ASSERT_NE(openTree(), nullptr);
    select({"Companies"});
    answerNew("1", "North");
    key(Qt::Key_Insert);
    select({"Companies", "1...North", "Branches"});
    answerNew("10", "Quarry");
    key(Qt::Key_Insert);
    QTreeWidgetItem* plant = node({"Companies", "1...North", "Branches", "10...Quarry"});
    ASSERT_TRUE(plant);
    QStringList children;
    for (int i = 0; i < plant->childCount(); ++i)
        children << plant->child(i)->text(0);
    EXPECT_EQ(children, (QStringList{"Details", "Batch terminals", "Batch units", "Physical silos"}));
    // With this dictionary loaded the path must use the translated caption; "BATCH_UNITS" would
    // not be found.
    const QStringList units = {"Companies", "1...North", "Branches", "10...Quarry", "Batch units"};
    select(units);
    answerNew("1", "Mixer");
    key(Qt::Key_Insert);
    QTreeWidgetItem* unit = node(units + QStringList{"1...Mixer"});
    ASSERT_TRUE(unit);
    children.clear();
    for (int i = 0; i < unit->childCount(); ++i)
        children << unit->child(i)->text(0);
    EXPECT_EQ(children, (QStringList{"Details", "Batch unit silos"}));
}

// The dialogs are created here directly and shown, without the tree, so the modal handler and its
// queue play no part. A refused OK leaves the result at its initial Rejected, and the message
// tells which check stopped it.
TEST_P(PlantTree, DialogsAcceptIntegerCodesOnly) {
    struct Case {
        QString typed;
        bool accepted;
    };
    const QList<Case> cases = {{"0", true}, {"12", true},  {"-3", true},
                               {"", false}, {"1a", false}, {"2.5", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        sink->messages.clear();
        TFrm_New_Tree_Item item;
        item.show();
        QTest::keyClicks(item.EdNewCode, c.typed);
        QTest::mouseClick(item.BtOk, Qt::LeftButton);
        EXPECT_EQ(item.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(sink->messages, c.accepted ? QStringList{} : QStringList{"Mismatch Code"});
        if (c.accepted)
            EXPECT_EQ(item.NewCode, c.typed.toInt());

        // The text under test goes into one side while the other holds a valid 5, so the message
        // must name the right side. With "12" in From and 5 in To the dialog still accepts: it
        // checks each number alone, and the reversed range ends up inserting nothing.
        for (bool fromSide : {true, false}) {
            sink->messages.clear();
            TFrm_Wize_New range;
            // Set before the dialog is shown, so that it opens as one that asks for a description.
            range.Get_Description = true;
            range.show();
            QTest::keyClicks(fromSide ? range.Edt_From_No : range.Edt_To_No, c.typed);
            QTest::keyClicks(fromSide ? range.Edt_To_No : range.Edt_From_No, "5");
            QTest::mouseClick(range.BitBtn1, Qt::LeftButton);
            EXPECT_EQ(range.result() == QDialog::Accepted, c.accepted);
            const QString refused = fromSide ? "Mismatch [From Code]" : "Mismatch [To Code]";
            EXPECT_EQ(sink->messages, c.accepted ? QStringList{} : QStringList{refused});
        }
    }
}

// Works on texts alone, so it is a plain TEST without form or database.
TEST(PlantTreeCaptions, TheNumberIsTheTextBeforeTheFirstDots) {
    struct Case {
        QString caption;
        int number;
    };
    // The cut is at the first dots, so "12...Plant...B" gives 12 whatever the name holds. A
    // caption without a number gives 0, the same as "0...Lane": the number alone cannot tell a
    // folder from an entry numbered 0. The last case sends a negative number through both
    // functions.
    const QList<Case> cases = {{"12...North", 12},
                               {"12...Plant...B", 12},
                               {"7......", 7},
                               {"0...Lane", 0},
                               {"Root", 0},
                               {"Details", 0},
                               {Tree_Node_Caption(-4, "x...y"), -4}};
    for (const Case& c : cases)
        EXPECT_EQ(Tree_Node_Number(c.caption), c.number) << c.caption.toStdString();
}

// A company's name holding "..." still leads its Details to that company's row; Enter on a Details
// node opens its panel and expands nothing, Shift+Enter on the root expands everything.
TEST_P(PlantTree, KeysOnTheTreeOpenPanelsAndExpand) {
    Insert_Tree_Company(12, "North...East");
    Insert_Tree_Company(3, "West");
    Insert_Tree_Plant(12, 40, "Quarry");
    Insert_Tree_Batch_Unit(40, 1, "Mixer");
    ASSERT_NE(openTree(), nullptr);
    tree->show();

    const QStringList details = {"Companies", "12...North...East", "Details"};
    // Chosen without the selection's own action, so Enter is what opens the panel.
    tree->TvMainTree->blockSignals(true);
    tree->TvMainTree->setCurrentItem(node(details));
    tree->TvMainTree->blockSignals(false);
    EXPECT_FALSE(tree->MyDetPanel->isVisible());
    // The iterator visits the nodes in a fixed order, so the two lists can be compared entry by
    // entry as long as no node is added or removed between them.
    QList<bool> expanded;
    for (QTreeWidgetItemIterator it(tree->TvMainTree); *it; ++it)
        expanded << (*it)->isExpanded();
    key(Qt::Key_Return);
    EXPECT_TRUE(tree->MyDetPanel->isVisible());
    // The caption "12...North...East" leads to row 12, and the panel shows the full name from that
    // row, not the part of the caption before the second dots.
    EXPECT_EQ(detailText("VAL_31031X1"), "12");
    EXPECT_EQ(detailText("VAL_31031X2"), "North...East");
    QList<bool> after;
    for (QTreeWidgetItemIterator it(tree->TvMainTree); *it; ++it)
        after << (*it)->isExpanded();
    EXPECT_EQ(after, expanded) << "Enter on a Details node expands nothing";

    // The keys act from the chosen node, so the root has to be current for the whole tree to open
    // and close.
    select({});
    key(Qt::Key_Escape);
    key(Qt::Key_Return, Qt::ShiftModifier);
    for (QTreeWidgetItemIterator it(tree->TvMainTree); *it; ++it)
        if ((*it)->childCount() > 0)
            EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();

    key(Qt::Key_Escape, Qt::ShiftModifier);
    for (QTreeWidgetItemIterator it(tree->TvMainTree); *it; ++it)
        EXPECT_FALSE((*it)->isExpanded()) << (*it)->text(0).toStdString();

    // Relies on the Shift+Escape above having closed every node: the closed "Companies" shows that
    // Enter went down one level and no further.
    key(Qt::Key_Return);
    EXPECT_TRUE(tree->RootNode->isExpanded());
    EXPECT_FALSE(node({"Companies"})->isExpanded()) << "Enter alone expands one level";
}

// The buttons in each state of the form: after both views close, on a silo grid, on a grid row being
// edited, on a node's panel.
TEST_P(PlantTree, ButtonsFollowTheShownView) {
    Insert_Tree_Company(1, "North");
    Insert_Tree_Plant(1, 10, "Quarry");
    Insert_Tree_Phis_Silo(10, 1, "Cement");
    ASSERT_NE(openTree(), nullptr);
    const QStringList plant = {"Companies", "1...North", "Branches", "10...Quarry"};
    struct State {
        const char* name;
        std::function<void()> reach;
        // grid stands for update, delete and new being enabled, edit for confirm and cancel, close
        // for the way back to the grid, and geo for the geo-fence button being visible.
        bool grid, edit, close, geo;
    };
    // The states are reached one after another on the same form, so their order matters: "grid row
    // edited" presses update on the grid the entry before it opened, and "back to the grid" closes
    // that edit. A panel opened from a node has no grid to return to, so its close button stays
    // disabled.
    const QList<State> states = {
        {"root", [&] { select({}); }, false, false, false, false},
        {"silo grid", [&] { select(plant + QStringList{"Phisical_Silos"}); }, true, false, false, false},
        {"grid row edited", [&] { QTest::mouseClick(tree->btupdate, Qt::LeftButton); }, false, true, true,
         false},
        {"back to the grid", [&] { QTest::mouseClick(tree->btclose, Qt::LeftButton); }, true, false, false,
         false},
        {"plant panel", [&] { select(plant + QStringList{"Details"}); }, false, true, false, true},
        {"company panel",
         [&] {
             select({"Companies", "1...North", "Details"});
         },
         false, true, false, false},
        {"folder", [&] { select(plant); }, false, false, false, false},
    };
    // A child widget does not count as visible until its window is shown, so without this the
    // visibility checks would fail for want of a window.
    tree->show();
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.reach();
        for (QPushButton* b : {tree->btupdate, tree->bt_del, tree->btnew})
            EXPECT_EQ(b->isEnabled(), s.grid) << b->objectName().toStdString();
        EXPECT_EQ(tree->btconfirm->isEnabled(), s.edit);
        EXPECT_EQ(tree->Btcancel->isEnabled(), s.edit);
        EXPECT_EQ(tree->btclose->isEnabled(), s.close);
        EXPECT_EQ(tree->btn_geo_fences->isVisible(), s.geo);
        EXPECT_TRUE(tree->btn_exit->isEnabled());
        EXPECT_TRUE(tree->Btdata->isEnabled());
        // The shipped layouts give the views no colour of their own: they keep the window's.
        for (QWidget* w : {tree->MyPanel, tree->MyDetPanel, static_cast<QWidget*>(tree->MyGrid)})
            if (w && w->isVisible())
                EXPECT_FALSE(w->autoFillBackground()) << w->objectName().toStdString();
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
}

// A view-table key that is missing or not a number stops the action with a report naming it; no grid
// or panel shows, and the form goes on working.
TEST_P(PlantTree, AMissingOrBadViewTableKeyIsReported) {
    Insert_Tree_Company(1, "North");
    Insert_Tree_Plant(1, 10, "Quarry");
    Insert_Tree_Batch_Unit(10, 1, "Mixer");
    Insert_Tree_Batch_Terminal(10, 1, "Lane");
    const QStringList plant = {"Companies", "1...North", "Branches", "10...Quarry"};
    struct Case {
        QString section, key;
        QStringList path;
    };
    // contains() minds case, so the keys are spelt as the report spells them: "Branchs_View_Tbl"
    // here, although SetUp wrote that entry as "BRANCHS_View_Tbl".
    const QList<Case> cases = {
        {"General", "Companies_View_Tbl", {"Companies", "1...North", "Details"}},
        {"General", "Branchs_View_Tbl", plant + QStringList{"Details"}},
        {"CONCRETE", "Batch_Units_View_Tbl", plant + QStringList{"BATCH_UNITS", "1...Mixer", "Details"}},
        {"CONCRETE", "BATCH_TERM_VIEW_TBL", plant + QStringList{"BATCH_TERMINALS", "1...Lane", "Details"}},
        {"CONCRETE", "Phis_Silos_View_Tbl", plant + QStringList{"Phisical_Silos"}},
        {"CONCRETE", "Bu_Silos_View_Tbl",
         plant + QStringList{"BATCH_UNITS", "1...Mixer", "BATCH_UNIT_SILOS"}},
    };
    ASSERT_NE(openTree(), nullptr);
    tree->show();
    for (const Case& c : cases) {
        for (const QString& bad : {QStringLiteral("*"), QStringLiteral("abc")}) {
            SCOPED_TRACE((c.key + "=" + bad).toStdString());
            // The cases share one set of settings and one form, so the good value is kept and put
            // back before the next case runs.
            const QString good = Get_INI(c.section, c.key);
            // Leaves the node while the key is still good, so that choosing the path again with
            // the bad value is a real change of node. The messages are cleared after it to count
            // just the ones from the bad key.
            select({});
            sink->messages.clear();
            Put_INI(c.section, c.key, bad);
            select(c.path);
            // Stops the test here if there is no message, because the next line reads the first
            // one.
            ASSERT_EQ(sink->messages.size(), 1);
            EXPECT_TRUE(sink->messages[0].contains(c.key)) << sink->messages[0].toStdString();
            EXPECT_FALSE(tree->MyPanel->isVisible());
            EXPECT_FALSE(tree->MyDetPanel->isVisible());
            Put_INI(c.section, c.key, good);
            // The failed node is still current, and choosing it again would signal nothing; the
            // step over the root makes the form try once more.
            select({});
            select(c.path);
            // A silo folder opens the grid and a Details node opens the panel, so either one being
            // visible will do.
            EXPECT_TRUE(tree->MyPanel->isVisible() || tree->MyDetPanel->isVisible()) << "works again";
        }
    }
}

// Each delete from the tree: its question, the rows it takes and the rows it leaves; Cancel takes none.
TEST_P(PlantTree, DeletesTakeTheirSubTreeAndLeaveThePhysicalSilos) {
    struct Case {
        const char* name;
        QStringList path;
        QString question;
        // rows left afterwards: companies and plants, units, unit silos, terminals, physical silos
        QList<int> left;
    };
    const QStringList north = {"Companies", "1...North"};
    const QStringList plant10 = north + QStringList{"Branches", "10...Plant 10"};
    // Counted down from 5, 6, 18, 3 and 3. Deleting company 1 takes itself and plants 10 and 11,
    // so 5 - 3 = 2; their 4 units leave 2, their 12 unit silos leave 6, their 2 terminals leave 1.
    // Unit 2 alone takes 1 unit and 3 unit silos, leaving 5 and 15. The last figure is 3
    // throughout, as physical silos outlive their plant.
    const QList<Case> cases = {
        {"company", north, "Delete The Company And All Sub Tree Items ?", {2, 2, 6, 1, 3}},
        {"plant", plant10, "Delete The Branch And All Sub Tree Items ?", {4, 4, 12, 2, 3}},
        {"unit",
         plant10 + QStringList{"BATCH_UNITS", "2...Unit 2"},
         "Delete The BATCH UNIT And All Sub Tree Items ?",
         {5, 5, 15, 3, 3}},
        {"terminal",
         plant10 + QStringList{"BATCH_TERMINALS", "1...Lane"},
         "Delete The BATCH Terminal And All Sub Tree Items ?",
         {5, 6, 18, 2, 3}},
    };
    const auto rowsLeft = [this] {
        // Number 0 is kept out of the count here and out of the clean-up below, so that row does
        // not disturb the totals.
        return QList<int>{count("XQ_BR_PL", "B_P_NUM <> 0"), count("XQ_BATCH_UNITS"), count("XQ_BU_SILOS"),
                          count("XQ_BATCH_TERMINALS"), count("XQ_PHIS_SILOS")};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same rows: the tables are emptied, the units, silos and
        // terminals before the plants, and then filled again.
        for (const char* table : {"XQ_BU_SILOS", "XQ_BATCH_UNITS", "XQ_BATCH_TERMINALS", "XQ_PHIS_SILOS"})
            exec(QStringLiteral("delete from %1").arg(table));
        exec("delete from XQ_BR_PL where B_P_NUM <> 0");
        twoCompanies();
        const QList<int> before = rowsLeft();
        // The tree shows the rows as they were when the form opened, so after the refill a new
        // form is needed. On the first round tree is null and the delete does nothing.
        delete tree;
        ASSERT_NE(openTree(), nullptr);
        sink->questions.clear();

        select(c.path);
        EXPECT_TRUE(tree->MnDelete->isEnabled());
        // One answer is queued for each question. After Cancel the node is still current, so the
        // second trigger asks about the same one, which is why the question is expected twice.
        sink->willAnswer(MessageSink::Cancel);
        tree->MnDelete->trigger();
        EXPECT_EQ(rowsLeft(), before);

        sink->willAnswer(MessageSink::Yes);
        tree->MnDelete->trigger();
        EXPECT_EQ(sink->questions, QStringList(2, c.question));
        EXPECT_EQ(rowsLeft(), c.left);
        // The path without its last caption: for the company case that is "Companies", for a plant
        // it is "Branches".
        QTreeWidgetItem* parent = node(c.path.mid(0, c.path.size() - 1));
        for (int i = 0; parent && i < parent->childCount(); ++i)
            EXPECT_NE(parent->child(i)->text(0), c.path.last()) << "the node is gone";
    }
    // Folders and details are not deleted from the tree.
    select({"Companies"});
    // The action follows the chosen node: it was enabled for each node deleted above and is
    // disabled on a folder.
    EXPECT_FALSE(tree->MnDelete->isEnabled());
}

// A failure half-way through a cascade leaves every row as it was, and is reported.
TEST_P(PlantTree, ACascadeThatFailsHalfWayKeepsEveryRow) {
    twoCompanies();
    ASSERT_NE(openTree(), nullptr);
    // The company's own row and plant 10 with its sub-tree go first; plant 11's row goes after its
    // units and terminals.
    injectDeleteFault("XQ_BR_PL", "OLD.B_P_NUM = 11");
    // Taken before the delete, so the checks compare with the real starting counts.
    const int units = count("XQ_BATCH_UNITS"), silos = count("XQ_BU_SILOS"),
              terms = count("XQ_BATCH_TERMINALS");
    select({"Companies", "1...North"});
    sink->willAnswer(MessageSink::Yes);
    tree->MnDelete->trigger();
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].contains("injected fault")) << sink->messages[0].toStdString();
    EXPECT_EQ(count("XQ_BATCH_UNITS"), units);
    EXPECT_EQ(count("XQ_BU_SILOS"), silos);
    EXPECT_EQ(count("XQ_BATCH_TERMINALS"), terms);
    // Company 1's own row and plants 10 and 11. The first two were deleted before the fault
    // struck, so a count of 3 shows that the whole cascade was taken back.
    EXPECT_EQ(count("XQ_BR_PL", "B_P_COMPANY_CODE = 1"), 3);
    EXPECT_NE(node({"Companies", "1...North"}), nullptr) << "the node stays";
}

// Silos are deleted from their grid after the question; the unit silos drawing on a physical silo stay.
TEST_P(PlantTree, SiloDeleteFromTheGrid) {
    twoCompanies();
    // Ties the unit silos of plant 10 to the physical silo that the first case deletes. If that
    // delete took them along, the second case would not find its 3 rows, so the order of the cases
    // matters.
    exec("update XQ_BU_SILOS set BUS_PHISICAL_SILO_NUM = 1 where BUS_PLANT = 10");
    ASSERT_NE(openTree(), nullptr);
    tree->show();
    const QStringList plant = {"Companies", "1...North", "Branches", "10...Plant 10"};
    struct Case {
        QStringList path;
        QString question;
        QString table, where;
        int rowsBefore;
    };
    const QList<Case> cases = {
        {plant + QStringList{"Phisical_Silos"}, "Delete The Phisical Silo ?", "XQ_PHIS_SILOS",
         "PHS_PLANT = 10", 1},
        {plant + QStringList{"BATCH_UNITS", "2...Unit 2", "BATCH_UNIT_SILOS"}, "Delete The Logical Silo ?",
         "XQ_BU_SILOS", "BUS_PLANT = 10 and BUS_BU_NUMBER = 2", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        select(c.path);
        ASSERT_EQ(gridRows(), c.rowsBefore);
        sink->willAnswer(MessageSink::Cancel);
        QTest::mouseClick(tree->bt_del, Qt::LeftButton);
        // A Cancel must leave the table untouched; the count is repeated after Yes, where exactly
        // one row may be missing.
        EXPECT_EQ(count(c.table, c.where), c.rowsBefore);
        sink->willAnswer(MessageSink::Yes);
        QTest::mouseClick(tree->bt_del, Qt::LeftButton);
        EXPECT_EQ(sink->questions.last(), c.question);
        EXPECT_EQ(count(c.table, c.where), c.rowsBefore - 1);
        EXPECT_EQ(gridRows(), c.rowsBefore - 1);
    }
    // Both units have silos numbered 1 to 3, so a delete that matched on plant and number without
    // the unit would take one from unit 1 as well.
    EXPECT_EQ(count("XQ_BU_SILOS", "BUS_PLANT = 10 and BUS_BU_NUMBER = 1"), 3) << "unit 1's silos stay";
}

// A new plant takes its company's nine defaults, an empty one as 0.
TEST_P(PlantTree, NewPlantInheritsTheCompanyDefaults) {
    // Matched by position with the list of expected values below, so the two must keep the same
    // order. These eight are numbers; the rounding rule is the ninth default and is checked apart
    // because it is a letter.
    const QStringList columns = {
        "B_P_ROUND_FACTOR", "B_P_AUTHORIZED_DEALED",  "B_P_VAT_00",         "B_P_VAT_01", "B_P_VAT_10",
        "B_P_VAT_11",       "B_P_WALK_IN_PRICE_LIST", "B_P_WALK_IN_CUST_NO"};
    Insert_Tree_Company(1, "Filled");
    Insert_Tree_Company(2, "Empty");
    // The English name is filled to show that it is not inherited. Company 2 keeps just what its
    // insert gave it and serves as the empty case.
    exec("update XQ_BR_PL set B_P_ROUND_RULE = 'D', B_P_ROUND_FACTOR = 0.25, B_P_AUTHORIZED_DEALED = 2, "
         "B_P_VAT_00 = 3, B_P_VAT_01 = 4, B_P_VAT_10 = 5, B_P_VAT_11 = 6, B_P_WALK_IN_PRICE_LIST = 7, "
         "B_P_WALK_IN_CUST_NO = 8, B_P_ENG_NAME = 'Not copied' where B_P_NUM = 1");
    ASSERT_TRUE(Insert_Tree_Plant(1, 10, "From filled"));
    ASSERT_TRUE(Insert_Tree_Plant(2, 20, "From empty"));
    // The rounding rule is a letter: copied as it stands, and empty from an empty company.
    EXPECT_EQ(scalar("select B_P_ROUND_RULE from XQ_BR_PL where B_P_NUM = 10").toString(), "D");
    EXPECT_TRUE(scalar("select B_P_ROUND_RULE from XQ_BR_PL where B_P_NUM = 20").toString().isEmpty());
    const QList<double> filled = {0.25, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].toStdString());
        const QVariant fromFilled = scalar("select " + columns[i] + " from XQ_BR_PL where B_P_NUM = 10");
        const QVariant fromEmpty = scalar("select " + columns[i] + " from XQ_BR_PL where B_P_NUM = 20");
        EXPECT_DOUBLE_EQ(fromFilled.toDouble(), filled[i]);
        EXPECT_FALSE(fromEmpty.isNull());
        EXPECT_DOUBLE_EQ(fromEmpty.toDouble(), 0);
    }
    EXPECT_TRUE(scalar("select B_P_ENG_NAME from XQ_BR_PL where B_P_NUM = 10").toString().isEmpty());
    EXPECT_EQ(scalar("select B_P_ZONE from XQ_BR_PL where B_P_NUM = 20").toInt(), 0);
    // Needed beside the line above for the same reason: toInt gives 0 for null too.
    EXPECT_FALSE(scalar("select B_P_ZONE from XQ_BR_PL where B_P_NUM = 20").isNull());
}

// Units and terminals come in key order, whatever order they were written in.
TEST_P(PlantTree, UnitsAndTerminalsComeInKeyOrder) {
    Insert_Tree_Company(1, "North");
    Insert_Tree_Plant(1, 10, "Quarry");
    // Written as 3, 1, 2, so that a list in order of writing differs from the expected 1, 2, 3.
    for (int n : {3, 1, 2}) {
        Insert_Tree_Batch_Unit(10, n, QStringLiteral("U%1").arg(n));
        Insert_Tree_Batch_Terminal(10, n, QStringLiteral("T%1").arg(n));
    }
    ASSERT_NE(openTree(), nullptr);
    const QStringList plant = {"Companies", "1...North", "Branches", "10...Quarry"};
    for (const auto& [folder, prefix] :
         QList<QPair<QString, QString>>{{"BATCH_UNITS", "U"}, {"BATCH_TERMINALS", "T"}}) {
        QStringList captions;
        // node() has already noted a failure if this is null; the test on f keeps the loop from
        // using it.
        QTreeWidgetItem* f = node(plant + QStringList{folder});
        for (int i = 0; f && i < f->childCount(); ++i)
            captions << f->child(i)->text(0);
        EXPECT_EQ(captions,
                  (QStringList{"1..." + prefix + "1", "2..." + prefix + "2", "3..." + prefix + "3"}));
    }
}

// The Data button hands the object data form the row's object; Geo Fences opens the plant's geo-fence
// by class name, which says "not available" until that screen is in the program.
TEST_P(PlantTree, DataAndGeoFencesOpenTheirFormsForTheRow) {
    Insert_Tree_Company(1, "North");
    Insert_Tree_Plant(1, 10, "Quarry");
    // Number 4 differs from the company's 1 and the plant's 10, so the object number checked below
    // can only fit the silo.
    Insert_Tree_Phis_Silo(10, 4, "Ash");
    ASSERT_NE(openTree(), nullptr);
    tree->show();
    const QStringList plant = {"Companies", "1...North", "Branches", "10...Quarry"};

    select(plant + QStringList{"Phisical_Silos"});
    QTest::mouseClick(tree->Btdata, Qt::LeftButton);
    TFRM_DATA* data = nullptr;
    // The data form is a window of its own and does not pass through the dialog queue, so it is
    // looked up among the top-level widgets. TearDown deletes it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TFRM_DATA*>(w))
            data = d;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Tbl_View_ID, Get_INI("CONCRETE", "Phis_Silos_View_Tbl").toInt());
    EXPECT_EQ(data->Obj_TYPE, data->Tbl_View_ID);
    EXPECT_EQ(data->Obj_BRANCH, 10);
    EXPECT_EQ(data->Obj_number, 4);

    select(plant + QStringList{"Details"});
    sink->messages.clear();
    QTest::mouseClick(tree->btn_geo_fences, Qt::LeftButton);
    // The class is not registered at this point, so the button gives the message and opens no
    // dialog; no script is queued for it.
    EXPECT_EQ(sink->messages, QStringList{"Not available: Tfrm_geo_fences_def"});

    // A recording stand-in for the geo-fence screen.
    static FormFields seen;
    // A plain QDialog has none of these fields of its own, so what the form hands over arrives as
    // dynamic properties, which the script reads back by name.
    Register_Form("Tfrm_geo_fences_def", [](QWidget* owner) { return new QDialog(owner); });
    dialogs.push_back([](QDialog* d) {
        for (const char* f : {"Gof_Site_NUMBER", "Gof_walkin_num", "Gof_ACCOUNT_NO", "Gof_DEST_NUM"})
            seen.insert(f, d->property(f));
    });
    QTest::mouseClick(tree->btn_geo_fences, Qt::LeftButton);
    EXPECT_EQ(seen.value("Gof_Site_NUMBER").toInt(), 10);
    EXPECT_EQ(seen.value("Gof_ACCOUNT_NO").toInt(), 0);
    EXPECT_EQ(seen.value("Gof_walkin_num").toInt(), 0);
    EXPECT_EQ(seen.value("Gof_DEST_NUM").toInt(), 0);

    // A double click on the picture opens the plant's geo-fences too, once.
    static int opened = 0;
    // The static keeps its value when the test runs again for another database, so it is set back
    // by hand.
    opened = 0;
    seen.clear();
    dialogs.push_back([](QDialog* d) {
        ++opened;
        seen.insert("Gof_Site_NUMBER", d->property("Gof_Site_NUMBER"));
    });
    // A double click also brings the events of a single click. Were both to open the screen, the
    // second opening would find no script queued and fail the test.
    QTest::mouseDClick(tree->btn_geo_fences, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen.value("Gof_Site_NUMBER").toInt(), 10);
}

// A panel's Confirm writes the edited row; the tree's caption stays until the form opens again.
TEST_P(PlantTree, ConfirmWritesThePanelsRow) {
    Insert_Tree_Company(1, "North");
    Insert_Tree_Plant(1, 10, "Quarry");
    ASSERT_NE(openTree(), nullptr);
    tree->show();
    const QStringList details = {"Companies", "1...North", "Branches", "10...Quarry", "Details"};
    select(details);
    auto* name = tree->MyDetPanel->findChild<QLineEdit*>("VAL_31032X2");
    ASSERT_NE(name, nullptr);
    // Keys sent to a disabled edit are lost, and the test would then fail at the database check
    // without saying why.
    ASSERT_TRUE(name->isEnabled());
    // Selecting the old text makes the typing replace it; without this the name would hold both
    // texts.
    name->selectAll();
    QTest::keyClicks(name, "Quarry East");
    QTest::keyClick(name, Qt::Key_Return);
    QTest::mouseClick(tree->btconfirm, Qt::LeftButton);
    EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
    EXPECT_EQ(scalar("select B_P_NAME from XQ_BR_PL where B_P_NUM = 10").toString(), "Quarry East");
    // Company and plant share one table, so the company's unchanged name shows that the update was
    // held to the one row.
    EXPECT_EQ(scalar("select B_P_NAME from XQ_BR_PL where B_P_NUM = 1").toString(), "North");
    // The node is still found under the old name, although the row now says "Quarry East".
    EXPECT_NE(node({"Companies", "1...North", "Branches", "10...Quarry"}), nullptr);
}

// A silo's capacity shows as it was typed once Confirm stored it: whole thousands never turn into
// an exponent ("1e+05"), and decimals stay as typed.
TEST_P(PlantTree, ASilosCapacityShowsAsTypedAfterConfirm) {
    Insert_Tree_Company(1, "North");
    Insert_Tree_Plant(1, 10, "Quarry");
    Insert_Tree_Phis_Silo(10, 1, "Cement");
    ASSERT_NE(openTree(), nullptr);
    tree->show();
    // Both ends of the range are covered: general number formatting may write 2500000 as 2.5e+06
    // and 0.00005 as 5e-05, and neither may appear in the edit.
    for (const char* typed : {"100000", "2500000", "12.25", "0.00005"}) {
        SCOPED_TRACE(typed);
        select({"Companies", "1...North", "Branches", "10...Quarry", "Phisical_Silos"});
        QTest::mouseClick(tree->btupdate, Qt::LeftButton);
        // Looked up again in each round, so that no pointer is kept from an edit that was closed
        // before.
        auto* capacity = tree->MyDetPanel->findChild<QLineEdit*>("VAL_31035X5");
        ASSERT_NE(capacity, nullptr);
        capacity->setFocus();
        capacity->selectAll();
        QTest::keyClicks(capacity, typed);
        QTest::keyClick(capacity, Qt::Key_Return);
        QTest::mouseClick(tree->btconfirm, Qt::LeftButton);
        EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
        EXPECT_EQ(scalar("select PHS_MAX_QNT from XQ_PHIS_SILOS where PHS_NUM = 1").toDouble(),
                  QString(typed).toDouble());
        EXPECT_EQ(capacity->text(), typed);
        // Update is enabled on the grid and not while a row is being edited, so each round has to
        // return to the grid before the next can press it.
        QTest::mouseClick(tree->btclose, Qt::LeftButton);
    }
}

// An entry its column cannot hold is refused at Confirm, named by the panel's label, and the row is
// left as it was.
TEST_P(PlantTree, ConfirmRefusesAnEntryItsColumnCannotHold) {
    Insert_Tree_Company(1, "North");
    Insert_Tree_Plant(1, 10, "Quarry");
    ASSERT_NE(openTree(), nullptr);
    tree->show();
    select({"Companies", "1...North", "Branches", "10...Quarry", "Details"});
    // Read from the table before the edit, so the last check holds whatever value the insert gave
    // the zone.
    const QVariant before = scalar("select B_P_ZONE from XQ_BR_PL where B_P_NUM = 10");
    auto* zone = tree->MyDetPanel->findChild<QLineEdit*>("VAL_31032X3");
    ASSERT_NE(zone, nullptr);
    zone->setFocus();
    zone->selectAll();
    QTest::keyClicks(zone, "north");
    QTest::keyClick(zone, Qt::Key_Return);
    QTest::mouseClick(tree->btconfirm, Qt::LeftButton);
    EXPECT_EQ(sink->messages,
              QStringList{"Zone must be a whole number from -2147483648 to 2147483647, not \"north\""});
    EXPECT_EQ(scalar("select B_P_ZONE from XQ_BR_PL where B_P_NUM = 10"), before);
}

// A batch unit's production type is chosen by the name of its link type; the number goes in the row.
TEST_P(PlantTree, TheProductionTypeIsOfferedByTheNameOfItsLink) {
    Insert_Tree_Company(1, "North");
    Insert_Tree_Plant(1, 10, "Quarry");
    Insert_Tree_Batch_Unit(10, 1, "Mixer");
    // Set before the form opens, so that the panel has to find the entry for a number already
    // stored.
    exec("update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 11 where BTU_PLANT = 10 and BTU_NUMBER = 1");
    ASSERT_NE(openTree(), nullptr);
    tree->show();
    select({"Companies", "1...North", "Branches", "10...Quarry", "BATCH_UNITS", "1...Mixer", "Details"});
    auto* type = tree->MyDetPanel->findChild<QComboBox*>("SVAL_31033X3");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isVisible());
    QStringList offered;
    for (int i = 0; i < type->count(); ++i)
        offered << type->itemText(i);
    EXPECT_EQ(offered, (QStringList{"IP messages (1)", "UL over TCP (2)", "Controller UDP link (3)",
                                    "File exchange (10)", "Kelvane controller through the database (11)"}));
    EXPECT_EQ(type->currentText(), "Kelvane controller through the database (11)");
    type->setFocus();
    // Entry 11 is the last of five, at index 4, so Up goes to index 3, "File exchange (10)". The
    // row must then hold 10: storing the position would give 3.
    QTest::keyClick(type, Qt::Key_Up); // as a user picks the entry above
    EXPECT_EQ(type->currentText(), "File exchange (10)");
    QTest::mouseClick(tree->btconfirm, Qt::LeftButton);
    EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
    EXPECT_EQ(scalar("select BTU_PRODUCTION_TYPE from XQ_BATCH_UNITS where BTU_PLANT = 10 and BTU_NUMBER = 1")
                  .toInt(),
              10);
}

// Names the fixture without its namespace, so it has to stay inside plant_tree_test.
SOVRANE_DB_TEST(PlantTree);

} // namespace plant_tree_test
