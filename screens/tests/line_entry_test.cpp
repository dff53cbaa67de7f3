// What a one-line field of a started form takes when the user pastes into it: line ends at the end go,
// tabs and line ends inside become blanks, a text past the field's length is cut at a whole character,
// another control character is refused; what was not taken is said in a note beside the field, and a
// text taken altered counts as the user's change. A stored text set by the program passes as it is.

#include "core/tests/forms_env.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QClipboard>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>

namespace line_entry_test {

class LineEntry : public FormsEnv {
protected:
    void SetUp() override {
        FormsEnv::SetUp();
        install("ENG.txt", "");
        rows = new QFormLayout(&form);
        name = new QLineEdit(&form);
        name->setMaxLength(6);
        rows->addRow("Name", name);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        name->setFocus();
    }
    static void paste(QLineEdit* edit, const QString& text) {
        QApplication::clipboard()->setText(text);
        edit->paste();
    }
    // The note beside the fields: its text while it shows, else empty.
    QString note() const {
        const auto* n = form.findChild<QLabel*>("EntryNote");
        return n && n->isVisible() ? n->text() : QString();
    }
    void hideNote() {
        if (auto* n = form.findChild<QLabel*>("EntryNote"))
            n->hide();
    }
    StartedForm<QDialog> form;
    QFormLayout* rows = nullptr;
    QLineEdit* name = nullptr;
};

TEST_F(LineEntry, APasteIsMadeOneLineCutAtAWholeCharacterAndWhatIsNotTakenIsSaid) {
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // two halves in a text
    const QString cut = "Name holds at most 6 characters";
    const QString control = "Name takes no control character; the text was not taken";
    const struct {
        const char* what;
        QString held, pasted, result, said;
    } cases[] = {
        {"fits", "", "ab" + grin + "c", "ab" + grin + "c", ""},
        {"cut between the halves", "abcd", "e" + grin, "abcde", cut},
        {"a spreadsheet cell's line end", "", "Dana\r\n", "Dana", ""},
        {"a line end alone", "Da", "\n", "Da", ""},
        {"a tab inside", "", "Da\tna", "Da na", ""},
        {"line ends inside", "", "D\r\na\nn", "D a n", ""},
        {"a tab at the end", "", "Dana\t", "Dana", ""},
        {"into the middle", "Dna", "a\n", "Dana", ""},
        {"another control character", "x", QString("y") + QChar(7), "x", control},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        name->setText(c.held);
        name->setCursorPosition(c.held == "Dna" ? 1 : int(c.held.size()));
        hideNote();
        paste(name, c.pasted);
        EXPECT_EQ(name->text(), c.result);
        EXPECT_EQ(note(), c.said);
        if (c.result != c.held)
            EXPECT_TRUE(name->isModified()) << "the user's change, to be written";
    }
}

// The field's own rule (digits only) applies to the text made one line, and its refusal is said too;
// a code edit is guarded as a plain one.
TEST_F(LineEntry, AnEditsOwnRuleAppliesToTheTextMadeOneLineAndItsRefusalIsSaid) {
    auto* number = new QLineEdit(&form);
    number->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), number));
    rows->addRow("Number", number);
    auto* code = new TSlctAdo(&form);
    rows->addRow("Code", code);
    number->show();
    code->show();
    QCoreApplication::processEvents();
    number->setFocus();
    paste(number, "123\r\n");
    EXPECT_EQ(number->text(), "123");
    EXPECT_TRUE(number->isModified());
    paste(number, "4a");
    EXPECT_EQ(number->text(), "123");
    EXPECT_EQ(note(), "Number does not take \"4a\"");
    code->setFocus();
    paste(code, "17\t");
    EXPECT_EQ(code->text(), "17");
    paste(code, QString("1") + QChar(27));
    EXPECT_EQ(code->text(), "17");
    EXPECT_EQ(note(), "Code takes no control character; the text was not taken");
    // The note goes at the next key in the field.
    QTest::keyClick(code, Qt::Key_End);
    EXPECT_EQ(note(), "");
}

TEST_F(LineEntry, AStoredTextKeepsItsControlCharactersAndAnEditMadeLaterIsGuardedToo) {
    name->setText("a\tb");
    QTest::keyClicks(name, "c");
    EXPECT_EQ(name->text(), "a\tbc");
    auto* later = new QLineEdit(&form);
    later->show();
    later->setFocus();
    paste(later, "x\ny\n");
    EXPECT_EQ(later->text(), "x y");
}

} // namespace line_entry_test
