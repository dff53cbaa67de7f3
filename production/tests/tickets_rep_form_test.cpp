// The mix designs report screen: "Build" fills both views with the report's rows, a book that is
// not a number is refused, "Clear View" asks first, and leaving deletes the rows.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "production/forms/design/tickets_rep_form.h"
#include "production/tests/mix_design_fixture.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

// Each test starts with batch book 1 holding two items, C30-20 and C40-20, whose mixes have three
// materials each. The row counts expected below follow from these numbers, so a change to the seed
// data changes them too.
class TicketsRepForm : public MixDesignTest {
protected:
    void SetUp() override {
        MixDesignTest::SetUp();
        restartProcessState();
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = 1;
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
        // The translation file has to exist before the definition names it, and the definition
        // before Load_General_Settings reads the "tranfile" setting.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        clock->set(day().toQDateTime());
        for (const char* item : {"C30-20", "C40-20"}) {
            mix(QString::fromLatin1(item), {{kSand, 700}, {kGravel, 1100}, {kCementRm, 320}});
            Insert_Row(QStringLiteral("XQ_BATCH_BOOK_ITEMS"),
                       {"BBI_BOOK_NO", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_ITEM_CODE", "BBI_PLANT",
                        "BBI_BATCH_UNIT"},
                       {1, 0, 0, QString::fromLatin1(item), 0, 0});
        }
    }
    void TearDown() override {
        // The global pointers are cleared before the modules are destroyed, so nothing reached
        // through them during the teardown can touch a deleted object.
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        MixDesignTest::TearDown();
    }
    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
};

TEST_P(TicketsRepForm, BuildShowsBothViewsAndLeavingDeletesTheRows) {
    auto f = std::make_unique<Tfrm_Tickets_Rep>();
    // The unique_ptr owns the form. With delete-on-close left on, close() would delete it and the
    // pointer would delete it a second time.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->show();
    // The report's rows are found by MCT_DATETIME, which holds the form's Random_No negated.
    const int key = -f->Random_No;
    EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->Tbs_Items)));
    f->Select_Book->setText(QStringLiteral("b1"));
    f->Btn_Build->click();
    EXPECT_EQ(sink->messages, QStringList{"Invalid Batch Book No."});
    EXPECT_EQ(storedRows(), 0);

    f->Select_Book->setText(QStringLiteral("1"));
    f->Btn_Build->click();
    EXPECT_FALSE(f->Btn_Build->isEnabled());
    ASSERT_EQ(f->PageControl1->currentWidget(), f->Tbs_Items);
    ASSERT_NE(f->Dbg_Items->model(), nullptr);
    EXPECT_EQ(f->Dbg_Items->model()->rowCount(), 6); // three lines of two items
    f->PageControl1->setCurrentWidget(f->Tbs_Raw_Mat);
    ASSERT_NE(f->Dbg_Raw_Mat->model(), nullptr);
    EXPECT_EQ(f->Dbg_Raw_Mat->model()->index(0, 0).data().toInt(), kSand);
    // The table holds eight rows under this key, two more than the six lines the items grid shows.
    EXPECT_EQ(storedRows(QStringLiteral("MCT_DATETIME = %1").arg(key)), 8);

    // "Clear View" asks; Cancel keeps the rows.
    sink->willAnswer(MessageSink::Cancel);
    f->Btn_Clear_Raw_Mat->click();
    EXPECT_EQ(storedRows(QStringLiteral("MCT_DATETIME = %1").arg(key)), 8);
    // Editing the mask after a build enables "Build" again, which the build itself had disabled.
    f->Edt_Mask->setText(QStringLiteral("C30"));
    EXPECT_TRUE(f->Btn_Build->isEnabled());
    f->close();
    // Counted without the key filter, so a row left under another key would fail here as well.
    EXPECT_EQ(storedRows(), 0);
}

SOVRANE_DB_TEST(TicketsRepForm);
