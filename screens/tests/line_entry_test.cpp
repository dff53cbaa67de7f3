// What a one-line field of a started form takes when the user pastes into it: a text past the field's
// length is cut at a whole character, and a tab, a line end or another control character is refused,
// the field keeping what it held; a stored text set by the program passes as it is.

#include "core/tests/forms_env.h"

#include <QClipboard>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

namespace line_entry_test {

class LineEntry : public FormsEnv {
protected:
    void SetUp() override {
        FormsEnv::SetUp();
        install("ENG.txt", "");
        auto* rows = new QFormLayout(&form);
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
    StartedForm<QDialog> form;
    QLineEdit* name = nullptr;
};

TEST_F(LineEntry, APasteIsCutAtAWholeCharacterAndAControlCharacterIsRefused) {
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // two halves in a text
    const struct {
        const char* what;
        QString held, pasted, result;
        bool refused;
    } cases[] = {
        {"fits", "", "ab" + grin + "c", "ab" + grin + "c", false},
        {"cut between the halves", "abcd", "e" + grin, "abcde", false},
        {"a tab", "Dana", "\tLevi", "Dana", true},
        {"a line end", "", "Dana\r\nLevi", "", true},
        {"another control character", "x", QString("y") + QChar(7), "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        name->setText(c.held);
        QToolTip::hideText();
        paste(name, c.pasted);
        EXPECT_EQ(name->text(), c.result);
        EXPECT_EQ(QToolTip::text().contains("Name: one line of text"), c.refused)
            << QToolTip::text().toStdString();
    }
}

TEST_F(LineEntry, AStoredTextKeepsItsControlCharactersAndAnEditMadeLaterIsGuardedToo) {
    name->setText("a\tb");
    QTest::keyClicks(name, "c");
    EXPECT_EQ(name->text(), "a\tbc");
    auto* later = new QLineEdit(&form);
    later->show();
    later->setFocus();
    paste(later, "x\ny");
    EXPECT_EQ(later->text(), "");
}

} // namespace line_entry_test
