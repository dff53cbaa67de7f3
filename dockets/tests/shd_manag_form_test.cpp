// The docket management screen driven offscreen: what each opening operation enables and shows, the
// pages hidden when the identification changes, the sample form opened through the registry with
// the docket's presets, printing's checks, the board refresh raised on close, and a screen that is
// not made without its orders view.

#include "dockets/forms/dockets_forms.h"
#include "dockets/forms/shd_manag_form.h"
#include "dockets/tests/docket_fixture.h"

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace shd_manag_form_test {

// Opens Tfrm_Shd_Manag offscreen, acts on its boxes, buttons and Move_To_ methods, and reads the
// outcome from widget states, the pages shown and the messages caught in sink. SetUp leaves docket
// 12 in the database, and open() makes the screen on it for a given opening operation. The sample
// form is replaced by a plain dialog under the registered name, whose properties are read while it
// is up. Rows and settings a test depends on are written before the step that reads them.
class ShdManagFormTest : public DocketFormTest {
protected:
    void SetUp() override {
        DocketFormTest::SetUp();
        docket(12, 1004);
    }

    // openManag takes the docket before the plant, the reverse of this helper. Both are plain
    // ints, so a swap would still compile and open docket 3 of plant 12.
    std::unique_ptr<Tfrm_Shd_Manag> open(int op, int plant = kPlant, int shd = 12) {
        return openManag(op, shd, plant);
    }
    // The names come in the order of this list, whatever order the pages were prepared in, so
    // tests can compare whole lists. Ts_Shd_Id is not asked about, which is why an untouched
    // identification page gives an empty result.
    static QStringList shownPages(Tfrm_Shd_Manag& f) {
        QStringList names;
        for (QWidget* p : {f.Ts_Shd_Close, f.Ts_Shd_Cancel, f.Ts_Shd_Change_Dest, f.Ts_Shd_Credit})
            if (f.pageShown(p))
                names << p->objectName();
        return names;
    }
};

TEST_P(ShdManagFormTest, OpeningOperationChoosesButtonsAndPage) {
    // close, voidDocket and changeDest are the expected enabled states. Operation 0 leaves the
    // three open to choice, 1 to 3 enable one each, and 4 none of them: opening with 2 gives
    // false, true, false and lands on Ts_Shd_Cancel.
    struct Case {
        int op;
        bool close, voidDocket, changeDest;
        const char* current;
    } cases[] = {
        {0, true, true, true, "Ts_Shd_Id"},        {1, true, false, false, "Ts_Shd_Close"},
        {2, false, true, false, "Ts_Shd_Cancel"},  {3, false, false, true, "Ts_Shd_Change_Dest"},
        {4, false, false, false, "Ts_Shd_Credit"},
    };
    for (const Case& c : cases) {
        auto f = open(c.op);
        EXPECT_EQ(f->Btn_Close->isEnabled(), c.close) << c.op;
        EXPECT_EQ(f->Btn_Void->isEnabled(), c.voidDocket) << c.op;
        EXPECT_EQ(f->Btn_Change_Dest->isEnabled(), c.changeDest) << c.op;
        for (QPushButton* b : {f->Btn_Credit, f->Btn_Print, f->Btn_Sample, f->btn_build_batch_wght})
            EXPECT_TRUE(b->isEnabled()) << c.op << " " << b->objectName().toStdString();
        EXPECT_EQ(f->Pc_Shd_Managment->currentWidget()->objectName(), QString::fromLatin1(c.current)) << c.op;
        const QStringList shown = shownPages(*f);
        EXPECT_EQ(shown, c.op == 0 ? QStringList() : QStringList{QString::fromLatin1(c.current)}) << c.op;
        EXPECT_EQ(f->Select_Plant->text(), "3");
        EXPECT_EQ(f->Edt_SHD->text(), "12");
        EXPECT_TRUE(f->after_form_show);
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(" | ").toStdString();
}

TEST_P(ShdManagFormTest, OperationPageCopiesTheIdentificationAndRefusesBadTexts) {
    auto f = open(1);
    EXPECT_EQ(f->findChild<QLineEdit*>("Select_Plant_To_Close")->text(), "3");
    EXPECT_EQ(f->findChild<QLineEdit*>("Edt_Shd_To_Close")->text(), "12");
    EXPECT_EQ(f->findChild<QLabel*>("Select_Plant_To_Close_Desc")->text(), "North");
    EXPECT_FALSE(f->findChild<QLineEdit*>("Edt_Shd_To_Close")->isEnabled());

    // prepare is a pointer to the member to call, so one loop covers three operations. The wording
    // differs between them: a bad number is "Nr" for cancelling but "No" for credit and change of
    // destination.
    struct Case {
        const char *plant, *number;
        void (Tfrm_Shd_Manag::*prepare)();
        const char* message;
    } cases[] = {{"x", "12", &Tfrm_Shd_Manag::Move_To_Cancel, "Invalid Plant"},
                 {"3", "x", &Tfrm_Shd_Manag::Move_To_Cancel, "Invalid Ship Dock Nr"},
                 {"3", "x", &Tfrm_Shd_Manag::Move_To_Credit, "Invalid Ship Dock No"},
                 {"3", "x", &Tfrm_Shd_Manag::Move_To_Change_Dest, "Invalid Ship Dock No"}};
    for (const Case& c : cases) {
        sink->messages.clear();
        f->Select_Plant->setText(QString::fromLatin1(c.plant));
        f->Edt_SHD->setText(QString::fromLatin1(c.number));
        ((*f).*c.prepare)();
        EXPECT_EQ(sink->messages, QStringList{QString::fromLatin1(c.message)});
        EXPECT_TRUE(shownPages(*f).isEmpty());
    }
}

TEST_P(ShdManagFormTest, ChangingTheIdentificationHidesThePreparedPages) {
    auto f = open(0);
    auto prepareAll = [&] {
        f->Move_To_Close();
        f->Move_To_Cancel();
        f->Move_To_Change_Dest();
        f->Move_To_Credit();
        ASSERT_EQ(shownPages(*f).size(), 4);
    };
    prepareAll();
    // Another plant: the close page goes.
    f->Select_Plant->setText("4");
    EXPECT_EQ(shownPages(*f), (QStringList{"Ts_Shd_Cancel", "Ts_Shd_Change_Dest", "Ts_Shd_Credit"}));
    // The plant goes back to 3 before preparing again, so four pages are up when the number
    // changes and the last check can't pass on pages already hidden.
    f->Select_Plant->setText("3");
    prepareAll();
    // Another number: every operation page goes.
    f->Edt_SHD->setText("13");
    EXPECT_TRUE(shownPages(*f).isEmpty());
}

TEST_P(ShdManagFormTest, SampleOpensTheRegisteredFormWithTheDocketsPresets) {
    // The docket carries the truck's number as text; this row is what turns T-7 into the id 70
    // expected below.
    insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO"}, {70, "T-7"});
    // A plain QDialog is enough here, because setting an undeclared property on a QObject creates
    // a dynamic one that property() then returns.
    Register_Form("Tfrm_Sample_entry", [](QWidget* owner) {
        auto* d = new QDialog(owner);
        d->setObjectName("frm_Sample_entry");
        return d;
    });
    QVariantMap seen;
    int opened = 0;
    // Stands in for the modal loop: it is handed the dialog, copies the presets while the dialog
    // still exists and returns the result as if the user had accepted.
    appContext().modalHandler = [&](QDialog* d) {
        ++opened;
        for (const char* name : {"No_Data_Entry", "Select_Manufacturing_Plant", "Select_Prod_Unit",
                                 "Select_Int_Ref_Number", "Select_Truck_No", "Truck_No_Text", "SMO_ITEM_CODE",
                                 "Edt_Item_Id", "Select_Type", "Dtp_Date", "Dtp_time"})
            seen.insert(name, d->property(name));
        return int(QDialog::Accepted);
    };
    // Opening operation 5 goes straight to it; the button does the same from the identification page.
    auto f = open(5);
    EXPECT_EQ(opened, 1);
    f->Btn_Sample->click();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(seen.value("No_Data_Entry").toBool());
    EXPECT_EQ(seen.value("Select_Manufacturing_Plant").toInt(), kPlant);
    EXPECT_EQ(seen.value("Select_Prod_Unit").toInt(), kUnit);
    EXPECT_EQ(seen.value("Select_Int_Ref_Number").toInt(), 12);
    EXPECT_EQ(seen.value("Select_Truck_No").toInt(), 70);
    EXPECT_EQ(seen.value("Truck_No_Text").toString(), "T-7");
    EXPECT_EQ(seen.value("SMO_ITEM_CODE").toString(), "B30");
    EXPECT_EQ(seen.value("Edt_Item_Id").toString(), "B30");
    EXPECT_EQ(seen.value("Select_Type").toInt(), 1);
    // One moment is split in two presets, whole days and a fraction of a day. ten(-120) is 08:00,
    // so Dtp_time holds 8/24 and the sum gives the moment back, within 1e-9 of a day.
    EXPECT_NEAR(seen.value("Dtp_Date").toDouble() + seen.value("Dtp_time").toDouble(), ten(-120).days(),
                1e-9);
    // A docket that does not exist opens nothing.
    f->Edt_SHD->setText("99");
    f->Btn_Sample->click();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(ShdManagFormTest, PrintAndBuildCheckTheIdentification) {
    auto f = open(0);
    struct Case {
        const char *plant, *number, *message;
    } cases[] = {{"x", "12", "Invalid Plant"}, {"3", "", "Invalid Ship Dock Nr"}};
    for (const Case& c : cases) {
        for (QPushButton* b : {f->Btn_Print, f->btn_build_batch_wght}) {
            sink->messages.clear();
            f->Select_Plant->setText(QString::fromLatin1(c.plant));
            f->Edt_SHD->setText(QString::fromLatin1(c.number));
            b->click();
            EXPECT_EQ(sink->messages, QStringList{QString::fromLatin1(c.message)})
                << b->objectName().toStdString();
        }
    }
    // A docket identified: printing asks the report service, which this build does not have.
    sink->messages.clear();
    f->Select_Plant->setText("3");
    f->Edt_SHD->setText("12");
    f->Btn_Print->click();
    EXPECT_TRUE(sink->messages.isEmpty());
    // Not produced: the build says so.
    exec("update XQ_SHIP_DOCK set SHD_QNT_PROD = 0 where SHD_NUMBER = 12");
    f->btn_build_batch_wght->click();
    EXPECT_EQ(sink->messages, QStringList{"This Ticket was not Produced"});
}

TEST_P(ShdManagFormTest, ClosingAsksTheBoardToRefresh) {
    // The flag belongs to the application context, not to the form, so it is lowered first to keep
    // a value left from before out of the check.
    appContext().Force_Board_Refresh = false;
    auto f = open(0);
    EXPECT_FALSE(appContext().Force_Board_Refresh);
    f->Btn_Exit->click();
    EXPECT_TRUE(appContext().Force_Board_Refresh);
    EXPECT_FALSE(f->isVisible());
}

TEST_P(ShdManagFormTest, WithoutAWholeOrdersViewTheScreenIsNotMade) {
    // An empty value and one that merely contains a digit are both refused; x7 is not read as 7.
    for (const char* value : {"", "x7"}) {
        sink->messages.clear();
        Put_INI("Concrete", "A_ORDER_VIEW_TBL", value);
        Tfrm_Shd_Manag f;
        EXPECT_FALSE(f.Created_Ok());
        EXPECT_EQ(sink->messages, QStringList{"Wrong integer definition on :[Concrete]A_ORDER_VIEW_TBL"})
            << value;
        f.show();
        EXPECT_FALSE(f.isVisible());
        // exec() has to return at once for a screen that was not made; entering the modal loop
        // would leave the test hanging.
        EXPECT_EQ(f.exec(), int(QDialog::Rejected));
    }
}

SOVRANE_DB_TEST(ShdManagFormTest);

} // namespace shd_manag_form_test
