// A plant's units set up on the screens alone, as a new installation does it: the link settings of a
// unit entered with the System Tree's "Data" and read by the unit's link; the weighing channels
// entered under File > Tables and put on the unit's silos in the unit's silo grid, which then give the
// unit's tab its silo lines. The test plant stands for what the tree's other nodes hold.

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "links/zq_udp_comm.h"
#include "masterdata/forms/plants/plant_tree_form.h"
#include "masterdata/forms/registry/masterdata_forms.h"
#include "masterdata/plants/plant_tree.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/unit_link.h"
#include "plant/forms/batch_unit_tab.h"
#include "plant/plant_context.h"
#include "plant/tests/test_unit.h"
#include "reports/forms/view_tables.h"
#include "reports/forms/view_tbl.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/records/frm_data.h"
#include "screens/forms/records/trailer_forms.h"
#include "testsupport/plant_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace plant_setup_test {

// The test plant's database-linked unit.
constexpr int kDbUnit = 5;

// The System Tree's six view-table keys, as the installation ships them.
const QList<QPair<QString, QString>> kViewKeys = {
    {"General", "Companies_View_Tbl"},    {"General", "BRANCHS_View_Tbl"},
    {"CONCRETE", "Batch_Units_View_Tbl"}, {"CONCRETE", "BATCH_TERM_VIEW_TBL"},
    {"CONCRETE", "Phis_Silos_View_Tbl"},  {"CONCRETE", "Bu_Silos_View_Tbl"},
};

class PlantSetup : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        if (HasFatalFailure())
            return;
        const QString shipped = sourceDir() + QStringLiteral("/data/install/sovrane.ini");
        for (const auto& [section, name] : kViewKeys)
            Put_INI(section, name, Read_INI_Entry(section, name, shipped));
        Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", ""));
        Put_INI("GENERAL", "Shortcut_file", path("shortcuts.txt"));
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = 1;
        appContext().login.groups = {QStringLiteral("1")};
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
        Register_Masterdata_Forms();
        // The test plant's company, so that the tree shows the plant under it.
        ASSERT_TRUE(Insert_Tree_Company(kCompany, QStringLiteral("Stone Works")));
    }
    void TearDown() override {
        delete tree;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFRM_DATA*>(w) || qobject_cast<TFrmModifyObj*>(w))
                delete w;
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        PlantTest::TearDown();
    }

    void openTree() {
        tree = qobject_cast<TFrm_Tree*>(Open_Form("TFrm_Tree", {}, false).form.data());
        ASSERT_NE(tree, nullptr);
        tree->show();
    }
    // Selects the node reached by captions below the plant.
    void selectInPlant(const QStringList& captions) {
        QTreeWidgetItem* at = tree->RootNode;
        for (const QString& caption :
             QStringList{"Companies", "1...Stone Works", "Branches", "7...North plant"} + captions) {
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; at && i < at->childCount(); ++i)
                if (at->child(i)->text(0) == caption)
                    next = at->child(i);
            ASSERT_NE(next, nullptr) << "no node " << caption.toStdString();
            at = next;
        }
        tree->TvMainTree->setCurrentItem(at);
    }
    template <class W> static W* child(QWidget* form, const QString& name) {
        W* w = form ? form->findChild<W*>(name) : nullptr;
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static TFRM_DATA* dataForm() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFRM_DATA*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // A unit of the test plant built from its row as the plant program builds it, its settings read.
    static std::unique_ptr<::BatchUnit> unit(int number) { return TestUnit::Build(number, number); }

    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
    QPointer<TFrm_Tree> tree;
};

// Each unit's "Data" in the System Tree offers its link settings; what is typed there is what the unit
// reads, and the UDP unit's link goes to the controller so named. A unit whose settings were entered
// before under no object type of its own keeps reading them.
TEST_P(PlantSetup, TheTreesDataEditsAUnitsLinkSettingsAndTheUnitReadsThem) {
    using Check = std::function<void(const ::BatchUnit&)>;
    const struct {
        const char* what;
        int unit;
        int dataRow; // of the data form's list: 0 the controller link, 1 the file exchange
        QList<QPair<QString, QString>> typed;
        QStringList checked;
        Check reads;
    } cases[] = {
        {"the UDP unit",
         3,
         0,
         {{"VAL_31043X1", "10.0.0.9"},
          {"VAL_31043X2", "2080"},
          {"VAL_31043X3", "2081"},
          {"VAL_31043X4", "1500"}},
         {"VAL_31043X7"},
         [](const ::BatchUnit& u) {
             EXPECT_EQ(u.bu_IP_Address, "10.0.0.9");
             EXPECT_EQ(u.bu_IP_Port, 2080);
             EXPECT_EQ(u.bu_Local_IP_Port, 2081);
             EXPECT_EQ(u.bu_read_time_out, 1500);
             EXPECT_TRUE(u.Enable_Batchs);
             EXPECT_FALSE(u.Allow_manual_additions);
         }},
        {"the UL unit",
         2,
         0,
         {{"VAL_31043X1", "10.0.0.8"}, {"VAL_31043X2", "7001"}, {"VAL_31043X5", "4"}, {"VAL_31043X6", "UL9"}},
         {},
         [](const ::BatchUnit& u) {
             EXPECT_EQ(u.bu_IP_Address, "10.0.0.8");
             EXPECT_EQ(u.bu_IP_Port, 7001);
             EXPECT_EQ(u.Internal_id, 4);
             EXPECT_EQ(u.UL_ID, "UL9");
         }},
        {"the file exchange unit",
         4,
         1,
         {{"VAL_31044X1", "/srv/plant/unit4"},
          {"VAL_31044X2", "send.tpl"},
          {"VAL_31044X3", "load.txt"},
          {"VAL_31044X5", "produced.txt"},
          {"VAL_31044X8", "1"}},
         {},
         [](const ::BatchUnit& u) {
             EXPECT_EQ(u.Comm_dir, "/srv/plant/unit4");
             EXPECT_EQ(u.Send_Template, "send.tpl");
             EXPECT_EQ(u.Send_FName, "load.txt");
             EXPECT_EQ(u.RCV_FName, "produced.txt");
             EXPECT_EQ(u.RCV_FILE_TYPE, 1);
         }},
    };
    openTree();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto u = unit(c.unit);
        selectInPlant({"BATCH_UNITS", QStringLiteral("%1...%2").arg(c.unit).arg(u->BU_desc), "Details"});
        sink->messages.clear();
        QTest::mouseClick(tree->Btdata, Qt::LeftButton);
        EXPECT_EQ(sink->messages, QStringList{});
        TFRM_DATA* data = dataForm();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->DBGrid1->model()->rowCount(), 2);
        data->DBGrid1->selectRow(c.dataRow);
        QPointer<QWidget> opened = data->Update_Click();
        auto* editor = qobject_cast<TFrmModifyObj*>(opened.data());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->codeEdit()->text(), "0");
        // A check box carries its caption: the one cut to the width of its box cannot be told apart.
        for (QCheckBox* box : editor->findChildren<QCheckBox*>()) {
            EXPECT_FALSE(box->text().isEmpty()) << box->objectName().toStdString();
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        }
        // The window opens on every field of the settings, none cut off below or beside it.
        editor->show();
        QApplication::processEvents();
        auto* panel = editor->findChild<QWidget*>("Pn_Data");
        ASSERT_NE(panel, nullptr);
        for (QWidget* entry : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!entry->isHidden())
                EXPECT_TRUE(panel->rect().contains(entry->geometry())) << entry->objectName().toStdString();
        for (const auto& [name, text] : c.typed) {
            auto* edit = child<QLineEdit>(editor, name);
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, text);
        }
        for (const QString& name : c.checked)
            if (auto* box = child<QCheckBox>(editor, name))
                box->setChecked(true);
        QTest::mouseClick(editor->Btn_Save, Qt::LeftButton);
        QTRY_VERIFY(opened.isNull());
        EXPECT_EQ(sink->messages, QStringList{});
        data->close();
        restartProcessState();
        c.reads(*unit(c.unit));
    }

    // The UDP unit's link goes to the controller its settings name.
    auto udp = unit(3);
    Create_Udp_Link(*udp, nullptr);
    ASSERT_NE(udp->Udp.BU_ZQ_Udp_Client.data(), nullptr);
    EXPECT_EQ(udp->Udp.BU_ZQ_Udp_Client->host_ip, "10.0.0.9");
    EXPECT_EQ(udp->Udp.BU_ZQ_Udp_Client->host_port, 2080);
    // The IP-message unit, never entered on the screen, reads what it had.
    EXPECT_EQ(unit(1)->bu_IP_Port, 5001);
    EXPECT_EQ(sink->messages, QStringList{});
}

// A database-linked unit whose silos are on no weighing channel shows no silo line and says which
// field to set. The channel entered under File > Tables and put on two of the unit's silos in its silo
// grid gives the unit's tab a line for each of them during a load.
TEST_P(PlantSetup, WeighingChannelsEnteredOnTheScreensGiveTheTabItsSiloLines) {
    exec(QStringLiteral("delete from XQVALUES where TABLEID = %1").arg(kChannelTable));
    exec(QStringLiteral("update XQ_BU_SILOS set BUS_WGH_CHN_NUM = 0 where BUS_BU_NUMBER = %1").arg(kDbUnit));
    // The tab of a load of the four materials the unit's silos hold.
    const auto loadTab = [this] {
        auto q = Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = :N",
                          {{"P", kPlant}, {"N", kDbUnit}});
        auto tab = std::make_unique<TBatch_Unit>();
        tab->resize(1000, 700);
        tab->Bu_Plant = kPlant;
        tab->Bu_Type = 11;
        tab->Bu_Num = kDbUnit;
        tab->Bu_Serial = 1;
        tab->Build(tab.get(), *q, true);
        tab->Ticket->Prod_qnt = kLoadQnt;
        for (int rawMaterial : {1, 2, 3, 4}) {
            auto item = std::make_unique<TBatch_card_item>();
            item->Raw_Mat_Batched_RM_code = rawMaterial;
            tab->Ticket->addLine(std::move(item));
        }
        tab->Clear_silos();
        tab->Load_silos();
        return tab;
    };
    const auto lines = [](const TBatch_Unit& tab) {
        QStringList shown;
        for (int i = 1; i <= tab.No_Of_Silos; ++i)
            if (tab.Silo_Controls[size_t(i)].Grp_box)
                shown << QStringLiteral("%1 on %2")
                             .arg(tab.Silos[size_t(i)]->silo_Num)
                             .arg(tab.Silos[size_t(i)]->S_Channel_num);
        return shown;
    };
    EXPECT_EQ(lines(*loadTab()), QStringList{});
    EXPECT_EQ(sink->messages,
              QStringList{"No Silos Defined for this Bathc Unit 5: its silos are on no weighing channel "
                          "(Weighing channel, BUS_WGH_CHN_NUM, is 0)"});

    // File > Tables: the weighing channels, found by name, get a new line. What the test plant wrote
    // of the table is gone: a new installation has only what it ships.
    exec(QStringLiteral("delete from XQTBLDEF where TABLEID = %1 and TABLENAME = 'T%1'").arg(kChannelTable));
    sink->messages.clear();
    {
        TFrm_View_Tables tables;
        tables.show();
        tables.edt_name->setText(QStringLiteral("Weighing channels"));
        tables.Filter_Tables();
        ASSERT_FALSE(tables.Qry_Users_Tables->IsEmpty());
        EXPECT_EQ(tables.Qry_Users_Tables->FieldByName("Table#").AsInteger(), kChannelTable);
        QPointer<TFrm_View_Tbl> channels = tables.Bt_ViewClick();
        ASSERT_FALSE(channels.isNull());
        ASSERT_TRUE(channels->Build_Success);
        ASSERT_TRUE(channels->Bt_Tran_New->isEnabled());
        channels->Bt_Tran_New->click();
        auto* code = child<QLineEdit>(channels, "CVAL_3570X0");
        auto* name = child<QLineEdit>(channels, "DVAL_3570X0");
        ASSERT_TRUE(code && name);
        EXPECT_EQ(code->text(), "1");
        QTest::keyClicks(name, "Aggregates scale");
        channels->Bt_Det_Confirm->click();
        delete channels;
    }
    EXPECT_EQ(sink->messages, QStringList{});
    EXPECT_EQ(scalar(QStringLiteral("select DESCRIPTION from XQVALUES where TABLEID = %1 and LINEID = 1")
                         .arg(kChannelTable))
                  .toString(),
              "Aggregates scale");

    // The System Tree, the unit's silos: silos 2 and 3 (sand and gravel) go on the channel.
    openTree();
    ASSERT_FALSE(HasFatalFailure());
    selectInPlant({"BATCH_UNITS", "5...Database unit", "BATCH_UNIT_SILOS"});
    ASSERT_TRUE(tree->There_Is_GrID);
    for (const int row : {1, 2}) {
        SCOPED_TRACE(row);
        tree->MyGrid->selectRow(row);
        QTest::mouseClick(tree->btupdate, Qt::LeftButton);
        auto* channel = child<QLineEdit>(tree->MyDetPanel, "VAL_31036X7");
        ASSERT_NE(channel, nullptr);
        channel->setFocus();
        channel->selectAll();
        QTest::keyClicks(channel, "1");
        QTest::keyClick(channel, Qt::Key_Return);
        QTest::mouseClick(tree->btconfirm, Qt::LeftButton);
        QTest::mouseClick(tree->btclose, Qt::LeftButton);
    }
    EXPECT_EQ(sink->messages, QStringList{});
    EXPECT_EQ(lines(*loadTab()), (QStringList{"2 on 1", "3 on 1"}));
    EXPECT_EQ(sink->messages, QStringList{});
}

SOVRANE_DB_TEST(PlantSetup);

} // namespace plant_setup_test
