/*
 * Asks the user for the values of a batch operation's placeholders and returns them as a list
 * indexed by placeholder number. The numbers come from the parameter text itself; the rows of
 * XQ_BATCH_PARAM only describe how to ask for each one. The caller sets BatchId and Batch_Param,
 * then calls FormShow, which builds the input lines, and only then shows the dialog. OK checks the
 * lines and fills Result_Vars, which Ask_Batch_Params_Dialog hands on.
 */
#include "reports/forms/get_batch_params.h"

#include "reports/forms/param_lines.h"

#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <set>

namespace {

// The placeholder numbers of a text: each "[&n]" with a whole n, once.
std::set<int> placeholderNumbers(const QString& text) {
    // A set drops repeats and keeps the numbers rising, which gives the dialog its order of lines.
    // For "[&3],[&1],[&3],[&x]" the result is 1 and 3.
    std::set<int> numbers;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1String("[&"), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 2);
        // Ends the scan both when no "[&" is left and when the last one has no closing bracket.
        if (close < 0)
            return numbers;
        bool ok = false;
        // Blanks inside the brackets are allowed, so "[& 2 ]" counts as 2. Text that is not a
        // whole number leaves ok false and is passed over, as is a negative number, which could
        // not index the result list.
        const int n = text.mid(open + 2, close - open - 2).trimmed().toInt(&ok);
        if (ok && n >= 0)
            numbers.insert(n);
        // The search goes on after the closing bracket, so an opening mark nested in another is
        // not looked at again: "[&[&1]" gives no number.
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

    QHBoxLayout* buttons = Param_Dialog_Buttons(
        this, Btn_Ok, Btn_CANCEL, [this] { Btn_OkClick(); }, [this] { Btn_CANCELClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(batchGroup);
    layout->addWidget(Grp_Params);
    layout->addWidget(linesGroup, 1);
    layout->addLayout(buttons);
    resize(560, 360);
}

// Needs BatchId and Batch_Param to be set already. An operation without a row in XQ_BATCH_OPER
// shows an empty description, and its lines are still built from the text.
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

// Each line passes through Delete_Param_Line while its record still exists; emptying the list
// first would lose what the records refer to.
void TFrm_Get_Batch_Params::Clear_Old_params() {
    for (TParam_Line_Obj& line : Param_Lines)
        Delete_Param_Line(line);
    Param_Lines.clear();
}

bool TFrm_Get_Batch_Params::On_Screen(int paramNo) const {
    return std::any_of(Param_Lines.begin(), Param_Lines.end(),
                       [paramNo](const TParam_Line_Obj& l) { return l.Param_No == paramNo; });
}

// Builds one line for each number found in the text, whether or not the table describes it. The
// old lines are removed only after the query has opened, so an error thrown by Open leaves them in
// place.
void TFrm_Get_Batch_Params::GetParams() {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("Select * from XQ_BATCH_PARAM Where BTP_ID=") + QString::number(BatchId));
    q.Open();
    Clear_Old_params();
    const std::set<int> numbers = placeholderNumbers(Batch_Param);
    // The numbers are sorted, so the last is the highest; -1 stands for no placeholders and makes
    // the result list empty.
    Max_Var_No = numbers.empty() ? -1 : *numbers.rbegin();
    for (int n : numbers) {
        if (On_Screen(n))
            continue;
        TblParamDef def;
        // These values serve a placeholder without a description row: number 3 is then labelled
        // "Param 3" and the other settings keep their defaults.
        def.paramNo = n;
        def.label = QStringLiteral("Param ") + QString::number(n);
        // The rows are scanned from the start for each number, because the query sets no order.
        // The first row with the number wins.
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

// The record is appended only after Make_Param_Line has worked on it, since the list receives a
// copy.
void TFrm_Get_Batch_Params::Build_Param_Line(const TblParamDef& def) {
    TParam_Line_Obj line;
    // The lines stand above the box's closing stretch.
    m_lines->insertLayout(m_lines->count() - 1, Make_Param_Line(line, def, m_box, ParamDialogKind::Batch));
    Param_Lines.append(line);
}

std::optional<QString> TFrm_Get_Batch_Params::lineValue(const TParam_Line_Obj& line) const {
    return Param_Line_Text(line, 0);
}

// The dialog closes only when there is at least one line and all of them pass the check; otherwise
// it stays open with the entries untouched.
bool TFrm_Get_Batch_Params::Btn_OkClick() {
    if (Param_Lines.isEmpty())
        return false;
    if (!Param_Lines_Ok(Param_Lines, 0))
        return false;
    Result_Vars.clear();
    // The list gets Max_Var_No + 1 empty texts first, so that element n belongs to placeholder n
    // even where numbers are skipped. With placeholders 1 and 3 it has four elements, and 0 and 2
    // stay empty.
    for (int i = 0; i <= Max_Var_No; ++i)
        Result_Vars << QString();
    // The index is in range because each line's number came from the set whose highest is
    // Max_Var_No. A line that returns no value leaves its element empty.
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

// The caller's list is written on OK only, so it still holds its earlier values after a cancel.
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
