#pragma once
// The parameter dialog of a batch operation: one line per placeholder number of the operation's
// parameter text, in rising order, its control chosen by the parameter's description; OK returns the
// values as the list whose element n fills placeholder n.

#include "core/forms/start_form.h"
#include "reports/forms/param_lines.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QList>
#include <QVariantList>

class QVBoxLayout;

class TFrm_Get_Batch_Params : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Get_Batch_Params(QWidget* parent = nullptr);

    int BatchId = 0;
    QString Batch_Param;
    QVariantList Result_Vars;
    QList<TParam_Line_Obj> Param_Lines;
    int Max_Var_No = -1;

    void FormShow();
    void GetParams();
    void Clear_Old_params();
    bool On_Screen(int paramNo) const;
    // Refuses a value that must be a number and is not (the dialog stays); with no line it stays too.
    bool Btn_OkClick();
    void Btn_CANCELClick();

    QLineEdit* Select_Batch = nullptr;
    QLabel* Lb_Batch = nullptr;
    QGroupBox* Grp_Params = nullptr;
    QPlainTextEdit* MM_Params = nullptr;
    QPushButton* Btn_Ok = nullptr;
    QPushButton* Btn_CANCEL = nullptr;

private:
    void Build_Param_Line(const TblParamDef& def);
    // The value a line returns; nothing for a type without a control.
    std::optional<QString> lineValue(const TParam_Line_Obj& line) const;

    QWidget* m_box = nullptr;
    QVBoxLayout* m_lines = nullptr;
};

// Asks the values of an operation's parameter text modally: true with the values on OK, false with
// the list unchanged otherwise.
bool Ask_Batch_Params_Dialog(int operation, const QString& paramText, QVariantList& values);
