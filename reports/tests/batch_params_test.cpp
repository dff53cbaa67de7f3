// The batch parameters dialog: which lines it builds from the parameter text, what each returns, and
// how it hands its values to the operation it was asked for.

#include "core/runtime/app_context.h"
#include "core/services/report_service.h"
#include "reports/forms/get_batch_params.h"
#include "reports/forms/report_printer_host.h"
#include "reports/service/batch_oper.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <functional>

namespace batch_params_test {

// Drives the parameter dialog without showing it: a handler installed in the application context
// takes the place of the modal loop, fills the lines and clicks a button. The parameter text
// decides which lines exist, and the stored descriptions of operation 7 decide their label,
// control and default. After OK the values come back as a list indexed by placeholder number;
// after Cancel the caller's list is untouched. The last test follows the same path through the
// installed service down to the started program.
class BatchParamsTest : public DbTest {
protected:
    void describe(int no, const QString& label, const QString& defaultText, int type) {
        Insert_Row("XQ_BATCH_PARAM", {"BTP_ID", "BTP_PARAM_NO", "BTP_LABEL", "BTP_DEFAULT", "BTP_PARAM_TYPE"},
                   {7, no, label, defaultText, type});
    }

    // Opens the dialog over the text, lets `act` look and enter, then presses OK (unless cancel).
    bool ask(const QString& text, QVariantList& values,
             const std::function<void(TFrm_Get_Batch_Params&)>& act, bool cancel = false) {
        // The handler stands in for every modal dialog, message boxes included, so it must first
        // find out which kind it was given. The click is handled at once, and the dialog's result
        // can be read right after it.
        appContext().modalHandler = [&](QDialog* dialog) {
            auto* d = qobject_cast<TFrm_Get_Batch_Params*>(dialog);
            if (!d)
                return int(QDialog::Rejected);
            act(*d);
            (cancel ? d->Btn_CANCEL : d->Btn_Ok)->click();
            return d->result();
        };
        return Ask_Batch_Params_Dialog(7, text, values);
    }
};

// Null values become empty texts, so gaps and typed values compare the same way.
QStringList texts(const QVariantList& values) {
    QStringList out;
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

TEST_P(BatchParamsTest, OneLinePerPlaceholderNumberInRisingOrder) {
    const struct {
        const char* text;
        QList<int> lines;
        // The list must reach the highest number used: [&2] alone gives three elements, with 0 and
        // 1 empty. A repeated number gives one line, [&abc] gives none, and the value already in
        // the list is replaced.
        int elements;
    } cases[] = {
        {"[&2]", {2}, 3},
        {"[&1] x [&0] [&1]", {0, 1}, 2},
        {"[&abc] [&0]", {0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QVariantList values{"kept"};
        QList<int> built;
        EXPECT_TRUE(ask(c.text, values, [&](TFrm_Get_Batch_Params& d) {
            for (const auto& line : d.Param_Lines) {
                built << line.Param_No;
                line.Ed_Val->setText(QStringLiteral("v%1").arg(line.Param_No));
            }
        }));
        EXPECT_EQ(built, c.lines);
        ASSERT_EQ(values.size(), c.elements);
        for (int n = 0; n < c.elements; ++n)
            EXPECT_EQ(values.at(n).toString(),
                      c.lines.contains(n) ? QStringLiteral("v%1").arg(n) : QString());
    }
}

TEST_P(BatchParamsTest, DescriptionsChooseControlAndValue) {
    Put_Value_Line(6, 3, "Hidden", {{"READ_ONLY", true}});
    describe(0, "Confirm", "T", 8);
    describe(1, "Hidden", "fixed", 30004);
    QVariantList values;
    EXPECT_TRUE(ask("[&0] [&1] [&2]", values, [](TFrm_Get_Batch_Params& d) {
        ASSERT_EQ(d.Param_Lines.size(), 3);
        EXPECT_TRUE(d.Param_Lines[0].GRP_RADIO->isChecked()) << "default T selects True";
        EXPECT_EQ(d.Param_Lines[0].GRP_RADIO->text(), "True");
        // A yes/no line has no separate label, so code that walks the lines must allow for a null
        // pointer here.
        EXPECT_EQ(d.Param_Lines[0].Param_Label, nullptr);
        // A read-only parameter is hidden but still returns its default. Parameter 2 has no
        // description and falls back to a label made from its number.
        EXPECT_TRUE(d.Param_Lines[1].Ed_Val->isHidden());
        EXPECT_TRUE(d.Param_Lines[1].Param_Label->isHidden());
        EXPECT_EQ(d.Param_Lines[2].Param_Label->text(), "Param 2");
        d.Param_Lines[2].Ed_Val->setText("typed");
    }));
    EXPECT_EQ(texts(values), (QStringList{"T", "fixed", "typed"}));
}

TEST_P(BatchParamsTest, NumbersAreRefusedAndCancelLeavesTheList) {
    describe(0, "Qty", "", 1);
    QVariantList values{"before"};
    int tries = 0;
    appContext().modalHandler = [&](QDialog* dialog) {
        auto* d = qobject_cast<TFrm_Get_Batch_Params*>(dialog);
        if (!d) // the refusal's message
            return int(QDialog::Accepted);
        // The text begins with a digit, so a check that read just the leading number would let it
        // through.
        d->Param_Lines[0].Ed_Val->setText("1; rm -rf /");
        d->Btn_Ok->click();
        ++tries;
        // OK opens the refusal message through this same handler, nested inside the click. The
        // result stays at Rejected because the dialog was never accepted.
        EXPECT_EQ(d->result(), QDialog::Rejected) << "the dialog stays";
        d->Btn_CANCEL->click();
        return d->result();
    };
    EXPECT_FALSE(Ask_Batch_Params_Dialog(7, "[&0]", values));
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(texts(values), QStringList{"before"});
    EXPECT_EQ(sink->messages.size(), 1);
}

TEST_P(BatchParamsTest, TheRawTextShowsOnlyWithoutALogin) {
    TFrm_Get_Batch_Params d;
    // The dialog is never shown, so isVisible would be false for all its controls; isHidden tells
    // whether this one was hidden on purpose.
    EXPECT_FALSE(d.Grp_Params->isHidden());
    d.BatchId = 7;
    d.Batch_Param = "[&0]";
    // FormShow copies the number and the text into the controls, so both have to be set before it
    // is called.
    d.FormShow();
    EXPECT_EQ(d.MM_Params->toPlainText(), "[&0]");
    EXPECT_EQ(d.Select_Batch->text(), "7");
    EXPECT_FALSE(d.Select_Batch->isEnabled());
}

TEST_P(BatchParamsTest, TheInstalledServiceAsksAndRuns) {
    Install_Report_Service();
    Insert_Row("XQ_BATCH_OPER", {"ID", "DESCRIPTION", "BATCH_PARAM", "BATCH_FILE"},
               {7, "Export", "[&0] [&1]", "P"});
    Insert_Row("XQ_BATCH_LINES", {"ID", "LINE_NUMBER", "DESCRIPTION", "PROGRAM", "BLINE_TYPE", "WINDOW_SIZE"},
               {7, 1, "Write", QStringLiteral("printf '%s' [&1] > '%1'").arg(path("out.txt")), "P", 0});
    appContext().modalHandler = [&](QDialog* dialog) {
        auto* d = qobject_cast<TFrm_Get_Batch_Params*>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->Param_Lines[0].Ed_Val->setText("a");
        d->Param_Lines[1].Ed_Val->setText("b");
        d->Btn_Ok->click();
        return d->result();
    };
    Report_Service().Start_Exec_Batch_Operation(7);
    QString out;
    // At most 250 rounds of 20 ms, five seconds in all. The loop waits for content and not for the
    // file, which the shell creates while it is still empty.
    for (int i = 0; i < 250 && out.isEmpty(); ++i) {
        QThread::msleep(20);
        out = QString::fromUtf8(readBytes(path("out.txt")));
    }
    EXPECT_EQ(out, "b");
}

SOVRANE_DB_TEST(BatchParamsTest);

} // namespace batch_params_test
