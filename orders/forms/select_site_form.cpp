/*
 * Searches customer sites by name parts and returns the picked account and site number. The
 * constructor builds the controls and reads from the settings which view definition the grid uses;
 * the first show prepares an empty grid from it when there is one. Btn_searchClick then opens
 * Qry_Select with the typed terms, and bbtn_okClick copies the current row into the result fields
 * and accepts. The grid and the result both depend on that one query, so its current row is the
 * selection.
 */
#include "orders/forms/select_site_form.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "orders/entry/site_search.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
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

namespace {

// Builds one search box and hands its three controls back through the reference parameters. The
// prefix goes into the object names: "cust" gives edt_cust_name, cbx_cust_case and
// cbx_cust_middle.
QGroupBox* searchGroup(QWidget* parent, const char* title, QLineEdit*& edit, QCheckBox*& caseBox,
                       QCheckBox*& middleBox, const char* prefix) {
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    edit = new QLineEdit(group);
    edit->setObjectName(QStringLiteral("edt_%1_name").arg(QLatin1String(prefix)));
    caseBox = new QCheckBox(QStringLiteral("Case Sensitive"), group);
    caseBox->setObjectName(QStringLiteral("cbx_%1_case").arg(QLatin1String(prefix)));
    middleBox = new QCheckBox(QStringLiteral("Middle Word"), group);
    middleBox->setObjectName(QStringLiteral("cbx_%1_middle").arg(QLatin1String(prefix)));
    auto* lay = new QHBoxLayout(group);
    lay->addWidget(edit, 1);
    lay->addWidget(caseBox);
    lay->addWidget(middleBox);
    return group;
}

} // namespace

TFRM_SELECT_SITE::TFRM_SELECT_SITE(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_SELECT_SITE"));
    setWindowTitle(QStringLiteral("Select Job Site"));
    Qry_Select = Make_Named<TQZRZQQuery>(this, "Qry_Select");
    Qry_Select->setSqlText(QStringLiteral("Select * From ") + Account_Row_Shape().table());

    auto* customer =
        searchGroup(this, "Customer Search", edt_cust_name, cbx_cust_case, cbx_cust_middle, "cust");
    auto* site =
        searchGroup(this, "Job Site Name Search", edt_site_name, cbx_site_case, cbx_site_middle, "site");
    Btn_search = Make_Named_Button(this, "Btn_search", "Search");
    OMQBF1 = Make_Named_Captioned<TXQQBF>(this, "OMQBF1", QStringLiteral("QBF"));

    pnl_grid = Make_Named<QWidget>(this, "pnl_grid");
    // Dts_Select is filled in here as the model over Qry_Select. Both grid layouts, in showEvent
    // and in Btn_searchClick, work on this same pair.
    grd_main_select_account = Make_Record_Grid(pnl_grid, Qry_Select, Dts_Select);
    grd_main_select_account->setObjectName(QStringLiteral("grd_main_select_account"));
    (new QVBoxLayout(pnl_grid))->addWidget(grd_main_select_account);
    pnl_btm_det = Make_Named<QWidget>(this, "pnl_btm_det");
    pnl_btm_det->setVisible(false);

    bbtn_ok = Make_Named_Button(this, "bbtn_ok", "Ok");
    bbtn_cancel = Make_Named_Button(this, "bbtn_cancel", "Cancel");
    BitBtn1 = Make_Named_Button(this, "BitBtn1", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    auto* top = new QHBoxLayout;
    top->addWidget(customer, 1);
    top->addWidget(site, 1);
    top->addWidget(Btn_search);
    top->addWidget(OMQBF1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(pnl_grid, 1);
    lay->addWidget(pnl_btm_det);
    lay->addLayout(Button_Row({bbtn_ok, bbtn_cancel, BitBtn1}));
    lay->addWidget(StatusBar1);

    Guarded_Clicks<TFRM_SELECT_SITE>(
        this, {{Btn_search, "TFRM_SELECT_SITE.Btn_searchClick", &TFRM_SELECT_SITE::Btn_searchClick},
               {bbtn_ok, "TFRM_SELECT_SITE.bbtn_okClick", &TFRM_SELECT_SITE::bbtn_okClick}});
    connect(bbtn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // One click on a row is already a choice: it runs the Ok handler and closes the dialog.
    connect(grd_main_select_account, &QTableView::clicked, this, [this] {
        guarded("TFRM_SELECT_SITE.grd_main_select_accountCellClick", [this] { bbtn_okClick(); });
    });
    connect(grd_main_select_account, &QTableView::doubleClicked, this, [this] {
        guarded("TFRM_SELECT_SITE.grd_main_select_accountDblClick", [this] {
            if (Qry_Select->Active() && !Qry_Select->IsEmpty())
                bbtn_okClick();
        });
    });

    // A value above 0 selects a grid built from a view definition, with the detail panel and QBF
    // button shown. With 0 or less, the columns are laid out in Btn_searchClick instead.
    Select_Accounts_tbl = ini::general::siteSelectTbl();
    pnl_btm_det->setVisible(Select_Accounts_tbl > 0);
}

// The query is closed before its view definition is released; Close_Tbl_Qry is needed only when a
// definition was in use.
TFRM_SELECT_SITE::~TFRM_SELECT_SITE() {
    Qry_Select->Close();
    if (Select_Accounts_tbl > 0)
        Close_Tbl_Qry(*Qry_Select);
}

void TFRM_SELECT_SITE::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Qt sends a show event each time the dialog becomes visible again, so the flag keeps the grid
    // from being built twice and a search result from being replaced by the empty one.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFRM_SELECT_SITE.FormShow", [this] {
        OMQBF1->setVisible(Select_Accounts_tbl > 0);
        if (Select_Accounts_tbl > 0 && Open_Site_Search_Empty(*Qry_Select, Select_Accounts_tbl)) {
            QVariantList none;
            Build_GrID_Sql_API(grd_main_select_account, pnl_grid, pnl_btm_det, true, false, QString(),
                               QString(), none, Select_Accounts_tbl, true, Dts_Select, Qry_Select);
            OMQBF1->XQ_QBF_QRY = Qry_Select;
            OMQBF1->XQ_QBF_TYPE = QStringLiteral("T");
            OMQBF1->XQ_QBF_OBJ_NO = Select_Accounts_tbl;
        }
        edt_cust_name->setFocus();
    });
}

void TFRM_SELECT_SITE::Btn_searchClick() {
    SiteSearchTerms t;
    t.customer = edt_cust_name->text();
    t.customerCase = cbx_cust_case->isChecked();
    t.customerMiddle = cbx_cust_middle->isChecked();
    t.site = edt_site_name->text();
    t.siteCase = cbx_site_case->isChecked();
    t.siteMiddle = cbx_site_middle->isChecked();
    // Without a view definition the columns can be arranged only once the query is open, so this
    // is repeated after each successful search. With a definition, the layout made in showEvent
    // stays.
    if (Open_Site_Search(*Qry_Select, Select_Accounts_tbl, t) && Select_Accounts_tbl <= 0)
        Arrange_Grid_Columns(
            grd_main_select_account, Dts_Select, Qry_Select,
            {{1, QStringLiteral("NAME"), QStringLiteral("Name"), 0},
             {2, QStringLiteral("SITE_DESCRIPTION"), QStringLiteral("Job Site"), 0},
             {3, QStringLiteral("SUPPLIER_CUSTOMER_CODE"), QStringLiteral("Account Code"), 0},
             {4, QStringLiteral("SITE_NUMBER"), QStringLiteral("Site"), 0}},
            4);
    edt_cust_name->setFocus();
}

void TFRM_SELECT_SITE::bbtn_okClick() {
    // Before a search without a view definition the query is closed, and Ok then does nothing: the
    // dialog stays open and the fields keep their values.
    if (!Qry_Select->Active())
        return;
    const bool hasRow = !Qry_Select->IsEmpty();
    // An open query with no rows still accepts, handing back account 0 and site 0, so the caller
    // has to treat 0 as no site chosen.
    Locate_Account =
        hasRow ? int(Qry_Select->FieldByName(QStringLiteral("SUPPLIER_CUSTOMER_CODE")).AsInteger()) : 0;
    Locate_Site_num = hasRow ? int(Qry_Select->FieldByName(QStringLiteral("SITE_NUMBER")).AsInteger()) : 0;
    accept();
}
