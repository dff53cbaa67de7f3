#include "reports/forms/get_batch_params.h"

#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/calc_handler.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <set>

namespace {

constexpr int kFormatTable = 6;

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

// The placeholder numbers of a text: each "[&n]" with a whole n, once.
std::set<int> placeholderNumbers(const QString& text) {
    std::set<int> numbers;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1String("[&"), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 2);
        if (close < 0)
            return numbers;
        bool ok = false;
        const int n = text.mid(open + 2, close - open - 2).trimmed().toInt(&ok);
        if (ok && n >= 0)
            numbers.insert(n);
        at = close + 1;
    }
}

} // namespace

TFrm_Get_Batch_Params::TFrm_Get_Batch_Params(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Get_Batch_Params"));
    setWindowTitle(QStringLiteral("Get Batch Params"));

    auto* batchGroup = new QGroupBox(QStringLiteral(" Batch Operation "), this);
    Select_Batch = new QLineEdit(batchGroup);
    Select_Batch->setObjectName(QStringLiteral("Select_Batch"));
    Select_Batch->setEnabled(false);
    Lb_Batch = new QLabel(batchGroup);
    Lb_Batch->setObjectName(QStringLiteral("Lb_Batch"));
    auto* batchRow = new QHBoxLayout(batchGroup);
    batchRow->addWidget(Select_Batch);
    batchRow->addWidget(Lb_Batch, 1);

    Grp_Params = new QGroupBox(QStringLiteral(" Batch Params "), this);
    Grp_Params->setObjectName(QStringLiteral("Grp_Params"));
    MM_Params = new QPlainTextEdit(Grp_Params);
    MM_Params->setObjectName(QStringLiteral("MM_Params"));
    MM_Params->setReadOnly(true);
    MM_Params->setMaximumHeight(60);
    (new QVBoxLayout(Grp_Params))->addWidget(MM_Params);
    // The raw text is for the unattended program and the time before a login only.
    Grp_Params->setVisible(User_Rights_List() == nullptr);

    auto* linesGroup = new QGroupBox(QStringLiteral("Get Parameters "), this);
    auto* scroll = new QScrollArea(linesGroup);
    scroll->setObjectName(QStringLiteral("Sb_Params"));
    scroll->setWidgetResizable(true);
    m_box = new QWidget(scroll);
    m_lines = new QVBoxLayout(m_box);
    m_lines->addStretch(1);
    scroll->setWidget(m_box);
    (new QVBoxLayout(linesGroup))->addWidget(scroll);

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
    layout->addWidget(batchGroup);
    layout->addWidget(Grp_Params);
    layout->addWidget(linesGroup, 1);
    layout->addLayout(buttons);
    resize(560, 360);
}

void TFrm_Get_Batch_Params::FormShow() {
    Select_Batch->setText(QString::number(BatchId));
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select DESCRIPTION from XQ_BATCH_OPER where ID=") +
                 QString::number(BatchId));
    q.Open();
    Lb_Batch->setText(q.Eof() ? QString() : q.FieldByName(QStringLiteral("DESCRIPTION")).AsString());
    MM_Params->setPlainText(Batch_Param);
    GetParams();
}

void TFrm_Get_Batch_Params::Clear_Old_params() {
    for (TParam_Line_Obj& line : Param_Lines)
        for (QWidget* w : std::initializer_list<QWidget*>{
                 line.Param_Label, line.Ed_Val, line.Dt_Val, line.Tm_Val, line.Dt_DateTime_Val,
                 line.Select_Val, line.Lb_Select, line.GRP_RADIO ? line.GRP_RADIO->parentWidget() : nullptr})
            delete w;
    Param_Lines.clear();
}

bool TFrm_Get_Batch_Params::On_Screen(int paramNo) const {
    return std::any_of(Param_Lines.begin(), Param_Lines.end(),
                       [paramNo](const TParam_Line_Obj& l) { return l.Param_No == paramNo; });
}

void TFrm_Get_Batch_Params::GetParams() {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("Select * from XQ_BATCH_PARAM Where BTP_ID=") + QString::number(BatchId));
    q.Open();
    Clear_Old_params();
    const std::set<int> numbers = placeholderNumbers(Batch_Param);
    Max_Var_No = numbers.empty() ? -1 : *numbers.rbegin();
    for (int n : numbers) {
        if (On_Screen(n))
            continue;
        TblParamDef def;
        def.paramNo = n;
        def.label = QStringLiteral("Param ") + QString::number(n);
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName(QStringLiteral("BTP_PARAM_NO")).AsInteger() != n)
                continue;
            def.label = q.FieldByName(QStringLiteral("BTP_LABEL")).AsString();
            def.defaultText = q.FieldByName(QStringLiteral("BTP_DEFAULT")).AsString();
            def.paramType = static_cast<int>(q.FieldByName(QStringLiteral("BTP_PARAM_TYPE")).AsInteger());
            def.selectTblNum =
                static_cast<int>(q.FieldByName(QStringLiteral("BTP_SELECT_TBL_NUM")).AsInteger());
            def.selSql = q.FieldByName(QStringLiteral("BTP_SEL_SQL")).AsString();
            def.locSql = q.FieldByName(QStringLiteral("BTP_LOC_SQL")).AsString();
            def.codeField = q.FieldByName(QStringLiteral("BTP_SEL_CODE_FNAME")).AsString();
            def.descField = q.FieldByName(QStringLiteral("BTP_SEL_DESC_FNAME")).AsString();
            def.strCode = q.FieldByName(QStringLiteral("BTP_SEL_STR_CODE")).AsString().trimmed() == u'T';
            break;
        }
        Build_Param_Line(def);
    }
}

void TFrm_Get_Batch_Params::Build_Param_Line(const TblParamDef& def) {
    TParam_Line_Obj line;
    line.def = def;
    line.Param_No = def.paramNo;
    line.FieldTYPE = def.paramType % 10000;
    line.Val = def.defaultText;
    const int type = line.FieldTYPE;
    const QString name = QString::number(def.paramNo);
    auto* row = new QHBoxLayout;
    if (type != 8 && type != 9 && type != 13) {
        line.Param_Label = new QLabel(Translate_Gen_Word(def.label), m_box);
        line.Param_Label->setObjectName(QStringLiteral("Param_Label_") + name);
        line.Param_Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line.Param_Label->setMinimumWidth(140);
        row->addWidget(line.Param_Label);
    }
    const bool formatted = def.format() > 0 && (type == 1 || type == 2 || type == 4 || type == 5 ||
                                                type == 7 || type == 24 || type == 25);
    QString mask;
    bool password = false;
    if (formatted) {
        Get_Val_Fld_Str(kFormatTable, def.format(), QStringLiteral("MASK"), mask);
        Get_Val_Fld_Bool(kFormatTable, def.format(), QStringLiteral("PASSWORD"), password);
        Get_Val_Fld_Bool(kFormatTable, def.format(), QStringLiteral("READ_ONLY"), line.readOnly);
    }
    auto applyFormat = [&](QLineEdit* edit) {
        if (!mask.trimmed().isEmpty())
            edit->setInputMask(Qt_Input_Mask(mask.trimmed()));
        if (password)
            edit->setEchoMode(QLineEdit::Password);
    };
    const QString defaultText = def.defaultText.trimmed();
    auto dateValue = [&] {
        const DateTime macro = defaultText.isEmpty() ? DateTime() : Get_Date_Macro(defaultText);
        return macro.isNull() ? Now() : macro;
    };
    QWidget* control = nullptr;
    switch (type) {
    case 1:
    case 2:
    case 4:
    case 5:
        line.Ed_Val = type == 5 ? new FileEdit(m_box) : new QLineEdit(m_box);
        line.Ed_Val->setObjectName(QStringLiteral("Ed_Val_") + name);
        applyFormat(line.Ed_Val);
        line.Ed_Val->setText(Eval_Sys_Var(defaultText));
        control = line.Ed_Val;
        row->addWidget(line.Ed_Val, 1);
        break;
    case 7:
    case 24:
    case 25: {
        auto* edit = new TSlctAdo(m_box);
        edit->setObjectName(QStringLiteral("Select_Val_") + name);
        line.Lb_Select = new QLabel(m_box);
        line.Lb_Select->setObjectName(QStringLiteral("Lb_Select_") + name);
        edit->DLabel = line.Lb_Select;
        edit->sel_DataBaseNumber = 0;
        if (type == 7) {
            edit->Sel_Sql = {
                QStringLiteral("Select LINEID as CODE,DESCRIPTION from XQVALUES WHERE TABLEID=") +
                QString::number(def.selectTblNum)};
            edit->Loc_Sql = QStringLiteral("AND LINEID=");
            edit->Sel_Code_FNAME = QStringLiteral("CODE");
            edit->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
        } else {
            edit->Sel_Sql = {def.selSql};
            edit->Sel_Code_FNAME = def.codeField;
            edit->Sel_Desc_FNAME = def.descField;
            edit->Sel_Str_Code = def.strCode;
            edit->Loc_Sql = type == 25 ? def.locSql
                                       : (def.selSql.toUpper().contains(QLatin1String(" WHERE "))
                                              ? QStringLiteral("AND ")
                                              : QStringLiteral("WHERE ")) +
                                             def.codeField + u'=';
        }
        applyFormat(edit);
        edit->setText(Eval_Sys_Var(defaultText));
        edit->OnDblClick = [edit](QObject* sender) {
            edit->Do_Select(sender);
            edit->Do_Tran(sender);
        };
        edit->OnExit = [edit](QObject* sender) { edit->Do_Tran(sender); };
        line.Select_Val = edit;
        control = edit;
        row->addWidget(edit);
        row->addWidget(line.Lb_Select, 1);
        if (!edit->text().isEmpty())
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
    if (line.readOnly) {
        if (control)
            control->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{line.Param_Label, line.Lb_Select})
            if (w)
                w->hide();
    }
    m_lines->insertLayout(m_lines->count() - 1, row);
    Param_Lines.append(line);
}

std::optional<QString> TFrm_Get_Batch_Params::lineValue(const TParam_Line_Obj& line) const {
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
        return Sql_Date(0, DateTime::fromDate(line.Dt_Val->date()));
    case 11:
        return Sql_Date(0, DateTime(line.Tm_Val->time().msecsSinceStartOfDay() / 86400000.0));
    case 10:
        return Sql_Date(0, line.Dt_DateTime_Val->Date_And_Time);
    case 8:
    case 9:
    case 13:
        return line.GRP_RADIO->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return std::nullopt;
    }
}

bool TFrm_Get_Batch_Params::Btn_OkClick() {
    if (Param_Lines.isEmpty())
        return false;
    for (const TParam_Line_Obj& line : Param_Lines) {
        const std::optional<QString> value = lineValue(line);
        if (value && !Param_Value_Ok(line.def, *value)) {
            Show_Msg(Translate_Word(QStringLiteral("A number is needed for")) + u' ' +
                     Translate_Gen_Word(line.def.label));
            return false;
        }
    }
    Result_Vars.clear();
    for (int i = 0; i <= Max_Var_No; ++i)
        Result_Vars << QString();
    for (const TParam_Line_Obj& line : Param_Lines)
        if (const std::optional<QString> value = lineValue(line))
            Result_Vars[line.Param_No] = *value;
    accept();
    return true;
}

void TFrm_Get_Batch_Params::Btn_CANCELClick() {
    Result_Vars.clear();
    reject();
}

bool Ask_Batch_Params_Dialog(int operation, const QString& paramText, QVariantList& values) {
    TFrm_Get_Batch_Params dialog;
    dialog.BatchId = operation;
    dialog.Batch_Param = paramText;
    dialog.FormShow();
    if (Show_Modal(&dialog) != QDialog::Accepted)
        return false;
    values = dialog.Result_Vars;
    return true;
}

#include "moc_get_batch_params.cpp"
