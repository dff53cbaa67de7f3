/*
 * Collects the values for the placeholders in a table's SQL text, starting from values the caller
 * may already have. FormShow reads the table's definition and builds the lines for what is left to
 * ask, and OK merges the received values with the entered ones into result_vars. A pick list whose
 * own SQL has placeholders is run with the values entered so far. For one particular summary table
 * the dialog also writes the periods to be summed before it closes.
 */
#include "reports/forms/get_tbl_params.h"

#include "reports/forms/param_lines.h"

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
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* numberEdit(QWidget* owner, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, owner);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Blanks around the number are ignored, and text that is not a whole number counts as 0: " 3 "
// gives 3, while "2.5" and an empty field give 0. A negative number comes through as it is.
int wholeOrZero(const QLineEdit* e) {
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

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
    // With 0 steps OK writes no periods, so the group has no effect until the user enters a
    // number.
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
    // Stays hidden until FormShow has read the definition and knows whether the table takes
    // periods.
    Grp_period_def->hide();

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("Params_Box"));
    m_lines = new QVBoxLayout(m_box);

    QHBoxLayout* buttons = Param_Dialog_Buttons(
        this, Btn_Ok, Btn_CANCEL, [this] { Btn_OkClick(); }, [this] { Btn_CANCELClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Ed_Table);
    layout->addWidget(Grp_period_def);
    layout->addWidget(m_box, 1);
    layout->addLayout(buttons);
}

// The first call reads the definition and builds the controls; later calls keep the controls and
// whatever was typed in them. Either way result_vars starts afresh with an empty text for each
// number from 0 to Max_Var_No, so a highest number of 2 gives three elements.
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
        // Periods are asked for only when the definition exists, has KINDID 0 and names
        // XQ_TOTAL_RES, compared without regard to case or outer blanks.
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

// The definitions are read before the old lines are removed. Tbl_Param_Lines picks the lines to
// show and also sets No_of_Rcvd_Params and Max_Var_No, which FormShow and Btn_OkClick depend on.
void TFrm_Get_Tbl_Params::GetParams() {
    const QList<TblParamDef> defs = Read_Tbl_Param_Defs(TblDEfId);
    for (TParam_Line_Obj& line : Param_Lines)
        Delete_Param_Line(line);
    Param_Lines.clear();
    for (const TblParamDef& def : Tbl_Param_Lines(SqlText, start_vars, defs, &No_of_Rcvd_Params, &Max_Var_No))
        Build_Param_Line(def);
}

void TFrm_Get_Tbl_Params::Build_Param_Line(const TblParamDef& def) {
    TParam_Line_Obj line;
    // The function passed here lets a line's pick control run its action through
    // withFilledPickSql, at a time when the other lines may already hold values.
    m_lines->addLayout(Make_Param_Line(
        line, def, m_box, ParamDialogKind::Table,
        [this](TSlctAdo* edit, const std::function<void()>& action) { withFilledPickSql(edit, action); }));
    Param_Lines.append(line);
}

std::optional<QString> TFrm_Get_Tbl_Params::enteredText(const TParam_Line_Obj& line) const {
    return Param_Line_Text(line, Db_id);
}

// May run many times, since each pick and the final OK call it; a later run overwrites the earlier
// values. A line that returns no text leaves its element as it was.
void TFrm_Get_Tbl_Params::Collect_Param_Values() {
    for (const TParam_Line_Obj& line : Param_Lines) {
        const std::optional<QString> text = enteredText(line);
        if (!text)
            continue;
        // Grows the list up to the line's own number: with two elements and number 4, three empty
        // texts are added before element 4 is set.
        while (result_vars.size() <= line.Param_No)
            result_vars << QString();
        result_vars[line.Param_No] = Param_Text_Value(line.def, *text);
    }
}

// Runs the action with the first SQL text of the pick control filled from the other lines, then
// puts the text with its placeholders back. A text without "[&" needs no filling, and the action
// runs directly.
void TFrm_Get_Tbl_Params::withFilledPickSql(TSlctAdo* edit, const std::function<void()>& action) {
    const QString original = edit->Sel_Sql.value(0);
    if (!original.contains(QLatin1String("[&"))) {
        action();
        return;
    }
    Collect_Param_Values();
    // Only values that pass their line's check reach the pick list's text.
    QVariantList values = result_vars;
    // Only the local copy is blanked, so result_vars keeps the entry. The index exists because
    // Collect_Param_Values has just grown the list for each line that returns a text.
    for (const TParam_Line_Obj& line : Param_Lines)
        if (const auto text = enteredText(line); text && !Param_Value_Ok(line.def, *text))
            values[line.Param_No] = QString();
    edit->Sel_Sql[0] = Put_Sql_Params(original, values);
    // The destructor restores the text also when the action throws. If the filled text stayed, the
    // next pick would find no placeholder in it and would go on using the old values.
    struct Restore {
        TSlctAdo* e;
        QString text;
        ~Restore() { e->Sel_Sql[0] = text; }
    } restore{edit, original};
    action();
}

bool TFrm_Get_Tbl_Params::Btn_OkClick() {
    // Values that go into the SQL text unquoted must be numbers.
    if (!Param_Lines_Ok(Param_Lines, Db_id))
        return false;
    const int steps = wholeOrZero(Ed_Steps);
    // The periods are written before the dialog is accepted, so a database error is shown and the
    // dialog stays open for another try.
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
    // Received values go in first and entered ones after them, so a line with the same number
    // wins. Both bounds matter: with two received parameters and three start values only elements
    // 0 and 1 are copied.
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

// The list serves both ways: on entry it holds the values already known, on OK the complete set. A
// cancel empties it, unlike Ask_Batch_Params_Dialog, so a caller that needs the earlier values
// must keep its own copy.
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
