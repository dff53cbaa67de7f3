// Report management: the definitions of a screen and who may change them, printing, the workbook
// export, string grids, the pivot view, and the print buttons of both programs reaching the window.

#include "core/app/dm_qzr.h"
#include "core/db/db_connection.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/services/report_service.h"
#include "platform/xlsx_workbook.h"
#include "reports/forms/decision.h"
#include "reports/forms/rep_manage.h"
#include "reports/forms/report_printer_host.h"
#include "reports/printing/report_manage.h"
#include "reports/tests/report_fixture.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/scoped_env.h"
#include "testsupport/value_lines.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>

namespace rep_manage_test {

// Drives the report management window end to end against a scratch database and checks what it
// shows, stores and writes. A test prepares definitions, login and ini, then calls Report_Manage,
// or clicks a print button, with a query of rows. The modal handler in appContext() receives each
// dialog in place of a user, so the checks and clicks run inside that call, and a click that opens
// a further dialog enters the handler again. Afterwards the test reads the database, the message
// sink and the output files. Login, ini and handler are shared state, so they have to be set
// before the showing that depends on them.
constexpr int kTable = 512;

// Adds to the report fixture what the window needs: a translation file, the installed report
// service, a project file for screen 512 and a named group. Tests that need other settings write
// the ini again before they open the window.
class RepManage : public ReportTest {
protected:
    // The order matters: the base creates the rep folder and the R_ROWS table, which the copy and
    // the query below rely on. The translation file is written before the ini that names it.
    void SetUp() override {
        ReportTest::SetUp();
        writeFile("ENG.txt", "");
        ini({});
        Install_Report_Service();
        // Gives screen T 512 a project of its own, Prj_T_512.RAV, so its definitions print without
        // REP_DEFAULT_PROJECT being set.
        QFile::copy(sourceDir() + "/data/install/reports/Prj_Default.RAV",
                    path(QString("rep/Prj_T_%1.RAV").arg(kTable)));
        // Group 5 is the one the restricted definition refers to; the window shows its name,
        // Office, in Lb_Group.
        exec("insert into XQGROUPS (GROUPID, GROUPNAME) values (5, 'Office')");
        rows = openQuery("select ID, NAME, AMOUNT from R_ROWS order by ID");
    }
    // The window goes first because Report_Manage was handed the raw pointer of rows; the query
    // goes next, while the database of the base fixture is still there.
    void TearDown() override {
        Free_Rep_Manage_Form();
        rows.reset();
        ReportTest::TearDown();
    }
    // The fixture's ini with a translation file (the window's start-up loads it) and the lines given.
    void ini(const QByteArray& more) { useIni("tranfile=" + path("ENG.txt").toUtf8() + "\n" + more); }
    // A user logged in with the rights and groups given.
    void logIn(const QStringList& rights, const QStringList& groups) {
        // Rights and groups are replaced, not added to, so a test can log in several times in a
        // row. Groups are the group ids as text: "5" stands for GROUPID 5.
        appContext().login.userId = 7;
        appContext().login.rights = rights;
        appContext().login.groups = groups;
    }
    // Stores a definition of screen T 512 that starts at row 1, column 1. The file lands in
    // REP_EXCEL_FNAME, which serves for a PDF path as well as for a workbook; group 0 ties the
    // definition to no group of these tests.
    void addDefinition(int repNo, const QString& desc, const QString& file, int group = 0) {
        Insert_Row("XQ_REP_DEF",
                   {"REP_TYPE", "REP_OBJ_NO", "REP_NO", "REP_DESC", "REP_NAME", "REP_EXCEL_FNAME",
                    "REP_START_ROW", "REP_START_COL", "REP_RES_GROUP"},
                   {"T", kTable, repNo, desc, "XQ_DEF_REP", file, 1, 1, group});
    }
    // Opens the window for the table's rows and runs `inside` while it is shown.
    void showWindow(const std::function<void(Tfrm_rep_Manage&)>& inside) {
        // Without this flag a window that never appeared would skip the checks in `inside`
        // unnoticed and the test would pass.
        bool shown = false;
        // Replaces whatever handler was set before. Dialogs other than the window, such as a print
        // or save dialog, are rejected, so a test that has to accept one installs its own handler.
        appContext().modalHandler = [&](QDialog* d) {
            if (auto* f = qobject_cast<Tfrm_rep_Manage*>(d)) {
                shown = true;
                inside(*f);
            }
            return int(QDialog::Rejected);
        };
        // Returns after the handler has run, so results can be checked as soon as showWindow is
        // back.
        Report_Service().Report_Manage("T", kTable, rows.get(), nullptr);
        EXPECT_TRUE(shown);
    }
    // Definitions of the fixture's screen (the installation ships some of its own screens').
    int count(const QString& where = "REP_TYPE = 'T' and REP_OBJ_NO = 512") {
        // The 512 in the default condition, as in the other SQL texts of the tests, is kTable
        // written out; changing the constant means changing them too.
        return scalar("select count(*) from XQ_REP_DEF where " + where).toInt();
    }

    // Owned here and lent to the window and the print button as a raw pointer, so it has to
    // outlive each showing.
    std::unique_ptr<TQZRZQQuery> rows;
};
SOVRANE_DB_TEST(RepManage);

// Follows a first definition from the empty list to its stored row: one Add refused for lack of a
// description, then one that succeeds and turns the window to update mode.
TEST_P(RepManage, AScreenWithoutDefinitionsOpensInNewMode) {
    logIn({"REP_MANAGE"}, {});
    showWindow([](Tfrm_rep_Manage& f) {
        // The grid's titles are words, not the table's column names.
        QStringList titles;
        for (int c = 0; c < f.Grid->model()->columnCount(); ++c)
            titles << f.Grid->model()->headerData(c, Qt::Horizontal).toString();
        // Filtering on the underscore leaves just the titles that still look like column names, so
        // the expected list is empty and a failure prints the offenders.
        EXPECT_EQ(titles.filter("_"), QStringList{});
        EXPECT_EQ(titles.value(3), "Description");
        EXPECT_TRUE(f.New_Mode);
        EXPECT_EQ(f.Edt_From_Row->text(), "1");
        EXPECT_EQ(f.Edt_From_Col->text(), "1");
        // In new mode the two buttons change roles: Bt_Add inserts and Bt_Delete undoes. After a
        // successful Add the first one reads Update.
        EXPECT_EQ(f.Bt_Add->text(), "Add");
        EXPECT_EQ(f.Bt_Delete->text(), "Undo");
        EXPECT_FALSE(f.Bt_New->isEnabled());
        EXPECT_FALSE(f.Bt_Print->isEnabled());
        // A definition without a description is no line of the list.
        f.Bt_Add->click();
        EXPECT_TRUE(f.New_Mode);
        f.Edt_Description->setText("Rows");
        f.Edt_From_Row->setText("x"); // not a number: a new definition starts at 1
        f.Bt_Add->click();
        EXPECT_FALSE(f.New_Mode);
        EXPECT_EQ(f.Bt_Add->text(), "Update");
    });
    EXPECT_EQ(scalar("select REP_DESC from XQ_REP_DEF where REP_OBJ_NO = 512 and REP_NO = 1").toString(),
              "Rows");
    EXPECT_EQ(scalar("select REP_START_ROW from XQ_REP_DEF where REP_OBJ_NO = 512 and REP_NO = 1").toInt(),
              1);
    // One row proves that the refused Add stored nothing.
    EXPECT_EQ(count(), 1);
    // The single message comes from the refused Add; the "x" in the start row was replaced by 1
    // without a word.
    EXPECT_EQ(sink->messages, QStringList{"Please Fill All Necessary Detailes !\nDescription"});
}

// The screens the menu opens print through a listing shipped with the installation: the accounts'
// window opens on it, and Print PDF writes the screen's rows, with no project of the screen's own yet.
TEST_P(RepManage, AMenuScreenOpensOnItsShippedListingAndPrintsItAsAPdf) {
    // SetUp copied the project under the name of screen 512 only; screen 5110 has to fall back on
    // the default project, which therefore must exist under its own name.
    QFile::copy(sourceDir() + "/data/install/reports/Prj_Default.RAV", path("rep/Prj_Default.RAV"));
    // Rewrites the whole ini; the helper puts the folders and the translation file back in front
    // of this line.
    ini("REP_DEFAULT_PROJECT=Prj_Default.RAV\n");
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {1201, "Harbour Ltd"});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {1300, "Quarry Ltd"});
    auto accounts = openQuery("select SUPPLIER_CUSTOMER_CODE, NAME from XQ_SUP_CUS /*O_Accounts_O*/ where "
                              "SUPPLIER_CUSTOMER_CODE > 1000 order by SUPPLIER_CUSTOMER_CODE");
    const QString pdf = path("pdf/accounts.pdf");
    bool shown = false;
    // Serves both dialogs of this test. The click on Bt_Print_Pdf below opens the print dialog,
    // which comes back into this handler before the click returns.
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(d)) {
            EXPECT_EQ(dialog->printer()->outputFormat(), QPrinter::PdfFormat);
            // Redirects the output to a known file; without it the PDF would go to the name the
            // program proposes.
            dialog->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }
        auto* f = qobject_cast<Tfrm_rep_Manage*>(d);
        if (!f)
            return int(QDialog::Rejected);
        shown = true;
        // No definition was added for screen 5110, so leaving new mode with one line in the grid
        // shows that the shipped definition was found.
        EXPECT_FALSE(f->New_Mode);
        EXPECT_EQ(f->Grid->model()->rowCount(), 1);
        EXPECT_EQ(f->Edt_Description->text(), "Accounts");
        EXPECT_TRUE(f->Bt_Print_Pdf->isEnabled());
        f->Bt_Print_Pdf->click();
        return int(QDialog::Rejected);
    };
    Report_Service().Report_Manage("T", 5110, accounts.get(), nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    // Printing through the default project must not leave a project file for the screen behind.
    EXPECT_FALSE(QFile::exists(path("rep/Prj_T_5110.RAV")));
    const QString text = pdfText(pdf);
    for (const char* printed : {"Accounts", "Harbour Ltd", "Quarry Ltd"})
        EXPECT_TRUE(text.contains(printed)) << printed << " in " << text.toStdString();
}

// The shipped listing of a screen as the screen's grid builds it: titled by the grid, its SQL carrying
// no description. Read back from the PDF: each title and each value stands apart from its neighbour
// (a number right-aligned against a name left-aligned), and the title band names the listing.
TEST_P(RepManage, TheListingPrintsItsTitleAndKeepsItsColumnsApart) {
    QFile::copy(sourceDir() + "/data/install/reports/Prj_Default.RAV", path("rep/Prj_Default.RAV"));
    ini("REP_DEFAULT_PROJECT=Prj_Default.RAV\n");
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "FACTORY_BRANCH_RELATION"},
               {1201, "Harbour Ltd", 3});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "FACTORY_BRANCH_RELATION"},
               {1300, "Quarry Ltd", 12});
    // A name so long that the twelve columns do not fit the page even at the smallest size.
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "FACTORY_BRANCH_RELATION"},
               {1400, "Granite Works and Quarries of the Northern District", 1});
    // The accounts screen's twelve columns, most of them empty on a new installation.
    auto accounts = std::make_unique<TQZRZQQuery>();
    // Built by hand because openQuery opens at once, whereas the column titles are set here before
    // Open. The SQL carries no description comment, so the title can't come from it.
    accounts->setSqlText(
        "select SUPPLIER_CUSTOMER_CODE, NAME, FACTORY_BRANCH_RELATION, CUSTOMER, SUPPLIER, "
        "INTERNAL_EXTERNAL, CST_CITY, CST_EMAIL, DEBIT_INVOICE_RECEIPT, DEBIT_SHIPING_DOCUMENTS, "
        "DEBIT_DELAYED_CHEQUE, MAXIMUM_CREDIT from XQ_SUP_CUS "
        "where SUPPLIER_CUSTOMER_CODE > 1000 order by SUPPLIER_CUSTOMER_CODE");
    accounts->setShownFields({{"SUPPLIER_CUSTOMER_CODE", "Account"},
                              {"NAME", "Name"},
                              {"FACTORY_BRANCH_RELATION", "Branch"},
                              {"CUSTOMER", "Cust."},
                              {"SUPPLIER", "Supp."},
                              {"INTERNAL_EXTERNAL", "Internal"},
                              {"CST_CITY", "City"},
                              {"CST_EMAIL", "Phone"},
                              {"DEBIT_INVOICE_RECEIPT", "Invoices and receipts"},
                              {"DEBIT_SHIPING_DOCUMENTS", "Uninvoiced dockets"},
                              {"DEBIT_DELAYED_CHEQUE", "Post-dated cheques"},
                              {"MAXIMUM_CREDIT", "Credit limit"}});
    accounts->Open();
    const QString pdf = path("pdf/listing.pdf");
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(d)) {
            dialog->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }
        if (auto* f = qobject_cast<Tfrm_rep_Manage*>(d))
            f->Bt_Print_Pdf->click();
        return int(QDialog::Rejected);
    };
    // No flag is needed for the showing: without the window there is no PDF, its text is empty and
    // the assertion on the lines fails.
    Report_Service().Report_Manage("T", 5110, accounts.get(), nullptr);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    const QString text = pdfText(pdf);
    // Blank lines are dropped so that the first entry is the title band, wherever it stands on the
    // page.
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << text.toStdString();
    EXPECT_EQ(lines[0].trimmed(), "Accounts") << text.toStdString(); // the shipped definition's name
    // The " +" asks for at least one space between neighbours, so "1201Harbour Ltd" would fail.
    // The closing word boundary keeps 3 from matching the start of a longer number such as 30.
    for (const char* apart : {"Account +Name +Branch +Cust\\. +Supp\\. +Internal +City +Phone",
                              "1201 +Harbour Ltd +3\\b", "1300 +Quarry Ltd +12\\b"})
        EXPECT_TRUE(text.contains(QRegularExpression(apart))) << apart << " in\n" << text.toStdString();
    // Only the long name may be cut to fit; every title stays whole.
    const QStringList cut = text.split('\n').filter(QChar(0x2026));
    EXPECT_TRUE(cut.size() <= 1 && (cut.isEmpty() || cut[0].contains("1400 "))) << "cut short in\n"
                                                                                << text.toStdString();
}

// A user whose home has no documents folder yet, and no PDF folder set: the print dialog and the
// workbook's save dialog propose a file in a folder that exists, which the dialogs can write to.
TEST_P(RepManage, TheDialogsProposeAFileInAFolderThatExists) {
    QDir().mkpath(path("home"));
    // HOME moves to an empty folder for the length of the test. XDG_CONFIG_HOME moves along, since
    // the desktop's own folder settings there could otherwise name a documents folder elsewhere.
    const ScopedEnv home("HOME", path("home").toUtf8());
    const ScopedEnv config("XDG_CONFIG_HOME", path("home/.config").toUtf8());
    // Goes round the ini helper, which would set SET_LAST_SAVE_PDF_LOCATION; this test needs that
    // key absent.
    writeDefinition(definitionLines(),
                    "Rep_Dir=" + path("rep").toUtf8() + "\ntranfile=" + path("ENG.txt").toUtf8() + "\n");
    addDefinition(1, "Rows", "");
    logIn({}, {});
    QStringList proposed;
    // Notes the file each dialog proposes and rejects the dialog, so nothing is written. Both
    // buttons are clicked during one showing.
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(d))
            proposed << dialog->printer()->outputFileName();
        else if (auto* dialog = qobject_cast<QFileDialog*>(d))
            proposed << dialog->selectedFiles().value(0);
        else if (auto* f = qobject_cast<Tfrm_rep_Manage*>(d)) {
            f->Bt_Print_Pdf->click();
            f->Bt_Export_Excel->click();
        }
        return int(QDialog::Rejected);
    };
    Report_Service().Report_Manage("T", kTable, rows.get(), nullptr);
    // One proposal from the print dialog and one from the save dialog; a dialog that never opened
    // would leave the list short and the loop below with less to check.
    ASSERT_EQ(proposed.size(), 2);
    for (const QString& file : proposed) {
        const QFileInfo where(file);
        EXPECT_TRUE(where.absoluteDir().exists()) << file.toStdString();
        // With no documents folder in it, the home folder itself is the place proposed.
        EXPECT_EQ(where.absolutePath(), path("home")) << file.toStdString();
    }
}

TEST_P(RepManage, OnlyMembersOfTheDefinitionsGroupWithTheRightMayChangeIt) {
    addDefinition(1, "Restricted", "", 5);
    // Changing takes both the right and membership of group 5, while creating takes the right
    // alone: a user with REP_MANAGE in group 4 gets false for change and true for create.
    const struct {
        const char* name;
        QStringList rights, groups;
        bool change, create;
    } cases[] = {
        {"member with the right", {"REP_MANAGE"}, {"5"}, true, true},
        {"right, other group", {"REP_MANAGE"}, {"4"}, false, true},
        {"member without the right", {}, {"5"}, false, false},
        {"neither", {}, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case logs in anew before its showing, because the buttons are set from the user of
        // that moment.
        logIn(c.rights, c.groups);
        showWindow([&](Tfrm_rep_Manage& f) {
            EXPECT_FALSE(f.New_Mode);
            EXPECT_EQ(f.Edt_Description->text(), "Restricted");
            EXPECT_EQ(f.Lb_Group->text(), "Office");
            EXPECT_EQ(f.Bt_Add->isEnabled(), c.change);
            EXPECT_EQ(f.Bt_Delete->isEnabled(), c.change);
            EXPECT_EQ(f.Bt_Design->isEnabled(), c.change);
            EXPECT_EQ(f.Bt_New->isEnabled(), c.create);
            EXPECT_TRUE(f.Bt_Print->isEnabled()); // everybody prints it
        });
    }
}

TEST_P(RepManage, TheRightIsAskedOfTheUserLoggedInAtTheShowing) {
    addDefinition(1, "Rows", "");
    // Made before anyone logged in, when every rights question answers yes.
    Tfrm_rep_Manage* form = Rep_Manage_Form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Manag_Athorization);
    logIn({"OTHER_RIGHT"}, {});
    showWindow([](Tfrm_rep_Manage& f) {
        // The value from the making was true, so false here proves that the right is asked again
        // at the showing and not kept.
        EXPECT_FALSE(f.Manag_Athorization);
        EXPECT_FALSE(f.New_Mode);
        EXPECT_FALSE(f.Bt_New->isEnabled());
        EXPECT_FALSE(f.Bt_Add->isEnabled());
        EXPECT_FALSE(f.Bt_Delete->isEnabled());
    });
}

// The definition's path ends in .pdf, so the plain Print button writes that file. The handler
// rejects a print dialog, hence the output can't depend on one being accepted.
TEST_P(RepManage, PrintWritesStraightToThePdfTheDefinitionNames) {
    const QString pdf = path("pdf/rows.pdf");
    addDefinition(1, "Rows", pdf);
    logIn({}, {});
    showWindow([&](Tfrm_rep_Manage& f) {
        EXPECT_EQ(f.Edt_dest->text(), pdf);
        f.Bt_Print->click();
    });
    const QString text = pdfText(pdf);
    for (const char* shown : {"Alpha", "Beta", "NAME"})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
}

TEST_P(RepManage, ThePrinterOfADefinitionWithoutPath) {
    addDefinition(1, "Rows", "");
    // Lines before the first section belong to GENERAL, so DEFAULT_PRINTER stands ahead of
    // [CONCRETE]. Spaces around a name are dropped: " Office laser " shows as "Office laser". The
    // value DEF sends the lookup on to DEFAULT_PRINTER.
    const struct {
        const char* name;
        QByteArray ini;
        const char* dest;
    } cases[] = {
        {"no setting", "", ""},
        {"general printer", "[CONCRETE]\nGENERAL_PRINTER= Office laser \n", "Office laser"},
        {"DEF: the default printer", "DEFAULT_PRINTER= Plant printer\n[CONCRETE]\nGENERAL_PRINTER=DEF\n",
         "Plant printer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The ini is written again for each case and before the window is shown, so the window has
        // to pick up the setting at every showing.
        ini(c.ini);
        showWindow([&](Tfrm_rep_Manage& f) { EXPECT_EQ(f.Edt_dest->text(), c.dest); });
    }
}

// New clears the fields; Undo fills them again from definition 1 but stays in new mode, so the Add
// that follows inserts a copy as number 2 instead of updating number 1.
TEST_P(RepManage, UndoKeepsNewModeAndAddStoresACopyUnderTheNextNumber) {
    addDefinition(1, "Rows", "");
    logIn({"REP_MANAGE"}, {});
    showWindow([](Tfrm_rep_Manage& f) {
        f.Bt_New->click();
        EXPECT_TRUE(f.New_Mode);
        EXPECT_EQ(f.Edt_Description->text(), "");
        f.Bt_Delete->click(); // "Undo"
        EXPECT_TRUE(f.New_Mode);
        EXPECT_EQ(f.Edt_Description->text(), "Rows");
        f.Bt_Add->click();
        EXPECT_FALSE(f.New_Mode);
    });
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(scalar("select REP_DESC from XQ_REP_DEF where REP_OBJ_NO = 512 and REP_NO = 2").toString(),
              "Rows");
}

TEST_P(RepManage, UpdateTakesWholeNumbersOnlyAndDeleteAsksFirst) {
    addDefinition(1, "Rows", "");
    logIn({"REP_MANAGE"}, {});
    // An update accepts blanks around a number, so " 3 " is stored as 3, but refuses empty text,
    // fractions and trailing text. This differs from a new definition, where an unreadable start
    // row becomes 1. In the last case the row is valid and the group alone blocks the update.
    const struct {
        const char* row;
        const char* group;
        bool stored;
    } cases[] = {
        {" 3 ", "0", true},   {"3; delete from XQ_REP_DEF", "0", false},
        {"", "0", false},     {"2.5", "0", false},
        {"4", "five", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Puts the row back to its starting values, since the first case really stores 3 and
        // "Changed" and the refused cases expect 1 and "Rows".
        exec("update XQ_REP_DEF set REP_START_ROW = 1, REP_DESC = 'Rows' where REP_OBJ_NO = 512");
        sink->messages.clear();
        showWindow([&](Tfrm_rep_Manage& f) {
            f.Edt_Description->setText("Changed");
            f.Edt_From_Row->setText(c.row);
            f.SELECT_GROUP->setText(c.group);
            f.Bt_Add->click();
        });
        // The row count stays the same whatever is typed, so the text containing a delete
        // statement was not run as SQL.
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(scalar("select REP_DESC from XQ_REP_DEF where REP_OBJ_NO = 512").toString(),
                  c.stored ? "Changed" : "Rows");
        // A refused update leaves both the description and the start row as they were, not just
        // the field with the bad value.
        EXPECT_EQ(scalar("select REP_START_ROW from XQ_REP_DEF where REP_OBJ_NO = 512").toInt(),
                  c.stored ? 3 : 1);
        // A message is due exactly when nothing was stored.
        EXPECT_EQ(sink->messages.isEmpty(), c.stored) << sink->messages.join('\n').toStdString();
    }
    // Delete: cancelled keeps it; confirmed removes it and the window goes to new mode.
    sink->willAnswer(MessageSink::Cancel);
    showWindow([](Tfrm_rep_Manage& f) { f.Bt_Delete->click(); });
    EXPECT_EQ(count(), 1);
    sink->willAnswer(MessageSink::Ok);
    showWindow([](Tfrm_rep_Manage& f) {
        f.Bt_Delete->click();
        EXPECT_TRUE(f.New_Mode);
        EXPECT_FALSE(f.Bt_Print->isEnabled());
    });
    EXPECT_EQ(count(), 0);
}

// Needs no database, hence a plain TEST. The date is passed in, which keeps the expected names
// fixed.
TEST(RepManageNames, TheProposedWorkbookName) {
    const QDate day(2026, 12, 14);
    // Characters that file names can't hold are dropped, not replaced: "Sales: 2024/Q1" becomes
    // "Sales 2024Q1". The blanks on both sides of a dropped bar stay, which gives two in "Plant3
    // mixes". A description with nothing usable left falls back to "Report".
    const struct {
        const char* description;
        const char* proposed;
    } cases[] = {
        {"Sales: 2024/Q1", "Sales 2024Q1_2026-12-14.xlsx"},
        {"", "Report_2026-12-14.xlsx"},
        {" \"*?<>|\\ ", "Report_2026-12-14.xlsx"},
        {"Plant\t3 | mixes", "Plant3  mixes_2026-12-14.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Excel_File_Proposal(c.description, day), c.proposed) << c.description;
}

TEST_P(RepManage, ExportToExcelWritesTheRowsAndClosesTheWindow) {
    // Starts at row 2, column 3, so the export begins at cell C2; the differing numbers would
    // expose a mix-up of row and column.
    exec("insert into XQ_REP_DEF (REP_TYPE, REP_OBJ_NO, REP_NO, REP_DESC, REP_START_ROW, REP_START_COL,"
         " REP_RES_GROUP) values ('T', 512, 1, 'Sales: 2024/Q1', 2, 3, 0)");
    // Replaces the fixture's query by one whose SQL comment carries a description in two parts,
    // "Daily rows" and "Plant 3", each expected in a line of its own above the titles.
    rows = openQuery("select ID, NAME, AMOUNT /*O_<<Daily rows>>,Plant 3_O*/ from R_ROWS order by ID");
    logIn({}, {});
    // Chosen with the ending .xls on purpose: the workbook is expected as chosen.xlsx further
    // down.
    const QString target = path("out/chosen.xls");
    QDir().mkpath(path("out"));
    QString proposed;
    // Stays at -1 unless the window finishes, so "never closed" can be told from the Rejected
    // result, which is 0.
    int closed = -1;
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* dialog = qobject_cast<QFileDialog*>(d)) {
            proposed = dialog->selectedFiles().value(0);
            EXPECT_EQ(dialog->windowTitle(), "Save Excel File");
            dialog->selectFile(target);
            return int(QDialog::Accepted);
        }
        if (auto* f = qobject_cast<Tfrm_rep_Manage*>(d)) {
            // Catches the close that the export itself triggers during the click.
            QObject::connect(f, &QDialog::finished, f, [&](int r) { closed = r; });
            f->Bt_Export_Excel->click();
            // The window lives on until TearDown while the slot refers to the local `closed`, so
            // the connection must not outlast this block.
            QObject::disconnect(f, &QDialog::finished, f, nullptr);
        }
        return int(QDialog::Rejected);
    };
    Report_Service().Report_Manage("T", kTable, rows.get(), nullptr);
    EXPECT_TRUE(
        proposed.endsWith("/Sales 2024Q1_" + Now().toQDateTime().date().toString("yyyy-MM-dd") + ".xlsx"))
        << proposed.toStdString();
    EXPECT_EQ(closed, int(QDialog::Rejected));
    XlsxWorkbook book;
    ASSERT_TRUE(book.open(path("out/chosen.xlsx"))) << book.errorString().toStdString();
    XlsxSheet* sheet = book.sheet(0);
    // From C2 down: two description lines in rows 2 and 3, the field names in row 4 and the data
    // from row 5. ID takes column C, so NAME is in D and AMOUNT in E.
    const QMap<QString, QVariant> cells = {{"C2", "Daily rows"}, {"C3", "Plant 3"}, {"C4", "ID"},
                                           {"D4", "NAME"},       {"E4", "AMOUNT"},  {"D5", "Alpha"},
                                           {"E5", 12.5},         {"D6", "Beta"},    {"E6", 7}};
    // Both sides are compared as text, which lets numbers and words share one map: 12.5 reads
    // "12.5" and 7 reads "7".
    for (auto it = cells.begin(); it != cells.end(); ++it)
        EXPECT_EQ(sheet->cell(it.key()).toString(), it.value().toString()) << it.key().toStdString();
}

TEST_P(RepManage, AWorkbookOpenElsewhereIsNotExported) {
    const QString book = path("out/held.xlsx");
    QDir().mkpath(path("out"));
    writeFile("out/held.xlsx", "old content");
    // This is the name of the lock file LibreOffice keeps beside a document it has open; its
    // presence is what marks held.xlsx as in use.
    writeFile("out/.~lock.held.xlsx#", "someone");
    exec(QString("insert into XQ_REP_DEF (REP_TYPE, REP_OBJ_NO, REP_NO, REP_DESC, REP_EXCEL_FNAME,"
                 " REP_START_ROW, REP_START_COL, REP_RES_GROUP) values ('T', 512, 1, 'Rows', '%1', 1, 1, 0)")
             .arg(book));
    logIn({}, {});
    showWindow([](Tfrm_rep_Manage& f) {
        EXPECT_TRUE(f.Bt_Excel->isEnabled());
        f.Bt_Excel->click();
    });
    EXPECT_EQ(sink->messages, QStringList{book + " is opened. Please close it and try again!"});
    // The old bytes must survive, so the check for an open workbook has to come before anything is
    // written to it.
    EXPECT_EQ(readBytes(book), "old content");
}

TEST_P(RepManage, AStringGridBecomesRowsAndOneFieldPerColumn) {
    // Ten rows of which the first holds the headings, leaving nine rows of data. The grid takes
    // ownership of the items set below.
    QTableWidget grid(10, 3);
    for (int c = 0; c < 3; ++c)
        grid.setItem(0, c, new QTableWidgetItem(QString("Head %1").arg(c)));
    for (int r = 1; r < 10; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QString("r%1c%2").arg(r).arg(c)));
    logIn({}, {});
    bool shown = false;
    appContext().modalHandler = [&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_rep_Manage*>(d);
        if (!f)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(f->Rep_Type, "S");
        EXPECT_EQ(f->Stg_Desc_Sql, "Grid text");
        TQZRZQQuery* q = f->Rep_Qry;
        // Nine records from ten grid rows: the heading row becomes labels and not a record.
        EXPECT_EQ(q->RecordCount(), 9);
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(q->hasField(QString("Col_%1").arg(c)));
        EXPECT_FALSE(q->hasField("Col_3"));
        // Record numbers start at 1, so record 4 is grid row 4 and its last column reads "r4c2".
        // The name is asked as COL_2 although the fields were checked as Col_2, so letter case
        // doesn't matter.
        q->setRecNo(4);
        EXPECT_EQ(q->FieldByName("COL_2").AsString(), "r4c2");
        EXPECT_EQ(f->stgLabels().value("COL_1"), "Head 1");
        return int(QDialog::Rejected);
    };
    Report_Service().Report_Manage_Stg(77, &grid, "Grid text");
    EXPECT_TRUE(shown);
    // The rows are still in XQ_STRING_GRID after the window has closed, numbered from 1.
    EXPECT_EQ(scalar("select count(*) from XQ_STRING_GRID").toInt(), 9);
    EXPECT_EQ(scalar("select min(LINE_NO) from XQ_STRING_GRID").toInt(), 1);
}

TEST_P(RepManage, ThePivotShowsTheTotalsOfAGroupBy) {
    exec("create table R_SALES (ID INTEGER NOT NULL PRIMARY KEY, PLANT INTEGER, MIX VARCHAR(10), "
         "QTY DOUBLE PRECISION)");
    // Chosen for the edge cases: plant 10 would sort before 2 as text, and 'b30' has to fall in
    // with 'B30', so plant 10 sums to 3 + 2 = 5.
    const char* sales[] = {"1, 1, 'B30', 8",    "2, 1, 'B30', 6.5", "3, 2, 'B30', 7",   "4, 2, 'B40', 9",
                           "5, 1, 'B40', 1.25", "6, 10, 'B30', 3",  "7, 2, 'B40', 0.5", "8, 10, 'b30', 2"};
    for (const char* s : sales)
        exec(QString("insert into R_SALES values (%1)").arg(s));
    TFrm_Decision decision;
    decision.Qry_desicion->setSqlText("select ID, PLANT, MIX, QTY from R_SALES");
    decision.Bt_ActivateClick();
    decision.rowFields = {"PLANT"};
    decision.colFields = {"MIX"};
    // The value field is looked up by the name kept in the item's data, because its position in
    // the list isn't fixed.
    for (int i = 0; i < decision.Cmb_Value->count(); ++i)
        if (decision.Cmb_Value->itemData(i).toString().compare("QTY", Qt::CaseInsensitive) == 0)
            decision.Cmb_Value->setCurrentIndex(i);
    // Entry 0 counts rows; if QTY had not been found the pivot would count instead of sum, so the
    // test stops here.
    ASSERT_NE(decision.Cmb_Value->currentIndex(), 0);
    decision.Show_Pivot();
    const PivotTable& t = decision.table();

    // The database works out the same totals independently. UPPER merges the two spellings of B30
    // as the pivot is expected to.
    auto expected = openQuery("select PLANT, UPPER(MIX) as MIX, SUM(QTY) as S, COUNT(*) as N from R_SALES "
                              "group by PLANT, UPPER(MIX)");
    int groups = 0;
    for (expected->First(); !expected->Eof(); expected->Next(), ++groups) {
        const QStringList rk{expected->FieldByName("PLANT").AsString()};
        int r = t.rowKeys.indexOf(rk), c = -1;
        // Compared without regard to case, since the pivot may keep either spelling as the column
        // key.
        for (int i = 0; i < t.colKeys.size(); ++i)
            if (t.colKeys[i].value(0).compare(expected->FieldByName("MIX").AsString(), Qt::CaseInsensitive) ==
                0)
                c = i;
        // Has to stop the test: a key not found is -1, which the cast to size_t below would turn
        // into a huge index.
        ASSERT_GE(r, 0);
        ASSERT_GE(c, 0);
        EXPECT_DOUBLE_EQ(t.cells[size_t(r)][size_t(c)], expected->FieldByName("S").AsFloat());
        EXPECT_EQ(t.counts[size_t(r)][size_t(c)], expected->FieldByName("N").AsInteger());
    }
    // Plants 1 and 2 each have both mixes and plant 10 has just B30, which makes five; it also
    // shows that the loop compared something.
    EXPECT_EQ(groups, 5);
    EXPECT_EQ(t.rowKeys, (QList<QStringList>{{"1"}, {"2"}, {"10"}})); // numbers sort as numbers
    EXPECT_DOUBLE_EQ(t.total, 37.25);
    // Counting instead of summing, and the totals row of the grid.
    decision.Cmb_Value->setCurrentIndex(0);
    decision.Show_Pivot();
    // Eight sales, each counted once, in contrast to the sum of 37.25 above.
    EXPECT_DOUBLE_EQ(decision.table().total, 8);
    // The three plants fill rows 0 to 2, so the totals row is number 3.
    EXPECT_EQ(decision.Grid_Pivot->item(3, 0)->text(), "Total");
}

TEST_P(RepManage, APrintButtonReachesTheWindowInBothPrograms) {
    for (const ProgramKind program : {ProgramKind::Dravik, ProgramKind::Pellux}) {
        SCOPED_TRACE(int(program));
        appContext().program = program;
        // Declared inside the loop, so the second program can't pass on the value the first one
        // left.
        QString seen;
        appContext().modalHandler = [&](QDialog* d) {
            if (auto* f = qobject_cast<Tfrm_rep_Manage*>(d))
                seen = f->Rep_Type + QString::number(f->Rep_Obj_No);
            return int(QDialog::Rejected);
        };
        Txqprint button(nullptr);
        button.XQ_REP_QRY = rows.get();
        button.XQ_REP_TYPE = "T";
        button.XQ_REP_OBJ_NO = kTable;
        button.click();
        // Type and number joined: the button has handed both on to the window unchanged.
        EXPECT_EQ(seen, "T512");
    }
}

// The window comes with the main data module's connections in both programs, hidden, and goes with it.
class RepManageStart : public DbTest {
protected:
    // The database is left closed at set-up, as the test makes the main data module itself and
    // checks that its connections are open.
    bool openOnSetUp() const override { return false; }
    void TearDown() override {
        TDM_QZR::Clear_Connected_Steps();
        Free_Rep_Manage_Form();
        DbTest::TearDown();
    }
};
SOVRANE_DB_TEST(RepManageStart);

TEST_P(RepManageStart, TheMainDataModuleMakesTheWindowInBothPrograms) {
    writeFile("ENG.txt", "");
    // This fixture builds on DbTest directly and has no ini helper, so the translation file is
    // named here.
    writeDefinition(definitionLines(), "tranfile=" + path("ENG.txt").toUtf8() + "\n");
    Install_Report_Service();
    for (const ProgramKind program : {ProgramKind::Dravik, ProgramKind::Pellux}) {
        SCOPED_TRACE(int(program));
        appContext().program = program;
        auto dm = std::make_unique<TDM_QZR>();
        ASSERT_TRUE(dm->database()->Connections_are_open);
        Tfrm_rep_Manage* form = Rep_Manage_Form();
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->isVisible());
        // The module is freed inside the loop, so the second program starts again without a window
        // and has to get its own.
        dm.reset();
        EXPECT_EQ(Rep_Manage_Form(), nullptr); // freed with the module; no database, no window
    }
}

} // namespace rep_manage_test
