/*
 * Shows walk-in customers in a grid over one query, Qry_Walkin, which the search, print and QBF
 * buttons share. The constructor builds the widgets, and the first show opens the query for
 * BRANCH_NO, which the opener must have set by then. Searching replaces the query's condition, and
 * creating or updating goes through edit(), which runs the record dialog and then finds the
 * customer again in the refreshed list. Whether OK returns a customer depends on a dynamic
 * property that the opener may set on the dialog.
 */
#include "customers/forms/accounts/walkin_list_form.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "customers/accounts/walkin.h"
#include "customers/forms/accounts/walkin_insert_form.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The branch from the settings, used for new customers. It is separate from BRANCH_NO, which the
// opener supplies.
int localBranch() {
    return ini::general::branch();
}

} // namespace

TWalkin_I_S_F::TWalkin_I_S_F(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Walkin_I_S_F"));
    setWindowTitle(QStringLiteral("WALK IN"));
    bool isNumber = false;
    // The grid's table number comes from the settings as text and is checked before any widget is
    // built. A throw here means the destructor does not run, so it cannot reach the Qry_Walkin
    // pointer that is still unset.
    Walkin_Cust_tbl = ini::general::walkinCusViewTbl().toInt(&isNumber);

    if (!isNumber)
        throw std::runtime_error("GENERAL/Walkin_cus_View_Tbl is not a number");
    Qry_Walkin = Make_Named<TQZRZQQuery>(this, "Qry_Walkin");

    Select_Branch = Make_Named<TSlctAdo>(this, "Select_Branch");
    // The user cannot type a branch here; the box changes when the list is first shown and around
    // a call of edit().
    Select_Branch->setReadOnly(true);
    Lb_Select_Branch = new QLabel(this);
    Select_Branch->DLabel = Lb_Select_Branch;
    Select_Branch->Sel_Sql = {QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from ") +
                              Plant_Row_Shape().table() + QStringLiteral(" where B_P_NUM > -1")};
    Select_Branch->Loc_Sql = QStringLiteral(" and B_P_NUM=");
    Select_Branch->Sel_Code_FNAME = QStringLiteral("CODE");
    Select_Branch->Sel_Desc_FNAME = QStringLiteral("NAME");

    pnl_grid = new QWidget(this);
    Dbg_Walkin = Make_Record_Grid(pnl_grid, Qry_Walkin, Dts_Walkin);
    Dbg_Walkin->setObjectName(QStringLiteral("Dbg_Walkin"));
    (new QVBoxLayout(pnl_grid))->addWidget(Dbg_Walkin);
    pnl_bottom = new QWidget(this);

    Edt_Cus_Name = Make_Named<QLineEdit>(this, "Edt_Cus_Name");
    Cbx_case = new QCheckBox(QStringLiteral("Case Sensitive Search"), this);
    Cbx_case->setObjectName(QStringLiteral("Cbx_case"));
    xqprint1 = Make_Named_Captioned<Txqprint>(this, "xqprint1", QStringLiteral("Print"));
    XQQBF1 = Make_Named_Captioned<TXQQBF>(this, "XQQBF1", QStringLiteral("QBF"));
    bbtn_ok = Make_Named_Button(this, "bbtn_ok", "OK");
    bbtn_new = Make_Named_Button(this, "bbtn_new", "Create New");
    bbtn_update = Make_Named_Button(this, "bbtn_update", "Update");
    btn_sites = Make_Named_Button(this, "btn_sites", "Sites");
    bbtn_exit = Make_Named_Button(this, "bbtn_exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    auto* branch = new QHBoxLayout;
    branch->addWidget(new QLabel(QStringLiteral("Local Branch"), this));
    branch->addWidget(Select_Branch);
    branch->addWidget(Lb_Select_Branch, 1);
    auto* search = new QGroupBox(QStringLiteral("Search Customer"), this);
    auto* s = new QHBoxLayout(search);
    s->addWidget(Edt_Cus_Name, 1);
    s->addWidget(Cbx_case);
    s->addWidget(xqprint1);
    s->addWidget(XQQBF1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(branch);
    lay->addWidget(pnl_grid, 1);
    lay->addWidget(pnl_bottom);
    lay->addWidget(search);
    lay->addLayout(Button_Row({bbtn_ok, bbtn_new, bbtn_update, btn_sites, bbtn_exit}));
    lay->addWidget(StatusBar1);

    // editingFinished comes on Enter and on leaving the box, so either one runs the search.
    connect(Edt_Cus_Name, &QLineEdit::editingFinished, this,
            [this] { guarded("TWalkin_I_S_F.Edt_Cus_NameExit", [this] { Search(); }); });
    connect(bbtn_ok, &QPushButton::clicked, this,
            [this] { guarded("TWalkin_I_S_F.bbtn_okClick", [this] { Ok(); }); });
    connect(bbtn_new, &QPushButton::clicked, this,
            [this] { guarded("TWalkin_I_S_F.bbtn_newClick", [this] { CreateNew(); }); });
    connect(bbtn_update, &QPushButton::clicked, this,
            [this] { guarded("TWalkin_I_S_F.bbtn_updateClick", [this] { Update(); }); });
    connect(Dbg_Walkin, &QTableView::doubleClicked, this, [this] {
        guarded("TWalkin_I_S_F.Dbg_WalkinDblClick", [this] {
            if (Qry_Walkin->Active() && !Qry_Walkin->IsEmpty())
                Update();
        });
    });
    connect(btn_sites, &QPushButton::clicked, this,
            [this] { guarded("TWalkin_I_S_F.btn_sitesClick", [this] { Sites(); }); });
    // Exit leaves CUSTOMER_NO and CUSTOMER_NAME as the opener preset them.
    connect(bbtn_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// The query is closed in this body because QObject deletes a dialog's children only later, in its
// own destructor.
TWalkin_I_S_F::~TWalkin_I_S_F() {
    Qry_Walkin->Close();
    Close_Tbl_Qry(*Qry_Walkin);
}

// The class declares no CUSTOMER_NO property, so the value is invalid unless somebody set it on
// the object. Validity is tested and not the value, so a preset of 0 also means selecting.
bool TWalkin_I_S_F::selecting() const {
    return property("CUSTOMER_NO").isValid();
}

void TWalkin_I_S_F::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TWalkin_I_S_F.FormShow", [this] {
        Select_Branch->setText(QString::number(BRANCH_NO));
        Select_Branch->Do_Tran(Select_Branch);
        // For branch 3 the first listing is limited by "BRANCH_NO=3".
        QVariantList values{QStringLiteral("BRANCH_NO=") + QString::number(BRANCH_NO)};
        Build_GrID_Sql_API(Dbg_Walkin, pnl_grid, pnl_bottom, true, false, QString(), QString(), values,
                           Walkin_Cust_tbl, false, Dts_Walkin, Qry_Walkin);
        // Both buttons get the grid's own query and the same table number, so a change of either
        // must reach the grid, QBF and print together.
        XQQBF1->XQ_QBF_QRY = Qry_Walkin;
        XQQBF1->XQ_QBF_TYPE = QStringLiteral("T");
        XQQBF1->XQ_QBF_OBJ_NO = Walkin_Cust_tbl;
        xqprint1->XQ_REP_QRY = Qry_Walkin;
        xqprint1->XQ_REP_TYPE = QStringLiteral("T");
        xqprint1->XQ_REP_OBJ_NO = Walkin_Cust_tbl;
        // When the dialog only browses there is nothing to hand back, so OK is hidden.
        bbtn_ok->setVisible(selecting());
        Edt_Cus_Name->setFocus();
    });
}

// Passes just the given condition; the branch condition of the first show is not added to it.
void TWalkin_I_S_F::reopen(const QString& condition) {
    Set_Tbl_Sql_With_Params(*Qry_Walkin, Walkin_Cust_tbl, false, QString(), {condition});
}

// Uses the branch now in the box, which after an edit may differ from BRANCH_NO.
void TWalkin_I_S_F::Search() {
    reopen(Walkin_Search_Condition(Edt_Cus_Name->text(), Select_Branch->text().trimmed().toInt(),
                                   Cbx_case->isChecked()));
}

void TWalkin_I_S_F::Ok() {
    if (selecting()) {
        // An inactive query counts as empty, so no field is read without a current row.
        const bool rows = Qry_Walkin->Active() && !Qry_Walkin->IsEmpty();
        // The cast makes both outcomes int, so the property holds an int whether or not a row
        // exists.
        setProperty("CUSTOMER_NO",
                    rows ? int(Qry_Walkin->FieldByName(QStringLiteral("CUSTOMER_NO")).AsInteger()) : 0);
        setProperty("CUSTOMER_NAME",
                    rows ? Qry_Walkin->FieldByName(QStringLiteral("CUSTOMER_NAME")).AsString() : QString());
    }
    accept();
}

// Decides by the number left in the dialog and not by how it was closed. A new customer that is
// cancelled stays at -1, so the list is left alone. Updating customer 57 leaves 57 even after
// Exit, so the list is read again and placed on 57.
void TWalkin_I_S_F::edit(int branch, int number) {
    Select_Branch->setText(QString::number(localBranch()));
    auto* dialog = new TWalkin_Insert_F(this);
    dialog->The_Branch_No = branch;
    dialog->The_New_Walkin = number;
    Show_Modal(dialog);
    // Both values are copied out before the dialog is deleted.
    const int saved = dialog->The_New_Walkin;
    const int savedBranch = dialog->The_Branch_No;
    delete dialog;
    if (saved > 0) {
        Select_Branch->setText(QString::number(savedBranch));
        Select_Branch->Do_Tran(Select_Branch);
        // The search comes first because Locate can only find a row that the reopened query holds.
        Search();
        Qry_Walkin->Locate(QStringLiteral("CUSTOMER_NO"), {saved});
    }
    Edt_Cus_Name->setFocus();
}

// The -1 tells the record dialog to start a new customer.
void TWalkin_I_S_F::CreateNew() {
    edit(localBranch(), -1);
}

// Takes the branch from the row itself, since the listed customers need not belong to the branch
// in the box.
void TWalkin_I_S_F::Update() {
    if (!Qry_Walkin->Active() || Qry_Walkin->IsEmpty())
        return;
    edit(int(Qry_Walkin->FieldByName(QStringLiteral("BRANCH_NO")).AsInteger()),
         int(Qry_Walkin->FieldByName(QStringLiteral("CUSTOMER_NO")).AsInteger()));
}

// Opens the sites of the branch's walk-in account, taken from its plant row, and passes the
// current customer alongside. Without a plant row the account is 0, without an account row its
// name is empty, and on an empty list the customer is 0 with an empty name.
void TWalkin_I_S_F::Sites() {
    const int branch = Select_Branch->text().trimmed().toInt();
    const std::optional<PlantRow> plant = Read_Plant(branch);
    const int account = plant ? plant->walkinCustomer : 0;
    const std::optional<AccountRow> walkinAccount = Read_Account(account);
    const bool rows = Qry_Walkin->Active() && !Qry_Walkin->IsEmpty();
    Open_Form(QStringLiteral("TFRM_SITES"),
              {{QStringLiteral("Site_Br"), branch},
               {QStringLiteral("Site_Acc"), account},
               {QStringLiteral("Site_Acc_NAME"), walkinAccount ? walkinAccount->name : QString()},
               {QStringLiteral("Walkin_Cust"),
                rows ? int(Qry_Walkin->FieldByName(QStringLiteral("CUSTOMER_NO")).AsInteger()) : 0},
               {QStringLiteral("Walkin_Name"),
                rows ? Qry_Walkin->FieldByName(QStringLiteral("CUSTOMER_NAME")).AsString() : QString()}},
              false, this);
}
