#pragma once
// The parameter dialog of a user table's SQL: one line per placeholder the caller did not supply, its
// control by the parameter's entry type, and the values returned in the form they are put into the
// SQL text. A table on the totals work table also gets a periodic summary, whose empty rows the
// dialog writes for the user at OK.

#include "core/forms/start_form.h"
#include "reports/forms/param_lines.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>
#include <QVariantList>

class QVBoxLayout;

class TFrm_Get_Tbl_Params : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Get_Tbl_Params(QWidget* parent = nullptr);

    int TblDEfId = 0;
    QString SqlText;
    QVariantList start_vars;
    QVariantList result_vars;
    int Db_id = 0;

    QList<TParam_Line_Obj> Param_Lines;
    bool Get_period_params = false;
    bool Fields_created = false;
    int No_of_Rcvd_Params = 0;
    int Max_Var_No = -1;

    // Builds the lines the first time only; later showings keep them and their values.
    void FormShow();
    void GetParams();
    void Collect_Param_Values();
    // Checks the values, writes the periodic rows and accepts; false (the dialog stays) when a value
    // is refused or the rows cannot be written.
    bool Btn_OkClick();
    void Btn_CANCELClick();

    QGroupBox* Grp_period_def = nullptr;
    QDateEdit* Dt_Start = nullptr;
    QLineEdit* Ed_Steps = nullptr;
    QLineEdit* Ed_Step_Months = nullptr;
    QLineEdit* Ed_Step_Weeks = nullptr;
    QLineEdit* Ed_Period_Months = nullptr;
    QLineEdit* Ed_Period_Weeks = nullptr;
    QLineEdit* Ed_Table = nullptr;
    QPushButton* Btn_Ok = nullptr;
    QPushButton* Btn_CANCEL = nullptr;

private:
    void Build_Param_Line(const TblParamDef& def);
    // The text a line's control holds, before its type's form; nothing for a line without a value.
    std::optional<QString> enteredText(const TParam_Line_Obj& line) const;
    // Runs a pick list or look-up whose SQL may depend on the other lines' values.
    void withFilledPickSql(TSlctAdo* edit, const std::function<void()>& action);

    QWidget* m_box = nullptr;
    QVBoxLayout* m_lines = nullptr;
};

// Asks for the missing values of a table's SQL modally: true with the values on OK, false with
// none on Cancel.
bool Ask_Tbl_Params_Dialog(int dbNumber, int tableId, const QString& sqlText, QVariantList& values);
