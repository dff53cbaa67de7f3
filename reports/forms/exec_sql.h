#pragma once
// The SQL runner: shows the statement of a statement table ("EXEC SQL") and runs it with the values
// given, as often as the user presses "Execute". A table's statement runs only for a member of the
// table's view group: running stored SQL is a right, as viewing its rows is.

#include "core/forms/start_form.h"
#include "core/values/definitions.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QVariantList>

class Tfrm_Exec_Sql : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Tbl_Def_No MEMBER Tbl_Def_No)
    Q_PROPERTY(int Db_Id MEMBER Db_Id)
    Q_PROPERTY(QVariantList Var_Arr MEMBER Var_Arr)
    Q_PROPERTY(bool Visible_Sql MEMBER Visible_Sql)
    Q_PROPERTY(QString Description MEMBER Description)
public:
    explicit Tfrm_Exec_Sql(QWidget* parent = nullptr);

    int Tbl_Def_No = 0;
    int Db_Id = 0;
    QVariantList Var_Arr;
    bool Visible_Sql = false;
    QString Description;

    QGroupBox* Grp_Sql;
    QPlainTextEdit* Memo_Sql;
    QPushButton *Btn_Execute, *Btn_Exit;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    // Runs the statement; false when the user may not or it failed (already reported).
    bool Btn_ExecuteClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// Whether the logged-in user may run the statement of the table (its view group).
bool May_Run_Sql_Table(const TblDef& table);
// Runs a statement table: with a user logged in after "Are You Sure ?!", else through the runner
// (modal, statement shown, the table's description as its caption). A user outside the table's view
// group is told so and nothing runs.
void Exec_Sql_Table_Asked(const TblDef& table, const QVariantList& values);
