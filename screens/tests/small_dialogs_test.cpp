// The shared code-and-description dialog and the change-status dialog with Get_Next_Status, driven
// offscreen: what each accepts, what it returns, and what it shows.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "screens/data/status_choice.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/dialogs/get_code_description.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

namespace small_dialogs_test {

class SmallDialogs : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The translation file is written first because the definition names its path, and the
        // settings are loaded last. "Open" then reads "Opened", while captions without an entry
        // stay as stored.
        const QString tran = writeFile("ENG.txt", "Open==Opened\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        // Complaint statuses: 1 Open may go to 2 or 3; 2 has only one follower; 0 has no line.
        Put_Value_Line(9791, 1, "Open",
                       {{"Next_status_1", 2}, {"Next_status_2", 3}, {"Next_status_3", 1}, {"COLOR", 255}});
        Put_Value_Line(9791, 2, "Checked", {{"Next_status_1", 3}, {"COLOR", 65280}});
        Put_Value_Line(9791, 3, "Closed", {{"COLOR", 16711680}});
    }

    // Answers the next dialog: `drive` works the shown dialog.
    template <class D> void answer(std::function<void(D*)> drive) {
        // The handler runs later, when the code under test opens its dialog, so it holds its own
        // copy of `drive`. It stays installed until another answer replaces it.
        appContext().modalHandler = [drive](QDialog* d) {
            auto* dialog = dynamic_cast<D*>(d);
            EXPECT_NE(dialog, nullptr);
            // A dialog of another type counts as a failure and is rejected, so `drive` never gets
            // a null pointer and the caller still gets a result.
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            drive(dialog);
            const int result = dialog->result();
            dialog->hide();
            return result;
        };
    }
};

TEST_P(SmallDialogs, TheCodeDialogTakesOnlyWholeNumbersUnlessTextCodesAreAllowed) {
    struct Case {
        bool strCode;
        const char* code;
        bool accepted;
    };
    // Zero is the lowest number accepted, and blanks around a number do no harm. With text codes
    // allowed, the same "12a" and "-1" that were refused pass.
    const Case cases[] = {{false, "12a", false}, {false, "-1", false}, {false, "", false}, {false, "0", true},
                          {false, " 42 ", true}, {true, "12a", true},  {true, "-1", true}};
    for (const Case& c : cases) {
        // The sink is shared by all rounds, so an earlier "Invalid Number" would otherwise be
        // counted again.
        sink->messages.clear();
        TFrm_Get_Code_Description dialog;
        dialog.Code_Caption = "Contract";
        dialog.Description_Caption = "Name";
        dialog.Str_Code = c.strCode;
        dialog.show();
        EXPECT_EQ(dialog.Grp_Code->title(), "Contract");
        dialog.Edt_Code->setText(c.code);
        QTest::mouseClick(dialog.Btn_Ok, Qt::LeftButton);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.code;
        // A dialog that was never accepted also has the result Rejected, so visibility is checked
        // too: a refused code must leave the dialog open for correction.
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.code;
        EXPECT_EQ(sink->messages, c.accepted ? QStringList() : QStringList({"Invalid Number"})) << c.code;
    }
}

TEST_P(SmallDialogs, NextStatusOffersTheLinesFollowersInTheirColours) {
    // The options keep the order of the Next_status fields: 2, 3 and 1. The third is the current
    // status itself, which is why its caption is the translated "Opened".
    const std::array<StatusOption, 3> options = Next_Status_Options(9791, 1);
    EXPECT_EQ(options[0].status, 2);
    EXPECT_EQ(options[1].status, 3);
    EXPECT_EQ(options[2].caption, "Opened"); // translated
    answer<TFrm_Change_Status>([](TFrm_Change_Status* d) {
        EXPECT_EQ(d->btn_next1->text(), "Checked");
        EXPECT_EQ(d->btn_next2->text(), "Closed");
        // Focus can only be expected in an active window, which an offscreen run may not provide.
        EXPECT_TRUE(d->btn_next1->hasFocus() || !d->isActiveWindow());
        // Each button on a panel of its status's colour, a little larger than the button.
        auto* panel = qobject_cast<QFrame*>(d->btn_next2->parentWidget());
        EXPECT_NE(panel, nullptr);
        // Without a panel the colour checks are skipped, but the click on OK below still happens.
        if (panel) {
            EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0, 0, 255));
            // The extra 8 by 4 is twice the offset of 4 and 2, so the coloured margin is equal on
            // opposite sides.
            EXPECT_EQ(panel->size(), d->btn_next2->size() + QSize(8, 4));
            EXPECT_EQ(d->btn_next2->pos(), QPoint(4, 2));
        }
        // The status bar shows the date.
        auto* date = d->StatusBar1->findChild<QLabel*>("Panel2");
        EXPECT_TRUE(date && !date->text().isEmpty());
        d->btn_next2->setChecked(true);
        QTest::mouseClick(d->Btn_Ok, Qt::LeftButton);
    });
    EXPECT_EQ(Get_Next_Status(9791, 1), 3);
}

TEST_P(SmallDialogs, NextStatusKeepsTheCurrentOneWhenNothingIsChosen) {
    struct Case {
        const char* name;
        int status;
        std::function<void(TFrm_Change_Status*)> drive;
        int expected;
    };
    const Case cases[] = {
        {"cancelled", 1,
         [](TFrm_Change_Status* d) {
             // The first button would give status 2; cancelling must drop that choice and return
             // the current 1.
             d->btn_next1->setChecked(true);
             QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
         },
         1},
        {"no choice", 1, [](TFrm_Change_Status* d) { QTest::mouseClick(d->Btn_Ok, Qt::LeftButton); }, 1},
        // Empty followers stand for status 0, captioned by line 0, which does not exist.
        {"empty follower", 2,
         [](TFrm_Change_Status* d) {
             EXPECT_EQ(d->btn_next3->text(), "");
             EXPECT_TRUE(d->btn_next3->isVisible());
             d->btn_next3->setChecked(true);
             QTest::mouseClick(d->Btn_Ok, Qt::LeftButton);
         },
         0},
    };
    for (const Case& c : cases) {
        answer<TFrm_Change_Status>(c.drive);
        EXPECT_EQ(Get_Next_Status(9791, c.status), c.expected) << c.name;
    }
    // Leaving without a choice is not an error, so none of the three cases may show a message.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(SmallDialogs, AStatusWithoutColourKeepsTheWindowsColours) {
    // Colour 0 (or none stored) is no colour: black would hide the caption.
    Put_Value_Line(9792, 1, "New", {{"Next_status_1", 2}, {"Next_status_2", 3}});
    Put_Value_Line(9792, 2, "Sent", {{"COLOR", 0}});
    Put_Value_Line(9792, 3, "Won", {});
    answer<TFrm_Change_Status>([](TFrm_Change_Status* d) {
        // The comparison is with the dialog's own palette, not a fixed colour, so the test holds
        // under any style.
        const QColor window = d->palette().color(QPalette::Window);
        for (QRadioButton* b : {d->btn_next1, d->btn_next2}) {
            SCOPED_TRACE(b->text().toStdString());
            // A caption proves that the follower's line was found; an empty option would also lack
            // a colour and pass for the wrong reason.
            EXPECT_FALSE(b->text().isEmpty());
            EXPECT_EQ(b->parentWidget()->palette().color(QPalette::Window), window);
            EXPECT_EQ(b->palette().color(QPalette::WindowText), d->palette().color(QPalette::WindowText));
        }
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(Get_Next_Status(9792, 1), 1);
}

TEST_P(SmallDialogs, StatusDescriptionIsTranslatedOrEmpty) {
    EXPECT_EQ(Get_Stat_Description(9791, 1), "Opened");
    EXPECT_EQ(Get_Stat_Description(9791, 2), "Checked");
    // Status 9 has no line in the table, which gives an empty text.
    EXPECT_EQ(Get_Stat_Description(9791, 9), "");
}

SOVRANE_DB_TEST(SmallDialogs);

} // namespace small_dialogs_test
