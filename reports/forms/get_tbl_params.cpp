#include "reports/forms/get_tbl_params.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/error_words.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/calc_handler.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QLineEdit* numberEdit(QWidget* owner, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, owner);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

int wholeOrZero(const QLineEdit* e) {
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The file dialog of a type-5 line on double-click.
class FileEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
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

} // namespace

TFrm_Get_Tbl_Params::TFrm_Get_Tbl_Params(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Get_Tbl_Params"));
    setWindowTitle(QStringLiteral("Get Tbl Params"));

    Ed_Table = numberEdit(this, "Select_TableId", QString());
    Ed_Table->setEnabled(false);

    Grp_period_def = new QGroupBox(QStringLiteral("Periodic Summary Definition"), this);
    Grp_period_def->setObjectName(QStringLiteral("Grp_period_def"));
    Dt_Start = new QDateEdit(Grp_period_def);
    Dt_Start->setObjectName(QStringLiteral("Dt_Start"));
    Dt_Start->setCalendarPopup(true);
    Dt_Start->setDate(Now().toQDateTime().date());
    Ed_Steps = numberEdit(Grp_period_def, "Ed_Steps", QStringLiteral("0"));
    Ed_Step_Months = numberEdit(Grp_period_def, "Ed_Step_Months", QStringLiteral("1"));
    Ed_Step_Weeks = numberEdit(Grp_period_def, "Ed_Step_Weeks", QStringLiteral("0"));
    Ed_Period_Months = numberEdit(Grp_period_def, "Ed_Period_Months", QStringLiteral("1"));
    Ed_Period_Weeks = numberEdit(Grp_period_def, "Ed_Period_Weeks", QStringLiteral("0"));
    auto* period = new QFormLayout(Grp_period_def);
    period->addRow(QStringLiteral("Start date :"), Dt_Start);
    period->addRow(QStringLiteral("# of Steps"), Ed_Steps);
    auto* step = new QHBoxLayout;
    step->addWidget(new QLabel(QStringLiteral("Months"), Grp_period_def));
    step->addWidget(Ed_Step_Months);
    step->addWidget(new QLabel(QStringLiteral("Weeks"), Grp_period_def));
    step->addWidget(Ed_Step_Weeks);
    period->addRow(QStringLiteral("Step"), step);
    auto* length = new QHBoxLayout;
    length->addWidget(new QLabel(QStringLiteral("Months"), Grp_period_def));
    length->addWidget(Ed_Period_Months);
    length->addWidget(new QLabel(QStringLiteral("Weeks"), Grp_period_def));
    length->addWidget(Ed_Period_Weeks);
    period->addRow(QStringLiteral("Period"), length);
    Grp_period_def->hide();

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("Params_Box"));
    m_lines = new QVBoxLayout(m_box);

    Btn_Ok = new QPushButton(QStringLiteral("OK"), this);
    Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
    Btn_Ok->setDefault(true);
    Btn_CANCEL = new QPushButton(QStringLiteral("Cancel"), this);
    Btn_CANCEL->setObjectName(QStringLiteral("Btn_CANCEL"));
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("Btn_OkClick", [this] { Btn_OkClick(); }); });
    connect(Btn_CANCEL, &QPushButton::clicked, this,
            [this] { guarded("Btn_CANCELClick", [this] { Btn_CANCELClick(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_Ok);
    buttons->addWidget(Btn_CANCEL);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Ed_Table);
    layout->addWidget(Grp_period_def);
    layout->addWidget(m_box, 1);
    layout->addLayout(buttons);
}

void TFrm_Get_Tbl_Params::FormShow() {
    if (!Fields_created) {
        Fields_created = true;
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("SELECT TABLEDESCRIPTION, KINDID, TABLENAME FROM XQTBLDEF WHERE TABLEID = :T"));
        q.ParamByName(QStringLiteral("T")).setAsInteger(TblDEfId);
        q.Open();
        Ed_Table->setText(
            QString::number(TblDEfId) + QStringLiteral("  ") +
            (q.Eof() ? QString() : q.FieldByName(QStringLiteral("TABLEDESCRIPTION")).AsString()));
        Get_period_params = !q.Eof() && q.FieldByName(QStringLiteral("KINDID")).AsInteger() == 0 &&
                            q.FieldByName(QStringLiteral("TABLENAME")).AsString().trimmed().toUpper() ==
                                QLatin1String("XQ_TOTAL_RES");
        Grp_period_def->setVisible(Get_period_params);
        GetParams();
    } else {
        // The lines stay; the numbers received may differ from call to call.
        Tbl_Param_Lines(SqlText, start_vars, {}, &No_of_Rcvd_Params, &Max_Var_No);
    }
    result_vars = QVariantList();
    for (int i = 0; i <= Max_Var_No; ++i)
        result_vars << QString();
}

void TFrm_Get_Tbl_Params::GetParams() {
    const QList<TblParamDef> defs = Read_Tbl_Param_Defs(TblDEfId);
    for (TParam_Line_Obj& line : Param_Lines)
        for (QWidget* w : std::initializer_list<QWidget*>{
                 line.Param_Label, line.Ed_Val, line.Dt_Val, line.Tm_Val, line.Dt_DateTime_Val,
                 line.Select_Val, line.Lb_Select, line.GRP_RADIO ? line.GRP_RADIO->parentWidget() : nullptr,
                 line.Check_box})
            delete w;
    Param_Lines.clear();
    for (const TblParamDef& def : Tbl_Param_Lines(SqlText, start_vars, defs, &No_of_Rcvd_Params, &Max_Var_No))
        Build_Param_Line(def);
}

void TFrm_Get_Tbl_Params::Build_Param_Line(const TblParamDef& def) {
    TParam_Line_Obj line;
    line.def = def;
    line.Param_No = def.paramNo;
    line.FieldTYPE = def.entryType();
    line.Is_String = def.strCode;
    const QString name = QString::number(def.paramNo);
    auto* row = new QHBoxLayout;
    const int type = line.FieldTYPE;
    if (type != 8 && type != 9 && type != 13) {
        line.Param_Label = new QLabel(Translate_Gen_Word(def.label), m_box);
        line.Param_Label->setObjectName(QStringLiteral("Param_Label_") + name);
        line.Param_Label->setMinimumWidth(140);
        row->addWidget(line.Param_Label);
    }
    const QString defaultText = def.defaultText.trimmed();
    auto applyFormat = [&](QLineEdit* edit) {
        if (def.format() <= 0)
            return;
        QString mask;
        bool password = false, readOnly = false;
        if (Get_Val_Fld_Str(6, def.format(), QStringLiteral("MASK"), mask) && !mask.trimmed().isEmpty())
            edit->setInputMask(Qt_Input_Mask(mask.trimmed()));
        if (Get_Val_Fld_Bool(6, def.format(), QStringLiteral("PASSWORD"), password) && password)
            edit->setEchoMode(QLineEdit::Password);
        if (Get_Val_Fld_Bool(6, def.format(), QStringLiteral("READ_ONLY"), readOnly) && readOnly)
            edit->setReadOnly(true);
    };
    auto dateValue = [&] {
        const DateTime macro = defaultText.isEmpty() ? DateTime() : Get_Date_Macro(defaultText);
        return macro.isNull() ? Now() : macro;
    };
    switch (type) {
    case 1:
    case 2:
    case 4:
    case 5: {
        line.Ed_Val = type == 5 ? new FileEdit(m_box) : new QLineEdit(m_box);
        line.Ed_Val->setObjectName(QStringLiteral("Ed_Val_") + name);
        applyFormat(line.Ed_Val);
        line.Ed_Val->setText(Eval_Sys_Var(defaultText));
        row->addWidget(line.Ed_Val, 1);
        break;
    }
    case 7:
    case 24:
    case 25: {
        auto* edit = new TSlctAdo(m_box);
        edit->setObjectName(QStringLiteral("Select_Val_") + name);
        line.Lb_Select = new QLabel(QStringLiteral("(Empty)"), m_box);
        line.Lb_Select->setObjectName(QStringLiteral("Lb_Select_") + name);
        edit->DLabel = line.Lb_Select;
        edit->EMPTY_SELECT = QStringLiteral("(Empty)");
        if (type == 7) {
            edit->Sel_Sql = {
                QStringLiteral("Select LINEID as CODE,DESCRIPTION from XQVALUES WHERE TABLEID=") +
                QString::number(def.selectTblNum)};
            edit->Loc_Sql = QStringLiteral("AND LINEID=");
            edit->Sel_Code_FNAME = QStringLiteral("CODE");
            edit->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
        } else {
            edit->Sel_Sql = {Expand_Sql_Macros(def.selSql)};
            edit->sel_DataBaseNumber = def.selectTblNum;
            edit->Sel_Code_FNAME = def.codeField;
            edit->Sel_Desc_FNAME = def.descField;
            if (type == 24)
                edit->Loc_Sql =
                    (def.selSql.toUpper().contains(QLatin1String(" WHERE ")) ? QStringLiteral("AND ")
                                                                             : QStringLiteral("WHERE ")) +
                    def.codeField + u'=';
            else {
                edit->Loc_Sql = def.locSql;
                edit->Sel_Str_Code = def.strCode;
            }
        }
        applyFormat(edit);
        edit->setText(Eval_Sys_Var(defaultText));
        edit->OnDblClick = [this, edit](QObject* sender) {
            withFilledPickSql(edit, [edit, sender] {
                edit->Do_Select(sender);
                edit->Do_Tran(sender);
            });
        };
        edit->OnExit = [this, edit](QObject* sender) {
            withFilledPickSql(edit, [edit, sender] { edit->Do_Tran(sender); });
        };
        line.Select_Val = edit;
        row->addWidget(edit);
        row->addWidget(line.Lb_Select, 1);
        if (!edit->Sel_Sql.value(0).contains(QLatin1String("[&")) && !edit->text().isEmpty())
            edit->Do_Tran(edit);
        break;
    }
    case 3:
        line.Dt_Val = new QDateEdit(m_box);
        line.Dt_Val->setObjectName(QStringLiteral("Dt_Val_") + name);
        line.Dt_Val->setCalendarPopup(true);
        line.Dt_Val->setDate(dateValue().toQDateTime().date());
        row->addWidget(line.Dt_Val, 1);
        break;
    case 11:
        line.Tm_Val = new QTimeEdit(m_box);
        line.Tm_Val->setObjectName(QStringLiteral("Dt_Val_") + name);
        line.Tm_Val->setTime(dateValue().toQDateTime().time());
        row->addWidget(line.Tm_Val, 1);
        break;
    case 10:
        line.Dt_DateTime_Val = new TXQ_DATETIMEPICKER(m_box);
        line.Dt_DateTime_Val->setObjectName(QStringLiteral("Dt_DateTime_Val_") + name);
        line.Dt_DateTime_Val->setdateandtime(dateValue());
        row->addWidget(line.Dt_DateTime_Val, 1);
        break;
    case 8:
    case 9:
        line.Check_box = new QCheckBox(Translate_Gen_Word(def.label), m_box);
        line.Check_box->setObjectName(QStringLiteral("Check_box_") + name);
        line.Check_box->setChecked(defaultText == QLatin1String("T"));
        row->addWidget(line.Check_box, 1);
        break;
    case 13: {
        auto* group = new QGroupBox(Translate_Gen_Word(def.label), m_box);
        group->setObjectName(QStringLiteral("GRP_RADIO_") + name);
        auto* yes = new QRadioButton(Translate_Word(QStringLiteral("True")), group);
        auto* no = new QRadioButton(Translate_Word(QStringLiteral("False")), group);
        auto* radios = new QHBoxLayout(group);
        radios->addWidget(yes);
        radios->addWidget(no);
        (defaultText == QLatin1String("T") ? yes : no)->setChecked(true);
        line.GRP_RADIO = yes;
        row->addWidget(group, 1);
        break;
    }
    default:
        row->addStretch(1);
        break;
    }
    m_lines->addLayout(row);
    Param_Lines.append(line);
}

std::optional<QString> TFrm_Get_Tbl_Params::enteredText(const TParam_Line_Obj& line) const {
    switch (line.FieldTYPE) {
    case 1:
    case 2:
    case 4:
    case 5:
        return line.Ed_Val->text();
    case 7:
    case 24:
    case 25:
        return line.Select_Val->text();
    case 3:
        return Sql_Date(Db_id, DateTime::fromDate(line.Dt_Val->date()));
    case 11:
        return Sql_Date(Db_id, DateTime(line.Tm_Val->time().msecsSinceStartOfDay() / 86400000.0));
    case 10:
        return Sql_Date(Db_id, line.Dt_DateTime_Val->Date_And_Time);
    case 8:
    case 9:
        return line.Check_box->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
    case 13:
        return line.GRP_RADIO->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return std::nullopt;
    }
}

void TFrm_Get_Tbl_Params::Collect_Param_Values() {
    for (const TParam_Line_Obj& line : Param_Lines) {
        const std::optional<QString> text = enteredText(line);
        if (!text)
            continue;
        while (result_vars.size() <= line.Param_No)
            result_vars << QString();
        result_vars[line.Param_No] = Param_Text_Value(line.def, *text);
    }
}

void TFrm_Get_Tbl_Params::withFilledPickSql(TSlctAdo* edit, const std::function<void()>& action) {
    const QString original = edit->Sel_Sql.value(0);
    if (!original.contains(QLatin1String("[&"))) {
        action();
        return;
    }
    Collect_Param_Values();
    // Only values that pass their line's check reach the pick list's text.
    QVariantList values = result_vars;
    for (const TParam_Line_Obj& line : Param_Lines)
        if (const auto text = enteredText(line); text && !Param_Value_Ok(line.def, *text))
            values[line.Param_No] = QString();
    edit->Sel_Sql[0] = Put_Sql_Params(original, values);
    struct Restore {
        TSlctAdo* e;
        QString text;
        ~Restore() { e->Sel_Sql[0] = text; }
    } restore{edit, original};
    action();
}

bool TFrm_Get_Tbl_Params::Btn_OkClick() {
    // Values that go into the SQL text unquoted must be numbers.
    for (const TParam_Line_Obj& line : Param_Lines) {
        const std::optional<QString> text = enteredText(line);
        if (text && !Param_Value_Ok(line.def, *text)) {
            Show_Msg(Translate_Word(QStringLiteral("A number is needed for")) + u' ' +
                     Translate_Gen_Word(line.def.label));
            return false;
        }
    }
    const int steps = wholeOrZero(Ed_Steps);
    if (Get_period_params && steps > 0) {
        try {
            Write_Total_Periods(Summary_Periods(DateTime::fromDate(Dt_Start->date()), steps,
                                                wholeOrZero(Ed_Step_Months), wholeOrZero(Ed_Step_Weeks),
                                                wholeOrZero(Ed_Period_Months), wholeOrZero(Ed_Period_Weeks)));
        } catch (const DbError& e) {
            Show_Msg(User_Error_Text(e));
            return false;
        }
    }
    for (int i = 0; i < No_of_Rcvd_Params && i < start_vars.size(); ++i) {
        while (result_vars.size() <= i)
            result_vars << QString();
        result_vars[i] = start_vars.at(i);
    }
    Collect_Param_Values();
    accept();
    return true;
}

void TFrm_Get_Tbl_Params::Btn_CANCELClick() {
    result_vars.clear();
    reject();
}

bool Ask_Tbl_Params_Dialog(int dbNumber, int tableId, const QString& sqlText, QVariantList& values) {
    TFrm_Get_Tbl_Params dialog;
    dialog.TblDEfId = tableId;
    dialog.SqlText = sqlText;
    dialog.start_vars = values;
    dialog.Db_id = dbNumber;
    dialog.FormShow();
    if (Show_Modal(&dialog) == QDialog::Accepted) {
        values = dialog.result_vars;
        return true;
    }
    values.clear();
    return false;
}

#include "moc_get_tbl_params.cpp"
