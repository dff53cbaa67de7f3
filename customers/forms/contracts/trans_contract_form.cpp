/*
 * Shows the transport contracts of XQ_TRANS_CONT in a list and edits one of them on a details
 * page. The list row leads to Show_Contract_Details, which fills the header and lets
 * VersionChanged load one version into lines; showLine then copies one line into the editors and
 * its ranges into the working list ranges. Add and delete commands change these lists in memory,
 * and Ok writes header and lines together. New_Line and New_Range mark an entry that is not yet in
 * its list, while m_loading and After_Show hold back handlers during setup. Reopening the list
 * must come before showing details, because the distances are read from the current row.
 */
#include "customers/forms/contracts/trans_contract_form.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/leave_check.h"
#include "core/forms/modal.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "customers/forms/sites/site_form_parts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/dialogs/get_code_description.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Table numbers shared by the pickers and by valueDesc, so a code chosen in a picker is described
// from the same table in the grid.
constexpr int kGroups = 311, kRanges = 3211, kTruckTypes = 3601;
// Must match the titles given to grid_lines. The width array takes its size from this: too many
// widths would not compile, and missing ones would become 0.
constexpr int kLinesColumns = 9;

// Any answer other than Ok counts as a refusal, so callers can simply return on false.
bool askOk(const char* question) {
    return appContext().sink().ask(Translated_Caption(question), MessageSink::Ok | MessageSink::Cancel,
                                   MessageSink::Cancel) == MessageSink::Ok;
}

// Returns an empty text when the lookup fails, whatever it left in the variable. fillRangeGrid
// relies on that to show the bare code instead.
QString valueDesc(int table, int line) {
    QString text;
    if (!Get_Val_Desc(table, line, text))
        text.clear();
    return text;
}

// A number cell as the grids show it, and a typed rate read back (empty: 0).
QString numberText(double value) {
    // Two decimals are for display: 1.239 appears as 1.24, but the editors are filled from the
    // stored number and not from this text.
    return QString::number(value, 'f', 2);
}

// Text that parseNumber rejects also gives 0, without telling the caller, so input has to be
// checked before it comes here.
double typedNumber(const QString& text) {
    double value = 0;
    return parseNumber(text, value) ? value : 0;
}

// Text that is not a whole number gives 0 too, because toInt returns 0 on failure. A result of 0
// therefore does not prove that 0 was typed.
int typedInt(const QString& text) {
    return text.trimmed().isEmpty() ? 0 : text.trimmed().toInt();
}

// The table takes ownership of the item and deletes the one it replaces, so a row can be refilled
// without cleaning up first. The cell is made read-only because changes go through the editors.
void setCell(QTableWidget* grid, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}

// Makes a grid without rows, with one column for each title. Single row selection lets currentRow
// stand for the one record that the editors and the delete buttons work on.
QTableWidget* stringGrid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

} // namespace

// Builds the list page and the details page first and connects the signals last, so that addTab
// and setRange during the build reach no handler. The list query is not opened here but on the
// first showEvent.
TFrm_Trans_Contract::TFrm_Trans_Contract(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_Trans_Contract"));
    setWindowTitle(Translated_Caption("Transport Contract"));
    // Closing destroys the form, so it has to be created with new, and a pointer to it is dead
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    Qry_List.setDatabaseNumber(0);

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");

    // The list
    tab_list = new QWidget;
    DBGrid1 = Make_Record_Grid(tab_list, &Qry_List, m_listModel);
    // The order here is the column order on screen. SortBy hands the clicked column number to
    // Sort_By_Column together with this list, so a position must mean the same column in both.
    m_titles = {{QStringLiteral("TRC_NUMBER"), Translated_Caption("Code")},
                {QStringLiteral("TRC_DESCRIPTION"), Translated_Caption("Description")},
                {QStringLiteral("TRC_DATE"), Translated_Caption("Date")},
                {QStringLiteral("TRC_ACTIVE_VER"), Translated_Caption("Active Version")},
                {QStringLiteral("TRC_ACTIVE_DATE"), Translated_Caption("Version Date")},
                {QStringLiteral("TRC_LAST_MODIF_DATE"), Translated_Caption("Last Modification date")}};
    btn_new = Make_Named_Button(tab_list, "btn_new", "New");
    btn_print = Make_Named_Button(tab_list, "btn_print", "Print Trans. Contract");
    btn_create_like = Make_Named_Button(tab_list, "btn_create_like", "Create Like");
    edt_find_number = Named_Edit(tab_list, "edt_find_number");
    edt_find_name = Named_Edit(tab_list, "edt_find_name");
    lbl_find_cust = Named_Label(tab_list, "lbl_find_cust");
    Select_Cust = Make_Value_Picker(tab_list, "Select_Cust", 0, lbl_find_cust);
    Select_Cust->Sel_Sql = {QStringLiteral("select SUPPLIER_CUSTOMER_CODE, NAME from ") +
                            Account_Row_Shape().table() + QStringLiteral(" where CUSTOMER = 'T'")};
    // This fragment starts with "and", so it fits only behind a Sel_Sql that already has a where
    // clause. With code 42 the condition reads: where CUSTOMER = 'T' and SUPPLIER_CUSTOMER_CODE =
    // 42.
    Select_Cust->Loc_Sql = QStringLiteral(" and SUPPLIER_CUSTOMER_CODE = ");
    Select_Cust->Sel_Code_FNAME = QStringLiteral("SUPPLIER_CUSTOMER_CODE");
    Select_Cust->Sel_Desc_FNAME = QStringLiteral("NAME");
    auto* ll = new QVBoxLayout(tab_list);
    ll->addWidget(DBGrid1);
    ll->addLayout(Button_Row({btn_new, btn_print, btn_create_like}));
    auto* find = new QFormLayout;
    find->addRow(Translated_Caption("Contract No"), edt_find_number);
    find->addRow(Translated_Caption("Contract Name"), edt_find_name);
    find->addRow(Translated_Caption(" Customer "), With_Label(Select_Cust, lbl_find_cust));
    ll->addLayout(find);
    PageControl1->addTab(tab_list, Translated_Caption("Trans Contract List"));

    // The details: header
    tab_details = new QWidget;
    edt_code = Named_Edit(tab_details, "edt_code");
    // Read-only because Ok saves under the number of the current list row; a number typed here
    // would have no effect on what is saved.
    edt_code->setReadOnly(true);
    edt_description = Named_Edit(tab_details, "edt_description", 80);
    lbl_account = Named_Label(tab_details, "lbl_account");
    Select_Account = Make_Value_Picker(tab_details, "Select_Account", 0, lbl_account);
    // This picker chooses a pricing contract from XQ_CONTRACTS, in spite of its name, and Ok
    // stores the chosen number as the account of the header.
    Select_Account->Sel_Sql = {
        QStringLiteral("select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS where CTR_NUMBER > 0")};
    Select_Account->Loc_Sql = QStringLiteral(" and CTR_NUMBER = ");
    Select_Account->Sel_Code_FNAME = QStringLiteral("CTR_NUMBER");
    Select_Account->Sel_Desc_FNAME = QStringLiteral("CTR_DESCRIPTION");
    dtp_contract_date = Make_Named<QDateEdit>(tab_details, "dtp_contract_date");
    lbl_last_modif = Named_Label(tab_details, "lbl_last_modif");
    edt_active_ver = Named_Edit(tab_details, "edt_active_ver");
    // This box also serves as state: VersionChanged, NewVersion and Ok all read the active version
    // back from its text, so it must hold a plain number.
    edt_active_ver->setReadOnly(true);
    dtp_active_date = Make_Named<QDateTimeEdit>(tab_details, "dtp_active_date");
    lbl_index_type = Named_Label(tab_details, "lbl_index_type");
    Select_Index_Type = Make_Value_Picker(tab_details, "Select_Index_Type", 0, lbl_index_type);
    // The condition lets index code 0 be chosen, and it supplies the where clause that Loc_Sql
    // continues.
    Select_Index_Type->Sel_Sql = {
        QStringLiteral("select INX_CODE, INX_DESCRIPTION from XQ_INDEX where INX_CODE > -1")};
    Select_Index_Type->Loc_Sql = QStringLiteral(" and INX_CODE = ");
    Select_Index_Type->Sel_Code_FNAME = QStringLiteral("INX_CODE");
    Select_Index_Type->Sel_Desc_FNAME = QStringLiteral("INX_DESCRIPTION");
    edt_index_percent = Named_Edit(tab_details, "edt_index_percent");
    cmb_mode = Make_Named<QComboBox>(tab_details, "cmb_mode");
    chk_calc_cost = new QCheckBox(Translated_Caption("Calculate Trans. cost"), tab_details);
    chk_calc_cost->setObjectName(QStringLiteral("chk_calc_cost"));
    chk_wait_override = new QCheckBox(Translated_Caption("Wait Time OverRide"), tab_details);
    chk_wait_override->setObjectName(QStringLiteral("chk_wait_override"));
    pnl_distances = new QWidget(tab_details);
    auto* dl = new QHBoxLayout(pnl_distances);
    // Index 0 to 2 becomes edt_dist_1 to edt_dist_3, in step with the fields TRC_DIST_1 to
    // TRC_DIST_3. The Latin-1 buffer with the name lives only until the end of the Named_Edit
    // statement.
    for (int i = 0; i < 3; ++i) {
        edt_dist[i] =
            Named_Edit(pnl_distances, QStringLiteral("edt_dist_%1").arg(i + 1).toLatin1().constData());
        dl->addWidget(edt_dist[i]);
    }
    auto* header = new QFormLayout;
    header->addRow(Translated_Caption("Code"), edt_code);
    header->addRow(Translated_Caption("Description"), edt_description);
    header->addRow(Translated_Caption("Pricing contract"), With_Label(Select_Account, lbl_account));
    header->addRow(Translated_Caption("Contract Date"), dtp_contract_date);
    header->addRow(Translated_Caption("Last Modification date"), lbl_last_modif);
    header->addRow(Translated_Caption("Active Version"), edt_active_ver);
    header->addRow(Translated_Caption("Version Date"), dtp_active_date);
    header->addRow(Translated_Caption(" Index Type "), With_Label(Select_Index_Type, lbl_index_type));
    header->addRow(Translated_Caption("Index Percent"), edt_index_percent);
    header->addRow(Translated_Caption("Calculation"), cmb_mode);
    header->addRow(chk_calc_cost, chk_wait_override);
    header->addRow(Translated_Caption("Distances"), pnl_distances);

    // The band table and the range grid with its editor
    pgc_costs = new QTabWidget(tab_details);
    tab_costs = new QWidget;
    // Three distances make four bands, three "Up To" rows and one "Above" row. Four rows by three
    // columns give the 12 rates of a line.
    tbl_bands = new QTableWidget(4, 3, tab_costs);
    tbl_bands->setObjectName(QStringLiteral("tbl_bands"));
    tbl_bands->setHorizontalHeaderLabels({Translated_Caption(" Fixed Per Km "),
                                          Translated_Caption("Per Unit*Km"),
                                          Translated_Caption(" Fixed Per Unit ")});
    (new QVBoxLayout(tab_costs))->addWidget(tbl_bands);
    pgc_costs->addTab(tab_costs, Translated_Caption("Transportation Cost"));
    tab_ranges = new QWidget;
    grid_ranges = stringGrid(tab_ranges, "grid_ranges",
                             {QString(), Translated_Caption("Range"), Translated_Caption("Fixed Cost"),
                              Translated_Caption("Unit cost")});
    lbl_range = Named_Label(tab_ranges, "lbl_range");
    Select_Range = Make_Value_Picker(tab_ranges, "Select_Range", kRanges, lbl_range);
    edt_fixed_cost = Named_Edit(tab_ranges, "edt_fixed_cost");
    edt_unit_cost = Named_Edit(tab_ranges, "edt_unit_cost");
    btn_range_new = Make_Named_Button(tab_ranges, "btn_range_new", "New");
    btn_range_add = Make_Named_Button(tab_ranges, "btn_range_add", "Update");
    btn_range_delete = Make_Named_Button(tab_ranges, "btn_range_delete", "Delete");
    auto* rl = new QVBoxLayout(tab_ranges);
    rl->addWidget(grid_ranges);
    auto* re = new QFormLayout;
    re->addRow(Translated_Caption(" Range "), With_Label(Select_Range, lbl_range));
    re->addRow(Translated_Caption("Fixed Cost"), edt_fixed_cost);
    re->addRow(Translated_Caption("Unit cost"), edt_unit_cost);
    rl->addLayout(re);
    rl->addLayout(Button_Row({btn_range_new, btn_range_add, btn_range_delete}));
    pgc_costs->addTab(tab_ranges, Translated_Caption("Transportation Ranges Cost"));

    // The lines grid and its editor
    grid_lines = stringGrid(tab_details, "grid_lines",
                            {QString(), Translated_Caption("Plant"), Translated_Caption("Truck"),
                             Translated_Caption("Item"), Translated_Caption("Wait Base"),
                             Translated_Caption("Wait Unit"), Translated_Caption("Wait Cost"),
                             Translated_Caption("Min. Qty."), Translated_Caption("Short Load cost")});
    const int widths[kLinesColumns] = {20, 150, 100, 115, 70, 65, 60, 75, 95};
    for (int c = 0; c < kLinesColumns; ++c)
        grid_lines->setColumnWidth(c, widths[c]);
    lbl_plant = Named_Label(tab_details, "lbl_plant");
    Select_Plant_1 = Make_Plant_Picker(tab_details, "Select_Plant_1", lbl_plant,
                                       QStringLiteral(" and B_P_IS_COMPANY = 'F'"));
    lbl_truck = Named_Label(tab_details, "lbl_truck");
    Select_Truck_1 = Make_Value_Picker(tab_details, "Select_Truck_1", kTruckTypes, lbl_truck);
    lbl_group = Named_Label(tab_details, "lbl_group");
    Select_Trans_Group_Code = Make_Value_Picker(tab_details, "Select_Trans_Group_Code", kGroups, lbl_group);
    edt_wait_base = Named_Edit(tab_details, "edt_wait_base");
    edt_wait_unit = Named_Edit(tab_details, "edt_wait_unit");
    edt_wait_cost = Named_Edit(tab_details, "edt_wait_cost");
    edt_min_qty = Named_Edit(tab_details, "edt_min_qty");
    chk_calc_partial = new QCheckBox(Translated_Caption("Calc Partial"), tab_details);
    chk_calc_partial->setObjectName(QStringLiteral("chk_calc_partial"));
    // The edit sits in a panel of its own so that the check box can switch it on and off through
    // the panel.
    pnl_partial = new QWidget(tab_details);
    edt_partial = Named_Edit(pnl_partial, "edt_partial");
    (new QHBoxLayout(pnl_partial))->addWidget(edt_partial);
    btn_line_new = Make_Named_Button(tab_details, "btn_line_new", "New");
    btn_line_add = Make_Named_Button(tab_details, "btn_line_add", "Update");
    btn_line_delete = Make_Named_Button(tab_details, "btn_line_delete", "Delete");
    auto* le = new QFormLayout;
    le->addRow(Translated_Caption(" Plant "), With_Label(Select_Plant_1, lbl_plant));
    le->addRow(Translated_Caption(" Truck Type "), With_Label(Select_Truck_1, lbl_truck));
    le->addRow(Translated_Caption(" Item "), With_Label(Select_Trans_Group_Code, lbl_group));
    le->addRow(Translated_Caption("Wait Base"), edt_wait_base);
    le->addRow(Translated_Caption("Wait Unit"), edt_wait_unit);
    le->addRow(Translated_Caption("Wait Cost"), edt_wait_cost);
    le->addRow(Translated_Caption("Min. Qty."), edt_min_qty);
    le->addRow(chk_calc_partial, pnl_partial);

    btn_ok = Make_Named_Button(tab_details, "btn_ok", "OK");
    btn_new_version = Make_Named_Button(tab_details, "btn_new_version", "New Version");
    btn_restore = Make_Named_Button(tab_details, "btn_restore", "Restore");
    ud_version = Make_Named<QSpinBox>(tab_details, "ud_version");
    // Stays at 0..0 until a contract is loaded. Show_Contract_Details then widens it to the active
    // version, so no higher version can be chosen.
    ud_version->setRange(0, 0);

    auto* dtl = new QVBoxLayout(tab_details);
    auto* top = new QHBoxLayout;
    top->addLayout(header);
    top->addWidget(pgc_costs);
    dtl->addLayout(top);
    dtl->addWidget(grid_lines);
    dtl->addLayout(le);
    dtl->addLayout(Button_Row({btn_line_new, btn_line_add, btn_line_delete}));
    auto* versionRow = Button_Row({btn_ok, btn_new_version, btn_restore});
    versionRow->addWidget(new QLabel(Translated_Caption("Display Version #"), tab_details));
    versionRow->addWidget(ud_version);
    dtl->addLayout(versionRow);
    PageControl1->addTab(tab_details, Translated_Caption("Details"));

    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControl1);
    l->addLayout(Button_Row({btn_exit}));
    l->addWidget(StatusBar1);

    // Connects a button to a method without arguments. The lambda keeps the pointer in where until
    // the click, so it has to be a string literal or something that lives as long. New takes an
    // argument and is therefore connected by hand below.
    auto on = [this](QPushButton* b, const char* where, void (TFrm_Trans_Contract::*step)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, step] { guarded(where, [this, step] { (this->*step)(); }); });
    };
    connect(btn_new, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Trans_Contract.New", [this] { New(false); }); });
    connect(btn_create_like, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Trans_Contract.CreateLike", [this] { New(true); }); });
    on(btn_print, "TFrm_Trans_Contract.Print", &TFrm_Trans_Contract::Print);
    on(btn_ok, "TFrm_Trans_Contract.Ok", &TFrm_Trans_Contract::Ok);
    on(btn_new_version, "TFrm_Trans_Contract.NewVersion", &TFrm_Trans_Contract::NewVersion);
    on(btn_restore, "TFrm_Trans_Contract.Restore", &TFrm_Trans_Contract::Restore);
    on(btn_line_new, "TFrm_Trans_Contract.LineNew", &TFrm_Trans_Contract::LineNew);
    on(btn_line_add, "TFrm_Trans_Contract.LineAdd", &TFrm_Trans_Contract::LineAdd);
    on(btn_line_delete, "TFrm_Trans_Contract.LineDelete", &TFrm_Trans_Contract::LineDelete);
    on(btn_range_new, "TFrm_Trans_Contract.RangeNew", &TFrm_Trans_Contract::RangeNew);
    on(btn_range_add, "TFrm_Trans_Contract.RangeAdd", &TFrm_Trans_Contract::RangeAdd);
    on(btn_range_delete, "TFrm_Trans_Contract.RangeDelete", &TFrm_Trans_Contract::RangeDelete);
    connect(btn_exit, &QPushButton::clicked, this, &QWidget::close);
    // Switching pages counts only after the first show has finished its setup. Entering the
    // details page is what loads the contract; going back to the list does nothing here.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (After_Show && PageControl1->widget(index) == tab_details)
            guarded("TFrm_Trans_Contract.DetailsShow", [this] { DetailsEntered(); });
    });
    connect(cmb_mode, &QComboBox::currentIndexChanged, this,
            [this] { guarded("TFrm_Trans_Contract.ModeChange", [this] { ModeChanged(); }); });
    connect(ud_version, &QSpinBox::valueChanged, this,
            [this] { guarded("TFrm_Trans_Contract.VersionChange", [this] { VersionChanged(); }); });
    // The signal also comes when the current cell moves sideways in the same row. The editors are
    // then filled again from lines, and text that was not yet taken over with Update is replaced.
    connect(grid_lines, &QTableWidget::currentCellChanged, this,
            [this](int row) { guarded("TFrm_Trans_Contract.LineSelect", [this, row] { SelectLine(row); }); });
    connect(grid_ranges, &QTableWidget::currentCellChanged, this, [this](int row) {
        guarded("TFrm_Trans_Contract.RangeSelect", [this, row] { SelectRange(row); });
    });
    // Clearing the text on untick matters to LineAdd, which reads an empty text with the box
    // unticked as no partial cost.
    connect(chk_calc_partial, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            edt_partial->clear();
        pnl_partial->setEnabled(on);
    });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded("TFrm_Trans_Contract.Sort", [this, column] { SortBy(column); }); });
    for (int i = 0; i < 3; ++i)
        connect(edt_dist[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            // The row captions follow the typed distances, and the third one captions two rows.
            // Typing 10, 20 and 50 gives "Up To 10", "Up To 20", "Up To 50" and "Above 50". The
            // table owns the new header item and drops the old one.
            tbl_bands->setVerticalHeaderItem(
                i, new QTableWidgetItem(Translated_Caption("Up To") + QLatin1Char(' ') + text));
            if (i == 2)
                tbl_bands->setVerticalHeaderItem(
                    3, new QTableWidgetItem(Translated_Caption("Above") + QLatin1Char(' ') + text));
        });
    // The picker pointer is captured by value, since the loop variable is gone by the time the
    // handlers run. Select_Cust is left out because leaving it must start a search.
    for (TSlctAdo* p : {Select_Account, Select_Index_Type, Select_Plant_1, Select_Truck_1,
                        Select_Trans_Group_Code, Select_Range}) {
        p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
        p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
    }
    // This picker also opens on a single mouse press, which eventFilter turns into Do_Select.
    Select_Index_Type->installEventFilter(this);
    // FindCustomer calls Do_Tran itself, so the usual exit handler is not needed here.
    Select_Cust->OnExit = [this](QObject*) {
        guarded("TFrm_Trans_Contract.FindCustomer", [this] { FindCustomer(); });
    };
    // Leaving the first two starts a search, and leaving the other two checks the number typed.
    for (QLineEdit* e : {edt_find_number, edt_find_name, edt_min_qty, edt_partial})
        e->installEventFilter(this);
    // The box starts unticked, so toggled has not fired yet and the panel has to be disabled by
    // hand to agree with it.
    pnl_partial->setEnabled(false);
}

// The scroll handler is removed before the close, so that closing the query cannot call into a
// form that is being destroyed.
TFrm_Trans_Contract::~TFrm_Trans_Contract() {
    Qry_List.AfterScroll = nullptr;
    Qry_List.Close();
}

// Returns 0 when the list is empty, which reopenOn treats as no contract to look for. The cast is
// there because this method is const while the field access needs a non-const query.
int TFrm_Trans_Contract::currentContract() const {
    return Qry_List.IsEmpty() ? 0
                              : int(const_cast<TQZRZQQuery&>(Qry_List)
                                        .FieldByName(QStringLiteral("TRC_NUMBER"))
                                        .AsInteger());
}

// A widget gets a show event each time it is shown again, so m_shown limits the setup to the
// first. The flag is set before the work starts, so a setup that fails is not repeated on the next
// show.
void TFrm_Trans_Contract::showEvent(QShowEvent* e) {
    StartedForm<QWidget>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Trans_Contract.FormShow", [this] {
        Trans_contract_print_tbl = ini::general::transContractPrintTbl();
        // Printing needs a positive setting, because Print passes that number on to the report
        // service.
        btn_print->setVisible(Trans_contract_print_tbl > 0);
        // Filling an empty combo box moves its index from -1 to 0, which would run ModeChanged
        // before the list is open. The blocker lasts to the end of the lambda, so it also covers
        // New; Show_Contract_Details calls ModeChanged directly and does not depend on the signal.
        const QSignalBlocker block(cmb_mode);
        cmb_mode->clear();
        // The items must stand in the order of the mode values, because ModeChanged compares the
        // index, and not the item data, with FixedRanges.
        cmb_mode->addItem(Translated_Caption("Progressive"), int(Progressive));
        cmb_mode->addItem(Translated_Caption("Not Progressive"), int(NotProgressive));
        cmb_mode->addItem(Translated_Caption("Fixed Ranges"), int(FixedRanges));
        Qry_List.setSqlText(Contract_num > 0
                                ? QStringLiteral(" Select * from XQ_TRANS_CONT where TRC_NUMBER = ") +
                                      QString::number(Contract_num)
                                : QStringLiteral("Select * from XQ_TRANS_CONT order by TRC_NUMBER"));
        OpenList();
        // Has to be set before New can run below: the page handler and VersionChanged both do
        // nothing while it is false, and the new contract would not be loaded.
        After_Show = true;
        PageControl1->setCurrentWidget(tab_list);
        // A form opened for one contract that does not exist yet goes straight to creating it, and
        // New offers that number in its dialog.
        if (Qry_List.IsEmpty() && Contract_num > 0)
            New(false);
    });
}

// Closes and opens the query with its present SQL. The columns are set again on each open, because
// SortBy may have changed the SQL and handed m_titles to the sorter.
void TFrm_Trans_Contract::OpenList() {
    Qry_List.Close();
    Qry_List.Open();
    QList<GridColumn> columns;
    for (const Grid_Column_Title& t : m_titles)
        columns << GridColumn{t.fieldName, t.title, 0};
    m_listModel->setColumns(columns);
}

// Reads the list again and returns to the given contract. With 0 or less the cursor stays where
// the open left it.
void TFrm_Trans_Contract::reopenOn(int contract) {
    OpenList();
    if (contract > 0)
        Qry_List.Locate(QStringLiteral("TRC_NUMBER"), {contract});
}

// Runs on entering the details page. Normally it loads the current contract afresh, so edits that
// were not saved before going to the list are replaced.
void TFrm_Trans_Contract::DetailsEntered() {
    if (Qry_List.IsEmpty())
        return;
    // After Create Like the screen still holds the header and lines of the source contract, and
    // these must not be reloaded. Only the number, code and description change to the new
    // contract, so that Ok stores the copied details under it. The flag works once.
    if (New_create_like) {
        Trans_contrat_to_display = currentContract();
        edt_code->setText(QString::number(Trans_contrat_to_display));
        edt_description->setText(Qry_List.FieldByName(QStringLiteral("TRC_DESCRIPTION")).AsString());
        New_create_like = false;
        return;
    }
    Show_Contract_Details(currentContract());
}

// Fills the header, then has the active version loaded. The contract must be the current list row,
// since ModeChanged takes the distances from there. The number is kept first because
// Show_Version_Lines reads by it; when the header cannot be read, the widgets stay as they were.
void TFrm_Trans_Contract::Show_Contract_Details(int contract) {
    Trans_contrat_to_display = contract;
    TransHeader h;
    if (!Read_Trans_Contract(contract, h))
        return;
    edt_code->setText(QString::number(h.number));
    edt_description->setText(h.description);
    Select_Account->setText(QString::number(h.account));
    Select_Account->Do_Tran(Select_Account);
    dtp_contract_date->setDate(h.date.toDate());
    lbl_last_modif->setText(formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), h.lastModif));
    edt_active_ver->setText(QString::number(h.activeVer));
    dtp_active_date->setDateTime(h.activeDate.toQDateTime());
    Select_Index_Type->setText(QString::number(h.indexType));
    Select_Index_Type->Do_Tran(Select_Index_Type);
    // The percentage is converted for display here and converted back by Index_Percent_Stored in
    // Ok, so the two calls belong together.
    edt_index_percent->setText(formatNumber(Index_Percent_Shown(h.indexPercent)));
    {
        // The signal is blocked because ModeChanged is called once below, after the distances are
        // in place.
        const QSignalBlocker block(cmb_mode);
        cmb_mode->setCurrentIndex(Shown_Calc_Mode(h.calcMode));
    }
    // One stored number carries both the mode and this tick. Ok joins them again with
    // Stored_Calc_Mode.
    chk_calc_cost->setChecked(Calc_Trans_Cost(h.calcMode));
    chk_wait_override->setChecked(h.waitOverride);
    for (int i = 0; i < 3; ++i)
        edt_dist[i]->setText(QString::number(h.dist[i]));
    // Shows the cost page that fits the mode. It also clears the distances for fixed ranges, so it
    // has to follow the loop that sets them.
    ModeChanged();
    // Changing the range or value may fire VersionChanged, up to twice, so it is held back and
    // then called once by hand. The direct call is needed: going from one contract at version 3 to
    // another at version 3 changes no value and gives no signal, yet the lines differ.
    m_loading = true;
    ud_version->setRange(0, h.activeVer);
    ud_version->setValue(h.activeVer);
    m_loading = false;
    VersionChanged();
    clearFinder();
}

// Empties the search fields after a contract is loaded. An empty number or name makes its search
// return at once, so the cleared fields cannot move the list.
void TFrm_Trans_Contract::clearFinder() {
    edt_find_number->clear();
    edt_find_name->clear();
    Select_Cust->clear();
    lbl_find_cust->setText(Select_Cust->EMPTY_SELECT);
}

void TFrm_Trans_Contract::setDistancesFromList() {
    if (Qry_List.IsEmpty())
        return;
    for (int i = 0; i < 3; ++i)
        edt_dist[i]->setText(
            QString::number(Qry_List.FieldByName(QStringLiteral("TRC_DIST_%1").arg(i + 1)).AsInteger()));
}

// Fixed ranges use the range grid and no distances; the other modes use the band table. Switching
// back from fixed ranges brings in the distances of the list row, not the ones typed before.
void TFrm_Trans_Contract::ModeChanged() {
    const int mode = cmb_mode->currentIndex();
    pgc_costs->setTabVisible(pgc_costs->indexOf(tab_costs), mode != FixedRanges);
    pgc_costs->setTabVisible(pgc_costs->indexOf(tab_ranges), mode == FixedRanges);
    pnl_distances->setEnabled(mode != FixedRanges);
    if (mode == FixedRanges) {
        for (QLineEdit* e : edt_dist)
            e->clear();
    } else {
        setDistancesFromList();
    }
}

// Loads the chosen version, and allows OK and New Version for the active one alone. With active
// version 3, choosing 2 shows its lines but disables both buttons, so older lines cannot be saved
// as the active version.
void TFrm_Trans_Contract::VersionChanged() {
    if (m_loading || !After_Show)
        return;
    const int version = ud_version->value();
    Show_Version_Lines(version);
    const bool active = version == edt_active_ver->text().toInt();
    btn_ok->setEnabled(active);
    btn_new_version->setEnabled(active);
}

// Replaces lines with the stored version, which drops line changes not yet saved. Signals stay
// blocked to the end, so selecting the last row does not call SelectLine, and showLine is called
// directly instead.
void TFrm_Trans_Contract::Show_Version_Lines(int version) {
    lines = Read_Trans_Version(Trans_contrat_to_display, version);
    const QSignalBlocker block(grid_lines);
    grid_lines->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r)
        fillLineRow(r);
    New_Line = false;
    // A version without lines leaves the calculation mode open and starts a new entry at once.
    if (lines.isEmpty()) {
        cmb_mode->setEnabled(true);
        LineNew();
        return;
    }
    // The mode is locked when the version has lines, as their costs were entered as bands or
    // ranges to suit it.
    cmb_mode->setEnabled(false);
    // The last line is selected, in column 1 because column 0 is an empty margin.
    grid_lines->setCurrentCell(int(lines.size()) - 1, 1);
    setLineCaptions(false);
    btn_line_add->setEnabled(true);
    btn_line_delete->setEnabled(true);
    showLine(int(lines.size()) - 1);
}

// Writes one element of lines into its grid row. The row must already exist, so callers set the
// row count first.
void TFrm_Trans_Contract::fillLineRow(int r) {
    const TransLine& l = lines[r];
    QString plant;
    Get_Branch_Name(l.plant, plant);
    setCell(grid_lines, r, 0, QString());
    setCell(grid_lines, r, 1, plant);
    setCell(grid_lines, r, 2, valueDesc(kTruckTypes, l.truckType));
    setCell(grid_lines, r, 3, valueDesc(kGroups, l.group));
    setCell(grid_lines, r, 4, QString::number(l.waitBase));
    setCell(grid_lines, r, 5, QString::number(l.waitUnit));
    setCell(grid_lines, r, 6, numberText(l.waitCost));
    setCell(grid_lines, r, 7, QString::number(l.minQnt));
    // A partial cost of -1 means none and shows as an empty cell, while 0 is a real cost and is
    // shown. showLine reads this cell to decide the tick, so the difference must survive here.
    setCell(grid_lines, r, 8, l.partialCost == -1 ? QString() : formatNumber(l.partialCost));
}

// The two buttons change meaning with New_Line: Add and Undo during a new entry, otherwise Update
// and Delete. LineAdd and LineDelete branch on the flag and not on the caption, so both must
// change together.
void TFrm_Trans_Contract::setLineCaptions(bool newEntry) {
    btn_line_add->setText(Translated_Caption(newEntry ? "Add" : "Update"));
    btn_line_delete->setText(Translated_Caption(newEntry ? "Undo" : "Delete"));
}

void TFrm_Trans_Contract::setRangeCaptions(bool newEntry) {
    btn_range_add->setText(Translated_Caption(newEntry ? "Add" : "Update"));
    btn_range_delete->setText(Translated_Caption(newEntry ? "Undo" : "Delete"));
}

// Ignored during a new entry, so that moving in the grid does not overwrite what has been typed.
void TFrm_Trans_Contract::SelectLine(int row) {
    if (New_Line || row < 0 || row >= lines.size())
        return;
    showLine(row);
}

// Copies one line into the editors, the band table and the range list. It does not look at
// New_Line, so callers that end an entry clear the flag first.
void TFrm_Trans_Contract::showLine(int row) {
    if (row < 0 || row >= lines.size())
        return;
    const TransLine& l = lines[row];
    const std::pair<TSlctAdo*, int> codes[] = {
        {Select_Plant_1, l.plant}, {Select_Truck_1, l.truckType}, {Select_Trans_Group_Code, l.group}};
    for (const auto& [picker, code] : codes) {
        picker->setText(QString::number(code));
        picker->Do_Tran(picker);
    }
    edt_wait_base->setText(QString::number(l.waitBase));
    edt_wait_unit->setText(QString::number(l.waitUnit));
    edt_wait_cost->setText(formatNumber(l.waitCost));
    edt_min_qty->setText(QString::number(l.minQnt));
    // Taken from the grid text, so fillLineRow must have run for this row before.
    const QString partial = grid_lines->item(row, 8) ? grid_lines->item(row, 8)->text() : QString();
    chk_calc_partial->setChecked(!partial.isEmpty());
    edt_partial->setText(partial);
    // The rates lie row by row, three to a band. Rate 7 goes to row 7 / 3 = 2 and column 7 % 3 =
    // 1, the per unit and km price of the third band. LineAdd reads them back in the same way.
    for (int i = 0; i < 12; ++i)
        tbl_bands->setItem(i / 3, i % 3, new QTableWidgetItem(formatNumber(l.cost.rates[i])));
    // A working copy: changes to ranges do not reach the line until LineAdd or RangeDelete copies
    // them back.
    ranges = l.cost.Lst_Ranges_Cost;
    New_Range = false;
    fillRangeGrid(int(ranges.size()) - 1);
    // An empty range list opens a new entry only when the range page is in view, because RangeNew
    // may take the focus.
    if (ranges.isEmpty() && pgc_costs->currentWidget() == tab_ranges && tab_ranges->isVisible())
        RangeNew();
}

// Rebuilds the grid from ranges with signals blocked, then selects and shows one row itself. An
// index outside the list selects nothing, so callers can pass size minus 1, which is -1 for an
// empty list.
void TFrm_Trans_Contract::fillRangeGrid(int selected) {
    const QSignalBlocker block(grid_ranges);
    grid_ranges->setRowCount(int(ranges.size()));
    for (int r = 0; r < ranges.size(); ++r) {
        const TRange_Obj& range = ranges[r];
        const QString desc = valueDesc(kRanges, range.Rng);
        setCell(grid_ranges, r, 0, QString());
        // A range code without a description is shown as its number, so the row can still be told
        // apart.
        setCell(grid_ranges, r, 1, desc.isEmpty() ? QString::number(range.Rng) : desc);
        setCell(grid_ranges, r, 2, numberText(range.Fixed_Cost));
        setCell(grid_ranges, r, 3, numberText(range.Unit_Cost));
    }
    if (selected >= 0 && selected < ranges.size()) {
        grid_ranges->setCurrentCell(selected, 1);
        SelectRange(selected);
    }
}

// Starts an entry that is not in lines until LineAdd accepts it. From here on SelectLine ignores
// the grid, and the add and delete buttons act as Add and Undo.
void TFrm_Trans_Contract::LineNew() {
    New_Line = true;
    for (TSlctAdo* p : {Select_Plant_1, Select_Truck_1, Select_Trans_Group_Code})
        p->clear();
    lbl_plant->setText(Translated_Caption("(Empty)"));
    lbl_truck->setText(Select_Truck_1->EMPTY_SELECT);
    lbl_group->setText(Select_Trans_Group_Code->EMPTY_SELECT);
    for (QLineEdit* e : {edt_wait_base, edt_wait_unit, edt_wait_cost})
        e->clear();
    // This removes the cells but keeps the headers, so the distance captions remain. LineAdd reads
    // a missing cell as 0.
    tbl_bands->clearContents();
    ranges.clear();
    fillRangeGrid(-1);
    Select_Range->clear();
    edt_fixed_cost->clear();
    edt_unit_cost->clear();
    btn_line_new->setEnabled(false);
    btn_line_add->setEnabled(true);
    setLineCaptions(true);
    // Undo needs a line to go back to, so it is off when the version has none.
    btn_line_delete->setEnabled(!lines.isEmpty());
    if (PageControl1->currentWidget() == tab_details)
        Select_Plant_1->setFocus();
}

// Takes the editors into lines, as a new element during an entry and otherwise over the current
// row. A refused check returns before anything changes, so the typed text stays for correction.
// Nothing is stored until Ok.
void TFrm_Trans_Contract::LineAdd() {
    const TransLineTexts texts{
        Select_Plant_1->text(), Select_Truck_1->text(), Select_Trans_Group_Code->text(),
        edt_wait_base->text(),  edt_wait_unit->text(),  edt_wait_cost->text(),
        edt_min_qty->text(),    edt_partial->text()};
    const QString refusal = Check_Trans_Line(texts);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    const int plant = typedInt(texts.plant), truck = typedInt(texts.truckType), group = typedInt(texts.group);
    int row = grid_lines->currentRow();
    if (New_Line) {
        // Plant, item group and truck together identify a line. A new one that repeats them is
        // refused before the append, and the entry stays open.
        if (Trans_Line_Exists(lines, plant, group, truck)) {
            Show_Msg(Translated_Caption("Line EXIST "));
            return;
        }
        // An empty line is appended, and the common code below fills it like an update.
        lines << TransLine{};
        row = int(lines.size()) - 1;
        // Signals are blocked while the new row is selected; otherwise SelectLine could fill the
        // editors from the still empty line before they are read.
        const QSignalBlocker block(grid_lines);
        grid_lines->setRowCount(int(lines.size()));
        grid_lines->setCurrentCell(row, 1);
        New_Line = false;
        btn_line_new->setEnabled(true);
        setLineCaptions(false);
    }
    if (row < 0 || row >= lines.size())
        return;
    // The reference is taken after the append, because growing the list may move its elements.
    TransLine& l = lines[row];
    l.plant = plant;
    l.truckType = truck;
    l.group = group;
    l.waitBase = typedInt(texts.waitBase);
    l.waitUnit = typedInt(texts.waitUnit);
    l.waitCost = typedNumber(texts.waitCost);
    l.minQnt = typedInt(texts.minQnt);
    // A ticked box with no text means a cost of 0. Unticking has already cleared the text, which
    // gives -1 on the next line, the mark for no partial cost.
    const QString partial = chk_calc_partial->isChecked() && texts.partialCost.trimmed().isEmpty()
                                ? QStringLiteral("0")
                                : texts.partialCost;
    l.partialCost = partial.trimmed().isEmpty() ? -1 : typedNumber(partial);
    for (int i = 0; i < 12; ++i) {
        const QTableWidgetItem* cell = tbl_bands->item(i / 3, i % 3);
        l.cost.rates[i] = cell ? typedNumber(cell->text()) : 0;
    }
    // Stores the working ranges in the line, including changes that RangeAdd made just before
    // calling here.
    l.cost.Lst_Ranges_Cost = ranges;
    fillLineRow(row);
    btn_line_delete->setEnabled(true);
}

// During a new entry this is Undo: lines is untouched, and the selected line is shown again.
// Otherwise it removes the current line from memory after a question; the stored version changes
// with Ok.
void TFrm_Trans_Contract::LineDelete() {
    if (New_Line) {
        New_Line = false;
        setLineCaptions(false);
        btn_line_new->setEnabled(true);
        showLine(grid_lines->currentRow());
        return;
    }
    const int row = grid_lines->currentRow();
    if (row < 0 || row >= lines.size()) {
        Show_Msg(Translated_Caption("Can not delete the title"));
        return;
    }
    if (!askOk("Delete Item ?!"))
        return;
    // The list and the grid must lose the same row. The grid signals are blocked, so SelectLine
    // does not run while the selection shifts.
    lines.removeAt(row);
    {
        const QSignalBlocker block(grid_lines);
        grid_lines->removeRow(row);
    }
    if (lines.isEmpty()) {
        LineNew();
        return;
    }
    // The line that moved up is shown next, or the new last one. With three lines, deleting row 0
    // selects row 0 again, and deleting row 2 gives qMin(2, 1) = 1.
    const int selected = qMin(row, int(lines.size()) - 1);
    {
        const QSignalBlocker block(grid_lines);
        grid_lines->setCurrentCell(selected, 1);
    }
    showLine(selected);
}

// Shows one range for editing. The code is locked because it identifies the range; RangeNew
// unlocks the picker. Like SelectLine, it does nothing during a new entry.
void TFrm_Trans_Contract::SelectRange(int row) {
    if (New_Range || row < 0 || row >= ranges.size())
        return;
    const TRange_Obj& r = ranges[row];
    Select_Range->setText(QString::number(r.Rng));
    Select_Range->Do_Tran(Select_Range);
    edt_fixed_cost->setText(formatNumber(r.Fixed_Cost));
    edt_unit_cost->setText(formatNumber(r.Unit_Cost));
    Select_Range->setEnabled(false);
}

// Starts a range entry in the way LineNew does for lines: the range joins the list in RangeAdd,
// and Undo is available only when another range exists.
void TFrm_Trans_Contract::RangeNew() {
    New_Range = true;
    Select_Range->clear();
    lbl_range->setText(Select_Range->EMPTY_SELECT);
    edt_fixed_cost->clear();
    edt_unit_cost->clear();
    btn_range_new->setEnabled(false);
    btn_range_add->setEnabled(true);
    setRangeCaptions(true);
    btn_range_delete->setEnabled(!ranges.isEmpty());
    Select_Range->setEnabled(true);
    if (PageControl1->currentWidget() == tab_details)
        Select_Range->setFocus();
}

// Checks the range, puts it into ranges and then runs LineAdd on the whole line. During a new line
// entry this adds the line as well, and when the line is refused the range stays in the working
// list alone.
void TFrm_Trans_Contract::RangeAdd() {
    const QString refusal =
        Check_Trans_Range(Select_Range->text(), edt_fixed_cost->text(), edt_unit_cost->text());
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    const int code = typedInt(Select_Range->text());
    int row = grid_ranges->currentRow();
    if (New_Range) {
        if (Trans_Range_Exists(ranges, code)) {
            Show_Msg(Translated_Caption("Range EXIST "));
            return;
        }
        // The costs start at 0 and are filled by the common code below, as for an existing range.
        ranges << TRange_Obj{code, 0, 0};
        row = int(ranges.size()) - 1;
        New_Range = false;
        btn_range_new->setEnabled(true);
        setRangeCaptions(false);
    }
    if (row < 0 || row >= ranges.size())
        return;
    ranges[row].Rng = code;
    ranges[row].Fixed_Cost = typedNumber(edt_fixed_cost->text());
    ranges[row].Unit_Cost = typedNumber(edt_unit_cost->text());
    // New_Range is already off here, so this also shows the row through SelectRange, which locks
    // its code.
    fillRangeGrid(row);
    // The line being edited takes the range grid as its range list.
    LineAdd();
}

// Undoes a range entry, or removes the current range after a question.
void TFrm_Trans_Contract::RangeDelete() {
    if (New_Range) {
        New_Range = false;
        setRangeCaptions(false);
        btn_range_new->setEnabled(true);
        SelectRange(grid_ranges->currentRow());
        return;
    }
    const int row = grid_ranges->currentRow();
    if (row < 0 || row >= ranges.size()) {
        Show_Msg(Translated_Caption("Can not delete the title"));
        return;
    }
    if (!askOk("Delete Item ?!"))
        return;
    ranges.removeAt(row);
    const int line = grid_lines->currentRow();
    // The line gets the shorter list directly, without LineAdd, so other typed changes are not
    // taken over. During a new line entry the current row belongs to a different line and must be
    // left alone.
    if (!New_Line && line >= 0 && line < lines.size())
        lines[line].cost.Lst_Ranges_Cost = ranges;
    // After the last range is gone this is qMin(0, -1) = -1, so nothing is selected and a new
    // entry opens.
    fillRangeGrid(qMin(row, int(ranges.size()) - 1));
    if (ranges.isEmpty())
        RangeNew();
}

// Saves the header and all lines in memory, after a question. It is enabled only while the active
// version is shown, so the lines belong to the version number written with them.
void TFrm_Trans_Contract::Ok() {
    if (Qry_List.IsEmpty() || !askOk("Save Contract Details ?!"))
        return;
    std::array<QString, 3> texts;
    // Empty distances become 0 on screen before they are read. This is the normal case for fixed
    // ranges, where ModeChanged clears the three boxes.
    for (int i = 0; i < 3; ++i) {
        if (edt_dist[i]->text().trimmed().isEmpty())
            edt_dist[i]->setText(QStringLiteral("0"));
        texts[i] = edt_dist[i]->text();
    }
    TransHeader h;
    // Fills h.dist, or returns the message to show; nothing has been saved at that point.
    const QString refusal = Read_Distances(texts, h.dist);
    if (!refusal.isEmpty()) {
        Show_Msg(refusal);
        return;
    }
    // The number comes from the list row, which reopenOn has already moved to the new contract
    // after Create Like.
    h.number = currentContract();
    h.description = edt_description->text();
    h.date = DateTime::fromDate(dtp_contract_date->date());
    h.account = typedInt(Select_Account->text());
    h.calcMode = Stored_Calc_Mode(cmb_mode->currentIndex(), chk_calc_cost->isChecked());
    h.waitOverride = chk_wait_override->isChecked();
    h.activeDate = DateTime::fromQDateTime(dtp_active_date->dateTime());
    // After NewVersion this is the raised number, so the save creates that version.
    h.activeVer = edt_active_ver->text().toInt();
    h.indexType = typedInt(Select_Index_Type->text());
    h.indexPercent = Index_Percent_Stored(typedNumber(edt_index_percent->text()));
    // A result above 0 is taken as saved, and the list is read again on the same contract.
    // Otherwise the screen keeps the edits.
    if (Save_Trans_Contract(h, lines) > 0)
        reopenOn(h.number);
}

// Prepares the next version on screen only; nothing is stored until Ok. The lines stay as they are
// and become the starting content of the new version.
void TFrm_Trans_Contract::NewVersion() {
    if (Qry_List.IsEmpty())
        return;
    const OpenedForm date = Open_Form(QStringLiteral("TFrm_Select_Version_Date"),
                                      {{QStringLiteral("Old_Version_Date"),
                                        Qry_List.FieldByName(QStringLiteral("TRC_ACTIVE_DATE")).AsFloat()}},
                                      true, this);
    if (!date.available || date.result != QDialog::Accepted)
        return;
    const int version = edt_active_ver->text().toInt() + 1;
    edt_active_ver->setText(QString::number(version));
    // Dates pass to and from the date form as plain numbers, so the result is turned back into a
    // date here.
    dtp_active_date->setDateTime(
        DateTime(date.fields.value(QStringLiteral("New_Version_Date")).toDouble()).toQDateTime());
    // From active version 3 the range becomes 0..4 and the value 4. The handler is held back
    // because version 4 has no stored lines yet, and loading it would empty the grid.
    m_loading = true;
    ud_version->setRange(0, version);
    ud_version->setValue(version);
    m_loading = false;
}

// Drops back to an earlier version through Restore_Trans_Contract, or says that there is none.
void TFrm_Trans_Contract::Restore() {
    if (Qry_List.IsEmpty())
        return;
    const int contract = currentContract();
    if (Restore_Trans_Contract(contract) == TransRestoreResult::NoVersions) {
        Show_Msg(Translated_Caption(" No Versions To Restore"));
        return;
    }
    // The list comes first, because showing the details takes the distances from its current row.
    reopenOn(contract);
    // The details follow at once, so OK cannot write the dropped version back.
    Show_Contract_Details(contract);
}

// Asks for a number and a description, creates the contract and opens its details. For Create Like
// 12 from 7, the details of 7 are loaded first, then 12 is created and selected, and the lines of
// 7 stay on screen to be saved under 12.
void TFrm_Trans_Contract::New(bool createLike) {
    TFrm_Get_Code_Description dialog(this);
    dialog.Code_Caption = Translated_Caption(" Code ");
    dialog.Description_Caption = Translated_Caption(" Trans Contract ");
    if (Contract_num > 0)
        dialog.Edt_Code->setText(QString::number(Contract_num));
    if (Show_Modal(&dialog) != QDialog::Accepted)
        return;
    const int number = dialog.Edt_Code->text().trimmed().toInt();
    const QString description = dialog.Edt_Description->text();
    TransHeader existing;
    // An existing number is refused before the source details are loaded, so nothing on screen
    // changes.
    if (Read_Trans_Contract(number, existing)) {
        Show_Msg(Translated_Caption("Contract Allready Exist"));
        return;
    }
    // Must happen while the list still stands on the source contract, because reopenOn moves it to
    // the new one.
    if (createLike && !Qry_List.IsEmpty())
        Show_Contract_Details(currentContract());
    if (!Create_Trans_Contract(number, description)) {
        Show_Msg(Translated_Caption("Contract Allready Exist"));
        return;
    }
    reopenOn(number);
    // Set before the page change, which runs DetailsEntered; that method uses the flag to keep the
    // copied details instead of loading the new contract.
    New_create_like = createLike;
    if (createLike) {
        edt_code->setText(QString::number(number));
        edt_description->setText(description);
    }
    PageControl1->setCurrentWidget(tab_details);
}

void TFrm_Trans_Contract::Print() {
    if (Qry_List.IsEmpty())
        return;
    const int mode = int(Qry_List.FieldByName(QStringLiteral("TRC_CALC_MODE")).AsInteger());
    // The mode comes from the stored list row, so a mode changed on screen but not saved does not
    // affect the print.
    Report_Service().Print_Obj_Document(Trans_contract_print_tbl, Shown_Calc_Mode(mode), currentContract(), 0,
                                        0);
}

// Rewrites the SQL for the clicked column and opens the list again. The old SQL and titles are
// copied first, because an open that fails must put both back before the list can be read again.
void TFrm_Trans_Contract::SortBy(int column) {
    const QString before = Qry_List.sqlText();
    const QList<Grid_Column_Title> titles = m_titles;
    Qry_List.setSqlText(Sort_By_Column(before, m_titles, column));
    if (!Run_Tolerated([this] { OpenList(); })) {
        Show_Msg(Translated_Caption("Can not sort by the required field"));
        m_titles = titles;
        Qry_List.setSqlText(before);
        OpenList();
    }
}

// Handles the fields registered in the constructor, all of them widgets, which the cast depends
// on. Leaving a field because the form itself is being left starts no search and no check. The
// event is passed on afterwards in every case.
bool TFrm_Trans_Contract::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !Leaving_Form(static_cast<QWidget*>(watched))) {
        if (watched == edt_find_number)
            guarded("TFrm_Trans_Contract.FindNumber", [this] { FindNumber(); });
        else if (watched == edt_find_name)
            guarded("TFrm_Trans_Contract.FindName", [this] { FindName(); });
        else if (watched == edt_min_qty && !edt_min_qty->text().isEmpty() &&
                 !Is_Trans_Int(edt_min_qty->text())) {
            // An empty quantity is allowed here; a wrong one brings the focus back to the field.
            Show_Msg(Translated_Caption("Invalid Int Number"));
            edt_min_qty->setFocus();
        } else if (watched == edt_partial && !edt_partial->text().isEmpty() &&
                   !Is_Trans_Number(edt_partial->text())) {
            Show_Msg(Translated_Caption("Invalid Real Number"));
            edt_partial->setFocus();
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == Select_Index_Type) {
        Select_Index_Type->Do_Select(Select_Index_Type);
    }
    return StartedForm<QWidget>::eventFilter(watched, event);
}

// Brings all three search fields to the row that was found. The next time a field is left
// unchanged, its search sees the current row and returns. Callers have made sure that the list is
// not empty.
void TFrm_Trans_Contract::foundShown() {
    edt_find_number->setText(QString::number(currentContract()));
    edt_find_name->setText(Qry_List.FieldByName(QStringLiteral("TRC_DESCRIPTION")).AsString());
    Select_Cust->setText(QString::number(Qry_List.FieldByName(QStringLiteral("TRC_ACCOUNT_NO")).AsInteger()));
}

// Moves the list to the typed number. Text that is no number, or a number not in the list, leaves
// the row as it is without a message.
void TFrm_Trans_Contract::FindNumber() {
    const QString typed = edt_find_number->text().trimmed();
    bool ok = false;
    const int number = typed.toInt(&ok);
    if (!ok || Qry_List.IsEmpty() || number == currentContract())
        return;
    if (Qry_List.Locate(QStringLiteral("TRC_NUMBER"), {number}))
        foundShown();
}

// Finds the first contract, from the top, whose description starts with the typed text in any
// letter case, so "nor" finds "North". Without a match the row does not change.
void TFrm_Trans_Contract::FindName() {
    const QString typed = edt_find_name->text();
    if (typed.isEmpty() || Qry_List.IsEmpty() ||
        typed == Qry_List.FieldByName(QStringLiteral("TRC_DESCRIPTION")).AsString())
        return;
    const int column = Qry_List.FieldByName(QStringLiteral("TRC_DESCRIPTION")).index();
    for (int r = 1; r <= Qry_List.RecordCount(); ++r) {
        // Rows count from 0 in value but from 1 in setRecNo, hence r - 1 here and r below.
        if (Qry_List.value(r - 1, column).toString().startsWith(typed, Qt::CaseInsensitive)) {
            Qry_List.setRecNo(r);
            foundShown();
            return;
        }
    }
}

void TFrm_Trans_Contract::FindCustomer() {
    // The customer is compared with TRC_ACCOUNT_NO as it is written, though that column names the
    // pricing contract.
    if (Qry_List.IsEmpty() || !Select_Cust->Do_Tran(Select_Cust))
        return;
    const int customer = typedInt(Select_Cust->text());
    // Several contracts may carry the same number in this column, so a current row that already
    // matches is kept.
    if (customer == int(Qry_List.FieldByName(QStringLiteral("TRC_ACCOUNT_NO")).AsInteger()))
        return;
    if (Qry_List.Locate(QStringLiteral("TRC_ACCOUNT_NO"), {customer}))
        foundShown();
}
