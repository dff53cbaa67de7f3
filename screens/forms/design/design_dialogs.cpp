/*
 * Edits one live widget at a time through modal dialogs. Open_Design_Dialog picks the dialog from
 * the widget that was clicked, sets TheSender and shows it; the show event runs Load_Sender, which
 * reads the widget into the edits, and OkClick writes the edits back. For a control grid, the
 * colour and row height settings are also copied from the shared ScreenBuildState into the dialog
 * before it opens and back after it closes. TheSender and those settings must therefore be in
 * place before the dialog is shown. The SQL statements here only read.
 */
#include "screens/forms/design/design_dialogs.h"

#include "core/db/db_statements.h"
#include "core/forms/modal.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/forms/controls/design_mode.h"
#include "screens/forms/controls/font_targets.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/layout/font_file.h"
#include "screens/query/screen_registry.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Kept in upper case because named() compares it with the upper-cased object name; a lower-case
// letter here would never match.
constexpr char kCtrlGridPanel[] = "MYCTRLGRID_TO_DESIGN";

// A null widget gives false, so callers can pass a parent or grandparent without checking that it
// exists.
bool named(const QWidget* w, const char* upperName) {
    return w && w->objectName().toUpper() == QLatin1String(upperName);
}
// The test goes through the parent: a widget counts as a scroll box when it is the very one
// Design_Scroll_Box finds for its parent.
bool isScrollBox(const QWidget* w) {
    return w && Design_Scroll_Box(w->parentWidget()) == w;
}

// Each item carries its index in Program_Font_List as data, and that number is what the OkClick
// methods hand to Apply_Font_Number.
void fillFonts(QComboBox* box, const QWidget* current) {
    box->clear();
    const TFontList& fonts = Program_Font_List();
    for (int i = 0; i < int(fonts.size()); ++i)
        box->addItem(fonts[size_t(i)].caption, i);
    // A font number that is not in the list makes findData return -1, which leaves the box without
    // a selection. The OkClick methods test for that and then leave the widget's font alone.
    box->setCurrentIndex(box->findData(Font_Number_Of(current)));
}

// Blanks around the number are ignored. " 30 " gives 30, while an empty edit, "abc" or "12.5"
// gives the fallback. Negative numbers pass through unchanged.
int wholeOr(QLineEdit* edit, int fallback) {
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// Sets two palette roles because a plain widget paints its background with Window and an item view
// such as a grid with Base; one helper then serves both.
void setColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
    // Without this a plain child widget does not fill its own background, and the new Window
    // colour would not show.
    w->setAutoFillBackground(true);
}

// Returns the OK button and hands the other one back through the pointer. Neither is connected
// here, so each constructor has to connect both.
QPushButton* okCancel(QWidget* d, QVBoxLayout* layout, const char* cancelCaption, QPushButton** cancel) {
    QPushButton* ok = Make_Named_Button(d, "Btn_Ok", "OK");
    *cancel = Make_Named_Button(d, "Btn_Cancel", cancelCaption);
    layout->addLayout(Button_Row({ok, *cancel}));
    return ok;
}

// The captions are translated for display, so the alignment itself travels as item data. An
// alignment that is missing from this table cannot be selected in Cmb_Allign.
constexpr struct {
    const char* text;
    KindAlign align;
} kAlignItems[] = {{"Al None", KindAlign::None},
                   {"Al Top", KindAlign::Top},
                   {"Al Client", KindAlign::Client},
                   {"Al Left", KindAlign::Left},
                   {"Al Bottom", KindAlign::Bottom}};
} // namespace

// ----------------------------------------------------------------------------------------------

Tfrm_get_col_title::Tfrm_get_col_title(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_get_col_title"));
    setWindowTitle(QStringLiteral("Colomn Title"));
    edt_new_title = new QLineEdit(this);
    edt_new_title->setObjectName(QStringLiteral("edt_new_title"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edt_new_title);
    Btn_Ok = okCancel(this, layout, "Cancel", &Btn_Cancel);
    Btn_Ok->setDefault(true);
    // New_Title changes on OK alone. After Cancel it still holds what the caller put in, which
    // lets Open_Column_Title_Dialog use it without asking how the dialog closed.
    connect(Btn_Ok, &QPushButton::clicked, this, [this] {
        New_Title = edt_new_title->text();
        accept();
    });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The edit is filled here and not in the constructor, because the caller sets New_Title after
// constructing the dialog.
void Tfrm_get_col_title::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    edt_new_title->setText(New_Title);
}

// ----------------------------------------------------------------------------------------------

TFrm_Get_Size_Font::TFrm_Get_Size_Font(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Get_Size_Font"));
    setWindowTitle(QStringLiteral("Size & Font"));
    pnl_info = new QLabel(this);
    EdtWIDth = new QLineEdit(this);
    EdtHeight = new QLineEdit(this);
    CmbxGetFont = new QComboBox(this);
    // The three radio buttons have this group box as their common parent, and that is what makes
    // them exclude one another.
    RgHebrewEnabled = new QGroupBox(QStringLiteral("Define Direction"), this);
    RbRightToLeft = new QRadioButton(QStringLiteral("Right To Left"), RgHebrewEnabled);
    RbLeftToRight = new QRadioButton(QStringLiteral("Left To Right"), RgHebrewEnabled);
    RbParent = new QRadioButton(QStringLiteral("Parent"), RgHebrewEnabled);
    auto* directions = new QVBoxLayout(RgHebrewEnabled);
    for (QRadioButton* r : {RbRightToLeft, RbLeftToRight, RbParent})
        directions->addWidget(r);
    Edt_Label = new QLineEdit(this);
    Lbl_Label = new QLabel(QStringLiteral("Label"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnl_info);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Width"), EdtWIDth);
    form->addRow(QStringLiteral("Height"), EdtHeight);
    form->addRow(QStringLiteral("Font"), CmbxGetFont);
    form->addRow(Lbl_Label, Edt_Label);
    layout->addLayout(form);
    layout->addWidget(RgHebrewEnabled);
    Btn_Ok = okCancel(this, layout, "CANCEL", &Btn_Cancel);
    layout->addWidget(Make_Status_Bar1(this));
    connect(Btn_Ok, &QPushButton::clicked, this, &TFrm_Get_Size_Font::OkClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the widget at show time, since TheSender is still null while the constructor runs.
void TFrm_Get_Size_Font::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    Load_Sender();
}

// Without a sender the edits stay empty, and OkClick then closes the dialog without touching a
// widget.
void TFrm_Get_Size_Font::Load_Sender() {
    QWidget* c = TheSender;
    if (!c)
        return;
    fillFonts(CmbxGetFont, c);
    pnl_info->setText(c->toolTip());
    // layoutDirection() also returns a direction inherited from the parent, so it cannot tell
    // "Parent" from an explicit choice. The attribute is set only when the widget was given a
    // direction of its own, hence it is tested first.
    if (!c->testAttribute(Qt::WA_SetLayoutDirection))
        RbParent->setChecked(true);
    else if (c->layoutDirection() == Qt::RightToLeft)
        RbRightToLeft->setChecked(true);
    else
        RbLeftToRight->setChecked(true);
    EdtHeight->setText(QString::number(c->height()));
    EdtWIDth->setText(QString::number(c->width()));
    // A control without a caption gets an empty, disabled edit; OkClick makes the same test again
    // before it writes a caption.
    const bool captioned = Has_Design_Caption(c);
    Edt_Label->setEnabled(captioned);
    Lbl_Label->setEnabled(captioned);
    Edt_Label->setText(captioned ? Design_Caption(c) : QString());
}

// The size edits are first replaced by usable numbers: a width of "abc" becomes 121 and an empty
// height 21. The resize below reads the edits again and relies on that.
void TFrm_Get_Size_Font::OkClick() {
    EdtWIDth->setText(QString::number(wholeOr(EdtWIDth, 121)));
    EdtHeight->setText(QString::number(wholeOr(EdtHeight, 21)));
    if (QWidget* c = TheSender) {
        if (RbRightToLeft->isChecked())
            c->setLayoutDirection(Qt::RightToLeft);
        else if (RbLeftToRight->isChecked())
            c->setLayoutDirection(Qt::LeftToRight);
        // No selection means that the control's font is not in the program's list; the control
        // then keeps it.
        if (CmbxGetFont->currentIndex() >= 0)
            Apply_Font_Number(c, CmbxGetFont->currentData().toInt());
        c->resize(EdtWIDth->text().toInt(), EdtHeight->text().toInt());
        if (Has_Design_Caption(c))
            Set_Design_Caption(c, Edt_Label->text());
    }
    accept();
}

// ----------------------------------------------------------------------------------------------

TFrmSizeFont::TFrmSizeFont(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FrmSizeFont"));
    setWindowTitle(QStringLiteral("Size & Color"));
    EdtTop = new QLineEdit(this);
    EdtLeft = new QLineEdit(this);
    EdtWIDth = new QLineEdit(this);
    EdtHeight = new QLineEdit(this);
    PnColor = new QPushButton(this);
    PnColor->setObjectName(QStringLiteral("PnColor"));
    Cmb_Allign = new QComboBox(this);
    CmbxGetFont = new QComboBox(this);
    LbFont = new QLabel(QStringLiteral("Font"), this);
    Grp_CTRL_Def = new QGroupBox(QStringLiteral("CTRL GRID  Definitions "), this);
    Edt_Panel_Height = new QLineEdit(Grp_CTRL_Def);
    Cmbx_Color_Fld = new QComboBox(Grp_CTRL_Def);
    Select_Color_Table = new TSlctAdo(Grp_CTRL_Def);
    Select_Color_Table->setObjectName(QStringLiteral("Select_Color_Table"));
    Lb_Select_Color_Table = new QLabel(QStringLiteral("(Empty)"), Grp_CTRL_Def);
    Lb_Select_Color_Table->setObjectName(QStringLiteral("Lb_Select_Color_Table"));
    Select_Color_Table->DLabel = Lb_Select_Color_Table;
    // The label already has its text at this point, so the text for "nothing chosen" and the
    // label's first text are the same.
    Select_Color_Table->EMPTY_SELECT = Lb_Select_Color_Table->text();
    Select_Color_Table->Sel_Sql = {QStringLiteral(
        "Select TABLEID as CODE,TABLEDESCRIPTION as TRN_TABLE from XQTBLDEF Where TABLEID>-1")};
    // This piece begins with AND, so it makes valid SQL only behind a statement that already has a
    // WHERE, as Sel_Sql does. Dropping the condition there would break the lookup of a single
    // code.
    Select_Color_Table->Loc_Sql = QStringLiteral("AND TABLEID=");
    Select_Color_Table->Sel_Code_FNAME = QStringLiteral("CODE");
    Select_Color_Table->Sel_Desc_FNAME = QStringLiteral("TRN_TABLE");
    Select_Color_Table->OnDblClick = [this](QObject* sender) { Select_Color_Table->Do_Select(sender); };
    Select_Color_Table->OnExit = [this](QObject* sender) { Select_Color_Table->Do_Tran(sender); };
    auto* colorTable = new QHBoxLayout;
    colorTable->addWidget(Select_Color_Table);
    colorTable->addWidget(Lb_Select_Color_Table, 1);
    auto* group = new QFormLayout(Grp_CTRL_Def);
    group->addRow(QStringLiteral("Panel Height"), Edt_Panel_Height);
    group->addRow(QStringLiteral("Color by Field"), Cmbx_Color_Fld);
    group->addRow(QStringLiteral(" Color Table"), colorTable);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Top"), EdtTop);
    form->addRow(QStringLiteral("Left"), EdtLeft);
    form->addRow(QStringLiteral("WIDth"), EdtWIDth);
    form->addRow(QStringLiteral("Height"), EdtHeight);
    form->addRow(QStringLiteral("Color"), PnColor);
    form->addRow(QStringLiteral("Allign"), Cmb_Allign);
    form->addRow(LbFont, CmbxGetFont);
    layout->addLayout(form);
    layout->addWidget(Grp_CTRL_Def);
    Btn_Ok = okCancel(this, layout, "Cancel", &Btn_Cancel);
    layout->addWidget(Make_Status_Bar1(this));
    // Paints the button in the starting value of m_colour. Load_Sender replaces it as soon as it
    // finds a target.
    Set_Swatch(Qt::white);
    connect(Btn_Ok, &QPushButton::clicked, this, &TFrmSizeFont::OkClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancelling the colour dialog returns an invalid colour, and the present one is then kept.
    connect(PnColor, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_colour, this);
        if (c.isValid())
            Set_Swatch(c);
    });
    // The activated signal comes from a choice by the user, not from setCurrentIndex. Filling the
    // box in Load_Sender therefore does not end up here, and that method calls fillFromAlignment
    // itself.
    connect(Cmb_Allign, &QComboBox::activated, this, [this] { fillFromAlignment(); });
    // Checks the height when the edit is left or Enter is pressed, and resizes the row panel at
    // once so the new height can be seen while the dialog is open. Text that is no whole number,
    // and -1, are refused and the focus goes back to the edit.
    connect(Edt_Panel_Height, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int h = Edt_Panel_Height->text().trimmed().toInt(&ok);
        if (!ok || h == -1) {
            Show_Msg(Translate_Word(QStringLiteral("Invalid Number")));
            Edt_Panel_Height->setFocus();
            return;
        }
        if (m_ctrlGridPanel && !m_rowPanel)
            if (auto* row = m_ctrlGridPanel->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                row->resize(row->width(), h);
    });
}

// Keeps the stored colour and the painted button in step. OkClick paints with m_colour and does
// not look at the button, so changes must come through here.
void TFrmSizeFont::Set_Swatch(const QColor& c) {
    m_colour = c;
    setColour(PnColor, c);
}

void TFrmSizeFont::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    Load_Sender();
}

// Shows the control grid settings, which Load_Sender has hidden before. KindId and the three
// settings must already be set by the caller; KindId selects whose fields are listed.
void TFrmSizeFont::fillColorFields() {
    Grp_CTRL_Def->show();
    Cmbx_Color_Fld->clear();
    auto q = Open_Sql(QStringLiteral("select FIELDNAME from XQKNFLDDEF where KINDID = :K order by FIELDID"),
                      {{"K", KindId}});
    for (q->First(); !q->Eof(); q->Next())
        Cmbx_Color_Fld->addItem(q->FieldByName(QStringLiteral("FIELDNAME")).AsString());
    Cmbx_Color_Fld->setCurrentText(Grd_Color_Fld);
    Select_Color_Table->setText(QString::number(GRD_Color_Tbl));
    // Setting the text from code does not run OnExit, so the description beside the code has to be
    // asked for here.
    Select_Color_Table->Do_Tran(Select_Color_Table);
    Edt_Panel_Height->setText(QString::number(Grd_Panel_Height));
}

// Puts every enabled state and all target members back first, because the branches below only
// switch on or off what differs for their kind of sender. When no branch applies, m_target stays
// null and OkClick changes nothing.
void TFrmSizeFont::Load_Sender() {
    LbFont->setEnabled(false);
    CmbxGetFont->setEnabled(false);
    Cmb_Allign->setEnabled(true);
    Edt_Panel_Height->setEnabled(true);
    Grp_CTRL_Def->hide();
    Cmb_Allign->clear();
    for (const auto& item : kAlignItems)
        Cmb_Allign->addItem(Translate_Word(QString::fromLatin1(item.text)), int(item.align));
    m_target = nullptr;
    m_ctrlGridPanel = nullptr;
    m_rowPanel = false;
    QWidget* s = TheSender;
    if (!s)
        return;
    if (named(s, kCtrlGridPanel)) {
        m_target = s;
        m_ctrlGridPanel = s;
        fillColorFields();
        Set_Swatch(s->palette().color(QPalette::Window));
    } else if (qobject_cast<QTableView*>(s)) {
        // A grid is the one target whose font can be chosen in this dialog. Its colour is read
        // from Base, the role an item view paints its rows on.
        LbFont->setEnabled(true);
        CmbxGetFont->setEnabled(true);
        fillFonts(CmbxGetFont, s);
        Set_Swatch(s->palette().color(QPalette::Base));
        m_target = s;
    } else if (isScrollBox(s) || s->isWindow()) {
        // A scroll box only fills its container, so the container is what gets changed; a window
        // stands for itself. For the box in a control grid's row panel, parent is the row panel
        // and grand the control grid panel.
        QWidget* parent = s->isWindow() ? s : s->parentWidget();
        QWidget* grand = parent->parentWidget();
        if (parent->isWindow()) {
            m_target = parent;
            Set_Swatch(parent->palette().color(QPalette::Window));
        } else if (named(grand, kCtrlGridPanel)) {
            // The size belongs to the row panel but the colour to the whole control grid, so both
            // are remembered and m_rowPanel tells OkClick to treat them apart.
            m_target = parent;
            m_ctrlGridPanel = grand;
            m_rowPanel = true;
            fillColorFields();
            Set_Swatch(grand->palette().color(QPalette::Window));
            // The row height is entered in EdtHeight in this case, so the separate height edit is
            // locked, and so is the alignment.
            Edt_Panel_Height->setText(QStringLiteral("0"));
            Edt_Panel_Height->setEnabled(false);
            Cmb_Allign->setEnabled(false);
        } else {
            m_target = parent;
            // A page's panel stands for the page control that holds it.
            for (QWidget* w = parent; w; w = w->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                    // The nearest page control on the way up wins. The colour below is still read
                    // from the page's own panel.
                    m_target = tabs;
                    break;
                }
            Set_Swatch(parent->palette().color(QPalette::Window));
        }
    }
    // Comes last because every branch may choose another target. An alignment that is not in the
    // list leaves no selection, and fillFromAlignment then returns without filling the edits.
    if (m_target) {
        Cmb_Allign->setCurrentIndex(Cmb_Allign->findData(int(Ctrl_Align(m_target))));
        fillFromAlignment();
    }
}

// Shows real numbers only for what the alignment leaves free and locks the rest. A target at left
// 10, top 20, 300 wide and 40 high shows all four numbers under None; under Top it shows height 40
// and zeros, with only the height open.
void TFrmSizeFont::fillFromAlignment() {
    QWidget* t = m_target;
    if (!t || Cmb_Allign->currentIndex() < 0)
        return;
    const auto align = KindAlign(Cmb_Allign->currentData().toInt());
    const QString zero = QStringLiteral("0");
    const auto n = [](int v) { return QString::number(v); };
    struct {
        QString top, left, height, width;
        bool eTop, eLeft, eHeight, eWidth;
    } f;
    switch (align) {
    case KindAlign::None:
        f = {n(t->y()), n(t->x()), n(t->height()), n(t->width()), true, true, true, true};
        break;
    case KindAlign::Top:
        f = {zero, zero, n(t->height()), zero, false, false, true, false};
        break;
    case KindAlign::Bottom:
        // The top, left and width shown here are for display: they are locked, and OkClick reads
        // just the height for this alignment.
        f = {QStringLiteral("99999"), zero, n(t->height()), zero, false, false, true, false};
        break;
    case KindAlign::Left:
        f = {zero, zero, zero, n(t->width()), false, false, false, true};
        break;
    case KindAlign::Client:
        f = {zero, zero, zero, zero, false, false, false, false};
        break;
    default:
        return;
    }
    EdtTop->setText(f.top);
    EdtLeft->setText(f.left);
    EdtHeight->setText(f.height);
    EdtWIDth->setText(f.width);
    EdtTop->setEnabled(f.eTop);
    EdtLeft->setEnabled(f.eLeft);
    EdtHeight->setEnabled(f.eHeight);
    EdtWIDth->setEnabled(f.eWidth);
}

// The colour table is checked before the code below paints or resizes anything, so a refused OK
// leaves the dialog open with the settings as they were.
void TFrmSizeFont::OkClick() {
    // A colour table must be one the installation defines: an unknown code would colour nothing and
    // be stored as if it did.
    if (m_ctrlGridPanel) {
        const QString typed = Select_Color_Table->text().trimmed();
        bool isNumber = false;
        const int table = typed.toInt(&isNumber);
        // Defined as a table, or holding the coloured value lines themselves.
        const auto known = [](int id) {
            return !Open_Sql(QStringLiteral("select TABLEID from XQTBLDEF where TABLEID = :T"), {{"T", id}})
                        ->IsEmpty() ||
                   !Open_Sql(QStringLiteral("select TABLEID from XQVALUES where TABLEID = :T"), {{"T", id}})
                        ->IsEmpty();
        };
        // An empty edit and 0 both mean no colour table and pass without a lookup. "7x" is refused
        // as no number, and 12 passes only if one of the two queries finds it.
        if (!typed.isEmpty() && (!isNumber || (table != 0 && !known(table)))) {
            Show_Msg(Translate_Word(QStringLiteral("Color Table does not exist")) + QStringLiteral(": ") +
                     typed);
            Select_Color_Table->setFocus();
            return;
        }
    }
    // Cleared for all targets; the two control grid branches fill them again through
    // ctrlGridSettings.
    GRD_Color_Tbl = 0;
    Grd_Panel_Height = 0;
    QWidget* t = m_target;
    if (!t) {
        accept();
        return;
    }
    // Must run after the row has been resized, because it stores the height the row really has and
    // not the typed text. Without a row the height becomes 0.
    const auto ctrlGridSettings = [this](QWidget* row) {
        bool ok = false;
        const int table = Select_Color_Table->text().trimmed().toInt(&ok);
        GRD_Color_Tbl = ok ? table : 0;
        Grd_Color_Fld = Cmbx_Color_Fld->currentText();
        Grd_Panel_Height = row ? row->height() : 0;
    };
    // The whole control grid was chosen: its first direct child is taken as the row panel and gets
    // the height from Edt_Panel_Height, or 10 if that is no number.
    if (m_ctrlGridPanel && !m_rowPanel) {
        setColour(t, m_colour);
        QWidget* row = t->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (row)
            row->resize(row->width(), wholeOr(Edt_Panel_Height, 10));
        ctrlGridSettings(row);
    } else if (auto* grid = qobject_cast<QTableView*>(t)) {
        // The container is painted with the grid so that no strip of the old colour remains around
        // it. If the grid sits in a scroll box, the container is the widget that holds the box.
        setColour(grid, m_colour);
        if (QWidget* p = grid->parentWidget())
            setColour(isScrollBox(p) && p->parentWidget() ? p->parentWidget() : p, m_colour);
        if (CmbxGetFont->currentIndex() >= 0)
            Apply_Font_Number(grid, CmbxGetFont->currentData().toInt());
    } else if (m_rowPanel) {
        // The colour goes to the whole control grid, while t is just its row panel and takes the
        // height.
        setColour(m_ctrlGridPanel, m_colour);
        t->resize(t->width(), wholeOr(EdtHeight, 10));
        ctrlGridSettings(t);
    } else if (!qobject_cast<QTabWidget*>(t)) {
        // A page control is skipped by the condition above and keeps its colours. For other
        // containers, grids lying directly in the scroll box are painted too.
        setColour(t, m_colour);
        if (QWidget* box = Design_Scroll_Box(t))
            for (QTableView* g : box->findChildren<QTableView*>(Qt::FindDirectChildrenOnly))
                setColour(g, m_colour);
    }
    // An edit that is not a whole number keeps the target's own value.
    if (Cmb_Allign->isEnabled() && Cmb_Allign->currentIndex() >= 0)
        Set_Ctrl_Align(t, KindAlign(Cmb_Allign->currentData().toInt()));
    // Read back from the target instead of the combo box, so the sizing below is also right when
    // the box was locked or had no selection.
    const KindAlign align = Ctrl_Align(t);
    if (align == KindAlign::None)
        t->setGeometry(wholeOr(EdtLeft, t->x()), wholeOr(EdtTop, t->y()), wholeOr(EdtWIDth, t->width()),
                       wholeOr(EdtHeight, t->height()));
    else if (align == KindAlign::Top || align == KindAlign::Bottom)
        t->resize(t->width(), wholeOr(EdtHeight, t->height()));
    else if (align == KindAlign::Left)
        t->resize(wholeOr(EdtWIDth, t->width()), t->height());
    // A new size or alignment changes the room left for the siblings, so the parent's children are
    // laid out again once the target has its final values.
    if (t->parentWidget())
        Realign_Children(t->parentWidget());
    accept();
}

// ----------------------------------------------------------------------------------------------

void Open_Design_Dialog(QWidget* sender) {
    if (!sender)
        return;
    // Containers get "Size & Color"; any other widget falls through to "Size & Font" below.
    if (isScrollBox(sender) || qobject_cast<QTableView*>(sender) || named(sender, kCtrlGridPanel)) {
        TFrmSizeFont d;
        d.TheSender = sender;
        // The control-grid panel, or its row panel's box: the grid kind by the registration of the
        // panel the sender stands on, and the build's colour settings in and out.
        QWidget* tagged = named(sender, kCtrlGridPanel) ? sender : sender->parentWidget();
        const bool ctrlGrid = named(sender, kCtrlGridPanel) ||
                              (isScrollBox(sender) && named(tagged->parentWidget(), kCtrlGridPanel));
        // A reference to the shared build state, not a copy. The confirm command of the design
        // screen later takes the settings from the same object.
        ScreenBuildState& state = screenBuildState();
        if (ctrlGrid) {
            // A panel that is not registered gets kind 0.
            const TTblObject* entry = Find_Tbl_Object(Object_Tag(tagged));
            d.KindId = entry ? entry->Grd_KindId : 0;
            d.GRD_Color_Tbl = state.grdColorTbl;
            d.Grd_Color_Fld = state.grdColorFld;
            d.Grd_Panel_Height = state.grdPanelHeight;
        }
        Show_Modal(&d);
        // Copied back however the dialog was closed. After Cancel the dialog still holds the
        // values it was given, because OkClick alone changes them, so the state ends up unchanged.
        if (ctrlGrid) {
            state.grdColorTbl = d.GRD_Color_Tbl;
            state.grdColorFld = d.Grd_Color_Fld;
            state.grdPanelHeight = d.Grd_Panel_Height;
        }
    } else {
        TFrm_Get_Size_Font d;
        d.TheSender = sender;
        Show_Modal(&d);
    }
}

// The column is the model's column number, which is also what the header's click signal passes; a
// title therefore reaches the right column even after the user has dragged columns about.
void Open_Column_Title_Dialog(QWidget* grid, int column) {
    auto* view = qobject_cast<QTableView*>(grid);
    if (!view || !view->model())
        return;
    Tfrm_get_col_title d;
    d.New_Title = view->model()->headerData(column, Qt::Horizontal).toString();
    Show_Modal(&d);
    // Also runs after Cancel, where it just writes the old title back.
    view->model()->setHeaderData(column, Qt::Horizontal, d.New_Title);
}
