/*
 * Makes the entry controls of a record and reads their values back. Build_Entry_Ctrls hands each
 * TInfo of a list to a Builder, which creates the controls as children of the owner, places them
 * and keeps pointers to them in that TInfo. Take_Entry_Values later goes through the same pointers
 * and fills text, dateTime, checked and colour. What the handlers need between the two, such as a
 * combo's codes or a panel's colour number, is kept in dynamic properties on the widgets.
 */
#include "screens/forms/controls/record_panel.h"
#include "core/forms/modal.h"
#include "core/forms/start_form.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "core/values/definitions.h"
#include "screens/data/data_modules.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/controls/font_targets.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/screen_registry.h"
#include "screens/records/record_panel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Names of the dynamic properties; writer and reader share these constants, since a misspelt
// property name would only read as unset.
const char* const kTabNumber = "TabNumber";
const char* const kCodes = "Codes";
const char* const kColour = "ColourNumber";
const char* const kSavesLiterals = "SavesLiterals";

// ---- Edit masks

// Whether a stored mask keeps its literal characters in the value: not when its second field is "0".
bool savesLiterals(const QString& pict) {
    // "00/00;0;_" has "0" as its second field, so the slash is left out of the value; "00/00"
    // alone keeps it.
    const QStringList parts = pict.split(u';');
    return parts.size() < 2 || parts[1].trimmed() != QLatin1String("0");
}

// The value of an edit: with a mask, what it shows with blanks as spaces, its literal characters
// left out when the mask does not save them.
QString editValue(const QLineEdit* edit) {
    const QString mask = edit->inputMask();
    if (mask.isEmpty())
        return edit->text();
    QString body = mask;
    QChar blank = u' ';
    // A Qt mask can end in a semicolon and its blank character: "99/99;_" splits into the body
    // "99/99" and the blank "_".
    if (const qsizetype semi = mask.lastIndexOf(u';'); semi >= 0 && semi == mask.size() - 2) {
        body = mask.left(semi);
        blank = mask.back();
    }
    const bool keepLiterals = edit->property(kSavesLiterals).toBool();
    const QString shown = edit->displayText();
    QString out;
    qsizetype at = 0;
    // Mask and shown text are walked side by side, and the text position advances only for mask
    // characters that take a place. With "99/99;_" and "12/3_" shown, the value is "12/3 " when
    // literals are kept and "123 " when they are not.
    for (qsizetype i = 0; i < body.size() && at < shown.size(); ++i) {
        const QChar m = body[i];
        if (m == u'>' || m == u'<' || m == u'!')
            continue; // case switches take no place
        bool literal = true;
        // A backslash makes the next mask character a literal; the pair takes only one place in
        // the shown text.
        if (m == u'\\')
            ++i;
        else
            literal = !QStringLiteral("AaNnXx90Dd#HhBb").contains(m);
        const QChar c = shown[at++];
        if (literal) {
            if (keepLiterals)
                out += c;
        } else {
            out += c == blank ? QChar(u' ') : c;
        }
    }
    return out;
}

// ---- The handlers of entry controls

// Open-file dialog of a file-name edit: the chosen file's full path becomes the edit's text.
void pickFileName(QLineEdit* edit) {
    QFileDialog dialog(edit->window());
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (Show_Modal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    edit->setText(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath());
}

class FileNameDblClick : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                guarded("MyOnDblClick", [edit] { pickFileName(edit); });
        // Not taken, so the edit's own double-click handling still follows.
        return false;
    }
};

void showColour(QWidget* panel, int number) {
    // The number is kept as given even when no valid colour belongs to it. Only the display falls
    // back to white, and Take_Entry_Values reads the number back unchanged.
    panel->setProperty(kColour, number);
    const QColor colour = Color_From_Number(number);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour.isValid() ? colour : QColor(Qt::white));
    panel->setPalette(pal);
}

// The colour panel of an entry: releasing the mouse on it opens the colour dialog, and a confirmed
// colour becomes the panel's and so the entry's.
class ColourEntry : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        guarded("MyMouseUp2", [this] {
            QColorDialog dialog(Color_From_Number(property(kColour).toInt()), window());
            if (Show_Modal(&dialog) != QDialog::Accepted)
                return;
            const QColor c = dialog.currentColor();
            // Red goes in the lowest byte, then green, then blue: red 255, green 128, blue 0 gives
            // 255 + 32768 = 33023.
            showColour(this, c.red() | (c.green() << 8) | (c.blue() << 16));
        });
    }
};

bool isDateType(int type) {
    return type == FieldTypeCode::Date || type == FieldTypeCode::Time || type == FieldTypeCode::DateAndTime;
}

// Types that get no caption label of their own, and types that get no edit.
bool hasLabel(int type) {
    return type != FieldTypeCode::CheckBox && type != FieldTypeCode::TwoChoices &&
           type != FieldTypeCode::SubTable && type != FieldTypeCode::SubTablePanel;
}
bool hasEdit(int type) {
    // The types listed get another control or none; a code not listed falls through to a plain
    // edit. Column, ValueCode and LookupKey have to stay off this list, because build() uses their
    // edit without testing for null.
    switch (type) {
    case FieldTypeCode::None:
    case FieldTypeCode::Date:
    case FieldTypeCode::CheckBox:
    case FieldTypeCode::DateAndTime:
    case FieldTypeCode::Time:
    case FieldTypeCode::TwoChoices:
    case FieldTypeCode::CodeLookup:
    case FieldTypeCode::Colour:
    case FieldTypeCode::SubTable:
    case FieldTypeCode::SubTablePanel:
        return false;
    default:
        return true;
    }
}

// The combo box of a coded field keeps the code of each item in the "Codes" property.
class ComboCodes : public CodeCombo {
public:
    explicit ComboCodes(QComboBox* box) : m_box(box) {}
    void clearItems() override {
        m_box->clear();
        m_codes.clear();
        // The property holds a copy of the list, so it is written again after each change. The
        // signal handlers read it there, after this object is gone.
        m_box->setProperty(kCodes, m_codes);
    }
    void addItem(const QString& description, const QString& code) override {
        m_box->addItem(description);
        // Item and code are added in step, so an item's index in the combo is also the index of
        // its code. Codes are trimmed here because the searches compare them with trimmed text.
        m_codes << code.trimmed();
        m_box->setProperty(kCodes, m_codes);
    }

private:
    QComboBox* m_box;
    QStringList m_codes;
};

// Serves one run over one owner: the tab number counts up from control to control, and the chain
// remembers them in the order they were made.
class Builder {
public:
    Builder(QWidget* owner, int firstTab, bool keep, bool codePanel)
        : m_owner(owner), m_tab(firstTab), m_keep(keep), m_codePanel(codePanel) {}

    void build(TInfo& info);
    void chainTabs() const {
        // Qt sets tab order in pairs, so each control is linked to the one before it; this needs
        // the controls of the whole list to exist.
        for (size_t i = 1; i < m_chain.size(); ++i)
            QWidget::setTabOrder(m_chain[i - 1], m_chain[i]);
    }

private:
    QString name(const TInfo& info, const char* kind) const {
        // Kind 3 and field 7 give "VAL_3X7". On a code panel this becomes "DVAL_3X7" for the
        // DESCRIPTION field and "CVAL_3X7" for other fields, so the two do not share a name.
        QString prefix;
        if (m_codePanel)
            prefix =
                info.FIELDNAME == QLatin1String("DESCRIPTION") ? QStringLiteral("D") : QStringLiteral("C");
        return prefix + QLatin1String(kind) + QStringLiteral("%1X%2").arg(info.KindId).arg(info.FieldId);
    }
    void takeTab(QWidget* w) {
        w->setFocusPolicy(Qt::StrongFocus);
        w->setProperty(kTabNumber, m_tab++);
        m_chain.push_back(w);
    }
    void valueLook(QWidget* w, const TInfo& info, Qt::LayoutDirection dir, bool fromParent) const {
        if (info.ENABLEHINT == QLatin1String("T"))
            w->setToolTip(info.TheHINT);
        // A negative font number leaves the widget's own font, while 0 is a number like any other.
        if (info.Font >= 0)
            Apply_Font_Number(w, info.Font);
        // A direction that comes from the parent is not set here, because an explicit one would
        // stop the widget from following its parent.
        if (!fromParent)
            w->setLayoutDirection(dir);
    }
    static void place(QWidget* w, int top, int left, int width, int height) {
        w->move(left, top);
        // The stored size counts only with a positive width. Without a height the widget's own
        // hint supplies it, and without a width the size is left alone.
        if (width > 0 && height > 0)
            w->resize(width, height);
        else if (width > 0)
            w->resize(width, w->sizeHint().height());
    }
    void codedField(TInfo& info, QLineEdit* edit, Qt::LayoutDirection dir, bool fromParent);

    QWidget* m_owner;
    int m_tab;
    bool m_keep, m_codePanel;
    std::vector<QWidget*> m_chain;
};

// Makes the label first, then an edit, a special control or both, depending on the type. The plain
// edit is completed in the first half. Controls made in the switch are handed on in value and
// completed at the end, except for coded fields and sub-tables, which do their own placing and tab
// numbering.
void Builder::build(TInfo& info) {
    bool fromParent = false;
    const Qt::LayoutDirection dir = Bidi_From_Attr(m_owner, info.HEBREW_ENABLED, fromParent);
    const int type = info.FIELDTYPEID;
    const QString caption = Translate_Gen_Word(info.FIELDDISPLAYLABEL);
    if (hasLabel(type)) {
        auto* label = new QLabel(caption, m_owner);
        label->setObjectName(name(info, "LB_"));
        if (!fromParent) {
            label->setLayoutDirection(dir);
            label->setAlignment(dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight);
        }
        label->move(info.LABELLEFT, info.LABELTOP);
        if (info.LABELFONT >= 0)
            Apply_Font_Number(label, info.LABELFONT);
        info.LB = label;
    }
    QLineEdit* edit = nullptr;
    if (hasEdit(type)) {
        edit = new QLineEdit(info.text, m_owner);
        edit->setObjectName(name(info, "VAL_"));
        // A size of 0 or less sets no limit on the length.
        if (info.Size > 0)
            edit->setMaxLength(info.Size);
        takeTab(edit);
        place(edit, info.Top, info.Left, info.wIDth, info.height);
        valueLook(edit, info, dir, fromParent);
        info.ME = edit;
        if (!info.Pict.isEmpty()) {
            edit->setInputMask(Qt_Input_Mask(info.Pict));
            // The Qt mask has no field for saving literals, so that setting is kept beside it for
            // editValue.
            edit->setProperty(kSavesLiterals, savesLiterals(info.Pict));
        }
        // Number 0 occurs only when the numbering starts at 0, as on code panels, and the first
        // control is an edit. Record panels start at 2, so building them does not move the focus
        // here.
        if (edit->property(kTabNumber).toInt() == 0)
            edit->setFocus();
    }
    QWidget* value = nullptr;
    switch (type) {
    case FieldTypeCode::Colour: {
        auto* panel = new ColourEntry(caption, m_owner);
        panel->setAlignment(Qt::AlignCenter);
        panel->setAutoFillBackground(true);
        // Text that cannot be read as a number gives colour number 0.
        info.colour = Read_Packed_Integer(info.text).value_or(0);
        showColour(panel, info.colour);
        info.PnColor = panel;
        value = panel;
        break;
    }
    case FieldTypeCode::Column:
        // The file-name edit: its double click picks a file; it takes the next tab number as well.
        edit->installEventFilter(new FileNameDblClick(edit));
        // The second number replaces the first: an edit that got 4 ends with 5, and the next
        // control gets 6. Its place in the tab chain stays the same.
        edit->setProperty(kTabNumber, m_tab++);
        break;
    case FieldTypeCode::CheckBox: {
        auto* check = new QCheckBox(caption, m_owner);
        // Only "T" checks the box; an empty text leaves it unchecked.
        check->setChecked(Trim_Right(info.text) == QLatin1String("T"));
        info.ChkBx = check;
        value = check;
        break;
    }
    case FieldTypeCode::TwoChoices: {
        auto* group = new QGroupBox(m_owner);
        auto* lay = new QVBoxLayout(group);
        auto* no = new QRadioButton(Translate_Gen_Word(info.FALSEVALUE), group);
        auto* yes = new QRadioButton(Translate_Gen_Word(info.TRUEVALUE), group);
        // Take_Entry_Values finds the true choice by the name "Item1"; without that name the entry
        // would read as false whatever is chosen.
        no->setObjectName(QStringLiteral("Item0"));
        yes->setObjectName(QStringLiteral("Item1"));
        lay->addWidget(no);
        lay->addWidget(yes);
        (Trim_Right(info.text) == QLatin1String("T") ? yes : no)->setChecked(true);
        info.RdG = group;
        value = group;
        break;
    }
    case FieldTypeCode::Date:
    case FieldTypeCode::Time: {
        // Both pickers are handled through their common base class, so setting the value here and
        // reading it later need no split by type.
        auto* picker = type == FieldTypeCode::Date ? static_cast<QDateTimeEdit*>(new QDateEdit(m_owner))
                                                   : static_cast<QDateTimeEdit*>(new QTimeEdit(m_owner));
        if (!info.text.trimmed().isEmpty())
            picker->setDateTime(DateTime(Read_Packed_Number(info.text).value_or(0)).toQDateTime());
        info.Dp = picker;
        value = picker;
        break;
    }
    case FieldTypeCode::DateAndTime: {
        auto* picker = new TXQ_DATETIMEPICKER(m_owner);
        // With an empty text the panel keeps the blank date it was constructed with.
        if (!info.text.trimmed().isEmpty())
            picker->setdateandtime(DateTime(Read_Packed_Number(info.text).value_or(0)));
        info.Dp_Datetime = picker;
        value = picker;
        break;
    }
    case FieldTypeCode::ValueCode:
    case FieldTypeCode::LookupKey:
        // The combo is completed in there, and value stays null so that the code at the end does
        // not run for this type.
        codedField(info, edit, dir, fromParent);
        break;
    case FieldTypeCode::CodeLookup: {
        auto* lookup = new TSlctAdo(m_owner);
        lookup->Sel_Sql = QStringList{info.LookupSql1};
        lookup->Loc_Sql = info.Loc_sql;
        lookup->sel_DataBaseNumber = info.SELECTID;
        lookup->Sel_Desc_FNAME = info.LookupResult;
        lookup->Sel_Code_FNAME = info.LOOKUPBYFIELD;
        lookup->Sel_Str_Code = info.dbselect_str;
        auto* desc = new QLabel(Translate_Word(QStringLiteral("^^^^^")), m_owner);
        desc->setObjectName(QStringLiteral("SVAL_%1X%2").arg(info.KindId).arg(info.FieldId));
        desc->setAlignment(dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        place(desc, info.SELECTTOP, info.SELECTLEFT, info.SELECTWIDTH, info.SELECTHEIGHT);
        lookup->DLabel = desc;
        info.LBCB = desc;
        // The handlers are stored in the lookup itself, so the plain pointer they capture does not
        // outlive it.
        lookup->OnDblClick = [lookup](QObject* sender) { lookup->Do_Select(sender); };
        lookup->OnExit = [lookup](QObject* sender) { lookup->Do_Tran(sender); };
        if (!info.text.trimmed().isEmpty()) {
            lookup->setText(info.text.trimmed());
            // Called last, when the queries, the field names and the description label are already
            // assigned to the lookup.
            lookup->Do_Tran(lookup);
        }
        info.My_select = lookup;
        value = lookup;
        break;
    }
    case FieldTypeCode::SubTable:
    case FieldTypeCode::SubTablePanel: {
        auto* panel = new TPn_Tbl(m_owner);
        // Sub-table panels share this one name, unlike the numbered names of other controls;
        // Information carries the kind and field that tell them apart.
        panel->setObjectName(QStringLiteral("Pn_Tbl"));
        TPn_Information& about = panel->Information;
        about.Tableid = info.SELECTID;
        TblDef sub;
        // A table whose definition cannot be read gets a refresh rate of 0.
        about.Refresh_Rate = Read_Tbl_Def(info.SELECTID, sub) ? sub.TBL_REFRESH_RATE : 0;
        about.Refresh_Counter = 0;
        about.KindId = info.KindId;
        about.FieldId = info.FieldId;
        info.Pn = panel;
        takeTab(panel);
        place(panel, info.Top, info.Left, info.wIDth, info.height);
        valueLook(panel, info, dir, fromParent);
        return;
    }
    default:
        break;
    }
    // Plain edits have been completed above and arrive here with value null.
    if (value != nullptr) {
        value->setObjectName(name(info, "VAL_"));
        takeTab(value);
        place(value, info.Top, info.Left, info.wIDth, info.height);
        valueLook(value, info, dir, fromParent);
    }
}

// Pairs the edit, which holds the code, with a combo that shows the description. Handlers on both
// sides keep them in step: a choice writes its code into the edit, and a typed code selects its
// item. The edit remains info.ME, so Take_Entry_Values reads the code and does not look at the
// combo.
void Builder::codedField(TInfo& info, QLineEdit* edit, Qt::LayoutDirection dir, bool fromParent) {
    auto* combo = new QComboBox(m_owner);
    combo->setEditable(true);
    // Typed text must not become an item, because it would have no code and the indexes of items
    // and codes would no longer match.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setObjectName(name(info, "SVAL_"));
    place(combo, info.SELECTTOP, info.SELECTLEFT, info.SELECTWIDTH, info.SELECTHEIGHT);
    valueLook(combo, info, dir, fromParent);
    ComboCodes codes(combo);
    if (info.FIELDTYPEID == FieldTypeCode::ValueCode)
        Fill_Combo_From_Values(info.SELECTID, codes);
    else
        Fill_Combo_From_Sql(info.SELECTID, info.LookupSql1, info.LOOKUPBYFIELD, codes, info.LookupResult);
    const QStringList list = combo->property(kCodes).toStringList();
    const int at = list.indexOf(info.text.trimmed());
    // An index of -1 selects nothing. The edit is not touched, so a stored code missing from the
    // list stays in the record until the user changes it.
    combo->setCurrentIndex(at);
    if (at < 0)
        combo->setEditText(QString());
    takeTab(combo);
    info.Cb = combo;

    auto* label = new QLabel(Translate_Gen_Word(info.SELECTFIELDDISPLAYLABEL), m_owner);
    label->setObjectName(name(info, "SLB_"));
    label->move(info.SELECTLABELLEFT, info.SELECTLABELTOP);
    if (info.LABELFONT >= 0)
        Apply_Font_Number(label, info.LABELFONT);
    info.LBCB = label;

    // The combo's choice gives the edit its code; a description not in the list is refused.
    QObject::connect(combo, &QComboBox::activated, edit, [combo, edit](int index) {
        const QStringList codes = combo->property(kCodes).toStringList();
        if (index >= 0 && index < codes.size())
            edit->setText(codes[index]);
    });
    // The edit is the context object here, as the combo is for the edit's own signal, so each
    // connection ends when either of the two widgets is deleted.
    QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, edit, [combo, edit] {
        const QString text = combo->currentText();
        // The whole text has to match, case included; typing only the start of a description is
        // refused.
        const int index = combo->findText(text);
        const QStringList codes = combo->property(kCodes).toStringList();
        if (index >= 0 && index < codes.size()) {
            edit->setText(codes[index]);
            return;
        }
        // Emptying the combo is allowed: it brings no message and clears the code as well.
        if (!text.isEmpty()) {
            Show_Msg(Translate_Word(QStringLiteral("Not In The List")));
            combo->setEditText(QString());
        }
        edit->clear();
    });
    // A code typed into the edit shows its description; a code not in the list is refused.
    QObject::connect(edit, &QLineEdit::editingFinished, combo, [combo, edit] {
        const QString code = edit->text().trimmed();
        const int index = combo->property(kCodes).toStringList().indexOf(code);
        if (index >= 0) {
            // Setting the index from code does not emit activated, so the combo's handler does not
            // write back into the edit.
            combo->setCurrentIndex(index);
            return;
        }
        // An emptied edit gives no message; the combo is emptied with it.
        if (!code.isEmpty()) {
            Show_Msg(Translate_Word(QStringLiteral("Not In The List")));
            edit->clear();
        }
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    });
    // A hidden edit still holds the code and is still read. hide() also marks it as explicitly
    // hidden, which Build_Entry_Ctrls tests before it shows new controls.
    if (!m_keep && Ctrls_Overlap(edit, combo))
        edit->hide();
}

} // namespace

void Build_Entry_Ctrls(QWidget* owner, TInfoList& list, int firstTab, bool keepCodeEdits, bool codePanel) {
    // Noted before building, so that the last step shows only new controls and a child hidden
    // earlier stays as it was.
    const QList<QWidget*> before = owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    Builder builder(owner, firstTab, keepCodeEdits, codePanel);
    for (auto& info : list)
        builder.build(*info);
    // Waits until the loop is done, since the chain is complete only then.
    builder.chainTabs();
    // Controls made on a panel already on screen stay hidden until shown; a code edit hidden under
    // its combo stays hidden.
    if (owner->isVisible())
        for (QWidget* w : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!before.contains(w) && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                w->show();
}

void Build_Record_Panel(int kindId, const QString& record, QWidget* owner, bool keepCodeEdits, bool allFields,
                        TInfoList& out) {
    out = Record_Entries(kindId, record, allFields);
    Build_Entry_Ctrls(owner, out, 2, keepCodeEdits, false);
}

void Build_Record_Panel_Aligned(int kindId, const QString& record, QWidget* owner, bool keepCodeEdits,
                                bool allFields, TInfoList& out) {
    // The controls have to stand on the owner before it can be aligned.
    Build_Record_Panel(kindId, record, owner, keepCodeEdits, allFields, out);
    // The kinds of a table whose direction is "H" were laid out right to left.
    Allign_control(owner, screenBuildState().langDirection == QLatin1String("H"));
}

void Build_Code_Panel(int kindId, int recordId, QWidget* panel, bool keepCodeEdits, TInfoList& out) {
    // Shown before building, so that on a visible form Build_Entry_Ctrls finds the panel visible
    // and shows the new controls itself.
    panel->show();
    out = Trlr_Code_Entries(kindId, recordId);
    Build_Entry_Ctrls(panel, out, 0, keepCodeEdits, true);
}

void Build_Tran_Code_Entries(int kindId, QWidget* container, int lineId, TInfoList& codeEntries,
                             const QString& description) {
    // The earlier entries are released first, because the next assignment replaces the list that
    // holds them.
    Free_Info_List(codeEntries);
    codeEntries = Tran_Code_Entries(kindId, lineId, description);
    // Code edits are kept visible here even where a combo overlaps them, and the names get the
    // code-panel prefixes.
    Build_Entry_Ctrls(container, codeEntries, 0, true, true);
}

// Each branch tests its own pointer, so an entry without that control skips it and keeps the value
// it had. The order matters for dates: the stored text is read into dateTime first, and a picker,
// where there is one, then replaces it with what it shows.
void Take_Entry_Values(TInfoList& list) {
    for (auto& entry : list) {
        TInfo& info = *entry;
        if (auto* edit = qobject_cast<QLineEdit*>(info.ME.data()))
            info.text = editValue(edit);
        if (auto* lookup = qobject_cast<QLineEdit*>(info.My_select.data()))
            info.text = lookup->text();
        // Date types have no edit, so this is the text the entry was built with; text that cannot
        // be read gives day 0.
        if (isDateType(info.FIELDTYPEID))
            info.dateTime = DateTime(Read_Packed_Number(info.text).value_or(0));
        if (auto* check = qobject_cast<QCheckBox*>(info.ChkBx.data()))
            info.checked = check->isChecked();
        if (auto* group = qobject_cast<QGroupBox*>(info.RdG.data())) {
            auto* yes = group->findChild<QRadioButton*>(QStringLiteral("Item1"));
            // A group without a choice, or without that button, reads as false.
            info.checked = yes != nullptr && yes->isChecked();
        }
        if (auto* picker = qobject_cast<QDateTimeEdit*>(info.Dp.data()))
            info.dateTime = DateTime::fromQDateTime(picker->dateTime());
        if (auto* picker = qobject_cast<TXQ_DATETIMEPICKER*>(info.Dp_Datetime.data()))
            info.dateTime = picker->Date_And_Time;
        if (info.PnColor)
            info.colour = info.PnColor->property(kColour).toInt();
    }
}
