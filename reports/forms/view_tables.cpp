/*
 * Lists the user tables that the current user's menus reach and opens the selected one. The first
 * show opens the list and starts the timer; after that, leaving the name edit reads the list again
 * with another condition or order. Both ways go through openWith, which closes the query, sets the
 * statement, binds its values and opens it. The View button and a double click read the table
 * number and type from the query's current record, then either open a table window or run the
 * statement table.
 */
#include "reports/forms/view_tables.h"

#include "core/db/query_table_model.h"
#include "core/db/sql_db_texts.h"
#include "core/forms/form_registry.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "reports/forms/exec_sql.h"
#include "reports/forms/view_tbl.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kUser = QStringLiteral("USR");
const QString kPattern = QStringLiteral("PAT");

} // namespace

// The list is not opened here: Only_Sql_Tables is set by the opener after construction, and
// List_Sql reads it at the first show.
TFrm_View_Tables::TFrm_View_Tables(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_View_Tables"));
    setWindowTitle(QStringLiteral("View Tables"));
    setAttribute(Qt::WA_DeleteOnClose);
    Qry_Users_Tables = std::make_unique<TQZRZQQuery>();
    Qry_Users_Tables->setObjectName(QStringLiteral("Qry_Users_Tables"));
    edt_name = new QLineEdit(this);
    edt_name->setObjectName(QStringLiteral("edt_name"));
    Cb_Case_Sensitive = new QCheckBox(QStringLiteral("Case Sensitive"), this);
    Cb_Case_Sensitive->setObjectName(QStringLiteral("Cb_Case_Sensitive"));
    DBGrid1 = Make_Record_Grid(this, Qry_Users_Tables.get(), m_model);
    Bt_View = Make_Named_Button(this, "Bt_View", "View");
    bt_Close = Make_Named_Button(this, "bt_Close", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* search = new QHBoxLayout;
    search->addWidget(edt_name, 1);
    search->addWidget(Cb_Case_Sensitive);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(Button_Row({Bt_View, bt_Close}));
    layout->addWidget(StatusBar1);
    // editingFinished comes on Enter as well as on leaving the edit, so both start the search.
    connect(edt_name, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_View_Tables::edt_nameExit", [this] { Filter_Tables(); }); });
    connect(Bt_View, &QPushButton::clicked, this,
            [this] { guarded("TFrm_View_Tables::Bt_ViewClick", [this] { Bt_ViewClick(); }); });
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this] { guarded("TFrm_View_Tables::DBGrid1DblClick", [this] { Bt_ViewClick(); }); });
    connect(bt_Close, &QPushButton::clicked, this, &QWidget::close);
    Timer1 = new QTimer(this);
    Timer1->setInterval(6000);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guarded("TFrm_View_Tables::Timer1Timer", [this] { Form_Activated(this); }); });
    resize(700, 500);
}

TFrm_View_Tables::~TFrm_View_Tables() {
    // The model reads from the query, so the grid lets go of the model and the model is deleted
    // before the query closes.
    DBGrid1->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    Qry_Users_Tables->Close();
}

void TFrm_View_Tables::showEvent(QShowEvent* event) {
    StartedForm<QWidget>::showEvent(event);
    // A widget can be shown more than once; the flag keeps a later show from replacing a searched
    // list with the full one.
    if (m_shown)
        return;
    m_shown = true;
    Open_List();
    Timer1->start();
}

// The union drops duplicates, so a table on both the user's own menu and a group's menu is listed
// once. For a member of group 5 the rows with USERID -5 match, as 0 - (-5) = 5. The text ends
// inside its WHERE clause, so a caller can add a further " and ..." or an order.
QString TFrm_View_Tables::List_Sql() const {
    // A group's menu rows stand under the negated group number.
    QString sql =
        QStringLiteral(" Select XQTBLDEF.TABLEID as \"Table#\",XQTBLDEF.TABLEDESCRIPTION as DESCRIPTION ,"
                       "XQTBLDEF.TABLETYPE as TYPE,XQTBLDEF.KINDID as \"DB#\"  from XQTBLDEF,"
                       "(select XQUSERMENU.TABLEID from XQUSGR,XQUSERMENU where XQUSGR.USERID = :USR and "
                       "XQUSGR.GROUPID = 0-XQUSERMENU.USERID union "
                       "select TABLEID from XQUSERMENU where USERID = :USR2) TEMPMENU"
                       " Where XQTBLDEF.TABLEID=TEMPMENU.TABLEID ");
    if (Only_Sql_Tables)
        sql += QStringLiteral(" And XQTBLDEF.TABLETYPE='Sql Table'");
    return sql;
}

void TFrm_View_Tables::openWith(const QString& extra, const QString& pattern, bool bindPattern) {
    Qry_Users_Tables->Close();
    Qry_Users_Tables->setSqlText(List_Sql() + extra);
    // A negative user number is bound as 0: group menus stand under negative numbers, so -5 in
    // USR2 would bring in the menu of group 5.
    Qry_Users_Tables->ParamByName(kUser).setAsInteger(std::max(0, Current_User_Id()));
    Qry_Users_Tables->ParamByName(kUser + QStringLiteral("2")).setAsInteger(std::max(0, Current_User_Id()));
    // PAT stands only in the description search; the other statements have no such parameter to
    // bind.
    if (bindPattern)
        Qry_Users_Tables->ParamByName(kPattern).setAsString(pattern);
    Qry_Users_Tables->Open();
    Qry_Users_TablesAfterOpen();
}

void TFrm_View_Tables::Qry_Users_TablesAfterOpen() {
    // Columns count from 0, so 3 is the fourth selected column, "DB#".
    m_model->setHeaderData(3, Qt::Horizontal, Translate_Word(QStringLiteral("DB Code")));
    if (!Qry_Users_Tables->IsEmpty())
        DBGrid1->selectRow(0);
}

void TFrm_View_Tables::Open_List() {
    openWith(QStringLiteral(" Order By TABLEDESCRIPTION"));
}

// The special entries are tested before the general ones: "*" alone lists by number, "0" lists by
// description, "12" picks table 12. What is left, such as "12a" or "-3", is searched as a
// description. An empty edit leaves the list as it is.
void TFrm_View_Tables::Filter_Tables() {
    const QString text = edt_name->text();
    if (text.isEmpty())
        return;
    Qry_Users_Tables->Close();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    if (trimmed == QLatin1String("*"))
        return openWith(QStringLiteral(" order by XQTBLDEF.TABLEID"));
    if (trimmed == QLatin1String("0"))
        return openWith(QStringLiteral(" order by XQTBLDEF.TABLEDESCRIPTION"));
    bool isNumber = false;
    const qint64 number = trimmed.toLongLong(&isNumber);
    if (isNumber && number > 0)
        return openWith(QStringLiteral(" and XQTBLDEF.TABLEID = ") + QString::number(number));
    // A description search: "*text" holds the text anywhere, "text" at the start. The pattern is
    // bound, typed so that the database can compare it in every function of the named text.
    const bool anywhere = trimmed.startsWith(QLatin1Char('*'));
    QString pattern = anywhere ? trimmed.mid(1) : trimmed;
    // The position counts from 1 and is 0 when nothing is found. "*tax" searches for "tax" with ">
    // 0", "tax" alone with "= 1".
    const QString condition = anywhere ? QStringLiteral(" > 0 ") : QStringLiteral(" = 1 ");
    // "INSTR" compares without case, as the text columns do; a ticked "Case Sensitive" takes the
    // position with regard to case.
    QString column = QStringLiteral("TABLEDESCRIPTION");
    QString value = QStringLiteral("CAST(:PAT AS VARCHAR(255))");
    const bool withCase = Cb_Case_Sensitive->isChecked();
    if (!withCase) {
        column = QStringLiteral("UPPER(TABLEDESCRIPTION)");
        value = QStringLiteral("UPPER(CAST(:PAT AS VARCHAR(255)))");
        pattern = pattern.toUpper();
    }
    const QString position =
        Sql_Trn(withCase ? QStringLiteral("INSTR_CASE") : QStringLiteral("INSTR"), {column, value, 1});
    openWith(QStringLiteral(" AND ") + position + condition, pattern, true);
}

TFrm_View_Tbl* TFrm_View_Tables::Bt_ViewClick() {
    TQZRZQQuery& q = *Qry_Users_Tables;
    if (!q.Active() || q.IsEmpty())
        return nullptr;
    const int table = int(q.FieldByName(QStringLiteral("Table#")).AsInteger());
    const QString type = q.FieldByName(QStringLiteral("TYPE")).AsString().trimmed().toUpper();
    if (type != QLatin1String("EXEC SQL")) {
        // The window has no owner and deletes itself on closing, so the returned pointer holds
        // only until then. Its fields must be set before show(), because the first show builds the
        // view from them.
        auto* view = new TFrm_View_Tbl;
        view->setObjectName(view->objectName() + QStringLiteral("_") + QString::number(table));
        view->Tbl_Def_No = table;
        view->Qbf_Before = true;
        view->Security_set = false;
        view->show();
        return view;
    }
    TblDef def;
    if (!Read_Tbl_Def(table, def))
        return nullptr;
    def.KINDID = int(q.FieldByName(QStringLiteral("DB#")).AsInteger());
    def.TABLEDESCRIPTION = q.FieldByName(QStringLiteral("DESCRIPTION")).AsString();
    Exec_Sql_Table_Asked(def, {});
    return nullptr;
}

void Register_View_Tables_Form() {
    Register_Form(QStringLiteral("TFrm_View_Tables"),
                  [](QWidget* owner) { return new TFrm_View_Tables(owner); });
}
