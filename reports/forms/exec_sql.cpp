/*
 * Runs the stored statement of a statement table once the user's membership of its view group has
 * been checked. A logged-in user only confirms a question, while without a login the dialog opens,
 * shows the statement and can run it repeatedly. The caller fills the dialog's public fields
 * before showing it, since showEvent reads them to load the text and set the caption. Both ways
 * end in Exec_Sql_Tbl with the caller's values.
 */
#include "reports/forms/exec_sql.h"

#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "core/values/value_lists.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/query/table_sql.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The table number goes to the log only; the user gets a general, translated sentence.
void tellNoRight(int tableId) {
    Write_Log(QStringLiteral("Statement table ") + QString::number(tableId) +
              QStringLiteral(" not run: the user is outside its view group"));
    Show_Msg(Translate_Word(QStringLiteral("You are not allowed to run this operation")));
}

} // namespace

Tfrm_Exec_Sql::Tfrm_Exec_Sql(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Exec_Sql"));
    setWindowTitle(QStringLiteral("Executing Sql Operations"));
    Grp_Sql = new QGroupBox(QStringLiteral("S Q L"), this);
    Grp_Sql->setObjectName(QStringLiteral("Grp_Sql"));
    Memo_Sql = new QPlainTextEdit(Grp_Sql);
    Memo_Sql->setObjectName(QStringLiteral("Memo_Sql"));
    Memo_Sql->setReadOnly(true);
    auto* grpLayout = new QVBoxLayout(Grp_Sql);
    grpLayout->addWidget(Memo_Sql);
    Btn_Execute = Make_Named_Button(this, "Btn_Execute", "Execute");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grp_Sql, 1);
    layout->addLayout(Button_Row({Btn_Execute, Btn_Exit}));
    layout->addWidget(StatusBar1);
    connect(Btn_Execute, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Exec_Sql::Btn_ExecuteClick", [this] { Btn_ExecuteClick(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    Timer1 = new QTimer(this);
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guarded("Tfrm_Exec_Sql::Timer1Timer", [this] { Form_Activated(this); }); });
    resize(600, 400);
}

// The fields set after construction take effect here, so setting them once the dialog is visible
// does not change the caption or the text. An empty description keeps the constructor's caption.
void Tfrm_Exec_Sql::showEvent(QShowEvent* event) {
    StartedForm<QDialog>::showEvent(event);
    if (!Description.isEmpty())
        setWindowTitle(Description);
    QStringList lines;
    Load_Values_To_Memo(lines, Tbl_Def_No);
    Memo_Sql->setPlainText(lines.join(QLatin1Char('\n')));
    Grp_Sql->setVisible(Visible_Sql);
    Timer1->start();
}

// The definition is read again on each press, so a view group changed while the dialog is open
// counts from the next press. The statement runs on the database in Db_Id, which the caller set,
// and not on the KINDID of the row just read.
bool Tfrm_Exec_Sql::Btn_ExecuteClick() {
    TblDef table;
    if (!Read_Tbl_Def(Tbl_Def_No, table))
        return false;
    if (!May_Run_Sql_Table(table)) {
        tellNoRight(Tbl_Def_No);
        return false;
    }
    Exec_Sql_Tbl(Db_Id, Tbl_Def_No, Var_Arr);
    return true;
}

bool May_Run_Sql_Table(const TblDef& table) {
    return Is_User_In_Group(table.TBD_RT_VIEW_GRP);
}

void Exec_Sql_Table_Asked(const TblDef& table, const QVariantList& values) {
    // Checked before the two ways part, so a user without the right sees neither the question nor
    // the statement's text.
    if (!May_Run_Sql_Table(table))
        return tellNoRight(table.TABLEID);
    // An id above 0 means somebody is logged in. That user gets the question alone, and any answer
    // but Ok runs nothing.
    if (Current_User_Id() > 0) {
        if (appContext().sink().ask(Translate_Word(QStringLiteral("Are You Sure ?!")),
                                    MessageSink::Ok | MessageSink::Cancel,
                                    MessageSink::Cancel) == MessageSink::Ok)
            Exec_Sql_Tbl(table.KINDID, table.TABLEID, values);
        return;
    }
    Tfrm_Exec_Sql runner;
    // All five fields must be set before Show_Modal, because showing the dialog loads the
    // statement by Tbl_Def_No.
    runner.Var_Arr = values;
    runner.Tbl_Def_No = table.TABLEID;
    runner.Db_Id = table.KINDID;
    runner.Visible_Sql = true;
    runner.Description = table.TABLEDESCRIPTION;
    Show_Modal(&runner);
}
