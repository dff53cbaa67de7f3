// The designer's dialogs: what they show for their control and what they give back or change.

#include "core/runtime/translate.h"
#include "screens/forms/controls/design_mode.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/design/design_dialogs.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

namespace design_dialogs_test {

// Dialogs start as forms do: the fixture gives them an application context and an ini.
class DesignDialogs : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        const QString dictionary = writeFile("ENG.txt", "Al Top==Al Top\n");
        // The ini refers to the dictionary by path, so that file is written first; the process
        // state is restarted and the settings loaded only after both exist.
        setIni("[GENERAL]\ntranfile=" + dictionary.toUtf8() + "\n");
        restartProcessState();
        Load_General_Settings("tranfile");
    }
};

// New_Title is both input and output: it is set before show, appears in the edit, and takes the
// typed text only on OK. Each outcome gets a fresh dialog, so the second pass starts from Name
// again.
TEST_F(DesignDialogs, ColumnTitleOkGivesTheTypedTitleAndCancelKeepsTheOldOne) {
    for (const bool ok : {true, false}) {
        Tfrm_get_col_title d;
        d.New_Title = QStringLiteral("Name");
        d.show();
        EXPECT_EQ(d.edt_new_title->text(), QStringLiteral("Name"));
        d.edt_new_title->setText(QStringLiteral("Customer"));
        (ok ? d.Btn_Ok : d.Btn_Cancel)->click();
        EXPECT_EQ(d.New_Title, ok ? QStringLiteral("Customer") : QStringLiteral("Name"));
    }
}

TEST_F(DesignDialogs, ColumnTitleTheGridColumnTakesTheReturnedTitle) {
    QTableView grid;
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name")});
    grid.setModel(&model);
    // The handler plays the user for the dialog that Open_Column_Title_Dialog opens: it types,
    // presses OK and hands back the dialog's result code. It uses EXPECT with an early return,
    // because a fatal assertion cannot be used in a lambda that returns a value.
    appContext().modalHandler = [](QDialog* dialog) {
        auto* d = qobject_cast<Tfrm_get_col_title*>(dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        EXPECT_EQ(d->edt_new_title->text(), QStringLiteral("Name"));
        d->edt_new_title->setText(QStringLiteral("Customer"));
        d->Btn_Ok->click();
        return d->result();
    };
    Open_Column_Title_Dialog(&grid, 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Customer"));
}

TEST_F(DesignDialogs, SizeFontShowsTheControlAndAppliesWhatIsTyped) {
    QWidget box;
    auto* label = new QLabel(QStringLiteral("Name"), &box);
    label->setGeometry(0, 0, 80, 20);
    label->setToolTip(QStringLiteral("the name"));
    label->setLayoutDirection(Qt::RightToLeft);
    TFrm_Get_Size_Font d;
    d.TheSender = label;
    d.show();
    EXPECT_EQ(d.EdtWIDth->text(), QStringLiteral("80"));
    EXPECT_EQ(d.EdtHeight->text(), QStringLiteral("20"));
    EXPECT_EQ(d.pnl_info->text(), QStringLiteral("the name"));
    EXPECT_TRUE(d.RbRightToLeft->isChecked());
    EXPECT_TRUE(d.Edt_Label->isEnabled());
    EXPECT_EQ(d.Edt_Label->text(), QStringLiteral("Name"));

    d.RbParent->setChecked(true); // "Parent" leaves the direction as it was
    // An emptied width and a height of x are both no numbers, so OK falls back to 121 wide and 21
    // high instead of keeping the label's 80 by 20. The fallback width is also written into the
    // edit.
    d.EdtWIDth->clear();
    d.EdtHeight->setText(QStringLiteral("x"));
    d.Edt_Label->setText(QStringLiteral("Full name"));
    d.Btn_Ok->click();
    EXPECT_EQ(d.EdtWIDth->text(), QStringLiteral("121"));
    EXPECT_EQ(label->size(), QSize(121, 21));
    EXPECT_EQ(label->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(label->text(), QStringLiteral("Full name"));
}

// The text in a line edit is data and not a caption, so the caption edit and its label are
// disabled. The last check reads Qt's flag for an explicitly set direction, which proves that
// Cancel did not touch the direction at all, even to set the same value.
TEST_F(DesignDialogs, SizeFontAnEditHasNoCaptionAndCancelTouchesNothing) {
    QWidget box;
    auto* edit = new QLineEdit(QStringLiteral("typed"), &box);
    edit->setGeometry(0, 0, 100, 22);
    TFrm_Get_Size_Font d;
    d.TheSender = edit;
    d.show();
    EXPECT_FALSE(d.Edt_Label->isEnabled());
    EXPECT_FALSE(d.Lbl_Label->isEnabled());
    EXPECT_TRUE(d.RbParent->isChecked());
    d.EdtWIDth->setText(QStringLiteral("300"));
    d.RbRightToLeft->setChecked(true);
    d.Btn_Cancel->click();
    EXPECT_EQ(edit->size(), QSize(100, 22));
    EXPECT_FALSE(edit->testAttribute(Qt::WA_SetLayoutDirection));
}

// A form panel with a design grid band and a design panel.
struct DesignedScreen {
    // The form owns the grid and the panel through Qt's parent links, so the raw pointers are not
    // deleted here and hold only while the form lives. The box is what a click reaches, while the
    // panel under it is what a dialog changes.
    QWidget form;
    QWidget* panel;
    QTableView* grid;
    QWidget* box;
    DesignedScreen() {
        form.resize(800, 600);
        grid = new QTableView(&form);
        grid->resize(800, 250);
        Set_Ctrl_Align(grid, KindAlign::Bottom);
        panel = new QWidget(&form);
        panel->setGeometry(20, 30, 300, 200);
        box = Make_Design_Scroll_Box(panel, false);
    }
};

TEST_F(DesignDialogs, SizeColorEditsFollowTheTargetsAlignment) {
    DesignedScreen s;
    TFrmSizeFont d;
    d.TheSender = s.grid;
    d.show();
    EXPECT_EQ(d.Target(), s.grid);
    EXPECT_EQ(d.Cmb_Allign->currentText(), QStringLiteral("Al Bottom"));
    // A bottom band has no top of its own; the value 99999 in the top field marks it, as in the
    // last case of the table below. Only its height can be edited.
    EXPECT_EQ(d.EdtTop->text(), QStringLiteral("99999"));
    EXPECT_EQ(d.EdtHeight->text(), QStringLiteral("250"));
    EXPECT_TRUE(d.EdtHeight->isEnabled());
    EXPECT_FALSE(d.EdtTop->isEnabled());
    EXPECT_TRUE(d.CmbxGetFont->isEnabled());
    EXPECT_TRUE(d.Grp_CTRL_Def->isHidden());
    d.EdtHeight->setText(QStringLiteral("180"));
    d.Btn_Ok->click();
    EXPECT_EQ(Ctrl_Align(s.grid), KindAlign::Bottom); // confirming keeps it at the bottom
    // The form is 600 high, so a bottom band of 180 starts at 600 - 180 = 420 and takes the full
    // width of 800.
    EXPECT_EQ(s.grid->geometry(), QRect(0, 420, 800, 180));

    // Each alignment keeps only the measures that it leaves free. Item 0 shows the panel's own
    // rectangle, items 1 and 4 keep just the height of 200 and differ in the top, item 3 keeps
    // just the width of 300, and item 2 keeps nothing.
    const struct {
        int item;
        const char* top;
        const char* left;
        const char* height;
        const char* width;
    } cases[] = {
        {0, "30", "20", "200", "300"}, {1, "0", "0", "200", "0"},     {2, "0", "0", "0", "0"},
        {3, "0", "0", "0", "300"},     {4, "99999", "0", "200", "0"},
    };
    TFrmSizeFont p;
    p.TheSender = s.box; // a design panel stands for its panel
    p.show();
    EXPECT_EQ(p.Target(), s.panel);
    EXPECT_FALSE(p.CmbxGetFont->isEnabled());
    for (const auto& c : cases) {
        p.Cmb_Allign->setCurrentIndex(c.item);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test emits it to make the edits follow the new item.
        emit p.Cmb_Allign->activated(c.item);
        EXPECT_EQ(p.EdtTop->text(), QLatin1String(c.top)) << c.item;
        EXPECT_EQ(p.EdtLeft->text(), QLatin1String(c.left)) << c.item;
        EXPECT_EQ(p.EdtHeight->text(), QLatin1String(c.height)) << c.item;
        EXPECT_EQ(p.EdtWIDth->text(), QLatin1String(c.width)) << c.item;
    }
}

TEST_F(DesignDialogs, SizeColorOkPlacesAndColoursThePanel) {
    DesignedScreen s;
    TFrmSizeFont d;
    d.TheSender = s.box;
    d.show();
    EXPECT_EQ(d.Cmb_Allign->currentText(), QStringLiteral("Al None"));
    d.Set_Swatch(QColor(0x10, 0x20, 0x30));
    d.EdtTop->setText(QStringLiteral("40"));
    d.EdtLeft->setText(QStringLiteral("x")); // not a number: the panel keeps its left
    d.EdtWIDth->setText(QStringLiteral("350"));
    d.Btn_Ok->click();
    // Top and width are the typed 40 and 350, the left stays 20 because its text was refused, and
    // the height stays 200 because it was not edited.
    EXPECT_EQ(s.panel->geometry(), QRect(20, 40, 350, 200));
    EXPECT_EQ(s.panel->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
}

class SizeColorCtrlGrid : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString dictionary = writeFile("ENG.txt", "Al Top==Al Top\n");
        writeDefinition(definitionLines(), "tranfile=" + dictionary.toUtf8() + "\n");
        Load_General_Settings("tranfile");
    }
};
SOVRANE_DB_TEST(SizeColorCtrlGrid);

TEST_P(SizeColorCtrlGrid, TheColourFieldsAreTheGridKindsAndTheSettingsComeBack) {
    field(kGridKind, 1, "NAME", 4, 1);
    field(kGridKind, 2, "STATUS", 1, 2);
    // This field belongs to the detail kind, so it must be absent from the colour field list,
    // which is filled from the kind given in KindId.
    field(kDetailKind, 1, "OTHER", 4, 1);
    QWidget form;
    auto* ctrlGrid = new QWidget(&form);
    // For a widget of this name the dialog shows its group of control grid settings, which stayed
    // hidden for the table view in the earlier test. The row panel is its child, and OK resizes
    // that child to the typed panel height.
    ctrlGrid->setObjectName(QStringLiteral("MyCtrlGrid_To_Design"));
    auto* row = new QWidget(ctrlGrid);
    row->resize(300, 40);
    TFrmSizeFont d;
    d.TheSender = ctrlGrid;
    d.KindId = kGridKind;
    d.GRD_Color_Tbl = 7;
    d.Grd_Color_Fld = QStringLiteral("STATUS");
    d.Grd_Panel_Height = 40;
    d.show();
    EXPECT_FALSE(d.Grp_CTRL_Def->isHidden());
    QStringList names;
    for (int i = 0; i < d.Cmbx_Color_Fld->count(); ++i)
        names << d.Cmbx_Color_Fld->itemText(i);
    EXPECT_EQ(names, (QStringList{"NAME", "STATUS"}));
    EXPECT_EQ(d.Cmbx_Color_Fld->currentText(), QStringLiteral("STATUS"));
    d.Edt_Panel_Height->setText(QStringLiteral("55"));
    // Table 12 is defined before OK is pressed, because the dialog refuses a colour table that has
    // no definition and would stay open.
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "TABLEDESCRIPTION"},
               {12, "Tran Table", "Status colours"});
    d.Select_Color_Table->setText(QStringLiteral("12"));
    d.Btn_Ok->click();
    EXPECT_EQ(row->height(), 55);
    // The caller gets the settings back through the same public fields it filled before show; the
    // colour field was not changed and comes back as STATUS.
    EXPECT_EQ(d.GRD_Color_Tbl, 12);
    EXPECT_EQ(d.Grd_Color_Fld, QStringLiteral("STATUS"));
    EXPECT_EQ(d.Grd_Panel_Height, 55);
}

TEST_P(SizeColorCtrlGrid, TheColourTableIsALookupOfUserTables) {
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "TABLEDESCRIPTION"},
               {kTable, "Tran Table", "Truck colours"});
    // Three lookups: a defined table shows its description, while 0 for no table and the undefined
    // kTable + 1 both show the empty label. Opening the dialog on an unknown table raises no
    // message; only OK checks it.
    const struct {
        int table;
        const char* label;
    } cases[] = {{kTable, "Truck colours"}, {0, "(Empty)"}, {kTable + 1, "(Empty)"}};
    for (const auto& c : cases) {
        QWidget form;
        auto* ctrlGrid = new QWidget(&form);
        ctrlGrid->setObjectName(QStringLiteral("MyCtrlGrid_To_Design"));
        new QWidget(ctrlGrid);
        TFrmSizeFont d;
        d.TheSender = ctrlGrid;
        d.KindId = kGridKind;
        d.GRD_Color_Tbl = c.table;
        d.show();
        EXPECT_EQ(d.Lb_Select_Color_Table->text(), QString::fromLatin1(c.label)) << c.table;
        EXPECT_TRUE(sink->messages.isEmpty()) << c.table;
    }
}

TEST_P(SizeColorCtrlGrid, TheSizeDialogsShowTheDateAndTimeInTheirStatusBars) {
    TFrmSizeFont color;
    TFrm_Get_Size_Font font;
    // The list type is spelled out because the two addresses have different pointer types, from
    // which no common element type could be deduced. Neither dialog has a sender here, so showing
    // one without a control must work too.
    for (QDialog* d : std::initializer_list<QDialog*>{&color, &font}) {
        d->show();
        auto* bar = d->findChild<QWidget*>(QStringLiteral("StatusBar1"));
        ASSERT_NE(bar, nullptr) << d->windowTitle().toStdString();
        for (const char* panel : {"Panel2", "Panel3"}) {
            auto* label = bar->findChild<QLabel*>(QString::fromLatin1(panel));
            ASSERT_NE(label, nullptr) << panel;
            EXPECT_FALSE(label->text().isEmpty()) << panel;
        }
    }
}

} // namespace design_dialogs_test
