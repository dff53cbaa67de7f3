// Raw-material entry dockets on both database kinds: what a single-material and a multiple-line
// docket write (header, lines, stock rows, silo quantities), the checks that refuse one, the undo
// of an edit that must touch only the silo the delivery went to, money taken from the typed text,
// and the weighbridge file's quantity and its move to the backup folder.

#include "core/records/counters.h"
#include "production/stock/entry_records.h"
#include "production/stock/entry_save.h"
#include "production/stock/weighbridge_file.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace entry_dockets_test {

DateTime at(int month, int day, int hour = 0) {
    return DateTime::encode(2026, month, day, hour);
}

class EntryDockets : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        clock->set(at(6, 10, 9).toQDateTime());
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_ZONE"},
                   {5, "North", "F", 9, 1});
        for (int a : {500, 600})
            Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "SUPPLIER", "BA_CONTRACT_NUMBER"},
                       {a, "Quarry", "T", 77});
        Insert_Row("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
                   {5, at(1, 1).days(), 1});
        Insert_Row("XQ_BBK_RAW_SRC", {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE"},
                   {1, 10001, 500, 2});
        Insert_Row("XQ_BBK_RAW_SRC", {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE"},
                   {1, 30001, 500, 2});
        rawMat(10001, 1, "CEM", 2, 'T');
        rawMat(30001, 3, "ADM", 0, 'F'); // not stock-managed
        silo(1, 10001, 100, 1);
        silo(2, 10001, 50, 1);
        silo(3, 30001, 10, 3);
    }
    void rawMat(int code, int group, const char* item, int stockUnit, char inSilo) {
        Insert_Row("XQ_RAW_MAT",
                   {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_ITEM_CODE", "RM_ENTRY_UNIT", "RM_STOCK_UNIT",
                    "RM_ENTRY_FACTOR_M", "RM_ENTRY_FACTOR_D", "RM_IN_SILO", "RM_MAX_ENTRY"},
                   {code, group, item, item, 2, stockUnit, 0, 0, QString(QChar(inSilo)), 0});
    }
    void silo(int number, int rawMat, double qnt, int base) {
        Insert_Row("XQ_PHIS_SILOS",
                   {"PHS_PLANT", "PHS_NUM", "PHS_DESCRIPTION", "PHS_RAW_MAT_CODE", "PHS_RAW_MAT_QNT",
                    "PHS_RAW_MAT_BASE", "PHS_MAX_QNT"},
                   {5, number, QStringLiteral("Silo %1").arg(number), rawMat, qnt, base, 0});
    }
    static SingleEntry single() {
        SingleEntry e;
        e.branch = 5;
        e.plant = "5";
        e.supplier = "500";
        e.supplierPlant = "2";
        e.transporter = "0";
        e.ticket = "4711";
        e.group = "1";
        e.rawMat = "10001";
        e.silo = "1";
        e.quantity = "20";
        e.qualityStatus = "0";
        e.cost = "150.5";
        e.entryAt = at(6, 10, 8);
        e.docketAt = at(6, 10, 7);
        return e;
    }
    static MultiEntry multi(QList<MultiEntryLine> lines) {
        MultiEntry e;
        e.branch = 5;
        e.plant = "5";
        e.supplier = "500";
        e.supplierPlant = "2";
        e.ticket = "900";
        e.transporter = "0";
        e.entryAt = at(6, 10, 8);
        e.lines = std::move(lines);
        return e;
    }
    EntrySaveResult save(const SingleEntry& e) {
        return Save_Single_Entry(e, [] {
            ADD_FAILURE() << "no capacity question expected";
            return false;
        });
    }
    double siloQnt(int number) {
        return scalar(QStringLiteral(
                          "select PHS_RAW_MAT_QNT from XQ_PHIS_SILOS where PHS_PLANT = 5 and PHS_NUM = %1")
                          .arg(number))
            .toDouble();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(EntryDockets);

TEST_P(EntryDockets, AnAcceptedDeliveryFillsItsSiloAndANotAcceptedOneOnlyIsRecordedAndPriced) {
    const EntrySaveResult ok = save(single());
    ASSERT_TRUE(ok.saved) << ok.refusals.join("; ").toStdString();
    EXPECT_EQ(ok.key.number, 1);
    EXPECT_EQ(siloQnt(1), 120);
    EXPECT_EQ(siloQnt(2), 50);
    EXPECT_EQ(scalar("select STTR_QNT from XQ_STOCK_TRAN where STTR_TYPE = 1 and STTR_TRANSACTION_NO = 1")
                  .toDouble(),
              20);
    EXPECT_EQ(count("select STTR_SILO_NO from XQ_STOCK_TRAN where STTR_TRANSACTION_NO = 1"), 1);
    EXPECT_EQ(scalar("select SPD_INTERNAL from XQ_SUPP_DOCK").toString(), "F");
    EXPECT_EQ(count("select SPD_CONTRACT_NO from XQ_SUPP_DOCK"), 77);
    EXPECT_EQ(count("select SPDL_COST from XQ_SUPP_DOCK_LINES"), 15050);
    EXPECT_EQ(count("select SPDL_INV_BRANCH from XQ_SUPP_DOCK_LINES"), -9) << "the price run marked the line";

    SingleEntry rejected = single();
    rejected.ticket = "4712";
    rejected.qualityStatus = "1";
    const EntrySaveResult no = save(rejected);
    ASSERT_TRUE(no.saved);
    EXPECT_FALSE(no.accepted);
    EXPECT_EQ(no.key.number, 2);
    EXPECT_EQ(siloQnt(1), 120);
    EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_TRANSACTION_NO = 2"), 0);
    EXPECT_EQ(count("select SPDL_INV_BRANCH from XQ_SUPP_DOCK_LINES where SPDL_DOCKET_NO = 2"), 999999999);
    EXPECT_EQ(count("select SPDL_INV_NUMBER from XQ_SUPP_DOCK_LINES where SPDL_DOCKET_NO = 2"), 999999999);
    EXPECT_EQ(count("select SPD_INV_BRANCH from XQ_SUPP_DOCK where SPD_DOCKET_NO = 2"), -9) << "priced";

    SingleEntry noStatus = single();
    noStatus.ticket = "4713";
    noStatus.qualityStatus = "";
    EXPECT_TRUE(save(noStatus).accepted) << "an empty status is status 0";
    EXPECT_EQ(count("select SPDL_FAIL_ON_ENTRY from XQ_SUPP_DOCK_LINES where SPDL_DOCKET_NO = 3"), 0);
}

TEST_P(EntryDockets, AMaterialThatIsNotStockManagedRaisesTheSiloWithoutAStockRow) {
    SingleEntry e = single();
    e.rawMat = "30001";
    e.group = "3";
    e.silo = "";
    e.siloPanelEnabled = false;
    ASSERT_TRUE(save(e).saved);
    EXPECT_EQ(siloQnt(3), 30);
    EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN"), 0);
}

TEST_P(EntryDockets, AnEditGivesBackOnlyToTheSiloTheDeliveryWentTo) {
    struct Case {
        const char* name;
        const char* rawMat;
        const char* silo;
        int changed; // the silo the delivery went to
        double before;
    } cases[] = {
        {"silo named on the stock row", "10001", "2", 2, 50},
        {"no silo named: the first holding it", "10001", "", 1, 100},
        {"not stock-managed: the first holding it", "30001", "", 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SUPP_DOCK");
        exec("delete from XQ_SUPP_DOCK_LINES");
        exec("delete from XQ_STOCK_TRAN");
        exec("update XQ_PHIS_SILOS set PHS_RAW_MAT_QNT = case PHS_NUM when 1 then 100 when 2 then 50 else 10 "
             "end");
        SingleEntry e = single();
        e.rawMat = c.rawMat;
        e.group = c.rawMat[0] == '1' ? "1" : "3";
        e.silo = c.silo;
        e.siloPanelEnabled = *c.silo != 0;
        const EntrySaveResult first = save(e);
        ASSERT_TRUE(first.saved) << first.refusals.join("; ").toStdString();
        EXPECT_EQ(siloQnt(c.changed), c.before + 20);
        exec("update XQ_SUPP_DOCK set SPD_STATUS = 10");

        auto loaded = Load_Single_Entry(first.key);
        ASSERT_TRUE(loaded);
        loaded->entry.siloPanelEnabled = e.siloPanelEnabled; // as the form left it
        ASSERT_TRUE(save(loaded->entry).saved);
        EXPECT_EQ(siloQnt(c.changed), c.before + 20) << "saved unchanged";
        EXPECT_EQ(count("select SPD_STATUS from XQ_SUPP_DOCK"), 0) << "sent again";
        EXPECT_EQ(count("select count(*) from XQ_SUPP_DOCK"), 1);

        loaded->entry.quantity = "5";
        ASSERT_TRUE(save(loaded->entry).saved);
        EXPECT_EQ(siloQnt(c.changed), c.before + 5);
        for (int other : {1, 2, 3}) {
            if (other != c.changed) {
                EXPECT_EQ(siloQnt(other), other == 1 ? 100 : other == 2 ? 50 : 10) << "silo " << other;
            }
        }
    }
}

TEST_P(EntryDockets, TheSuppliersAliasItemConvertsTheTicketQuantity) {
    Insert_Row("XQ_ITEM_ALIAS",
               {"ITA_ITEM_CODE", "ITA_CUST_CODE", "ITA_SITE_NUMBER", "ITA_ITEM_MIX", "ITA_ITEM_DESCRIPTION"},
               {"CEM", 500, 2, "CEMBAG", "."});
    Insert_Row("XQ_ITEMS",
               {"ITEM_CODE", "DESCRIPTION", "ITM_PURCHASE_UNIT", "ITM_PINV_CALC", "ITM_PBASE_ITEM_INV",
                "ITM_PBASE_ITEM_QNT_INV"},
               {"CEMBAG", "Cement bag", 7, 1, "CEM", 0.025});
    const auto rm = Read_Entry_Raw_Mat(10001);
    ASSERT_TRUE(rm);
    const ItemAlias alias = Find_Item_Alias(*rm, 500, 2);
    EXPECT_TRUE(alias.applies);
    EXPECT_EQ(alias.description, "Cement bag");
    EXPECT_EQ(alias.purchaseUnit, 7);
    EXPECT_FALSE(Find_Item_Alias(*rm, 500, 0).applies) << "no supplier plant, no alias";

    SingleEntry e = single();
    e.quantity = "40";
    ASSERT_TRUE(save(e).saved);
    EXPECT_EQ(scalar("select SPDL_QNT from XQ_SUPP_DOCK_LINES").toDouble(), 40);
    EXPECT_EQ(scalar("select SPDL_ITEM_CODE from XQ_SUPP_DOCK_LINES").toString(), "CEMBAG");
    EXPECT_EQ(scalar("select SPD_RM_QNT from XQ_SUPP_DOCK").toDouble(), 1);
    EXPECT_EQ(siloQnt(1), 101);
}

TEST_P(EntryDockets, RefusalsComeInTheFormsOrderAndWriteNothing) {
    ASSERT_TRUE(save(single()).saved);
    struct Case {
        const char* name;
        std::function<void(SingleEntry&)> change;
        QStringList refusals;
    } cases[] = {
        {"nothing entered",
         [](SingleEntry& e) { e.plant = e.supplier = e.supplierPlant = e.transporter = e.ticket = ""; },
         {"Plant is Missing!", "Supplier is Missing!", "Supplier plant is Missing!",
          "Transporter is Missing!", "Ticket number is Missing!"}},
        {"transporter not listed",
         [](SingleEntry& e) { e.transporter = "600"; },
         {"Transporter is Missing!"}},
        {"entry in the future", [](SingleEntry& e) { e.entryAt = at(6, 10, 10); }, {"Wrong Entry Time"}},
        {"ticket in the future", [](SingleEntry& e) { e.docketAt = at(6, 11); }, {"Wrong Entry Time"}},
        {"another supplier",
         [](SingleEntry& e) { e.supplier = "600"; },
         {"Supplier is not authorized to supply this raw material to the specific plant !"}},
        {"same ticket, other dates",
         [](SingleEntry& e) { e.docketAt = e.entryAt = at(2, 1); },
         {"This Entry Docket was already Received!"}},
        {"no quantity",
         [](SingleEntry& e) {
             e.ticket = "1";
             e.quantity = "0";
         },
         {"Quantity must have a value"}},
        {"no silo",
         [](SingleEntry& e) {
             e.ticket = "1";
             e.silo = "";
         },
         {"Raw material not defined properly"}},
        {"silo of another material",
         [](SingleEntry& e) {
             e.ticket = "1";
             e.silo = "3";
         },
         {"The Selected Raw Material is NOT the Same as in the Silo/Stock pile!"}},
        {"cost not a number",
         [](SingleEntry& e) {
             e.ticket = "1";
             e.cost = "1.2.3";
         },
         {"Invalid Cost Entered"}},
    };
    for (const Case& c : cases) {
        SingleEntry e = single();
        c.change(e);
        const EntrySaveResult r = save(e);
        EXPECT_FALSE(r.saved) << c.name;
        EXPECT_EQ(r.refusals, c.refusals) << c.name;
    }
    EXPECT_EQ(count("select count(*) from XQ_SUPP_DOCK"), 1);
    EXPECT_EQ(siloQnt(1), 120);

    exec("delete from XQ_PLANT_BOOKS");
    SingleEntry e = single();
    e.ticket = "2";
    EXPECT_EQ(save(e).refusals,
              QStringList{"Supplier is not authorized to supply this raw material to the specific plant !"})
        << "no plant book in force";
}

TEST_P(EntryDockets, AnActiveReplacementSourceMaySupply) {
    Insert_Row("XQ_BBK_RAW_REPLACE_SRC",
               {"BBRS_BOOK_NO", "BBRS_RAW_MAT_CODE", "BBRS_SUPP_CODE", "BBRS_PLANT_CODE",
                "BBRS_ACTIVATION_DATE", "BBRS_ACTIVE"},
               {1, 10001, 600, 4, at(6, 1).days(), "T"});
    SingleEntry e = single();
    e.supplier = "600";
    e.supplierPlant = "4";
    EXPECT_TRUE(save(e).saved);
}

TEST_P(EntryDockets, CapacityAndMaximumEntryAreCheckedOnlyWhenSet) {
    struct Case {
        const char* name;
        double capacity, maxEntry;
        const char* quantity;
        int questions;
        bool answer, saved;
        QStringList refusals;
    } cases[] = {
        {"no limits", 0, 0, "5000", 0, false, true, {}},
        {"room in the silo", 30, 0, "20", 0, false, true, {}},
        {"over capacity, cancelled", 10, 0, "20", 1, false, false, {}},
        {"over capacity, confirmed", 10, 0, "20", 1, true, true, {}},
        {"over the maximum entry",
         0,
         10,
         "20",
         0,
         false,
         false,
         {"Raw Material Quantity in higher Then Max Entry allowed!"}},
    };
    int ticket = 100;
    for (const Case& c : cases) {
        exec("delete from XQ_STOCK_TRAN");
        exec(QStringLiteral("update XQ_PHIS_SILOS set PHS_MAX_QNT = %1").arg(c.capacity));
        exec(QStringLiteral("update XQ_RAW_MAT set RM_MAX_ENTRY = %1").arg(c.maxEntry));
        SingleEntry e = single();
        e.ticket = QString::number(++ticket);
        e.quantity = c.quantity;
        int asked = 0;
        const EntrySaveResult r = Save_Single_Entry(e, [&] {
            ++asked;
            return c.answer;
        });
        EXPECT_EQ(asked, c.questions) << c.name;
        EXPECT_EQ(r.saved, c.saved) << c.name;
        EXPECT_EQ(r.refusals, c.refusals) << c.name;
        EXPECT_EQ(r.focusQuantity, !c.refusals.isEmpty()) << c.name;
    }
}

TEST_P(EntryDockets, ANumberTakenBehindTheCounterIsSkippedAndTheCounterMovesPastIt) {
    Insert_Row("XQ_SUPP_DOCK", {"SPD_DOCKET_TYPE", "SPD_BRANCH_NO", "SPD_DOCKET_NO", "SPD_SUPP_DOCK_NO"},
               {1, 5, 3, 1});
    Next_Counter(5, 21);
    Next_Counter(5, 21);
    const EntrySaveResult r = save(single());
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.key.number, 4);
    EXPECT_EQ(Get_Counter(5, 21), 4);
    EXPECT_EQ(Entry_Counter_Type(EntryType::Internal), 26);
}

TEST_P(EntryDockets, MultipleLinesCheckTheHeaderThenTheLines) {
    MultiEntry stored = multi({{1, 10001, 1, "10", "", ""}});
    stored.entryAt = at(4, 1); // 70 days ago
    ASSERT_TRUE(Save_Multi_Entry(stored).saved);
    struct Case {
        const char* name;
        std::function<void(MultiEntry&)> change;
        QStringList refusals;
    } cases[] = {
        {"supplier plant empty",
         [](MultiEntry& e) { e.supplierPlant = ""; },
         {"Plant or Supplier Details are Missing!", "Supplier plant is Missing!"}},
        {"no ticket",
         [](MultiEntry& e) { e.ticket = " "; },
         {"Plant or Supplier Details are Missing!", "Ticket number is Missing!"}},
        {"no plant, no supplier",
         [](MultiEntry& e) {
             e.plant = "0";
             e.supplier = "";
         },
         {"Plant or Supplier Details are Missing!", "Plant is Missing!", "Supplier is Missing!"}},
        {"entry in the future", [](MultiEntry& e) { e.entryAt = at(6, 11); }, {"Wrong Entry Date!"}},
        {"no line", [](MultiEntry& e) { e.lines.clear(); }, {"Supplier Docket Lines are Missing!"}},
        {"ticket used 70 days ago", [](MultiEntry&) {}, {}},
        {"ticket used just now, no line",
         [](MultiEntry& e) { e.lines.clear(); },
         {"This Entry Docket already Received!"}},
        {"supplier plant 0", [](MultiEntry& e) { e.supplierPlant = "0"; }, {}},
    };
    for (const Case& c : cases) {
        MultiEntry e = multi({{1, 10001, 1, "10", "", ""}});
        c.change(e);
        EXPECT_EQ(Save_Multi_Entry(e).refusals, c.refusals) << c.name;
    }
    bool focus = false;
    EXPECT_EQ(Multi_Line_Refusal("1", "10001", "100000", "1", true, focus), "") << "no maximum entry";
    exec("update XQ_RAW_MAT set RM_MAX_ENTRY = 50");
    EXPECT_EQ(Multi_Line_Refusal("1", "10001", "60", "1", true, focus),
              "Raw Material Quantity is More Than Max Entry Allowed!");
    EXPECT_TRUE(focus);
    EXPECT_EQ(Multi_Line_Refusal("1", "10001", "6", "", true, focus), "Phisical Silos is Missing");
    EXPECT_EQ(Multi_Line_Refusal("1", "10001", "6", "", false, focus), "");
    EXPECT_EQ(Multi_Line_Refusal("", "10001", "6", "1", true, focus), "Group Is Missing");
    EXPECT_EQ(Multi_Line_Refusal("1", "", "6", "1", true, focus), "Raw Material Is Missing");
    EXPECT_EQ(Multi_Line_Refusal("1", "10001", "x", "1", true, focus), "Invalid Quantity");
}

TEST_P(EntryDockets, MultipleLinesFillEachSiloAndKeepTheirDecimalsThroughAnEdit) {
    const EntrySaveResult r =
        Save_Multi_Entry(multi({{1, 10001, 2, "12.345", "10.5", "0.125"}, {3, 30001, 0, "4", "1", ""}}));
    ASSERT_TRUE(r.saved);
    EXPECT_DOUBLE_EQ(siloQnt(2), 62.345);
    EXPECT_EQ(siloQnt(3), 14) << "not stock-managed, still in the silo";
    EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN"), 1);
    EXPECT_EQ(count("select SPD_RAW_MAT_CODE from XQ_SUPP_DOCK"), 0);
    EXPECT_EQ(count("select SPD_STATUS from XQ_SUPP_DOCK"), 0);
    EXPECT_DOUBLE_EQ(scalar("select SPD_COST from XQ_SUPP_DOCK").toDouble(), 11.5);
    EXPECT_EQ(count("select SPDL_TRAN_COST from XQ_SUPP_DOCK_LINES where SPDL_LINE_NO = 1"), 12);

    auto loaded = Load_Multi_Entry(r.key);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->lines.size(), 2);
    EXPECT_EQ(loaded->lines[0].quantity, "12.345");
    EXPECT_EQ(loaded->lines[0].silo, 2);
    EXPECT_EQ(loaded->lines[0].cost, "10.50");
    ASSERT_TRUE(Save_Multi_Entry(*loaded).saved);
    EXPECT_DOUBLE_EQ(scalar("select SPDL_QNT from XQ_SUPP_DOCK_LINES where SPDL_LINE_NO = 1").toDouble(),
                     12.345);
    EXPECT_DOUBLE_EQ(siloQnt(2), 62.345);
    EXPECT_EQ(siloQnt(3), 14);
    EXPECT_EQ(siloQnt(1), 100);
}

TEST_P(EntryDockets, MoneyIsTakenFromTheTypedTextAHalfCentToEven) {
    struct Case {
        const char* typed;
        bool ok;
        qint64 hundredths;
    } cases[] = {
        {"0.125", true, 12},  {"0.135", true, 14},   {"0.1251", true, 13}, {"7.26", true, 726},
        {"1,005", true, 100}, {"-0.125", true, -12}, {"", true, 0},        {"12", true, 1200},
        {".5", true, 50},     {"abc", false, 0},     {"1.2.3", false, 0},  {"-", false, 0},
    };
    for (const Case& c : cases) {
        qint64 h = -1;
        EXPECT_EQ(Money_Hundredths(c.typed, h), c.ok) << c.typed;
        if (c.ok) {
            EXPECT_EQ(h, c.hundredths) << c.typed;
        }
    }
    SingleEntry e = single();
    e.cost = "0.125";
    ASSERT_TRUE(save(e).saved);
    EXPECT_EQ(count("select SPDL_COST from XQ_SUPP_DOCK_LINES"), 12);
}

TEST_P(EntryDockets, TheWeighbridgeFileGivesTheQuantityAndTheTicketMoment) {
    EXPECT_DOUBLE_EQ(Weighbridge_Quantity("25340", 2), 25.34);
    EXPECT_DOUBLE_EQ(Weighbridge_Quantity("25340", 1), 25340);
    DateTime moment;
    ASSERT_TRUE(Weighbridge_Moment("2026-06-09T14:05:30", moment));
    EXPECT_EQ(moment, DateTime::encode(2026, 6, 9, 14, 5, 30));
    EXPECT_FALSE(Weighbridge_Moment("09/06/2026", moment));
}

TEST_P(EntryDockets, TheImportedFileIsKeptUnderAFreeNameAndLeavesTheImportFolderOnlyWhenCopied) {
    QTemporaryDir dir;
    const QString import = dir.filePath("in"), backup = dir.filePath("backup");
    QDir().mkpath(import);
    QDir().mkpath(backup);
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(import + "/w1.xml", "<RazozXml>new</RazozXml>");
    write(backup + "/w1.xml", "<RazozXml>old</RazozXml>");
    const BackupResult r = Backup_Import_File(import, backup, "w1.xml");
    EXPECT_TRUE(r.moved);
    EXPECT_EQ(r.backupName, "w1 (1).xml");
    EXPECT_FALSE(QFile::exists(import + "/w1.xml"));
    EXPECT_EQ(readBytes(backup + "/w1.xml"), "<RazozXml>old</RazozXml>");
    EXPECT_EQ(readBytes(backup + "/w1 (1).xml"), "<RazozXml>new</RazozXml>");

    write(import + "/w2.xml", "x");
    // A folder nobody may write to, not even the administrator the tests may run as.
    const BackupResult failed = Backup_Import_File(import, "/proc", "w2.xml");
    EXPECT_FALSE(failed.moved);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_TRUE(QFile::exists(import + "/w2.xml"));

    const BackupResult missing = Backup_Import_File(import, dir.filePath("none"), "w2.xml");
    EXPECT_TRUE(missing.folderMissing);
    EXPECT_TRUE(QFile::exists(import + "/w2.xml"));
}

} // namespace entry_dockets_test
