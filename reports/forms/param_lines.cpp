/*
 * Builds and reads the entry rows of the parameter dialogs. Make_Param_Line turns a parameter's
 * definition into widgets and leaves pointers to them in the line object; Param_Line_Text later
 * chooses the pointer to read by the same FieldTYPE, so a line must be built before it is read,
 * and a new type needs a branch in both. Param_Lines_Ok checks the texts read this way, and
 * Delete_Param_Line removes the widgets again. The owning dialog hands in its kind and, if its
 * pick SQL needs preparing, a runner that wraps the look-ups.
 */
#include "reports/forms/param_lines.h"

#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/calc_handler.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

namespace {

constexpr int kFormatTable = 6;
const QString kEmptyPick = QStringLiteral("(Empty)");

// The file dialog of a type-5 line on double-click.
class FileEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The dialog opens after the edit's own handling of the double-click, and cancelling it leaves
    // the path as it was.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QLineEdit::mouseDoubleClickEvent(e);
        guarded("File_NameDblClick", [this] {
            QFileDialog dialog(this);
            dialog.setObjectName(QStringLiteral("File_Name_Dialog"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            if (Show_Modal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                setText(dialog.selectedFiles().first());
        });
    }
};

bool isEditType(int type) {
    return type == 1 || type == 2 || type == 4 || type == 5;
}
bool isPickType(int type) {
    return type == 7 || type == 24 || type == 25;
}
// Type 13 gets True/False buttons in both dialogs, while 8 and 9 become a check box in the table
// dialog.
bool isYesNoType(int type) {
    return type == 8 || type == 9 || type == 13;
}

// What a line's format (a line of value table 6) asks of its edit.
struct LineFormat {
    QString mask;
    bool password = false;
    bool readOnly = false;
};

LineFormat readFormat(const TblParamDef& def) {
    LineFormat f;
    // A format number of 0 or less means no format: the mask stays empty and both flags stay
    // false.
    if (def.format() <= 0)
        return f;
    Get_Val_Fld_Str(kFormatTable, def.format(), QStringLiteral("MASK"), f.mask);
    Get_Val_Fld_Bool(kFormatTable, def.format(), QStringLiteral("PASSWORD"), f.password);
    Get_Val_Fld_Bool(kFormatTable, def.format(), QStringLiteral("READ_ONLY"), f.readOnly);
    return f;
}

// Must run before the default text is set, so that setText fits the default into the mask.
void applyFormat(QLineEdit* edit, const LineFormat& f, ParamDialogKind kind) {
    if (!f.mask.trimmed().isEmpty())
        edit->setInputMask(Qt_Input_Mask(f.mask.trimmed()));
    if (f.password)
        edit->setEchoMode(QLineEdit::Password);
    // The batch dialog hides a read-only line instead (see Make_Param_Line).
    if (f.readOnly && kind == ParamDialogKind::Table)
        edit->setReadOnly(true);
}

// Gives a value in all cases: an empty default, or one that yields no date as a macro, falls back
// to the present moment.
DateTime defaultDate(const QString& defaultText) {
    const DateTime macro = defaultText.isEmpty() ? DateTime() : Get_Date_Macro(defaultText);
    return macro.isNull() ? Now() : macro;
}

// The pick's look-up: a value table (7), or the parameter's own SQL (24 with its code column, 25 with
// its own look-up text).
void setPickSql(TSlctAdo* edit, const TblParamDef& def, int type, ParamDialogKind kind) {
    // With selectTblNum 12 the list is read with "WHERE TABLEID=12". As that text already has a
    // WHERE, the condition that locates one code starts with AND.
    if (type == 7) {
        edit->Sel_Sql = {QStringLiteral("Select LINEID as CODE,DESCRIPTION from XQVALUES WHERE TABLEID=") +
                         QString::number(def.selectTblNum)};
        edit->Loc_Sql = QStringLiteral("AND LINEID=");
        edit->Sel_Code_FNAME = QStringLiteral("CODE");
        edit->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
        return;
    }
    const bool table = kind == ParamDialogKind::Table;
    // Only the table dialog expands macros here. Its database number comes from selectTblNum,
    // which for type 7 is the number of a value table instead.
    edit->Sel_Sql = {table ? Expand_Sql_Macros(def.selSql) : def.selSql};
    if (table)
        edit->sel_DataBaseNumber = def.selectTblNum;
    edit->Sel_Code_FNAME = def.codeField;
    edit->Sel_Desc_FNAME = def.descField;
    if (type == 25 || !table)
        edit->Sel_Str_Code = def.strCode;
    // Type 25 brings its own locating text. For the others it is derived: with code field CODE,
    // "Select CODE from T where A=1" gives "AND CODE=", and the same text without a condition
    // gives "WHERE CODE=". The search is made on the upper-cased text, so the case of the word
    // does not matter.
    edit->Loc_Sql =
        type == 25 ? def.locSql
                   : (def.selSql.toUpper().contains(QLatin1String(" WHERE ")) ? QStringLiteral("AND ")
                                                                              : QStringLiteral("WHERE ")) +
                         def.codeField + u'=';
}

// Creates the look-up edit with its description label and puts both into the row. The edit is also
// stored in the line, where Param_Line_Text finds it.
QLineEdit* addPick(TParam_Line_Obj& line, QHBoxLayout* row, QWidget* box, const QString& name,
                   ParamDialogKind kind, const ParamPickRunner& runPick) {
    const bool table = kind == ParamDialogKind::Table;
    auto* edit = new TSlctAdo(box);
    edit->setObjectName(QStringLiteral("Select_Val_") + name);
    line.Lb_Select = new QLabel(table ? kEmptyPick : QString(), box);
    line.Lb_Select->setObjectName(QStringLiteral("Lb_Select_") + name);
    edit->DLabel = line.Lb_Select;
    if (table)
        edit->EMPTY_SELECT = kEmptyPick;
    else
        edit->sel_DataBaseNumber = 0;
    setPickSql(edit, line.def, line.FieldTYPE, kind);
    // Without a runner the action is simply carried out. The lambdas below keep their own copy of
    // the runner, because they are called long after this method's reference parameter has ended.
    const ParamPickRunner run =
        runPick ? runPick : [](TSlctAdo*, const std::function<void()>& action) { action(); };
    edit->OnDblClick = [run, edit](QObject* sender) {
        // Selecting and translating form one action, so a runner that fills the pick's SQL around
        // it covers both steps.
        run(edit, [edit, sender] {
            edit->Do_Select(sender);
            edit->Do_Tran(sender);
        });
    };
    edit->OnExit = [run, edit](QObject* sender) { run(edit, [edit, sender] { edit->Do_Tran(sender); }); };
    line.Select_Val = edit;
    row->addWidget(edit);
    row->addWidget(line.Lb_Select, 1);
    return edit;
}

// The group box shows the parameter's label as its title, which is why these lines get no separate
// label.
QGroupBox* addYesNoButtons(TParam_Line_Obj& line, QWidget* box, const QString& name, bool yes) {
    auto* group = new QGroupBox(Translate_Gen_Word(line.def.label), box);
    group->setObjectName(QStringLiteral("GRP_RADIO_") + name);
    auto* yesButton = new QRadioButton(Translate_Word(QStringLiteral("True")), group);
    auto* noButton = new QRadioButton(Translate_Word(QStringLiteral("False")), group);
    auto* radios = new QHBoxLayout(group);
    radios->addWidget(yesButton);
    radios->addWidget(noButton);
    (yes ? yesButton : noButton)->setChecked(true);
    // One button is enough to keep: the two exclude each other, so its state gives the answer, and
    // its parent is the group box that Delete_Param_Line deletes.
    line.GRP_RADIO = yesButton;
    return group;
}

// The date and time controls (3 date, 11 time, 10 both), set to the default's date macro or now.
QWidget* addDateControl(TParam_Line_Obj& line, QWidget* box, const QString& name,
                        const QString& defaultText) {
    const DateTime value = defaultDate(defaultText);
    if (line.FieldTYPE == 3) {
        line.Dt_Val = new QDateEdit(box);
        line.Dt_Val->setObjectName(QStringLiteral("Dt_Val_") + name);
        line.Dt_Val->setCalendarPopup(true);
        line.Dt_Val->setDate(value.toQDateTime().date());
        return line.Dt_Val;
    }
    if (line.FieldTYPE == 11) {
        line.Tm_Val = new QTimeEdit(box);
        line.Tm_Val->setObjectName(QStringLiteral("Dt_Val_") + name);
        line.Tm_Val->setTime(value.toQDateTime().time());
        return line.Tm_Val;
    }
    line.Dt_DateTime_Val = new TXQ_DATETIMEPICKER(box);
    line.Dt_DateTime_Val->setObjectName(QStringLiteral("Dt_DateTime_Val_") + name);
    line.Dt_DateTime_Val->setdateandtime(value);
    return line.Dt_DateTime_Val;
}

} // namespace

// The widgets become children of the box, but the returned row belongs to no layout yet; the
// caller has to add it to one. The line object is filled in place and should be a fresh one, since
// pointers left from an earlier build are not reset.
QHBoxLayout* Make_Param_Line(TParam_Line_Obj& line, const TblParamDef& def, QWidget* box,
                             ParamDialogKind kind, const ParamPickRunner& runPick) {
    const bool table = kind == ParamDialogKind::Table;
    line.def = def;
    line.Param_No = def.paramNo;
    // A batch type keeps its entry type in the last four digits: 10003 becomes 3 and 20025 becomes
    // 25.
    line.FieldTYPE = table ? def.entryType() : def.paramType % 10000;
    if (table)
        line.Is_String = def.strCode;
    else
        line.Val = def.defaultText;
    const int type = line.FieldTYPE;
    const QString name = QString::number(def.paramNo);
    const QString defaultText = def.defaultText.trimmed();
    auto* row = new QHBoxLayout;
    // Yes/no controls carry the label themselves, as a check box text or a group title.
    if (!isYesNoType(type)) {
        line.Param_Label = new QLabel(Translate_Gen_Word(def.label), box);
        line.Param_Label->setObjectName(QStringLiteral("Param_Label_") + name);
        if (!table)
            line.Param_Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line.Param_Label->setMinimumWidth(140);
        row->addWidget(line.Param_Label);
    }
    // Formats are read for edits and picks only, so a line of another type is never read-only.
    const LineFormat format = isEditType(type) || isPickType(type) ? readFormat(def) : LineFormat();
    line.readOnly = format.readOnly;
    QWidget* control = nullptr;
    if (isEditType(type)) {
        line.Ed_Val = type == 5 ? new FileEdit(box) : new QLineEdit(box);
        line.Ed_Val->setObjectName(QStringLiteral("Ed_Val_") + name);
        applyFormat(line.Ed_Val, format, kind);
        line.Ed_Val->setText(Eval_Sys_Var(defaultText));
        control = line.Ed_Val;
        row->addWidget(line.Ed_Val, 1);
    } else if (isPickType(type)) {
        QLineEdit* edit = addPick(line, row, box, name, kind, runPick);
        applyFormat(edit, format, kind);
        edit->setText(Eval_Sys_Var(defaultText));
        // A pick that waits for other lines' values is looked up once they are given.
        const bool waits = table && line.Select_Val->Sel_Sql.value(0).contains(QLatin1String("[&"));
        if (!waits && !edit->text().isEmpty())
            line.Select_Val->Do_Tran(edit);
        control = edit;
    } else if (type == 3 || type == 10 || type == 11) {
        row->addWidget(addDateControl(line, box, name, defaultText), 1);
    } else if (table && (type == 8 || type == 9)) {
        line.Check_box = new QCheckBox(Translate_Gen_Word(def.label), box);
        line.Check_box->setObjectName(QStringLiteral("Check_box_") + name);
        // Only the exact text "T", after trimming, counts as yes; "t", "1" or an empty default
        // leave the box unchecked.
        line.Check_box->setChecked(defaultText == QLatin1String("T"));
        row->addWidget(line.Check_box, 1);
    } else if (isYesNoType(type)) {
        row->addWidget(addYesNoButtons(line, box, name, defaultText == QLatin1String("T")), 1);
    } else {
        // A type without a control shows its label alone, and Param_Line_Text later returns
        // nothing for it.
        row->addStretch(1);
    }
    // Hiding takes nothing away from the values: the hidden control keeps its default text, and
    // Param_Line_Text still reads it. Date and yes/no controls never get here, as their lines are
    // not read-only.
    if (line.readOnly && !table)
        for (QWidget* w : std::initializer_list<QWidget*>{control, line.Param_Label, line.Lb_Select})
            if (w)
                w->hide();
    return row;
}

// Trusts FieldTYPE to tell which pointer is set and does not test it, so the type must not be
// changed after the line is built.
std::optional<QString> Param_Line_Text(const TParam_Line_Obj& line, int dbNumber) {
    const int type = line.FieldTYPE;
    if (isEditType(type))
        return line.Ed_Val->text();
    if (isPickType(type))
        return line.Select_Val->text();
    switch (type) {
    case 3:
        return Sql_Date(dbNumber, DateTime::fromDate(line.Dt_Val->date()));
    case 11:
        // The time becomes a fraction of a day with day part 0: 06:00 is 21600000 ms, divided by
        // 86400000 gives 0.25, and 18:00 gives 0.75.
        return Sql_Date(dbNumber, DateTime(line.Tm_Val->time().msecsSinceStartOfDay() / 86400000.0));
    case 10:
        return Sql_Date(dbNumber, line.Dt_DateTime_Val->Date_And_Time);
    case 8:
    case 9:
    case 13: {
        // The line has either a check box or radio buttons, depending on the dialog's kind; the
        // null test tells which.
        const bool yes = line.Check_box ? line.Check_box->isChecked() : line.GRP_RADIO->isChecked();
        return yes ? QStringLiteral("T") : QStringLiteral("F");
    }
    default:
        return std::nullopt;
    }
}

// Stops at the first refused line, so the user sees one message at a time. Lines that give no text
// are passed over.
bool Param_Lines_Ok(const QList<TParam_Line_Obj>& lines, int dbNumber) {
    for (const TParam_Line_Obj& line : lines) {
        const std::optional<QString> text = Param_Line_Text(line, dbNumber);
        if (text && !Param_Value_Ok(line.def, *text)) {
            Show_Msg(Translate_Word(QStringLiteral("A number is needed for")) + u' ' +
                     Translate_Gen_Word(line.def.label));
            // Edits and picks can take the focus; for a line with neither the pointer is null and
            // only the message appears.
            if (QWidget* entry = line.Ed_Val ? static_cast<QWidget*>(line.Ed_Val) : line.Select_Val)
                entry->setFocus();
            return false;
        }
    }
    return true;
}

// Pointers that were never set are null, and deleting those does nothing. The pick is deleted
// before its label because it holds a pointer to that label. The line's own pointers are not
// cleared, so it must be dropped or replaced afterwards.
void Delete_Param_Line(TParam_Line_Obj& line) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             line.Param_Label, line.Ed_Val, line.Dt_Val, line.Tm_Val, line.Dt_DateTime_Val, line.Select_Val,
             line.Lb_Select, line.GRP_RADIO ? line.GRP_RADIO->parentWidget() : nullptr, line.Check_box})
        delete w;
}

QHBoxLayout* Param_Dialog_Buttons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel,
                                  const std::function<void()>& onOk, const std::function<void()>& onCancel) {
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("Btn_Ok"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("Btn_CANCEL"));
    // The callbacks are copied into the connections, which end with the dialog. The buttons do not
    // close the dialog themselves; that is left to the callbacks.
    QObject::connect(ok, &QPushButton::clicked, dialog, [onOk] { guarded("Btn_OkClick", onOk); });
    QObject::connect(cancel, &QPushButton::clicked, dialog,
                     [onCancel] { guarded("Btn_CANCELClick", onCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}
