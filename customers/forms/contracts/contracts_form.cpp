/*
 * Shows contracts or general price lists in a grid, with tabs for the current one's details,
 * active prices, earlier versions and additions, and buttons that change it. The cursor of
 * Qry_List is the shared state: moving it runs ContractChanged, which refills the labels, reopens
 * the dependent queries on the new contract and so sets off the handlers for a price line and a
 * history line. From_cust and To_cust choose general lists, one account or a range, and must be
 * set before the first show, where the list's SQL is built and opened. New and Update fill a modal
 * editor field by field; after a change the list is reopened, so the tabs are read afresh from the
 * database.
 */
#include "customers/forms/contracts/contracts_form.h"

#include "core/access/row_security.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/db/table_checks.h"
#include "core/db/typed_fields.h"
#include "core/forms/form_registry.h"
#include "core/forms/leave_check.h"
#include "core/forms/modal.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/dispatch_service.h"
#include "core/services/engine_services.h"
#include "core/values/value_readers.h"
#include "customers/contracts/contract_editor.h"
#include "customers/contracts/contract_versions.h"
#include "customers/contracts/contracts.h"
#include "customers/forms/contracts/contract_editor_form.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The first two choose the value list that Get_Val_Desc reads. The lists for contract status and
// type are given as plain numbers in ContractChanged.
constexpr int kPaymentTerms = 106, kDiscountTypes = 108, kPrintView = 63000;

// True when the answer is exactly the yes button, so No and Cancel both count as refusal. The
// third argument is the offered set without yes: Yes, No and Cancel offered leaves No and Cancel.
bool ask(const QString& question, int buttons, int yes) {
    return appContext().sink().ask(Translate_Word(question), buttons, buttons & ~yes) == yes;
}

// The four computed columns of a price grid: empty for a line of negative payment terms.
void addPriceColumns(TQZRZQQuery& q) {
    // The fields are ten characters wide, which is why each text below is cut with left(10) before
    // it is stored.
    for (const char* name : {"PAYMENT_TERMS", "DISC_TYPE", "PRICE", "DISCOUNT"})
        q.addCalcField(QString::fromLatin1(name), FieldType::String, 10);
    // Runs for each row as its computed fields are needed, so it reads the row handed in and not
    // the form's current line.
    q.OnCalcFields = [](TQZRZQQuery& row) {
        const int terms = int(bigintOf(row, QStringLiteral("PRC_PAYMENT_TERMS")));
        if (terms < 0)
            return;
        QString desc;
        // A code without a description gives an empty text, whatever the failed lookup may have
        // left in the variable.
        if (!Get_Val_Desc(kPaymentTerms, terms, desc))
            desc.clear();
        row.FieldByName(QStringLiteral("PAYMENT_TERMS")).setValue(desc.left(10));
        row.FieldByName(QStringLiteral("DISC_TYPE"))
            .setValue(Disc_Type_Text(int(bigintOf(row, QStringLiteral("PRC_ITEM_DISCOUNT_TYPE")))).left(10));
        row.FieldByName(QStringLiteral("PRICE"))
            .setValue(
                Two_Decimals_Text(row.FieldByName(QStringLiteral("PRC_ITEM_PRICE")).AsFloat()).left(10));
        row.FieldByName(QStringLiteral("DISCOUNT"))
            .setValue(
                Two_Decimals_Text(row.FieldByName(QStringLiteral("PRC_ITEM_DISCOUNT")).AsFloat()).left(10));
    };
}

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Builds the widgets and wires them but opens no query. That waits for the first show, so an
// opener can still set the customer range, Auto_new or its own SQL between construction and show.
TFrm_Xq_Contracts::TFrm_Xq_Contracts(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_Xq_Contracts"));
    setWindowTitle(Translated_Caption("Contracts List"));
    // Closing destroys the form, so it must be created with new and not be touched by its opener
    // after close.
    setAttribute(Qt::WA_DeleteOnClose);
    for (TQZRZQQuery* q : {&Qry_List, &Qry_Prices, &Qry_History, &Qry_Additions})
        q->setDatabaseNumber(0);
    // The price and history grids below name these computed fields as columns beside the ones
    // their SQL returns, so both queries need them.
    addPriceColumns(Qry_Prices);
    addPriceColumns(Qry_History);

    bbtnnew = Make_Named_Button(this, "bbtnnew", "New");
    bbtnnew->setToolTip(Translated_Caption("Compose a New Contract"));
    btn_create_like = Make_Named_Button(this, "btn_create_like", "Create Like");
    btn_delete = Make_Named_Button(this, "btn_delete", "Delete");
    btn_delete->setToolTip(Translated_Caption("Delete Current Contract"));
    btn_update = Make_Named_Button(this, "btn_update", "Update");
    btn_update->setToolTip(Translated_Caption("Update Current Contract"));
    btn_restore = Make_Named_Button(this, "btn_restore", "Restore");
    btn_raise = Make_Named_Button(this, "btn_raise", "Simple Raise");
    btn_plants_relation = Make_Named_Button(this, "btn_plants_relation", "Plants Relation");
    btn_print = Make_Named_Button(this, "btn_print", "Print Contract");
    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");

    tab_list = new QWidget;
    // Make_Record_Grid sets this pointer through its argument; the setColumns call further down
    // depends on it.
    m_listModel = nullptr;
    DBGrid1 = Make_Record_Grid(tab_list, &Qry_List, m_listModel);
    // Kept as a member because SortBy passes it on together with the index of the clicked header.
    // The entries must therefore stay in the same order as the grid columns, which are built from
    // them just below.
    m_titles = {{QStringLiteral("CTR_NUMBER"), Translated_Caption("Contract Id")},
                {QStringLiteral("CTR_DESCRIPTION"), Translated_Caption("Contract Description")},
                {QStringLiteral("BRANCH_Desc"), Translated_Caption("Contract Branch")},
                {QStringLiteral("NAME"), Translated_Caption("Contract Customer")}};
    QList<GridColumn> listColumns;
    for (const Grid_Column_Title& t : m_titles)
        listColumns << GridColumn{t.fieldName, t.title, 0};
    m_listModel->setColumns(listColumns);
    edt_find_number = Make_Named<QLineEdit>(tab_list, "edt_find_number");
    edt_find_name = Make_Named<QLineEdit>(tab_list, "edt_find_name");
    edt_find_customer = Make_Named<QLineEdit>(tab_list, "edt_find_customer");
    btn_sites = Make_Named_Button(tab_list, "btn_sites", "Sites");
    auto* ll = new QVBoxLayout(tab_list);
    ll->addWidget(DBGrid1);
    auto* find = new QFormLayout;
    find->addRow(Translated_Caption("Contract No"), edt_find_number);
    find->addRow(Translated_Caption("Contract Name"), edt_find_name);
    find->addRow(Translated_Caption("Customer"), edt_find_customer);
    ll->addLayout(find);
    ll->addWidget(btn_sites);
    PageControl1->addTab(tab_list, Translated_Caption("&Contract List"));

    tab_details = new QWidget;
    lbl_status = label(tab_details, "lbl_status");
    lbl_type = label(tab_details, "lbl_type");
    lbl_auto_index = label(tab_details, "lbl_auto_index");
    lbl_index_percent = label(tab_details, "lbl_index_percent");
    lbl_base_contract = label(tab_details, "lbl_base_contract");
    lbl_active_version = label(tab_details, "lbl_active_version");
    auto* dl = new QFormLayout(tab_details);
    dl->addRow(Translated_Caption("Status"), lbl_status);
    dl->addRow(Translated_Caption("Type"), lbl_type);
    dl->addRow(Translated_Caption("Auto Index"), lbl_auto_index);
    dl->addRow(Translated_Caption("Index Percentage"), lbl_index_percent);
    dl->addRow(Translated_Caption("Base Contract"), lbl_base_contract);
    dl->addRow(Translated_Caption("Active Version"), lbl_active_version);
    PageControl1->addTab(tab_details, Translated_Caption("&Details"));

    tab_prices = new QWidget;
    lbl_valid_price_list = label(tab_prices, "lbl_valid_price_list");
    grid_prices =
        Make_Column_Grid(tab_prices, &Qry_Prices,
                         {{QStringLiteral("PRC_ITEM"), Translated_Caption("Item Code"), 0},
                          {QStringLiteral("DESCRIPTION"), Translated_Caption("Item"), 0},
                          {QStringLiteral("B_P_NAME"), Translated_Caption("Branch"), 0},
                          {QStringLiteral("CTR_DESCRIPTION"), Translated_Caption("Base Contract"), 0},
                          {QStringLiteral("PAYMENT_TERMS"), Translated_Caption("Payment Terms"), 0},
                          {QStringLiteral("PRICE"), Translated_Caption("Price"), 0},
                          {QStringLiteral("DISC_TYPE"), Translated_Caption("Discount Type"), 0},
                          {QStringLiteral("DISCOUNT"), Translated_Caption("Discount"), 0}},
                         "grid_prices");
    lbl_line_disc_type = label(tab_prices, "lbl_line_disc_type");
    lbl_ext_cost = label(tab_prices, "lbl_ext_cost");
    lbl_ext_discount = label(tab_prices, "lbl_ext_discount");
    edt_cost_plant = Make_Named<QLineEdit>(tab_prices, "edt_cost_plant");
    // Leaving this field recomputes the cost price for the plant typed in it; see eventFilter.
    edt_cost_plant->installEventFilter(this);
    lbl_cost_price = label(tab_prices, "lbl_cost_price");
    auto* pl = new QVBoxLayout(tab_prices);
    pl->addWidget(lbl_valid_price_list);
    pl->addWidget(grid_prices);
    auto* pd = new QFormLayout;
    pd->addRow(Translated_Caption("Discount Type"), lbl_line_disc_type);
    pd->addRow(Translated_Caption("Ext. Cost"), lbl_ext_cost);
    pd->addRow(Translated_Caption("Ext. Discount"), lbl_ext_discount);
    pd->addRow(Translated_Caption("Plant"), edt_cost_plant);
    pd->addRow(Translated_Caption("Cost price"), lbl_cost_price);
    pl->addLayout(pd);
    PageControl1->addTab(tab_prices, Translated_Caption("&Prices"));

    tab_history = new QWidget;
    ud_version = Make_Named<QSpinBox>(tab_history, "ud_version");
    lbl_history_date = label(tab_history, "lbl_history_date");
    grid_history =
        Make_Column_Grid(tab_history, &Qry_History,
                         {{QStringLiteral("DESCRIPTION"), Translated_Caption("Item"), 0},
                          {QStringLiteral("B_P_NAME"), Translated_Caption("Branch"), 0},
                          {QStringLiteral("PRC_BASE_CONT"), Translated_Caption("Base Contract"), 0},
                          {QStringLiteral("PAYMENT_TERMS"), Translated_Caption("Payment Terms"), 0},
                          {QStringLiteral("PRICE"), Translated_Caption("Item Price"), 0},
                          {QStringLiteral("DISC_TYPE"), Translated_Caption("Discount Type"), 0},
                          {QStringLiteral("DISCOUNT"), Translated_Caption("Item Discount"), 0}},
                         "grid_history");
    auto* hl = new QVBoxLayout(tab_history);
    hl->addWidget(ud_version);
    hl->addWidget(lbl_history_date);
    hl->addWidget(grid_history);
    buildHistoryPanel(hl);
    PageControl1->addTab(tab_history, Translated_Caption("Price &History"));

    tab_additions = new QWidget;
    grid_additions =
        Make_Column_Grid(tab_additions, &Qry_Additions,
                         {{QStringLiteral("CAD_ADDITION_CODE"), Translated_Caption("Code"), 0},
                          {QStringLiteral("AAD_ADDITION_DESC"), Translated_Caption("Description"), 0},
                          {QStringLiteral("CAD_ADDITION_DESC"), Translated_Caption("Remark"), 0}},
                         "grid_additions");
    (new QVBoxLayout(tab_additions))->addWidget(grid_additions);
    PageControl1->addTab(tab_additions, Translated_Caption("&Additions"));

    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(Button_Row({bbtnnew, btn_create_like, btn_delete, btn_update, btn_restore, btn_raise,
                               btn_plants_relation, btn_print, btn_exit}));
    lay->addWidget(PageControl1);
    lay->addWidget(StatusBar1);

    // Hidden until ContractChanged meets a contract whose active version is above 0, since version
    // 0 has nothing before it to go back to.
    btn_restore->setVisible(false);
    btn_plants_relation->setVisible(ini::concrete::plantRelationViewTbl() > 0);

    // Connects a button to a step run inside guarded, which receives the step's name. The name is
    // captured as a bare pointer, so it must be a string literal or something else that outlives
    // the button.
    const auto on = [this](QPushButton* b, const char* where, auto step) {
        connect(b, &QPushButton::clicked, this,
                [this, where, step] { guarded(where, [this, step] { step(this); }); });
    };
    on(bbtnnew, "TFrm_Xq_Contracts.New", [](TFrm_Xq_Contracts* s) { s->New(false); });
    on(btn_create_like, "TFrm_Xq_Contracts.CreateLike", [](TFrm_Xq_Contracts* s) { s->New(true); });
    on(btn_update, "TFrm_Xq_Contracts.Update", [](TFrm_Xq_Contracts* s) { s->Update(); });
    on(btn_delete, "TFrm_Xq_Contracts.Delete", [](TFrm_Xq_Contracts* s) { s->Delete(); });
    on(btn_restore, "TFrm_Xq_Contracts.Restore", [](TFrm_Xq_Contracts* s) { s->Restore(); });
    on(btn_raise, "TFrm_Xq_Contracts.SimpleRaise", [](TFrm_Xq_Contracts* s) { s->SimpleRaise(); });
    on(btn_plants_relation, "TFrm_Xq_Contracts.PlantsRelation",
       [](TFrm_Xq_Contracts* s) { s->PlantsRelation(); });
    on(btn_sites, "TFrm_Xq_Contracts.Sites", [](TFrm_Xq_Contracts* s) { s->Sites(); });
    on(btn_print, "TFrm_Xq_Contracts.Print", [](TFrm_Xq_Contracts* s) { s->Print(); });
    connect(btn_exit, &QPushButton::clicked, this, [this] { close(); });
    // Fires on cursor moves of the list, whether from the user, a search, or reopening the query.
    // This is what keeps the tabs in step with the selected contract, so the methods here move the
    // cursor and leave the refilling to it.
    Qry_List.AfterScroll = [this](TQZRZQQuery&) {
        guarded("TFrm_Xq_Contracts.AfterScroll", [this] { ContractChanged(); });
    };
    Qry_Prices.AfterScroll = [this](TQZRZQQuery&) {
        guarded("TFrm_Xq_Contracts.PriceScroll", [this] { PriceLineChanged(); });
    };
    // Reacts to the user choosing a version. ContractChanged blocks this signal while it sets the
    // range and value itself.
    connect(ud_version, &QSpinBox::valueChanged, this,
            [this](int v) { guarded("TFrm_Xq_Contracts.History", [this, v] { LoadHistory(v); }); });
    // The index is the column's logical one, which matches its position in m_titles even if the
    // columns were moved on screen.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded("TFrm_Xq_Contracts.Sort", [this, column] { SortBy(column); }); });
    // The searches have no button: each runs when its field loses the focus.
    for (QLineEdit* e : {edt_find_number, edt_find_name, edt_find_customer})
        e->installEventFilter(this);
}

// The handlers capture this and write to labels. They are dropped first, so that a cursor move
// while the member queries are being destroyed cannot call into a form that is half gone.
TFrm_Xq_Contracts::~TFrm_Xq_Contracts() {
    Qry_List.AfterScroll = nullptr;
    Qry_Prices.AfterScroll = nullptr;
    Qry_History.AfterScroll = nullptr;
}

// Hiding keeps the page in the tab widget, so its index and contents survive. The page is looked
// up by widget, which leaves callers independent of the tab order.
void TFrm_Xq_Contracts::setTabShown(QWidget* tab, bool shown) {
    PageControl1->setTabVisible(PageControl1->indexOf(tab), shown);
}

// Tells whether the tab is offered at all, not whether it is the page in front.
bool TFrm_Xq_Contracts::tabShown(QWidget* tab) const {
    return PageControl1->isTabVisible(PageControl1->indexOf(tab));
}

// A query that is not open counts as empty, so after a failed open the button methods stop at this
// one test.
bool TFrm_Xq_Contracts::isEmpty() const {
    return !Qry_List.Active() || Qry_List.IsEmpty();
}

// Reads the first column, so the list's SQL must keep the contract number there, also after
// sorting. Returns 0 when there is no current contract. The cast is needed because Fields is not a
// const method.
int TFrm_Xq_Contracts::currentContract() const {
    return isEmpty() ? 0 : int(const_cast<TQZRZQQuery&>(Qry_List).Fields(0).AsInteger());
}

// Does its work on the first show alone; later show events, such as a return from being hidden,
// leave the list and its cursor as they are.
void TFrm_Xq_Contracts::showEvent(QShowEvent* e) {
    StartedForm<QWidget>::showEvent(e);
    if (m_shown)
        return;
    // Set before the work starts, so a show event that arrives while the list is opening or the
    // editor is up does not start it again.
    m_shown = true;
    guarded("TFrm_Xq_Contracts.FormShow", [this] {
        // General price lists and customers' contracts have separate rights for creating and
        // deleting, so the starting customer decides which pair is asked.
        const bool general = From_cust == 0;
        btn_delete->setEnabled(
            User_Has_Right(general ? QStringLiteral("DELETE_TARIF") : QStringLiteral("DELETE_CONTRACT")));
        bbtnnew->setEnabled(
            User_Has_Right(general ? QStringLiteral("NEW_TARIF") : QStringLiteral("NEW_CONTRACT")));
        btn_sites->setVisible(From_cust > 0);
        // The table may be absent from a database. The result is remembered, because
        // ContractChanged asks again for each contract whether additions can be read.
        m_additionsTable = Table_Exists(QStringLiteral("XQ_CONTRACT_ADDITIONS"));
        setTabShown(tab_additions, m_additionsTable);
        // With the flag already up, the query keeps the SQL it holds and the customer range is not
        // used to build one. Row security is applied after the text is set and before OpenList
        // runs it; New later reads the security column and its default value from this same query.
        if (!As_Been_Set) {
            Qry_List.setSqlText(Contract_List_Sql(From_cust, To_cust));
            Apply_Row_Security(Qry_List);
            As_Been_Set = true;
        }
        OpenList();
        // Comes after OpenList because New reopens the list and may search it. The flag is cleared
        // first, since New blocks in a modal editor and the request holds for one time only.
        if (Auto_new) {
            Auto_new = false;
            New(false);
        }
    });
}

// Reopens the list and, on failure, shows a warning with the SQL text instead of letting the error
// leave the method.
void TFrm_Xq_Contracts::OpenList() {
    QString error;
    // Opening moves to the first contract, which fills the tabs.
    if (!Run_Tolerated(
            [this] {
                Qry_List.Close();
                Qry_List.Open();
            },
            0, &error)) {
        // A failed open moves no cursor, so the handler did not run. Called by hand with the query
        // closed, this takes the empty path and switches off the buttons and tabs that need a
        // contract.
        ContractChanged();
        QMessageBox box(QMessageBox::Warning, windowTitle(), Qry_List.sqlText(), QMessageBox::Ok, this);
        Show_Modal(&box);
    }
}

// Refills everything that depends on the current contract: the details, the lines of the active
// version, the additions and the latest earlier version. The list row is read first, since its
// number and active version choose the SQL of the other three queries.
void TFrm_Xq_Contracts::ContractChanged(bool scrolled) {
    if (isEmpty()) {
        btn_delete->setEnabled(false);
        btn_update->setEnabled(false);
        btn_restore->setVisible(false);
        for (QWidget* tab : {tab_details, tab_prices, tab_history})
            setTabShown(tab, false);
        return;
    }
    // A move to another contract makes the search texts stale, so they are emptied. This is why
    // the find methods write the typed text back after a hit.
    if (scrolled) {
        btn_update->setEnabled(true);
        setTabShown(tab_details, true);
        setTabShown(tab_prices, true);
        for (QLineEdit* e : {edt_find_number, edt_find_name, edt_find_customer})
            e->clear();
    }
    // Read as text so that an empty or non-numeric code can be told from code 0. Such a code gives
    // an empty label, where a plain conversion would show the description of 0.
    const QString status = textOf(Qry_List, QStringLiteral("CTR_STATUS")),
                  type = textOf(Qry_List, QStringLiteral("CTR_TYPE"));
    QString text;
    lbl_status->setText(Is_Decimal_Text(status) && Get_Val_Desc(104, status.toInt(), text) ? text
                                                                                           : QString());
    lbl_type->setText(Is_Decimal_Text(type) && Get_Val_Desc(105, type.toInt(), text) ? text : QString());
    // Translated_Caption takes a C string. The temporary byte array behind it lives until the end
    // of this statement, so the pointer must not be stored for later.
    lbl_auto_index->setText(Translated_Caption(
        Auto_Index_Text(textOf(Qry_List, QStringLiteral("CTR_AUTO_INDEX"))).toLatin1().constData()));
    // The percentage is stored in hundredths: a stored 250 is shown as 2.5. New and Update divide
    // in the same way when they fill the editor.
    lbl_index_percent->setText(
        QString::number(Qry_List.FieldByName(QStringLiteral("CTR_INDEX_PERCENT")).AsFloat() / 100));
    // Shows the name of the base contract, or nothing when the code is not a number or no such
    // contract can be read.
    const QString base = textOf(Qry_List, QStringLiteral("CTR_BASE_CONT"));
    ContractRow baseRow;
    lbl_base_contract->setText(
        Is_Decimal_Text(base) && Read_Contract(base.toInt(), baseRow) ? baseRow.description : QString());
    const int contract = currentContract();
    const int active = int(bigintOf(Qry_List, QStringLiteral("CTR_ACTIVE_VER")));
    lbl_active_version->setText(QString::number(active));
    lbl_valid_price_list->setText(Translated_Caption("Valid Price List :") + QLatin1Char(' ') +
                                  QString::number(active) + QLatin1Char(' ') +
                                  Qry_List.FieldByName(QStringLiteral("CTR_ACTIVE_VER_DATE"))
                                      .AsDateTime()
                                      .toQDateTime()
                                      .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // The SQL text set here is used twice: it fills the grid, and Update hands it to the editor as
    // the source of the lines. It must therefore always belong to the contract under the list's
    // cursor.
    Qry_Prices.Close();
    Qry_Prices.setSqlText(Contract_Lines_Sql(contract, active));
    Qry_Prices.Open(); // moving to its first line fills the line's details
    // An open that failed for one contract hides the tab, but m_additionsTable stays true, so the
    // next contract tries again and can bring the tab back.
    if (tabShown(tab_additions) || m_additionsTable) {
        QString error;
        const bool opened = Run_Tolerated(
            [&] {
                Qry_Additions.Close();
                Qry_Additions.setSqlText(Contract_Additions_Sql(contract));
                Qry_Additions.Open();
            },
            0, &error);
        // A failure here costs just this tab; the price and history parts of the form go on
        // working.
        setTabShown(tab_additions, opened);
    }
    // Versions count from 0, so an active version above 0 means that at least one earlier version
    // number exists to restore or to look at.
    btn_restore->setVisible(active > 0);
    setTabShown(tab_history, active > 0);
    if (active > 0) {
        // With active version 3 the box runs from 0 to 2 and starts at 2, the newest past version.
        // Signals are blocked because changing the range and then the value could load the history
        // twice, the first time for a version nobody chose.
        ud_version->blockSignals(true);
        ud_version->setRange(0, active - 1);
        ud_version->setValue(active - 1);
        ud_version->blockSignals(false);
        // Called directly because the signal could not be relied on even unblocked: going from one
        // contract at version 3 to another at version 3 leaves the box at 2, and an unchanged
        // value sends nothing.
        LoadHistory(active - 1);
    }
}

// Runs when the cursor moves to another price line and when the user leaves the plant field, so
// both the line and the typed plant feed the cost shown.
void TFrm_Xq_Contracts::PriceLineChanged() {
    if (!Qry_Prices.Active() || Qry_Prices.IsEmpty()) {
        lbl_line_disc_type->clear();
        lbl_ext_cost->clear();
        lbl_ext_discount->clear();
        lbl_cost_price->clear();
        return;
    }
    const int type = int(bigintOf(Qry_Prices, QStringLiteral("PRC_ITEM_DISCOUNT_TYPE")));
    QString text;
    lbl_line_disc_type->setText(Get_Val_Desc(kDiscountTypes, type, text) ? text : QString());
    // The two extra amounts exclude each other: discount type 0 shows the extra cost, a type above
    // 0 the extra discount. Both texts are set either way and just the visibility differs.
    lbl_ext_cost->setText(textOf(Qry_Prices, QStringLiteral("PRC_EXTRA_COST")));
    lbl_ext_cost->setVisible(type == 0);
    lbl_ext_discount->setText(textOf(Qry_Prices, QStringLiteral("PRC_EXT_DISCOUNT")));
    lbl_ext_discount->setVisible(type > 0);
    // The plant is worked out from the line's branch and the text now in the field. The result is
    // written back there, so it is also the starting text for the next line.
    const int plant =
        Cost_Price_Plant(int(bigintOf(Qry_Prices, QStringLiteral("PRC_BRANCH"))), edt_cost_plant->text());
    // While the flag is up eventFilter ignores the plant field, so a loss of focus during the
    // write cannot call this method again from inside itself.
    bLocking = true;
    edt_cost_plant->setText(QString::number(plant));
    bLocking = false;
    // The cost is asked for the present moment, not for the date of the price version shown.
    const double cost =
        Engine_Services().Get_Item_Mat_Cost(textOf(Qry_Prices, QStringLiteral("PRC_ITEM")), plant, 0, Now());
    // The C locale gives a point and two decimals whatever the user's system uses: 12.5 reads
    // 12.50.
    lbl_cost_price->setText(QLocale::c().toString(cost, 'f', 2));
}

// Shows one past version of the current contract. It is reached from the version box and from
// ContractChanged, which passes the newest past version. The SQL takes the contract from the
// list's cursor, so the list must already be on the right row.
void TFrm_Xq_Contracts::LoadHistory(int version) {
    Qry_History.Close();
    Qry_History.setSqlText(Contract_History_Sql(currentContract(), version));
    Qry_History.Open();
    // The first line's details, its date the version's.
    HistoryLineChanged();
}

// The details of the history line under the cursor, under the grid.
void TFrm_Xq_Contracts::buildHistoryPanel(QVBoxLayout* tab) {
    lbl_hist_disc_type = label(tab_history, "lbl_hist_disc_type");
    lbl_hist_item = label(tab_history, "lbl_hist_item");
    chk_hist_progresive = Make_Named<QCheckBox>(tab_history, "chk_hist_progresive");
    chk_hist_progresive->setText(Translated_Caption("Quantity Discount Progresive"));
    // Shows the line; the history is not edited.
    chk_hist_progresive->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without focus the space key cannot toggle the box either. Disabling it would do the same but
    // grey it out.
    chk_hist_progresive->setFocusPolicy(Qt::NoFocus);
    lbl_hist_plant = label(tab_history, "lbl_hist_plant");
    lbl_hist_payment_terms = label(tab_history, "lbl_hist_payment_terms");
    lbl_hist_base_contract = label(tab_history, "lbl_hist_base_contract");
    lbl_hist_ext_base = label(tab_history, "lbl_hist_ext_base");
    lbl_hist_ext_cost = label(tab_history, "lbl_hist_ext_cost");
    lbl_hist_ext_discount = label(tab_history, "lbl_hist_ext_discount");
    // Kept as a member because HistoryLineChanged shows and hides whole rows through it.
    m_historyPanel = new QFormLayout;
    m_historyPanel->addRow(Translated_Caption("Discount Type"), lbl_hist_disc_type);
    m_historyPanel->addRow(Translated_Caption("Item"), lbl_hist_item);
    m_historyPanel->addRow(chk_hist_progresive);
    m_historyPanel->addRow(Translated_Caption("Plant"), lbl_hist_plant);
    m_historyPanel->addRow(Translated_Caption("Payment Terms"), lbl_hist_payment_terms);
    m_historyPanel->addRow(Translated_Caption("Base Contract"), lbl_hist_base_contract);
    m_historyPanel->addRow(Translated_Caption("Ext. Base"), lbl_hist_ext_base);
    m_historyPanel->addRow(Translated_Caption("Ext. Cost"), lbl_hist_ext_cost);
    m_historyPanel->addRow(Translated_Caption("Ext. Discount"), lbl_hist_ext_discount);
    tab->addLayout(m_historyPanel);
    // Set last, when the labels exist, because the handler writes to them as soon as the history
    // query moves.
    Qry_History.AfterScroll = [this](TQZRZQQuery&) {
        guarded("TFrm_Xq_Contracts.HistoryScroll", [this] { HistoryLineChanged(); });
    };
}

void TFrm_Xq_Contracts::HistoryLineChanged() {
    // A version without lines must clear the panel, or it would still describe the line shown
    // before.
    if (!Qry_History.Active() || Qry_History.IsEmpty()) {
        for (QLabel* l :
             {lbl_history_date, lbl_hist_disc_type, lbl_hist_item, lbl_hist_plant, lbl_hist_payment_terms,
              lbl_hist_base_contract, lbl_hist_ext_base, lbl_hist_ext_cost, lbl_hist_ext_discount})
            l->clear();
        chk_hist_progresive->setChecked(false);
        return;
    }
    // Joins a code and its name, as in 12 - Gravel. When the name is unknown the bare code
    // remains, so a missing description never hides which code the line holds.
    const auto codeAndName = [](const QString& code, const QString& name) {
        return name.isEmpty() ? code : code + QStringLiteral(" - ") + name;
    };
    lbl_history_date->setText(Qry_History.FieldByName(QStringLiteral("PRC_DATE"))
                                  .AsDateTime()
                                  .toQDateTime()
                                  .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    const int type = int(bigintOf(Qry_History, QStringLiteral("PRC_ITEM_DISCOUNT_TYPE")));
    // The text comes from History_Discount_Text and is then translated, while the prices tab takes
    // its text from a value list. A change to the wording in one does not reach the other.
    lbl_hist_disc_type->setText(Translated_Caption(History_Discount_Text(type).toLatin1().constData()));
    lbl_hist_item->setText(codeAndName(textOf(Qry_History, QStringLiteral("PRC_ITEM")),
                                       textOf(Qry_History, QStringLiteral("DESCRIPTION"))));
    // The flag is stored as the letter T. It is trimmed first so that a padded column still
    // matches; any other content, also an empty one, leaves the box unticked.
    chk_hist_progresive->setChecked(
        textOf(Qry_History, QStringLiteral("PRC_QNT_DISC_PROGRESIVE")).trimmed() == QLatin1String("T"));
    lbl_hist_plant->setText(codeAndName(textOf(Qry_History, QStringLiteral("PRC_BRANCH")),
                                        textOf(Qry_History, QStringLiteral("B_P_NAME"))));
    const int terms = int(bigintOf(Qry_History, QStringLiteral("PRC_PAYMENT_TERMS")));
    QString termsText;
    lbl_hist_payment_terms->setText(codeAndName(
        QString::number(terms), Get_Val_Desc(kPaymentTerms, terms, termsText) ? termsText : QString()));
    // The code is shown even when its contract cannot be read; the name is added just when the
    // code is a number and the contract is found.
    const QString base = textOf(Qry_History, QStringLiteral("PRC_BASE_CONT"));
    ContractRow baseRow;
    lbl_hist_base_contract->setText(
        codeAndName(base, Is_Decimal_Text(base) && Read_Contract(base.toInt(), baseRow) ? baseRow.description
                                                                                        : QString()));
    lbl_hist_ext_base->setText(textOf(Qry_History, QStringLiteral("PRC_EXTRA_BASE")));
    lbl_hist_ext_cost->setText(textOf(Qry_History, QStringLiteral("PRC_EXTRA_COST")));
    lbl_hist_ext_discount->setText(textOf(Qry_History, QStringLiteral("PRC_EXT_DISCOUNT")));
    // Hides the caption together with its value, which hiding the label alone would not do. Type 0
    // leaves the extra cost row, a type above 0 the extra discount row, and a negative type
    // neither.
    m_historyPanel->setRowVisible(lbl_hist_ext_cost, type == 0);
    m_historyPanel->setRowVisible(lbl_hist_ext_discount, type > 0);
}

// Sorts by having the database run the list again with changed SQL, so the cursor moves and the
// tabs are filled anew.
void TFrm_Xq_Contracts::SortBy(int column) {
    const QString before = Qry_List.sqlText();
    // Copied before Sort_By_Column receives the member, so that a failed sort can put back the
    // titles along with the SQL and the two stay in step.
    const QList<Grid_Column_Title> titles = m_titles;
    Qry_List.setSqlText(Sort_By_Column(before, m_titles, column));
    QString error;
    if (!Run_Tolerated(
            [this] {
                Qry_List.Close();
                Qry_List.Open();
            },
            0, &error)) {
        // A column the database cannot order by ends here: the earlier text is restored and opened
        // again. This second open is not tolerated, so an error in it goes on to the guarded
        // caller.
        Show_Msg(Translated_Caption("Can not sort by the required field"));
        m_titles = titles;
        Qry_List.setSqlText(before);
        Qry_List.Open();
    }
}

// Turns the loss of focus of a search field or the plant field into its action. An empty list is
// passed over, because the find methods compare with the current row. The event then goes on to
// the base class, so the field still handles its own loss of focus.
bool TFrm_Xq_Contracts::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested first, and this form installs the filter on line edits, which is
    // what the static cast relies on.
    if (event->type() == QEvent::FocusOut && !isEmpty() && !Leaving_Form(static_cast<QWidget*>(watched))) {
        if (watched == edt_find_number)
            guarded("TFrm_Xq_Contracts.FindNumber", [this] { FindNumber(); });
        else if (watched == edt_find_name)
            guarded("TFrm_Xq_Contracts.FindName", [this] { FindName(); });
        else if (watched == edt_find_customer)
            guarded("TFrm_Xq_Contracts.FindCustomer", [this] { FindCustomer(); });
        else if (watched == edt_cost_plant && !bLocking)
            guarded("TFrm_Xq_Contracts.CostPlant", [this] { PriceLineChanged(); });
    }
    return StartedForm<QWidget>::eventFilter(watched, event);
}

void TFrm_Xq_Contracts::FindNumber() {
    const QString typed = edt_find_number->text().trimmed();
    // Leaving the field with nothing typed, or with the number already selected, must not move the
    // cursor or refill the tabs.
    if (typed.isEmpty() || typed == textOf(Qry_List, QStringLiteral("CTR_NUMBER")))
        return;
    // A hit moves the cursor, and ContractChanged then clears the search fields, so the typed
    // number is put back. Without a hit this method changes nothing itself.
    if (Qry_List.Locate(QStringLiteral("CTR_NUMBER"), {typed.toInt()}))
        edt_find_number->setText(typed);
}

// Searches by the beginning of the name and stops at the first match from the top, in the order
// the list is sorted. Case counts: Con finds Concrete works, con does not.
void TFrm_Xq_Contracts::FindName() {
    const QString typed = edt_find_name->text();
    if (typed.isEmpty() || typed == textOf(Qry_List, QStringLiteral("CTR_DESCRIPTION")))
        return;
    for (int r = 1; r <= Qry_List.RecordCount(); ++r) {
        // Rows are read by an index from 0, while record numbers start at 1, hence r - 1 here and
        // r below. The cursor is set just once, at the match, so the tabs are not refilled for the
        // rows passed over.
        if (Qry_List.value(r - 1, Qry_List.FieldByName(QStringLiteral("CTR_DESCRIPTION")).index())
                .toString()
                .startsWith(typed, Qt::CaseSensitive)) {
            Qry_List.setRecNo(r);
            edt_find_name->setText(typed);
            return;
        }
    }
}

// Takes the customer's number, not the name, although the grid shows the name. A customer may have
// several contracts; nothing happens when the current row already belongs to the one typed.
void TFrm_Xq_Contracts::FindCustomer() {
    const QString typed = edt_find_customer->text().trimmed();
    if (typed.isEmpty() || typed == textOf(Qry_List, QStringLiteral("CTR_CUSTOMER")))
        return;
    if (Qry_List.Locate(QStringLiteral("CTR_CUSTOMER"), {typed.toInt()}))
        edt_find_customer->setText(typed);
}

// Asks whether the user may do this to a contract of the current status; groupField names which of
// the status's groups is checked. It reads the current row, so callers test isEmpty first. The
// refusal is shown here, and the caller just returns.
bool TFrm_Xq_Contracts::statusAllows(const char* groupField, const char* refusal) {
    if (Contract_Status_Allows(int(bigintOf(Qry_List, QStringLiteral("CTR_STATUS"))),
                               QString::fromLatin1(groupField)))
        return true;
    Show_Msg(Translated_Caption(refusal));
    return false;
}

// The part of filling the editor that New and Update share. General lists have customer 0, locked;
// one account gets its own number, read-only; a range starts at 0 and stays open. Update later
// overwrites the customer for the last two cases with the one from the row, so this call must come
// before that.
void TFrm_Xq_Contracts::prepareEditor(TFrm_Xq_Contracts_Update& editor, bool generalLists, bool oneAccount) {
    editor.setAdditionsVisible(tabShown(tab_additions));
    if (generalLists) {
        editor.edt_customer->setText(QStringLiteral("0"));
        editor.edt_customer->setEnabled(false);
    } else if (oneAccount) {
        editor.edt_customer->setText(QString::number(From_cust));
        editor.edt_customer->setReadOnly(true);
    } else {
        editor.edt_customer->setText(QStringLiteral("0"));
    }
}

// Closing and opening is what brings changed rows in. With 0 the cursor stays where opening puts
// it, which suits Delete, whose contract is no longer wanted as the current one.
void TFrm_Xq_Contracts::reopenOn(int contract) {
    Qry_List.Close();
    Qry_List.Open();
    if (contract > 0)
        Qry_List.Locate(QStringLiteral("CTR_NUMBER"), {contract});
}

// Creates a contract from the configured default, or from the current one when createLike is set.
// The editor does the saving; this method prepares the header, names the source of the lines, and
// afterwards reads the number created.
void TFrm_Xq_Contracts::New(bool createLike) {
    // A range of 0 to 0 means general price lists, 500 to 500 one account, and 100 to 200 several
    // customers, where the user picks the customer in the editor.
    const bool general = From_cust == 0 && To_cust == 0;
    const bool oneAccount = !general && From_cust == To_cust;
    TFrm_Xq_Contracts_Update editor(this);
    editor.Tag = ContractEditorMode::New;
    prepareEditor(editor, general, oneAccount);
    if (general)
        editor.setWindowTitle(Translated_Caption("New General Price List"));
    else if (oneAccount)
        editor.setWindowTitle(Translated_Caption("New Contract"));
    const QDate today = Now().toDate();
    editor.edt_version->setText(QStringLiteral("0"));
    editor.dtp_version_date->setDate(today);
    editor.dtp_version_time->setTime(QTime(0, 0));
    editor.dtp_created_on->setDate(today);
    editor.dtp_last_modify->setDate(today);
    // A configured plant fixes the branch to the one in the settings and locks the field. With
    // plant 0 the branch starts at 0 and the user may choose it.
    const int plantSetting = ini::concrete::plant();
    editor.edt_branch->setText(plantSetting != 0 ? ini::general::branch.text() : QStringLiteral("0"));
    editor.edt_branch->setEnabled(plantSetting == 0);
    editor.edt_status->setText(QStringLiteral("0"));
    editor.dtp_contract_date->setDate(today);
    editor.dtp_from->setDate(today);
    // The end date is the last day of the current month: on 10 February 2024 it becomes 29
    // February 2024.
    editor.dtp_to->setDate(QDate(today.year(), today.month(), today.daysInMonth()));

    int templateNo = createLike ? currentContract()
                     : general  ? ini::general::defPriceList()
                                : ini::general::defContract();
    ContractRow tmpl;
    // A template number that cannot be read is reported and dropped to 0, so the editor still
    // opens, by the path without a template. A number below 1 means none is set and gives no
    // message.
    if (templateNo >= 1 && !Read_Contract(templateNo, tmpl)) {
        Show_Msg(Translated_Caption("Default price list not found in the database"));
        templateNo = 0;
    }
    if (templateNo >= 1) {
        // The lines come from the template's active version. The new contract itself still starts
        // at version 0, as set above.
        editor.Sql_Upd_Text = Contract_Lines_Sql(templateNo, tmpl.activeVer);
        editor.Sql_add_upd_text = Contract_Additions_Sql(templateNo);
        const auto q =
            Open_Sql(QStringLiteral("select * from XQ_CONTRACTS where CTR_NUMBER = :N"), {{"N", templateNo}});
        // Terms are copied from the template, but not its number, descriptions, customer, branch,
        // status or dates; those keep what was set above or are left to the user.
        editor.edt_type->setText(textOf(*q, QStringLiteral("CTR_TYPE")));
        editor.cb_include_vat->setChecked(textOf(*q, QStringLiteral("CTR_PRICE_INCLUDE_VAT")) ==
                                          QLatin1String("T"));
        editor.cb_allow_no_price->setChecked(textOf(*q, QStringLiteral("CTR_ALLOW_SUP_NO_PRICE")) ==
                                             QLatin1String("T"));
        // The position of the stored letter in FTUD is the entry's index in the box: F is 0, T is
        // 1, U is 2 and D is 3. An unknown letter gives -1, which qMax raises to 0. The order of
        // the entries must therefore match this string.
        editor.rg_auto_index->setCurrentIndex(
            qMax(0, QStringLiteral("FTUD").indexOf(textOf(*q, QStringLiteral("CTR_AUTO_INDEX")).left(1))));
        editor.edt_base_contract->setText(textOf(*q, QStringLiteral("CTR_BASE_CONT")));
        editor.edt_currency->setText(textOf(*q, QStringLiteral("CTR_CURR")));
        editor.edt_payment_terms->setText(textOf(*q, QStringLiteral("CTR_PAYMENT_TERMS")));
        editor.edt_index->setText(textOf(*q, QStringLiteral("CTR_INDEX_TYPE")));
        editor.edt_index_percent->setText(
            QString::number(q->FieldByName(QStringLiteral("CTR_INDEX_PERCENT")).AsFloat() / 100));
        editor.edt_trans_contract->setText(textOf(*q, QStringLiteral("CTR_TRANS_CONT")));
    } else {
        for (QLineEdit* e : {editor.edt_currency, editor.edt_payment_terms, editor.edt_type})
            e->setText(QStringLiteral("0"));
        editor.rg_auto_index->setCurrentIndex(0);
    }
    // The hook runs after the fields are filled and before the modal loop blocks, so what it sets
    // in the editor overrides the values above.
    if (beforeEditorShown)
        beforeEditorShown(&editor);
    Show_Modal(&editor);
    // Read while the editor, a local object, still exists. With nothing created the list is not
    // reopened and keeps its cursor.
    const int created = editor.Last_New_Contract;
    if (created == 0)
        return;
    // Gives the new row the default value of the column the list's row security works with. A
    // failed update is tolerated, because the contract has been saved by then and the list must
    // still be refreshed.
    if (Qry_List.security_default_value_is_set && !Qry_List.Security_fld_name.isEmpty() &&
        Fields_Exist(QStringLiteral("XQ_CONTRACTS"), Qry_List.Security_fld_name)) {
        // The column name comes from the list's SQL: checked above, the value bound.
        Run_Tolerated([&] {
            Exec_Sql(QStringLiteral("update XQ_CONTRACTS set ") + Qry_List.Security_fld_name +
                         QStringLiteral(" = :V where CTR_NUMBER = :N"),
                     {{"V", Qry_List.Security_default_value}, {"N", created}});
        });
    }
    Qry_List.Close();
    Qry_List.Open();
    // For a range or the general lists the cursor goes to the new contract. For one account it
    // stays where reopening the list puts it.
    if (general || !oneAccount)
        Qry_List.Locate(QStringLiteral("CTR_NUMBER"), {created});
}

// Opens the editor on the current contract. Each header field is copied from the list row, so the
// list's SQL must return these columns, and the lines are read by the SQL that fills the prices
// tab.
void TFrm_Xq_Contracts::Update() {
    if (isEmpty() || !statusAllows("MODIFY_GROUP", "Not Member of the Modify Group"))
        return;
    const int contract = currentContract();
    const bool general = From_cust == 0 && To_cust == 0;
    TFrm_Xq_Contracts_Update editor(this);
    editor.Tag = ContractEditorMode::Change;
    editor.Sql_Upd_Text = Qry_Prices.sqlText();
    editor.Sql_add_upd_text = Contract_Additions_Sql(contract);
    prepareEditor(editor, general, !general && From_cust == To_cust);
    editor.edt_number->setText(QString::number(contract));
    // The number identifies the contract being changed, so it can be seen but not edited.
    editor.edt_number->setReadOnly(true);
    const int branch = int(bigintOf(Qry_List, QStringLiteral("CTR_BRANCH")));
    editor.edt_branch->setText(QString::number(branch));
    // A contract of the installation's own branch may also be changed with the weaker local right.
    // With branch 3 in the settings, a contract of branch 3 is local and one of branch 4 needs the
    // full right.
    const bool local = ini::general::branch.text().trimmed() == QString::number(branch);

    if (general) {
        editor.setWindowTitle(Translated_Caption("Update Price List"));
        // A user without the right still gets the editor, but without its Save button, so the
        // contract can be looked at.
        editor.btn_save->setVisible(User_Has_Right(QStringLiteral("MODIFY_TARIF")) ||
                                    (local && User_Has_Right(QStringLiteral("MODIFY_LOCAL_TARIF"))));
    } else {
        // Replaces the number prepareEditor put in: within a range of customers that was 0, not
        // the customer of this contract.
        editor.edt_customer->setText(textOf(Qry_List, QStringLiteral("CTR_CUSTOMER")));
        editor.setWindowTitle(Translated_Caption("Update Contract"));
        editor.btn_save->setVisible(User_Has_Right(QStringLiteral("MODIFY_CONTRACT")) ||
                                    (local && User_Has_Right(QStringLiteral("MODIFY_LOCAL_CONTRACT"))));
    }
    editor.edt_description->setText(textOf(Qry_List, QStringLiteral("CTR_DESCRIPTION")));
    editor.edt_description_eng->setText(textOf(Qry_List, QStringLiteral("CTR_DESCRIPTION_ENG")));
    editor.edt_status->setText(textOf(Qry_List, QStringLiteral("CTR_STATUS")));
    editor.edt_type->setText(textOf(Qry_List, QStringLiteral("CTR_TYPE")));
    editor.edt_currency->setText(textOf(Qry_List, QStringLiteral("CTR_CURR")));
    editor.edt_payment_terms->setText(textOf(Qry_List, QStringLiteral("CTR_PAYMENT_TERMS")));
    editor.edt_base_contract->setText(textOf(Qry_List, QStringLiteral("CTR_BASE_CONT")));
    editor.edt_index->setText(textOf(Qry_List, QStringLiteral("CTR_INDEX_TYPE")));
    editor.edt_index_percent->setText(
        QString::number(Qry_List.FieldByName(QStringLiteral("CTR_INDEX_PERCENT")).AsFloat() / 100));
    // Same mapping of letter to entry as in New; the two must be changed together.
    editor.rg_auto_index->setCurrentIndex(
        qMax(0, QStringLiteral("FTUD").indexOf(textOf(Qry_List, QStringLiteral("CTR_AUTO_INDEX")).left(1))));
    editor.cb_include_vat->setChecked(textOf(Qry_List, QStringLiteral("CTR_PRICE_INCLUDE_VAT")) ==
                                      QLatin1String("T"));
    editor.cb_allow_no_price->setChecked(textOf(Qry_List, QStringLiteral("CTR_ALLOW_SUP_NO_PRICE")) ==
                                         QLatin1String("T"));
    // The cast drops the fraction instead of rounding: 12.7 is shown as 12.
    editor.edt_min_daily_qnt->setText(
        QString::number(qint64(Qry_List.FieldByName(QStringLiteral("CTR_MIN_DAILY_QNT")).AsFloat())));
    editor.edt_trans_contract->setText(textOf(Qry_List, QStringLiteral("CTR_TRANS_CONT")));
    editor.edt_version->setText(textOf(Qry_List, QStringLiteral("CTR_ACTIVE_VER")));
    // One stored moment feeds two controls, the date and the time of the version.
    const QDateTime versionDate =
        Qry_List.FieldByName(QStringLiteral("CTR_ACTIVE_VER_DATE")).AsDateTime().toQDateTime();
    editor.dtp_version_date->setDate(versionDate.date());
    editor.dtp_version_time->setTime(versionDate.time());
    editor.dtp_contract_date->setDate(Qry_List.FieldByName(QStringLiteral("CTR_DATE")).AsDateTime().toDate());
    editor.dtp_from->setDate(Qry_List.FieldByName(QStringLiteral("CTR_START_DATE")).AsDateTime().toDate());
    editor.dtp_to->setDate(Qry_List.FieldByName(QStringLiteral("CTR_END_DATE")).AsDateTime().toDate());
    editor.dtp_created_on->setDate(
        Qry_List.FieldByName(QStringLiteral("CTR_CREATED_ON")).AsDateTime().toDate());
    editor.dtp_last_modify->setDate(
        Qry_List.FieldByName(QStringLiteral("CTR_LAST_MODIF_DATE")).AsDateTime().toDate());
    // With no lines there is nothing to delete or add to at the start, so both buttons begin
    // disabled.
    if (Qry_Prices.IsEmpty()) {
        editor.btn_line_delete->setEnabled(false);
        editor.btn_line_add->setEnabled(false);
    }
    if (beforeEditorShown)
        beforeEditorShown(&editor);
    Show_Modal(&editor);
    // Runs however the editor was left, since its result number covers new contracts only. The
    // cursor returns to the same contract, which also reloads its lines from the version that is
    // active now.
    reopenOn(contract);
    PageControl1->setCurrentWidget(tab_prices);
}

// Asks first, then hands the deletion over together with the contract's branch. The number and
// branch are taken from the list row, so they must be read before the list is reopened.
void TFrm_Xq_Contracts::Delete() {
    if (isEmpty() || !statusAllows("DELETE_GROUP", "Not Memebr of the Delete Group"))
        return;
    const int contract = currentContract();
    // Being a base contract does not block the deletion; it just adds a warning to the question.
    const QString warning =
        Is_Base_Contract(contract) ? Translated_Caption("This contract is a base contract ") : QString();
    if (!ask(QStringLiteral("Do You Want To Delete Contract Number :") + QString::number(contract) +
                 QStringLiteral(" ? ") + warning,
             MessageSink::Yes | MessageSink::No | MessageSink::Cancel, MessageSink::Yes))
        return;
    Delete_Contract_Queued(contract, int(bigintOf(Qry_List, QStringLiteral("CTR_BRANCH"))));
    reopenOn(0);
}

// Asks, then lets Restore_Contract_Version decide. Its button shows just for an active version
// above 0, but the method relies on the returned result and not on that.
void TFrm_Xq_Contracts::Restore() {
    if (isEmpty() || !statusAllows("MODIFY_GROUP", "Not Memebr of the Modify Group"))
        return;
    const int contract = currentContract();
    if (!ask(QStringLiteral("Do You Want To Restore Contract Number :") + QString::number(contract) +
                 QStringLiteral(" ? "),
             MessageSink::Yes | MessageSink::No, MessageSink::Yes))
        return;
    const RestoreResult r = Restore_Contract_Version(contract);
    // Any other result is explained to the user and leaves the list as it was, without reopening
    // it.
    if (r != RestoreResult::Restored) {
        Show_Msg(Translated_Caption(Restore_Message(r).toLatin1().constData()));
        return;
    }
    // The active version may have changed, and the list row still holds the old one, so it is read
    // again before the prices are shown.
    reopenOn(contract);
    PageControl1->setCurrentWidget(tab_prices);
}

// Raises a contract in four steps: confirmation, a date for the new version, the raise itself, and
// the editor opened on the outcome. Nothing is written until the date has been accepted.
void TFrm_Xq_Contracts::SimpleRaise() {
    if (isEmpty() || !statusAllows("MODIFY_GROUP", "Not Memebr of the Modify Group"))
        return;
    const int contract = currentContract();
    if (!ask(QStringLiteral("Do You Want To Raise Contract Number :") + QString::number(contract) +
                 QStringLiteral(" ? "),
             MessageSink::Yes | MessageSink::No, MessageSink::Yes))
        return;
    // Dates pass between the forms as plain numbers: the active version's date goes in as a
    // double, and the chosen one is turned back into a DateTime below.
    const OpenedForm date =
        Open_Form(QStringLiteral("TFrm_Select_Version_Date"),
                  {{QStringLiteral("Old_Version_Date"),
                    Qry_List.FieldByName(QStringLiteral("CTR_ACTIVE_VER_DATE")).AsFloat()}},
                  true);
    // Stops both when the date form could not be provided and when the user cancelled it.
    if (!date.available || date.result != QDialog::Accepted)
        return;
    Simple_Raise_Contract(contract,
                          DateTime(date.fields.value(QStringLiteral("New_Version_Date")).toDouble()));
    // Must come before Update, which takes the header from the list row and the lines from the
    // prices query. Without it the editor would open on the values from before the raise. Update
    // then checks the status group again by itself.
    reopenOn(contract);
    Update();
}

// Opens the relation form modally on the current contract and reads back from its fields whether
// something was changed there.
void TFrm_Xq_Contracts::PlantsRelation() {
    if (isEmpty() || !statusAllows("MODIFY_GROUP", "Not Memebr of the Modify Group"))
        return;
    const int contract = currentContract();
    const OpenedForm relation =
        Open_Form(QStringLiteral("Tfrm_cust_plant_relation"),
                  {{QStringLiteral("Relation_type_Desc"), Translated_Caption("Customer")},
                   {QStringLiteral("Relation_type_number"), -2},
                   {QStringLiteral("Relation_number"), contract},
                   {QStringLiteral("Relation_Desc"), textOf(Qry_List, QStringLiteral("CTR_DESCRIPTION"))}},
                  true);
    // The status is reset only when the form reports a change and the plant setting is 0. A
    // missing Modified field converts to 0 and so counts as unchanged.
    if (relation.fields.value(QStringLiteral("Modified")).toInt() == 1 && ini::concrete::plant() == 0)
        Exec_Sql(QStringLiteral("update XQ_CONTRACTS set CTR_XMT_STATUS = 0 where CTR_NUMBER = :N"),
                 {{"N", contract}});
}

// Shows the sites of the current contract's customer without blocking the list. It is given this
// form's parent and not this form, so the window does not hang on a list that deletes itself when
// closed.
void TFrm_Xq_Contracts::Sites() {
    if (isEmpty())
        return;
    Open_Form(QStringLiteral("TFRM_SITES"),
              {{QStringLiteral("Site_Br"), 0},
               {QStringLiteral("Site_Acc"), int(bigintOf(Qry_List, QStringLiteral("CTR_CUSTOMER")))},
               {QStringLiteral("Site_Acc_NAME"), textOf(Qry_List, QStringLiteral("NAME"))},
               {QStringLiteral("Site_contract_prm"), currentContract()}},
              false, parentWidget());
}

// Leaves the output to the dispatch service and passes the contract number as the view's one
// parameter.
void TFrm_Xq_Contracts::Print() {
    if (isEmpty())
        return;
    Dispatch_Service().Show_View_Tbl(kPrintView, {currentContract()}, true);
}
