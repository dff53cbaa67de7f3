// The entry docket forms driven offscreen: the multiple-line grid whose rows move up with their
// codes when one is deleted, and the single form filled from a weighbridge file, saved, and the file
// moved out of the import folder.

#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "production/forms/stock/stock_entry_multi_form.h"
#include "production/forms/stock/stock_entry_single_form.h"
#include "production/forms/stock/stock_manage_form.h"
#include "production/forms/stock/supp_view_form.h"
#include "production/stock/weighbridge_file.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include "core/db/db_statements.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace entry_forms_test {

class EntryForms : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        clock->set(DateTime::encode(2026, 6, 10, 9).toQDateTime());
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(),
                        "tranfile=" + tran.toUtf8() + "\n[General]\nBranch=5\n[concrete]\nplant=5\n");
        Load_General_Settings("tranfile");
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_ZONE"},
                   {5, "North", "F", 9, 1});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "SUPPLIER"}, {500, "Quarry", "T"});
        Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
                   {0, 500, 2, "Pit"});
        Insert_Row("XQ_SITE_DISTANCE",
                   {"SID_CUST", "SID_CUST_BRANCH", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM"},
                   {500, -1, 0, 0, 0});
        Insert_Row("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
                   {5, DateTime::encode(2026, 1, 1).days(), 1});
        for (int i = 1; i <= 4; ++i) {
            const int code = 10000 + i;
            Insert_Row(
                "XQ_RAW_MAT",
                {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_ITEM_CODE", "RM_ENTRY_UNIT", "RM_STOCK_UNIT",
                 "RM_IN_SILO"},
                {code, 1, QStringLiteral("Material %1").arg(i), QStringLiteral("RM%1").arg(i), 2, 2, "T"});
            Insert_Row("XQ_PHIS_SILOS",
                       {"PHS_PLANT", "PHS_NUM", "PHS_DESCRIPTION", "PHS_RAW_MAT_CODE", "PHS_RAW_MAT_QNT",
                        "PHS_RAW_MAT_BASE"},
                       {5, i, QStringLiteral("Silo %1").arg(i), code, 0, 1});
            Insert_Row("XQ_BBK_RAW_SRC",
                       {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE"},
                       {1, code, 500, 2});
        }
    }
    // One line of the multiple form, entered as the user does: group 1, the material, its silo.
    static void addLine(TFrm_Stock_Entry& f, int rawMat, int silo, const QString& quantity) {
        f.Btn_NewClick();
        f.Select_Group->setText("1");
        f.GroupExit();
        f.Select_Raw_Mat->setText(QString::number(rawMat));
        f.RawMatExit();
        f.Select_Silo->setText(QString::number(silo));
        f.Select_Silo->Do_Tran(f.Select_Silo);
        f.Edt_Quantity->setText(quantity);
        f.Btn_AddClick();
    }
    QString column(const QString& sql) {
        QStringList out;
        auto q = Open_Sql(sql);
        for (; !q->Eof(); q->Next())
            out << q->Fields(0).AsString();
        return out.join(",");
    }
};
SOVRANE_DB_TEST(EntryForms);

TEST_P(EntryForms, DeletingASecondRowOfFourSavesTheOthersAsLinesOneToThree) {
    TFrm_Stock_Entry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    f.Select_Supplier->setText("500");
    f.SupplierExit();
    f.Select_Supp_Plant->setText("2");
    f.Edt_Supp_Ticket->setText("77");
    for (int i = 1; i <= 4; ++i)
        addLine(f, 10000 + i, i, QString::number(i * 10));
    ASSERT_EQ(f.Stg_Items_List->rowCount(), 5);
    f.Btn_NewClick();
    f.Select_Group->setText("1");
    f.GroupExit();
    f.Select_Raw_Mat->setText("10003");
    f.RawMatExit();
    f.Select_Silo->setText("3");
    f.Edt_Quantity->setText("1");
    f.Btn_AddClick();
    EXPECT_EQ(sink->messages.last(), "Code EXIST ");
    f.Btn_DeleteClick(); // undo the new line

    f.Stg_Items_List->setCurrentCell(2, 1);
    f.Row_Click(2);
    EXPECT_EQ(f.Select_Raw_Mat->text(), "10002");
    sink->willAnswer(MessageSink::Ok);
    f.Btn_DeleteClick();
    ASSERT_EQ(f.Stg_Items_List->rowCount(), 4);
    EXPECT_EQ(f.Stg_Items_List->item(2, 0)->text(), "2");
    EXPECT_EQ(f.Cells[1].rawMat.Int_Val, 10003);
    EXPECT_EQ(f.Cells[1].silo.Int_Val, 3);

    f.Btn_OKClick();
    EXPECT_EQ(sink->messages.last(), "Entry Docket Was Successfuly Registered !");
    EXPECT_EQ(column("select SPDL_ITEM_CODE from XQ_SUPP_DOCK_LINES order by SPDL_LINE_NO"), "RM1,RM3,RM4");
    EXPECT_EQ(column("select STTR_SILO_NO from XQ_STOCK_TRAN order by STTR_LINE_NO"), "1,3,4");
    EXPECT_EQ(column("select PHS_RAW_MAT_QNT from XQ_PHIS_SILOS order by PHS_NUM"), "10,0,30,40");
    EXPECT_EQ(f.Stg_Items_List->rowCount(), 1) << "emptied for the next docket";
}

// A supplier the installation knows no plant of delivers from plant 0; a docket left without a
// plant or supplier is refused in one message that names what is missing.
TEST_P(EntryForms, TheMultipleFormNamesWhatIsMissingAndTakesASupplierWithoutPlants) {
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "SUPPLIER"}, {501, "Trader", "T"});
    TFrm_Stock_Entry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    f.Btn_OKClick();
    EXPECT_EQ(sink->messages.join('|'),
              "Plant or Supplier Details are Missing!\nSupplier is Missing!\nSupplier plant is "
              "Missing!\nTicket number is Missing!");

    const struct {
        const char* supplier;
        const char* plant;
    } cases[] = {{"500", ""}, {"501", "0"}};
    for (const auto& c : cases) {
        f.Select_Supp_Plant->clear();
        f.Select_Supplier->setText(c.supplier);
        f.SupplierExit();
        EXPECT_EQ(f.Select_Supp_Plant->text(), c.plant) << c.supplier;
    }
    f.Edt_Supp_Ticket->setText("78");
    addLine(f, 10001, 1, "5");
    sink->messages.clear();
    f.Btn_OKClick();
    EXPECT_EQ(sink->messages.join('|'), "Entry Docket Was Successfuly Registered !");
    EXPECT_EQ(column("select SPD_ACCOUNT from XQ_SUPP_DOCK"), "501");
}

TEST_P(EntryForms, AWeighbridgeFileFillsTheSingleFormAndMovesToTheBackupFolder) {
    QDir().mkpath(Stock_Import_Folder());
    QDir().mkpath(Stock_Backup_Folder());
    QFile file(QDir(Stock_Import_Folder()).filePath("t1.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<RazozXml/>");
    file.close();

    TFrm_StockEnt_Single f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.bImportFromFile = true;
    f.ImportFileName = "t1.xml";
    f.sDate = "2026-06-09 14:05:30";
    f.spakCode = "500";
    f.siteCode = "2";
    f.materialCode = "10001";
    f.netoWeight = "25340";
    f.companycode = "0";
    f.truckNum = "12-345-67";
    f.show();
    EXPECT_EQ(f.Edt_Quantity->text(), "25.34");
    EXPECT_EQ(f.Select_Silo->text(), "1") << "the only silo holding it";
    EXPECT_EQ(f.Dtp_Docket_Date->date(), QDate(2026, 6, 9));
    f.Edt_Supp_Dock_No->setText("4711");
    f.Btn_OKClick();
    EXPECT_EQ(sink->messages.last(), "Entry Docket Was Successfuly Registered !(1)");
    EXPECT_EQ(column("select SPD_TRUCK_NO from XQ_SUPP_DOCK"), "12-345-67");
    EXPECT_EQ(column("select PHS_RAW_MAT_QNT from XQ_PHIS_SILOS where PHS_NUM = 1"), "25.34");
    EXPECT_FALSE(QFile::exists(QDir(Stock_Import_Folder()).filePath("t1.xml")));
    EXPECT_TRUE(QFile::exists(QDir(Stock_Backup_Folder()).filePath("t1.xml")));
}

class SuppViewForm : public EntryForms {};
SOVRANE_DB_TEST(SuppViewForm);

TEST_P(SuppViewForm, TheRangeListsTheDocketsAndACancelledOneNoLongerOpens) {
    setIni("tranfile=" + path("ENG.txt").toUtf8() +
           "\n[Concrete]\nSupp_Dock_view_TBL=11280\nSupp_Dock_Lines_view_TBL=11281\n");
    for (int n : {1, 2})
        Insert_Row("XQ_SUPP_DOCK",
                   {"SPD_DOCKET_TYPE", "SPD_BRANCH_NO", "SPD_DOCKET_NO", "SPD_DATETIME", "SPD_ACCOUNT",
                    "SPD_SUPP_DOCK_NO", "SPD_RAW_MAT_CODE", "SPD_INV_NUMBER"},
                   {1, 5, n, DateTime::encode(2026, 6, 3).days(), 500, 40 + n, 10001, 0});
    Insert_Row("XQ_SUPP_DOCK_LINES", {"SPDL_BRANCH", "SPDL_DOCKET_NO", "SPDL_LINE_NO", "SPDL_ITEM_CODE"},
               {5, 1, 1, "RM1"});
    TFRM_SUPP_VIEW f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    f.Edt_Branch_From->setText("A1");
    f.Btn_SelectClick();
    EXPECT_EQ(sink->messages.last(), "The Branch Number have to be numeric");
    f.Edt_Branch_From->clear();
    f.Btn_SelectClick();
    ASSERT_TRUE(f.Dbg_Supp_Dock->model());
    EXPECT_EQ(f.Dbg_Supp_Dock->model()->rowCount(), 2);
    EXPECT_EQ(f.PageControl1->currentWidget(), f.Ts_Supp_Dock);
    f.Set_XQ_SUPP_DOCK_LINES();
    ASSERT_TRUE(f.Dbg_Lines->model());
    EXPECT_EQ(f.Dbg_Lines->model()->rowCount(), 1);

    sink->willAnswer(MessageSink::Ok);
    f.Btn_Cancel_DocketClick();
    EXPECT_EQ(column("select SPD_STATUS from XQ_SUPP_DOCK where SPD_DOCKET_NO = 1"), "9");
    f.Btn_UpdateClick();
    EXPECT_EQ(sink->messages.last(), "This Supplier Docket is not Updatable!");
}

// Lines typed and not saved are dropped by Exit, Escape or the close box only when the user says so;
// a saved docket closes without a question.
TEST_P(EntryForms, ExitAsksBeforeDroppingUnsavedLines) {
    TFrm_Stock_Entry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    f.Select_Supplier->setText("500");
    f.SupplierExit();
    f.Select_Supp_Plant->setText("2");
    f.Edt_Supp_Ticket->setText("78");
    addLine(f, 10001, 1, "12");
    const std::function<void()> exits[] = {[&] { f.Btn_Exit->click(); },
                                           [&] { QTest::keyClick(&f, Qt::Key_Escape); }, [&] { f.close(); }};
    for (const auto& exit : exits) {
        sink->willAnswer(MessageSink::No);
        exit();
        EXPECT_TRUE(f.isVisible());
    }
    EXPECT_EQ(sink->questions, QStringList(3, "Exit Without Saving The Docket Lines ?"));
    EXPECT_EQ(f.Stg_Items_List->rowCount(), 2);

    f.Btn_OKClick();
    EXPECT_EQ(sink->messages.last(), "Entry Docket Was Successfuly Registered !");
    f.Btn_Exit->click();
    EXPECT_FALSE(f.isVisible()) << "nothing left to lose";
    EXPECT_EQ(sink->questions.size(), 3);
}

class StockManageForm : public EntryForms {};
SOVRANE_DB_TEST(StockManageForm);

TEST_P(StockManageForm, ANewCountIsRefusedOrStoredAndTheStockShown) {
    Insert_Row("XQ_STOCK_TRAN",
               {"STTR_TYPE", "STTR_PLANT_NO", "STTR_TRANSACTION_NO", "STTR_LINE_NO", "STTR_RCV_PLANT",
                "STTR_SILO_NO", "STTR_RAW_MAT_CODE", "STTR_DATETIME", "STTR_QNT"},
               {1, 5, 1, 1, 5, 2, 10002, DateTime::encode(2026, 6, 9).days(), 40.0});
    setIni("tranfile=" + path("ENG.txt").toUtf8() +
           "\n[Concrete]\nINVENTORY_VIEW_TBL=11270\nStock_tran_view_tbl=11271\n");
    TFRM_STOCK_MANAGE f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.show();
    ASSERT_EQ(f.Grd_Branches->rowCount(), 1);
    EXPECT_EQ(f.Selected_Plant(), 5);
    EXPECT_EQ(f.Grd_Silos->rowCount(), 4);
    f.Grd_Silos->setCurrentCell(1, 0);
    EXPECT_EQ(f.Edt_Entry->text(), "40.000");
    EXPECT_EQ(f.Edt_Stock->text(), "40.000");

    f.Btn_NewClick();
    f.Edt_Measured->setText("abc");
    f.Btn_NewClick();
    EXPECT_EQ(sink->messages.last(), "Wrong Quantity");
    f.Btn_NewClick();
    f.Dtp_Count_Time->setTime(QTime(8, 0));
    f.Edt_Measured->setText("35");
    f.Btn_NewClick();
    EXPECT_FALSE(f.New_Mode);
    ASSERT_EQ(f.Grd_Inventory->rowCount(), 1);
    EXPECT_EQ(f.Grd_Inventory->item(0, 4)->text(), "-5.000") << "the adjustment";
    EXPECT_EQ(f.Edt_Stock->text(), "35.000");

    f.Btn_Select_PeriodClick();
    ASSERT_TRUE(f.Dbg_Stock_Tran->model());
    EXPECT_EQ(f.Dbg_Stock_Tran->model()->rowCount(), 1) << "the entry of the month";
    ASSERT_TRUE(f.Dbg_Inv_Readings->model());
    EXPECT_EQ(f.Dbg_Inv_Readings->model()->rowCount(), 1);

    f.Grd_Branches->clearSelection();
    f.Btn_RefreshClick(); // no plant selected: no question, nothing done
    EXPECT_TRUE(sink->questions.isEmpty());
}

} // namespace entry_forms_test
