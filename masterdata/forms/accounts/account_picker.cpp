/*
 * Runs a dialog that searches accounts by name and returns the chosen row's code. A table number
 * read from the settings in the constructor splits it in two: above zero, the first show loads
 * that table's SQL, grid layout and query by form; otherwise a fixed three-column grid is arranged
 * after each search. Typing, Enter and the Search button all end in Search, which fills Qry_Select
 * through searchOnce, and Ok and Details then read that query's current row. The opener has to set
 * Other_Choice before the first show, which reads it once.
 */
#include "masterdata/forms/accounts/account_picker.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "masterdata/accounts/accounts.h"
#include "screens/data/value_tables.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/query/table_sql.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The class declares no such property, so it exists only as a dynamic one set by the opener; Ok
// tests for it by this exact name.
constexpr char kIdPcField[] = "Locate_Account_ID_PC";
}

TFRM_SELECT_ACCOUNT::TFRM_SELECT_ACCOUNT(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_SELECT_ACCOUNT"));
    setWindowTitle(QStringLiteral("Select Account"));
    Qry_Select = Make_Named<TQZRZQQuery>(this, "Qry_Select");
    // The text for the case without a user table; with one, showEvent loads the table's own SQL
    // over it.
    Qry_Select->setSqlText(QStringLiteral("Select * From ") + Account_Row_Shape().table());

    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    edt_main_cust_NAME = Make_Named<QLineEdit>(this, "edt_main_cust_NAME");
    edt_main_cust_NAME->installEventFilter(this);
    Cbx_middle = new QCheckBox(QStringLiteral("Middle Word"), this);
    Cbx_middle->setObjectName(QStringLiteral("Cbx_middle"));
    Cbx_Case = new QCheckBox(QStringLiteral("Case Sensitive"), this);
    Cbx_Case->setObjectName(QStringLiteral("Cbx_Case"));
    Btn_Search = Make_Named_Button(this, "Btn_Search", "Search");
    XQQBF1 = Make_Named_Captioned<TXQQBF>(this, "XQQBF1", QStringLiteral("QBF"));

    pnl_cust_grid = Make_Named<QWidget>(this, "pnl_cust_grid");
    grd_main_select_account = Make_Record_Grid(pnl_cust_grid, Qry_Select, Dts_Select);
    grd_main_select_account->setObjectName(QStringLiteral("grd_main_select_account"));
    (new QVBoxLayout(pnl_cust_grid))->addWidget(grd_main_select_account);
    pnl_cust_btm_det = Make_Named<QWidget>(this, "pnl_cust_btm_det");
    pnl_cust_btm_det->setVisible(false);

    XQ_PIC_BTN1 = Make_Named_Button(this, "XQ_PIC_BTN1", "Ok");
    XQ_PIC_BTN1->setDefault(true);
    btn_cancel = Make_Named_Button(this, "btn_cancel", "Cancel");
    Btn_exit = Make_Named_Button(this, "Btn_exit", "Exit");
    Btn_Cus_Detailes = Make_Named_Button(this, "Btn_Cus_Detailes", "Details");
    Btn_Cus_Finance = Make_Named_Button(this, "Btn_Cus_Finance", "Balance");
    Btn_Cus_Finance->setVisible(false);
    Btn_Other_Choice = Make_Named_Button(this, "Btn_Other_Choice", "");
    Btn_Other_Choice->setVisible(false);
    StatusBar1 = Make_Status_Bar1(this);

    auto* top = new QHBoxLayout;
    top->addWidget(nameLabel);
    top->addWidget(edt_main_cust_NAME, 1);
    top->addWidget(Cbx_middle);
    top->addWidget(Cbx_Case);
    top->addWidget(Btn_Search);
    top->addWidget(XQQBF1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(pnl_cust_grid, 1);
    lay->addWidget(pnl_cust_btm_det);
    lay->addLayout(
        Button_Row({XQ_PIC_BTN1, Btn_Cus_Detailes, Btn_Cus_Finance, Btn_Other_Choice, btn_cancel, Btn_exit}));
    lay->addWidget(StatusBar1);

    Timer_Auto_Search = Make_Named<QTimer>(this, "Timer_Auto_Search");
    // Once fired, a single-shot timer is inactive again, and eventFilter starts it just when it is
    // inactive, so the next burst gets its own search.
    Timer_Auto_Search->setSingleShot(true);
    Timer_Auto_Search->setInterval(300);
    Timer_Auto_Search->setTimerType(Qt::PreciseTimer);
    connect(Timer_Auto_Search, &QTimer::timeout, this,
            [this] { guarded("TFRM_SELECT_ACCOUNT.Timer_Auto_SearchTimer", [this] { Search(); }); });
    connect(Btn_Search, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SELECT_ACCOUNT.Btn_SearchClick", [this] { Search(); }); });
    connect(XQ_PIC_BTN1, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SELECT_ACCOUNT.bbtn_okClick", [this] { Ok(); }); });
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_exit, &QPushButton::clicked, this, &QDialog::reject);
    // accept() gives the same dialog result as Ok, so the opener has to read Other_Chosen to tell
    // the two apart.
    connect(Btn_Other_Choice, &QPushButton::clicked, this, [this] {
        Other_Chosen = true;
        accept();
    });
    connect(Btn_Cus_Detailes, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SELECT_ACCOUNT.Btn_Cus_DetailesClick", [this] { Details(); }); });
    // Left open for the engine's grid too: a double click on a row chooses it on either grid.
    connect(grd_main_select_account, &QTableView::doubleClicked, this, [this] {
        guarded("TFRM_SELECT_ACCOUNT.grd_main_select_accountDblClick", [this] {
            // Ok accepts an open but empty list with code 0, so a double click goes on only when
            // there is a row.
            if (Qry_Select->Active() && !Qry_Select->IsEmpty())
                Ok();
        });
    });

    // Zero or less means that no user table is set; the first show, the searches and the
    // destructor all branch on this number.
    Select_Accounts_tbl = ini::general::supCusSelectTbl();
    pnl_cust_btm_det->setVisible(Select_Accounts_tbl > 0);
}

TFRM_SELECT_ACCOUNT::~TFRM_SELECT_ACCOUNT() {
    Qry_Select->Close();
    if (Select_Accounts_tbl > 0)
        Close_Tbl_Qry(*Qry_Select);
}

void TFRM_SELECT_ACCOUNT::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // The opener's way out, captioned after the form's start-up dressed the buttons, dressed as they are.
    if (!m_shown) {
        Btn_Other_Choice->setText(Other_Choice);
        Btn_Other_Choice->setFont(btn_cancel->font());
        Btn_Other_Choice->setVisible(!Other_Choice.isEmpty());
    }
    if (m_shown)
        return;
    // Set before the work below, so a failure inside the guard is not followed by a second set-up
    // on the next show.
    m_shown = true;
    guarded("TFRM_SELECT_ACCOUNT.FormShow", [this] {
        XQQBF1->setVisible(Select_Accounts_tbl > 0);
        if (Select_Accounts_tbl > 0) {
            Load_Tbl_Sql_To_Qry(Select_Accounts_tbl, *Qry_Select);
            // Keeps out accounts with a code of zero or more, so the grid can be laid out without
            // rows until a search.
            Qry_Select->setSqlText(
                Add_Sql_Condition(Qry_Select->sqlText(), QStringLiteral(" AND SUPPLIER_CUSTOMER_CODE<0")));
            QVariantList none;
            Build_GrID_Sql_API(grd_main_select_account, pnl_cust_grid, pnl_cust_btm_det, true, false,
                               QString(), QString(), none, Select_Accounts_tbl, true, Dts_Select, Qry_Select);
            XQQBF1->XQ_QBF_QRY = Qry_Select;
            XQQBF1->XQ_QBF_TYPE = QStringLiteral("T");
            XQQBF1->XQ_QBF_OBJ_NO = Select_Accounts_tbl;
        }
        edt_main_cust_NAME->setFocus();
    });
}

// The filter sees a key before the name box does, so when the timer starts the new character is
// not in the text yet; the delayed Search reads it. Enter is consumed and starts no timer.
bool TFRM_SELECT_ACCOUNT::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the name box searches for the name typed; it is no Ok on whatever row shows.
    if (watched == edt_main_cust_NAME && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded("TFRM_SELECT_ACCOUNT.edt_main_cust_NAMEKeyPress", [this] { Search(); });
            return true;
        }
    }
    // Further keys while the timer runs do not restart it: a burst searches once, 300 ms after its
    // first key, on the text typed by then.
    if (watched == edt_main_cust_NAME && event->type() == QEvent::KeyPress && !Timer_Auto_Search->isActive())
        Timer_Auto_Search->start();
    return StartedForm<QDialog>::eventFilter(watched, event);
}

// One pass with the boxes as they stand. False means that the query did not open, and Search then
// does not ask whether it is empty.
bool TFRM_SELECT_ACCOUNT::searchOnce() {
    // The condition and the parameter are both built from this trimmed name and the same case
    // tick, because the bound value has to fit the condition's text.
    const QString name = edt_main_cust_NAME->text().trimmed();
    const QString condition =
        Account_Picker_Condition(Obj_TYPE, name, Cbx_middle->isChecked(), Cbx_Case->isChecked());
    if (!Open_Accounts_Query(*Qry_Select, Select_Accounts_tbl, condition,
                             Account_Name_Param(name, Cbx_Case->isChecked())))
        return false;
    // Done after opening, since without a user table the query is not opened by the first show.
    if (Select_Accounts_tbl <= 0)
        Arrange_Grid_Columns(
            grd_main_select_account, Dts_Select, Qry_Select,
            {{1, QStringLiteral("SUPPLIER_CUSTOMER_CODE"), QStringLiteral("Account Code"), 0},
             {2, QStringLiteral("NAME"), QStringLiteral("Name"), 0},
             {3, QStringLiteral("ID_PC"), QStringLiteral("ID_PC"), 0}},
            3);
    return true;
}

// Makes two passes at most. With "mix" typed and no name starting with it, the first pass is
// empty, Middle Word gets ticked and the second pass can find "Concrete Mix". The tick stays, so
// later searches look inside names at once until the user clears it.
void TFRM_SELECT_ACCOUNT::Search() {
    // Enter or the button may come while the timer still runs; stopping it keeps the same text
    // from being searched again a moment later.
    Timer_Auto_Search->stop();
    if (searchOnce() && Qry_Select->IsEmpty() && !Cbx_middle->isChecked()) {
        // Nothing begins with the name: look for it anywhere in the names.
        Cbx_middle->setChecked(true);
        searchOnce();
    }
    edt_main_cust_NAME->setFocus();
}

void TFRM_SELECT_ACCOUNT::Ok() {
    if (!Qry_Select->Active())
        return;
    // An open list without rows keeps both at 0 and is still accepted. Both fields are read before
    // either is handed over, so a failing read leaves the opener's presets untouched.
    int code = 0, idPc = 0;
    try {
        if (!Qry_Select->IsEmpty()) {
            code = int(Qry_Select->FieldByName(QStringLiteral("SUPPLIER_CUSTOMER_CODE")).AsInteger());
            idPc = int(Qry_Select->FieldByName(QStringLiteral("ID_PC")).AsInteger());
        }
    } catch (const std::exception& e) {
        const QString text =
            QStringLiteral("Error on TFRM_SELECT_ACCOUNT.bbtn_okClick : ") + QString::fromUtf8(e.what());
        Log_Err(text, 2011);
        Write_Log(text, QStringLiteral("FORMS"));
        reject();
        return;
    }
    Locate_Account = code;
    if (property(kIdPcField).isValid())
        setProperty(kIdPcField, idPc);
    accept();
}

void TFRM_SELECT_ACCOUNT::Details() {
    if (!Qry_Select->Active())
        return;
    const bool hasRow = !Qry_Select->IsEmpty();
    const int code =
        hasRow ? int(Qry_Select->FieldByName(QStringLiteral("SUPPLIER_CUSTOMER_CODE")).AsInteger()) : 0;
    // The balance is the sum of three debit fields: 100, 250 and 50 give 400. An empty list gives
    // 0.
    const double balance =
        hasRow ? Qry_Select->FieldByName(QStringLiteral("DEBIT_DELAYED_CHEQUE")).AsFloat() +
                     Qry_Select->FieldByName(QStringLiteral("DEBIT_SHIPING_DOCUMENTS")).AsFloat() +
                     Qry_Select->FieldByName(QStringLiteral("DEBIT_INVOICE_RECEIPT")).AsFloat()
               : 0.0;
    // The keys have to match the details screen's property names. Qry_Select goes along as its
    // list, so a save there reopens this picker's query; it is passed as QObject* because the
    // property has that type.
    Open_Form(QStringLiteral("TFRM_CUSTOMER_ACCOUNT"),
              {{QStringLiteral("Is_New"), false},
               {QStringLiteral("Supplier_Customer_Code"), code},
               {QStringLiteral("Loc_Account"), code},
               {QStringLiteral("TOTAL_BALANCE"), balance},
               {QStringLiteral("QRY_CUS_SUP_VIEW"), QVariant::fromValue<QObject*>(Qry_Select)}},
              true, this);
    edt_main_cust_NAME->setFocus();
}
