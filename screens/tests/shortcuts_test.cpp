// Keyboard shortcuts: the file's lines and round trip, the dispatch of a released key (form entry
// before global entry), the assignment dialog of design mode, and saving a form's place.

#include "core/tests/forms_env.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "screens/forms/buttons/shortcuts_form.h"
#include "screens/forms/buttons/xq_buttons.h"

#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

namespace shortcuts_test {

// A dialog answered by a test is shown off screen, so its start-up runs as it would for the user.
QDialog& showOffscreen(QDialog* d) {
    d->setAttribute(Qt::WA_DontShowOnScreen);
    d->show();
    return *d;
}

class Shortcuts : public FormsEnv {
protected:
    void writeShortcuts(const QByteArray& lines) {
        writeFile("shortcuts.txt", lines);
        Load_Shortcut_File();
    }
    // Releases a key where a real key would go: the focus widget, else the form.
    void release(QWidget* form, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == form
                              ? QApplication::focusWidget()
                              : form;
        QTest::keyRelease(target, key, mods);
    }
    void showActive(QWidget* form) {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
};

// A started form with picture buttons that count their clicks.
struct Form : StartedForm<QWidget> {
    explicit Form(const QString& name) {
        setObjectName(name);
        resize(300, 200);
    }
    TXQ_PIC_BTN* button(const QString& name, const QString& kind = QString(), QWidget* parent = nullptr) {
        auto* b = new TXQ_PIC_BTN(parent ? parent : this);
        b->setObjectName(name);
        b->Btn_Kind = kind;
        b->BTN_STANDART = !kind.isEmpty();
        b->OnClick = [this, name](QObject*) { clicks << name; };
        return b;
    }
    QStringList clicks;
};

TEST(ShortcutFile, LinesSplitIntoFormKeyAndEvent) {
    const struct {
        const char* line;
        const char* form;
        const char* shrct;
        const char* event;
        const char* key;
    } cases[] = {
        {"  Frm_A>Ctrl+S  =  Btn_Save  ", "Frm_A", "Ctrl+S", "Btn_Save", "Frm_A>Ctrl+S"},
        {"Frm_A > Shift+Ctrl+A=Btn_X", "Frm_A ", "Shift+Ctrl+A", "Btn_X",
         "Frm_A > Shift+Ctrl+A"}, // inner blanks stay
        {"Global_keys>F5=Exit", "Global_keys", "F5", "Exit", "Global_keys>F5"},
        {"Frm_A>F5", "Frm_A", "", "Frm_A>F5", ""}, // no "=": an empty key nothing finds
        {"F5=Exit", "", "F5", "Exit", "F5"},       // no ">": an empty form name
    };
    for (const auto& c : cases) {
        const ShortcutEntry e = Parse_Shortcut_Line(c.line);
        EXPECT_EQ(e.obj.Form_Name, c.form) << c.line;
        EXPECT_EQ(e.obj.Shrct, c.shrct) << c.line;
        EXPECT_EQ(e.obj.Ctrl_Event_Name, c.event) << c.line;
        EXPECT_EQ(e.key, c.key) << c.line;
    }
}

TEST(ShortcutFile, KeyTextsAreWrittenAsTheFileExpects) {
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    } cases[] = {
        {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, "Shift+Ctrl+A"},
        {Qt::Key_F5, Qt::NoModifier, "F5"},
        {Qt::Key_Return, Qt::ControlModifier, "Ctrl+Enter"},
        {Qt::Key_Delete, Qt::AltModifier, "Alt+Del"},
        {Qt::Key_7, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+7"},
        {Qt::Key_PageDown, Qt::NoModifier, "PgDn"},
        {Qt::Key_Control, Qt::ControlModifier, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shortcut_Text(c.key, c.mods), c.text) << c.text;
}

TEST_F(Shortcuts, FileRoundTripsAndAMissingFileGivesNoShortcuts) {
    install("ENG.txt", "");
    const QByteArray text = "Frm_A>Shift+Ctrl+A=Btn_Save\nGlobal_keys>F5=Exit\nfrm_b>Ctrl+Enter=Btn_Go\n";
    writeShortcuts(text);
    ASSERT_EQ(shortcutState().list.size(), 3u);
    EXPECT_EQ(Shortcut_Index("FRM_B>ctrl+enter"), 2); // keys compare without case
    EXPECT_EQ(Find_Shortcut("Frm_A", "Btn_Save"), "Shift+Ctrl+A");
    EXPECT_EQ(Find_Shortcut("Frm_A", "btn_save"), ""); // events compare exactly
    Save_Shortcut_File(shortcutState().list);
    EXPECT_EQ(fileText(shortcutPath), text);

    QFile::remove(shortcutPath);
    Load_Shortcut_File();
    EXPECT_TRUE(shortcutState().list.empty());
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(Shortcuts, FormEntryWinsOverGlobalEntryAndOtherFormsUseTheGlobalOne) {
    install("ENG.txt", "");
    writeShortcuts("Frm_A>F5=Btn_Save\nGlobal_keys>F5=Exit\n");
    Form a("Frm_A");
    a.button("Exit", "Exit");
    a.button("Btn_Save");
    Form b("Frm_B");
    auto* panel = new QWidget(&b);
    b.button("Btn_Other");
    b.button("Exit", "Exit", panel); // found inside a panel
    showActive(&a);
    release(&a, Qt::Key_F5);
    EXPECT_EQ(a.clicks, QStringList{"Btn_Save"});

    showActive(&b);
    release(&b, Qt::Key_F5);
    EXPECT_EQ(b.clicks, QStringList{"Exit"});
    // The inactive form takes no shortcut, and an unassigned key does nothing.
    release(&a, Qt::Key_F5);
    release(&b, Qt::Key_F6);
    EXPECT_EQ(a.clicks, QStringList{"Btn_Save"});
    EXPECT_EQ(b.clicks, QStringList{"Exit"});
}

TEST_F(Shortcuts, EnterAloneIsNeverAShortcutButCtrlEnterCanBe) {
    install("ENG.txt", "");
    writeShortcuts("Frm_A>Enter=Btn_Plain\nFrm_A>Ctrl+Enter=Btn_Ctrl\n");
    Form a("Frm_A");
    a.button("Btn_Plain");
    a.button("Btn_Ctrl");
    showActive(&a);
    release(&a, Qt::Key_Return);
    release(&a, Qt::Key_Enter);
    release(&a, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(a.clicks, QStringList{"Btn_Ctrl"});
}

TEST_F(Shortcuts, EventNameFindsTheFirstOfItsNumberedButtonsButNotOnTabPages) {
    install("ENG.txt", "");
    writeShortcuts("Frm_A>F2=Btn_Go\nFrm_A>F3=Btn_Tab\nFrm_A>F4=Btn\n");
    Form a("Frm_A");
    a.button("Btn_Go_XQ11_2");
    a.button("Btn_Go_XQ11_1");
    a.button("Btn_Gone");
    auto* tabs = new QTabWidget(&a);
    auto* page = new QWidget;
    tabs->addTab(page, "Page");
    a.button("Btn_Tab", QString(), page);
    showActive(&a);
    release(&a, Qt::Key_F2);
    release(&a, Qt::Key_F3);
    release(&a, Qt::Key_F4); // a prefix alone is no match
    EXPECT_EQ(a.clicks, QStringList{"Btn_Go_XQ11_2"});
}

// A widget class of a form's own (a part of a split form) holding some of the form's buttons.
class FormPart : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

TEST_F(Shortcuts, AButtonInAMarkedPartOfTheFormIsFound) {
    install("ENG.txt", "");
    writeShortcuts("Frm_A>F2=Btn_Go\n");
    Form a("Frm_A");
    auto* part = new FormPart(&a);
    part->resize(300, 200);
    Mark_Form_Part(part);
    a.button("Btn_Go", QString(), part);
    showActive(&a);
    release(&a, Qt::Key_F2);
    EXPECT_EQ(a.clicks, QStringList{"Btn_Go"});
}

TEST_F(Shortcuts, ARunningShortcutIsNotStartedAgainOnTheSameForm) {
    install("ENG.txt", "");
    writeShortcuts("Frm_A>F5=Btn_Save\n");
    Form a("Frm_A");
    TXQ_PIC_BTN* save = a.button("Btn_Save");
    int runs = 0;
    bool fail = false;
    save->OnClick = [&](QObject*) {
        ++runs;
        TFrm_Shortcuts::instance().ShrctFormKeyDown(&a, Qt::Key_F5,
                                                    Qt::NoModifier); // e.g. from a message box
        if (fail)
            throw std::runtime_error("failed");
    };
    showActive(&a);
    release(&a, Qt::Key_F5);
    EXPECT_EQ(runs, 1);
    fail = true;
    release(&a, Qt::Key_F5);
    fail = false;
    release(&a, Qt::Key_F5); // the failed run left no mark behind
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(shortcutState().runningMarker.isEmpty());
}

TEST_F(Shortcuts, DesignModeAssignsChangesAndRemovesShortcuts) {
    install("ENG.txt", "", "Design_Key_Mode=true");
    writeShortcuts("Frm_A>Ctrl+K=Btn_Print\n");
    ASSERT_TRUE(shortcutState().designMode);
    Form a("Frm_A");
    TXQ_PIC_BTN* save = a.button("Btn_Save");
    a.show();
    Start_Form(&a);                // started twice: still one design step before the button's own work
    ASSERT_TRUE(save->OnDblClick); // its own work waits in the double-click slot
    EXPECT_EQ(save->toolTip(), "BMP File:*/.bmp");

    // The user types a key in the dialog and confirms it.
    QString seenDescription;
    auto typeAndConfirm = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
        appContext().modalHandler = [&, key, mods](QDialog* shown) {
            QDialog& d = showOffscreen(shown);
            auto& dlg = static_cast<Tfrm_design_Shortcut&>(d);
            seenDescription = dlg.Lb_description->text();
            QTest::keyClick(&dlg, key, mods);
            QTest::mouseClick(dlg.btn_ok, Qt::LeftButton);
            return int(dlg.result());
        };
    };
    typeAndConfirm(Qt::Key_S, Qt::ControlModifier);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(seenDescription, "Frm_A->Btn_Save");
    EXPECT_EQ(a.clicks, QStringList{"Btn_Save"}); // the button still did its work after the dialog
    EXPECT_EQ(fileText(shortcutPath), "Frm_A>Ctrl+K=Btn_Print\nFrm_A>Ctrl+S=Btn_Save\n");

    // Another button's key on the same form: refused with the message, nothing stored.
    typeAndConfirm(Qt::Key_K, Qt::ControlModifier);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{"Shortcut Allredy Assigned To Another Button"});
    EXPECT_EQ(Find_Shortcut("Frm_A", "Btn_Save"), "Ctrl+S");

    // The same key again is accepted without a word.
    typeAndConfirm(Qt::Key_S, Qt::ControlModifier);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(sink->messages.size(), 1);

    // "No Shortcut" and "Ok" remove the entry and rewrite the file.
    appContext().modalHandler = [](QDialog* shown) {
        QDialog& d = showOffscreen(shown);
        auto& dlg = static_cast<Tfrm_design_Shortcut&>(d);
        QTest::mouseClick(dlg.btn_no_shortcut, Qt::LeftButton);
        QTest::mouseClick(dlg.btn_ok, Qt::LeftButton);
        return int(dlg.result());
    };
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(fileText(shortcutPath), "Frm_A>Ctrl+K=Btn_Print\n");

    // Cancel changes nothing.
    appContext().modalHandler = [](QDialog* shown) {
        QDialog& d = showOffscreen(shown);
        auto& dlg = static_cast<Tfrm_design_Shortcut&>(d);
        QTest::keyClick(&dlg, Qt::Key_J, Qt::ControlModifier);
        QTest::mouseClick(dlg.btn_cancel, Qt::LeftButton);
        return int(dlg.result());
    };
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(fileText(shortcutPath), "Frm_A>Ctrl+K=Btn_Print\n");
}

TEST_F(Shortcuts, StandardButtonsGetGlobalAssignmentsByKind) {
    install("ENG.txt", "", "Design_Key_Mode=TRUE");
    writeShortcuts("Global_keys>F9=Delete\n");
    Form a("Frm_A");
    TXQ_PIC_BTN* exit = a.button("Btn_Exit", "EXIT");
    TXQ_PIC_BTN* ok = a.button("Btn_Ok", "OK");
    a.show();
    EXPECT_FALSE(ok->OnDblClick); // OK buttons keep their click
    QString description;
    appContext().modalHandler = [&](QDialog* shown) {
        QDialog& d = showOffscreen(shown);
        auto& dlg = static_cast<Tfrm_design_Shortcut&>(d);
        description = dlg.Lb_description->text() + " " + dlg.lbl_pic_desc->text();
        QTest::keyClick(&dlg, Qt::Key_F9);
        QTest::mouseClick(dlg.btn_ok, Qt::LeftButton);
        return int(dlg.result());
    };
    QTest::mouseClick(exit, Qt::LeftButton);
    EXPECT_EQ(description, "Global_keys->Exit Pic:Exit");
    EXPECT_EQ(sink->messages, QStringList{"Global Shortcut Allredy Assigned To Another Global Button"});
}

TEST_F(Shortcuts, DoubleClickOnTheStatusBarSavesOrForgetsTheFormsPlace) {
    install("ENG.txt", "");
    Form a("Frm_Place");
    auto* bar = new QStatusBar(&a);
    bar->setObjectName("StatusBar1");
    bar->setGeometry(0, 180, 300, 20);
    a.move(30, 40);
    a.resize(320, 240);
    a.show();
    QApplication::processEvents();
    auto key = [this] { return Get_INI("GENERAL", "FRM_LOC_Frm_Place"); };

    sink->willAnswer(MessageSink::No);
    QTest::mouseDClick(bar, Qt::LeftButton);
    EXPECT_EQ(key(), "*");
    sink->willAnswer(MessageSink::Yes);
    QTest::mouseDClick(bar, Qt::LeftButton);
    EXPECT_EQ(key(), QString("T%1tH240hL%2lW320w").arg(a.y()).arg(a.x()));
    EXPECT_EQ(sink->questions, (QStringList{"Save New Location?", "Save New Location?"}));

    a.showMaximized();
    QApplication::processEvents();
    sink->willAnswer(MessageSink::Yes);
    QTest::mouseDClick(bar->findChild<QLabel*>("Panel1"), Qt::LeftButton);
    EXPECT_EQ(key(), "T0tH99999hL0lW99999w");

    sink->willAnswer(MessageSink::Cancel);
    QTest::mouseDClick(bar, Qt::LeftButton);
    EXPECT_EQ(key(), "*");
    EXPECT_TRUE(fileText(iniPath()).contains("FRM_LOC_Frm_Place=*"));
}

} // namespace shortcuts_test

#include "shortcuts_test.moc"
