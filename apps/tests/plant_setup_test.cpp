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
#include "plant/batchunit/batch_unit.h"
#include "plant/plant_context.h"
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
    static std::unique_ptr<::BatchUnit> unit(int number) {
        auto q = Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = :N",
                          {{"P", kPlant}, {"N", number}});
        auto u = std::make_unique<::BatchUnit>();
        u->Bu_Plant = kPlant;
        u->Bu_Type = int(q->FieldByName("BTU_PRODUCTION_TYPE").AsInteger());
        u->Bu_Num = number;
        u->Bu_Serial = 1;
        u->Start_Build(*q);
        u->Read_Link_Settings();
        return u;
    }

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
    udp->Create_Udp_Link(nullptr);
    ASSERT_NE(udp->BU_ZQ_Udp_Client.data(), nullptr);
    EXPECT_EQ(udp->BU_ZQ_Udp_Client->host_ip, "10.0.0.9");
    EXPECT_EQ(udp->BU_ZQ_Udp_Client->host_port, 2080);
    // The IP-message unit, never entered on the screen, reads what it had.
    EXPECT_EQ(unit(1)->bu_IP_Port, 5001);
    EXPECT_EQ(sink->messages, QStringList{});
}

SOVRANE_DB_TEST(PlantSetup);

} // namespace plant_setup_test
