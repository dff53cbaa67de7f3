/*
 * Builds the stock management dialog, where plants, their silos and each silo's inventory counts
 * are browsed, counted, recalculated and refreshed. Selection drives everything: the current plant
 * row loads the silos, the current silo row loads its counts and stock figures, and the button
 * handlers read plant, silo and raw material back from the grids' current rows. Two further tabs,
 * readings and stock transactions, stay hidden until a query fills them and are hidden again when
 * the selection behind them changes. Handlers must be connected before the plants are loaded,
 * because selecting the first plant is what starts the chain.
 */
#include "production/forms/stock/stock_manage_form.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "engines/stock/usage_stock.h"
#include "production/stock/stock_counts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Makes an empty grid with one column per title and whole-row selection. Automatic sorting stays
// off, so a row remains where it was inserted; Open_Silos and Silo_Selected depend on that when
// they match grid rows to query records in a second pass.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& titles) {
    auto* t = new QTableWidget(0, int(titles.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    QStringList translated;
    for (const QString& s : titles)
        translated << Translate_Word(s);
    t->setHorizontalHeaderLabels(translated);
    // A click on a column title sorts by that column; filling keeps the statement's order.
    QObject::connect(t->horizontalHeader(), &QHeaderView::sectionClicked, t,
                     [t](int section) { t->sortItems(section); });
    return t;
}

// The C locale keeps the text the same on every workstation, with a point and no thousands
// separators: 1234.5 becomes "1234.500".
QString qnt(double v) {
    return QLocale::c().toString(v, 'f', 3);
}

// Zero or a negative day number counts as no date and gives an empty cell. Seconds are not shown,
// so code that needs the exact moment must not parse this text back.
QString moment(double days) {
    return days <= 0 ? QString() : DateTime(days).toQDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// Fills a grid from a statement's rows; each cell's item keeps the value it shows as its data.
void fill(QTableWidget* t, TQZRZQQuery& q, const std::function<QStringList(TQZRZQQuery&)>& texts) {
    // Dropping the rows also deletes their items, with any data stored under Qt::UserRole, so
    // callers that keep hidden values there have to set them again after each fill.
    t->setRowCount(0);
    // The loop leaves the query at its end; a caller that wants a second pass has to call First()
    // itself.
    for (; !q.Eof(); q.Next()) {
        const int row = t->rowCount();
        t->insertRow(row);
        const QStringList cells = texts(q);
        for (int c = 0; c < cells.size(); ++c)
            t->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // Making the first row current emits currentCellChanged, which is how a filled plant grid goes
    // on to load its silos. With no rows there is no current cell, and cellInt then returns 0.
    if (t->rowCount() > 0)
        t->setCurrentCell(0, 0);
}

// Reads a number from the current row, preferring the value under Qt::UserRole and falling back to
// the shown text. No current row, a missing cell or text that is not a number all give 0, which
// callers treat as nothing selected.
int cellInt(const QTableWidget* t, int col) {
    const int row = t->currentRow();
    const QTableWidgetItem* i = row >= 0 ? t->item(row, col) : nullptr;
    return i ? i->data(Qt::UserRole).isValid() ? i->data(Qt::UserRole).toInt() : i->text().toInt() : 0;
}

} // namespace

// Creates the tabs and their widgets, connects the handlers, sets the default dates and only then
// loads the plants. The selection handlers touch widgets on several tabs, so all of them must
// exist by the time openBranches runs.
TFRM_STOCK_MANAGE::TFRM_STOCK_MANAGE(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_STOCK_MANAGE"));
    setWindowTitle(Translated_Caption("Stock Management"));
    // A view number of zero or less switches that view off: Btn_Select_PeriodClick and
    // Show_Silo_Transactions test these before building anything.
    m_invViewTbl = ini::concrete::inventoryViewTbl();
    m_sttrViewTbl = ini::concrete::stockTranViewTbl();
    // Created up front so that Btn_RecalcClick can ask Qry_sttr whether it is active even if no
    // transactions were ever loaded.
    Qry_B_Inv = std::make_unique<TQZRZQQuery>();
    Qry_sttr = std::make_unique<TQZRZQQuery>();

    PageControl1 = new QTabWidget(this);
    Ts_Branches = new QWidget(PageControl1);
    Ts_Silos = new QWidget(PageControl1);
    Ts_Inv_Readings = new QWidget(PageControl1);
    Ts_Stock_Tran = new QWidget(PageControl1);
    // The order of these calls matters: tabs are shown and hidden elsewhere by position, 2 for the
    // readings and 3 for the stock transactions. Inserting a tab before them means changing those
    // numbers too.
    PageControl1->addTab(Ts_Branches, Translated_Caption("Branches"));
    PageControl1->addTab(Ts_Silos, Translated_Caption("Silos"));
    PageControl1->addTab(Ts_Inv_Readings, Translated_Caption("Inventory Readings"));
    PageControl1->addTab(Ts_Stock_Tran, Translated_Caption("Stock Tran"));

    // Must come before buildSilosTab, which puts Lbl_Plant into its layout although the label is
    // created here.
    buildBranchesTab();
    buildSilosTab();

    Dbg_Inv_Readings = Make_Named<QTableView>(Ts_Inv_Readings, "Dbg_Inv_Readings");
    m_invDetail = new QWidget(Ts_Inv_Readings);
    auto* invLay = new QVBoxLayout(Ts_Inv_Readings);
    invLay->addWidget(Dbg_Inv_Readings, 1);
    invLay->addWidget(m_invDetail);
    Dbg_Stock_Tran = Make_Named<QTableView>(Ts_Stock_Tran, "Dbg_Stock_Tran");
    Btn_Recalc = Make_Named_Button(Ts_Stock_Tran, "Btn_Recalc", "Recalc");
    auto* sttr = new QVBoxLayout(Ts_Stock_Tran);
    sttr->addWidget(Dbg_Stock_Tran, 1);
    m_sttrDetail = new QWidget(Ts_Stock_Tran);
    sttr->addWidget(m_sttrDetail);
    sttr->addLayout(Button_Row({Btn_Recalc}));
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(Button_Row({Btn_Exit}));

    connectHandlers();
    const QDateTime now = Now().toQDateTime();
    Dtp_Count_Date->setDate(now.date());
    Dtp_Count_Time->setTime(now.time());
    // The default period runs from the start of the current month to the end of today: on 14 March
    // it is 1 March 00:00:00 to 14 March 23:59:59.
    Dtp_Range_From->setDateTime(QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)));
    Dtp_Range_To->setDateTime(QDateTime(now.date(), QTime(23, 59, 59)));
    Dtp_Refresh_Until->setDate(now.date());
    // The count entry fields appear only while New_Mode is on; Btn_NewClick shows them and
    // endNewMode hides them again.
    for (QWidget* w : std::initializer_list<QWidget*>{Edt_Measured, Dtp_Count_Date, Dtp_Count_Time})
        w->hide();
    PageControl1->setTabVisible(2, false);
    PageControl1->setTabVisible(3, false);
    // Filling the grid selects its first plant, and through the connected handlers that also loads
    // the plant's silos and the first silo's counts.
    openBranches();
    PageControl1->setCurrentWidget(Ts_Branches);
}

// Lays out the plant grid beside the search, period and refresh fields, and creates the plant
// label that belongs to the silos tab.
void TFRM_STOCK_MANAGE::buildBranchesTab() {
    Grd_Branches = table(Ts_Branches, "Grd_Branches", {"Plant ID", "Plant Description", "Company"});
    // Several plants can be selected, but only Btn_RefreshClick uses the whole selection;
    // everything else works on the current row.
    Grd_Branches->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Edt_Find_Id = Make_Named_Edit(Ts_Branches, "Edt_Find_Id");
    Edt_Find_Desc = Make_Named_Edit(Ts_Branches, "Edt_Find_Desc");
    Dtp_Range_From = Make_Named<QDateTimeEdit>(Ts_Branches, "Dtp_Range_From");
    Dtp_Range_To = Make_Named<QDateTimeEdit>(Ts_Branches, "Dtp_Range_To");
    for (QDateTimeEdit* d : {Dtp_Range_From, Dtp_Range_To})
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    Btn_Select_Period = Make_Named_Button(Ts_Branches, "Btn_Select_Period", "Select Inventory Period");
    Dtp_Refresh_Until = Make_Named<QDateEdit>(Ts_Branches, "Dtp_Refresh_Until");
    Btn_Refresh = Make_Named_Button(Ts_Branches, "Btn_Refresh", "Refresh Inventory");
    Lbl_Refresh_Activity = new QLabel(Translated_Caption("Refresh Activity"), Ts_Branches);
    Lbl_Refresh_Activity->setObjectName(QStringLiteral("Lbl_Refresh_Activity"));
    Lbl_Refresh_Activity->hide();
    auto* find = new QFormLayout;
    find->addRow(Translated_Caption("ID"), Edt_Find_Id);
    find->addRow(Translated_Caption("Description"), Edt_Find_Desc);
    find->addRow(Translated_Caption("From"), Dtp_Range_From);
    find->addRow(Translated_Caption("To"), Dtp_Range_To);
    find->addRow(QString(), Btn_Select_Period);
    find->addRow(Translated_Caption("Refresh Until"), Dtp_Refresh_Until);
    find->addRow(QString(), Btn_Refresh);
    find->addRow(QString(), Lbl_Refresh_Activity);
    auto* branches = new QHBoxLayout(Ts_Branches);
    branches->addWidget(Grd_Branches, 1);
    branches->addLayout(find);

    Lbl_Plant = Make_Named<QLabel>(Ts_Silos, "Lbl_Plant");
}

// Lays out the silo grid, the stock figures, the count history and the count entry row, from top
// to bottom.
void TFRM_STOCK_MANAGE::buildSilosTab() {
    Grd_Silos = table(Ts_Silos, "Grd_Silos", {"Number", "Description", "Raw Material"});
    Grd_Silos->setSelectionMode(QAbstractItemView::SingleSelection);
    Edt_Used = Make_Named_Edit(Ts_Silos, "Edt_Used", true);
    Edt_Entry = Make_Named_Edit(Ts_Silos, "Edt_Entry", true);
    Edt_Stock = Make_Named_Edit(Ts_Silos, "Edt_Stock", true);
    Btn_Stock_Tran = Make_Named_Button(Ts_Silos, "Btn_Stock_Tran", "Stock Transactions");
    // Column positions are relied on elsewhere: columns 0 and 6, the start and inventory dates,
    // also carry their exact values for the transactions button.
    Grd_Inventory = table(Ts_Silos, "Grd_Inventory",
                          {"Inv Start Date", "Qty. Start", "Qty. Used", "Qty. Entry", "Adjustment",
                           "Measured Qty.", "Inventory Date"});
    Grd_Inventory->setSelectionMode(QAbstractItemView::SingleSelection);
    Edt_Measured = Make_Named_Edit(Ts_Silos, "Edt_Measured");
    Dtp_Count_Date = Make_Named<QDateEdit>(Ts_Silos, "Dtp_Count_Date");
    Dtp_Count_Time = Make_Named<QTimeEdit>(Ts_Silos, "Dtp_Count_Time");
    Btn_Count_Stock_Tran = Make_Named_Button(Ts_Silos, "Btn_Count_Stock_Tran", "Stock Transactions");
    Btn_New = Make_Named_Button(Ts_Silos, "Btn_New", "New");
    Btn_Delete = Make_Named_Button(Ts_Silos, "Btn_Delete", "Delete");
    auto* stock = new QHBoxLayout;
    for (auto [caption, e] :
         {std::pair{"Used", Edt_Used}, std::pair{"Entry", Edt_Entry}, std::pair{"Stock", Edt_Stock}}) {
        stock->addWidget(new QLabel(Translated_Caption(caption), Ts_Silos));
        stock->addWidget(e);
    }
    stock->addWidget(Btn_Stock_Tran);
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(Translated_Caption("Measured"), Ts_Silos));
    count->addWidget(Edt_Measured);
    count->addWidget(new QLabel(Translated_Caption("Date"), Ts_Silos));
    count->addWidget(Dtp_Count_Date);
    count->addWidget(Dtp_Count_Time);
    count->addWidget(Btn_Count_Stock_Tran);
    count->addWidget(Btn_New);
    count->addWidget(Btn_Delete);
    auto* silos = new QVBoxLayout(Ts_Silos);
    silos->addWidget(Lbl_Plant);
    silos->addWidget(Grd_Silos, 1);
    silos->addLayout(stock);
    silos->addWidget(Grd_Inventory, 1);
    silos->addLayout(count);
}

// Ties buttons, grids and fields to their handlers. Those that run queries or change stock go
// through the guard under a name of their own.
void TFRM_STOCK_MANAGE::connectHandlers() {
    Guarded_Clicks<TFRM_STOCK_MANAGE>(
        this, {{Btn_New, "TFRM_STOCK_MANAGE.Btn_NewClick", &TFRM_STOCK_MANAGE::Btn_NewClick},
               {Btn_Delete, "TFRM_STOCK_MANAGE.Btn_DeleteClick", &TFRM_STOCK_MANAGE::Btn_DeleteClick},
               {Btn_Select_Period, "TFRM_STOCK_MANAGE.Btn_Select_PeriodClick",
                &TFRM_STOCK_MANAGE::Btn_Select_PeriodClick},
               {Btn_Refresh, "TFRM_STOCK_MANAGE.Btn_RefreshClick", &TFRM_STOCK_MANAGE::Btn_RefreshClick},
               {Btn_Recalc, "TFRM_STOCK_MANAGE.Btn_RecalcClick", &TFRM_STOCK_MANAGE::Btn_RecalcClick}});
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    // Shows the movements since the selected silo's last count, up to the present moment.
    connect(Btn_Stock_Tran, &QPushButton::clicked, this, [this] {
        guarded("TFRM_STOCK_MANAGE.Btn_Stock_TranClick", [this] {
            Show_Silo_Transactions(
                Current_Silo_Stock(Selected_Plant(), selectedSilo(), selectedRawMat()).lastCount, Now());
        });
    });
    // Shows the movements between the two dates of the selected count. They come from the stored
    // day numbers, since the visible text has lost its seconds.
    connect(Btn_Count_Stock_Tran, &QPushButton::clicked, this, [this] {
        guarded("TFRM_STOCK_MANAGE.Btn_Count_Stock_TranClick", [this] {
            const int row = Grd_Inventory->currentRow();
            if (row < 0)
                return;
            Show_Silo_Transactions(DateTime(Grd_Inventory->item(row, 0)->data(Qt::UserRole).toDouble()),
                                   DateTime(Grd_Inventory->item(row, 6)->data(Qt::UserRole).toDouble()));
        });
    });
    connect(Grd_Branches, &QTableWidget::currentCellChanged, this,
            [this] { guarded("TFRM_STOCK_MANAGE.Qry_BRANCHAfterScroll", [this] { plantSelected(); }); });
    connect(Grd_Silos, &QTableWidget::currentCellChanged, this,
            [this] { guarded("TFRM_STOCK_MANAGE.Qry_SiloAfterScroll", [this] { Silo_Selected(); }); });
    // The transactions tab may show the period of the count selected before, so moving to another
    // cell hides it. Refilling this grid for another silo has the same effect whenever the current
    // cell changes.
    connect(Grd_Inventory, &QTableWidget::currentCellChanged, this,
            [this] { PageControl1->setTabVisible(3, false); });
    // The readings were fetched for the old period, so they are hidden until Btn_Select_Period is
    // pressed again.
    for (QDateTimeEdit* d : {Dtp_Range_From, Dtp_Range_To})
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] { PageControl1->setTabVisible(2, false); });
    connect(Edt_Find_Id, &QLineEdit::editingFinished, this,
            [this] { guarded("TFRM_STOCK_MANAGE.Find_IdExit", [this] { Find_IdExit(); }); });
    connect(Edt_Find_Desc, &QLineEdit::editingFinished, this,
            [this] { guarded("TFRM_STOCK_MANAGE.Find_DescExit", [this] { Find_DescExit(); }); });
    // Tidies a valid number, so "0012.50" becomes "12.5". Other text is left as typed and reaches
    // Add_Inventory_Count unchanged, whose refusal is then shown. Setting the text from code does
    // not emit editingFinished, so this cannot call itself again.
    connect(Edt_Measured, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const double v = Edt_Measured->text().trimmed().toDouble(&ok);
        if (ok)
            Edt_Measured->setText(QString::number(v, 'g', 15));
    });
}

TFRM_STOCK_MANAGE::~TFRM_STOCK_MANAGE() = default;

// Loads the plants that have a zone, narrowed to the configured company if one is set and to the
// workstation's own plant if that plant qualifies.
void TFRM_STOCK_MANAGE::openBranches() {
    QString sql = QStringLiteral("select B_P_NUM, B_P_NAME, B_P_COMPANY_CODE from %1 where B_P_ZONE > 0")
                      .arg(Plant_Row_Shape().table());
    const int company = ini::general::company();
    if (company > 0)
        sql += QStringLiteral(" and B_P_COMPANY_CODE = :C");
    const int plant = ini::concrete::plant();
    // The own plant narrows the list only if its row exists and its zone is not 0. A plant with
    // zone 0 fails the B_P_ZONE condition, so narrowing to it would leave the grid empty; in that
    // case the other plants stay listed.
    const auto own = plant > 0 ? Read_Plant(plant) : std::nullopt;
    const bool ownOnly = own && own->zone != 0;
    if (ownOnly)
        sql += QStringLiteral(" and B_P_NUM = :P");
    // Each parameter is bound under the same condition that added its placeholder to the text.
    // Keep the two in step when adding a filter.
    TQZRZQQuery q;
    q.setSqlText(sql + QStringLiteral(" order by B_P_NUM"));
    if (company > 0)
        q.ParamByName(QStringLiteral("C")).setAsInteger(company);
    if (ownOnly)
        q.ParamByName(QStringLiteral("P")).setAsInteger(plant);
    q.Open();
    fill(Grd_Branches, q, [](TQZRZQQuery& r) {
        return QStringList{r.Fields(0).AsString(), r.Fields(1).AsString(), r.Fields(2).AsString()};
    });
}

// Number of the current plant row, or 0 if there is none. This follows the current cell, not the
// set of highlighted rows.
int TFRM_STOCK_MANAGE::Selected_Plant() const {
    return cellInt(Grd_Branches, 0);
}

int TFRM_STOCK_MANAGE::selectedSilo() const {
    return cellInt(Grd_Silos, 0);
}

// The cell shows the material's description, while its code is kept under Qt::UserRole by
// Open_Silos. The code is therefore read directly, without cellInt's fallback to the shown text;
// no current row gives 0.
int TFRM_STOCK_MANAGE::selectedRawMat() const {
    const int row = Grd_Silos->currentRow();
    return row >= 0 && Grd_Silos->item(row, 2) ? Grd_Silos->item(row, 2)->data(Qt::UserRole).toInt() : 0;
}

// Runs whenever the current cell changes, so a click on another column of the same plant reloads
// as well. Both result tabs are hidden first because they may hold another plant's data.
void TFRM_STOCK_MANAGE::plantSelected() {
    const int row = Grd_Branches->currentRow();
    Lbl_Plant->setText(row < 0 ? QString()
                               : Grd_Branches->item(row, 0)->text() + QStringLiteral(" - ") +
                                     Grd_Branches->item(row, 1)->text());
    PageControl1->setTabVisible(2, false);
    PageControl1->setTabVisible(3, false);
    Open_Silos();
}

// Reloads the current plant's silos and tries to stay on the same silo number. With silo 3
// current, the reload returns to silo 3 if the list has one, also after a change of plant;
// otherwise the first row is taken. The inner join leaves out silos whose raw material code has no
// XQ_RAW_MAT row.
void TFRM_STOCK_MANAGE::Open_Silos() {
    const int silo = selectedSilo();
    auto q = Open_Sql(
        QStringLiteral("select PHS_NUM, PHS_DESCRIPTION, RM_DESCRIPTION, PHS_RAW_MAT_CODE from "
                       "XQ_PHIS_SILOS join XQ_RAW_MAT on RM_CODE = PHS_RAW_MAT_CODE where PHS_PLANT = :P "
                       "order by PHS_NUM"),
        {{"P", Selected_Plant()}});
    // Without this, fill would select the first row and run Silo_Selected before the raw material
    // codes are stored, so it would query with material 0, and the reselection below would trigger
    // yet another load.
    const QSignalBlocker quiet(Grd_Silos);
    fill(Grd_Silos, *q, [](TQZRZQQuery& r) {
        return QStringList{r.Fields(0).AsString(), r.Fields(1).AsString(), r.Fields(2).AsString()};
    });
    // A second pass over the same records stores the raw material codes; record and row numbers
    // agree because fill appends rows in query order.
    q->First();
    for (int row = 0; !q->Eof(); q->Next(), ++row)
        Grd_Silos->item(row, 2)->setData(Qt::UserRole, int(q->Fields(3).AsInteger()));
    // There is no early exit, so if a silo number occurs in more than one row the last of them
    // becomes current.
    for (int row = 0; row < Grd_Silos->rowCount(); ++row)
        if (Grd_Silos->item(row, 0)->text().toInt() == silo)
            Grd_Silos->setCurrentCell(row, 0);
    // Called by hand because the grid's signals are blocked. It also runs when the plant has no
    // silos, which empties the figures of the previous one.
    Silo_Selected();
}

// Loads the count history, newest first, and the current stock of the selected silo. History is
// matched on the raw material too, so counts made while the silo held another material do not
// appear.
void TFRM_STOCK_MANAGE::Silo_Selected() {
    const int plant = Selected_Plant(), silo = selectedSilo(), rawMat = selectedRawMat();
    auto q =
        Open_Sql(QStringLiteral("select INV_LAST_INV_DATE, INV_QNT_START, INV_QNT_USED, INV_QNT_ENTRY, "
                                "INV_QNT_ADJUSTMENT, INV_QNT_MEASURED, INV_DATE_TIME from XQ_INVENTORY where "
                                "INV_PLANT_NUMBER = :P and INV_SILO_NUMBER = :S and INV_RAW_MAT = :R "
                                "order by INV_DATE_TIME desc"),
                 {{"P", plant}, {"S", silo}, {"R", rawMat}});
    fill(Grd_Inventory, *q, [](TQZRZQQuery& r) {
        return QStringList{moment(r.Fields(0).AsFloat()), qnt(r.Fields(1).AsFloat()),
                           qnt(r.Fields(2).AsFloat()),    qnt(r.Fields(3).AsFloat()),
                           qnt(r.Fields(4).AsFloat()),    qnt(r.Fields(5).AsFloat()),
                           moment(r.Fields(6).AsFloat())};
    });
    // Keeps both dates as exact day numbers beside their shortened text, for the transactions
    // button of the count row.
    q->First();
    for (int row = 0; !q->Eof(); q->Next(), ++row) {
        Grd_Inventory->item(row, 0)->setData(Qt::UserRole, q->Fields(0).AsFloat());
        Grd_Inventory->item(row, 6)->setData(Qt::UserRole, q->Fields(6).AsFloat());
    }
    // Without a silo there is no stock to work out, so the three figures are blanked rather than
    // left showing the previous silo's.
    if (silo == 0) {
        for (QLineEdit* e : {Edt_Used, Edt_Entry, Edt_Stock})
            e->clear();
        return;
    }
    const CurrentStock s = Current_Silo_Stock(plant, silo, rawMat);
    Edt_Used->setText(qnt(s.used));
    Edt_Entry->setText(qnt(s.entry));
    Edt_Stock->setText(qnt(s.stock));
}

// The button has two roles. The first press turns on New_Mode, shows the entry fields with the
// current date and time and renames the buttons to Add and Cancel; the next press, as Add, stores
// the count.
void TFRM_STOCK_MANAGE::Btn_NewClick() {
    if (New_Mode) {
        addCount();
        return;
    }
    New_Mode = true;
    for (QWidget* w : std::initializer_list<QWidget*>{Edt_Measured, Dtp_Count_Date, Dtp_Count_Time})
        w->show();
    Btn_New->setText(Translated_Caption("Add"));
    Btn_Delete->setText(Translated_Caption("Cancel"));
    const QDateTime now = Now().toQDateTime();
    Dtp_Count_Date->setDate(now.date());
    Dtp_Count_Time->setTime(now.time());
    Edt_Measured->clear();
    Dtp_Count_Date->setFocus();
}

// Restores the buttons and hides the entry fields but does not clear them. addCount relies on
// this, as it reads the fields after calling here.
void TFRM_STOCK_MANAGE::endNewMode() {
    New_Mode = false;
    for (QWidget* w : std::initializer_list<QWidget*>{Edt_Measured, Dtp_Count_Date, Dtp_Count_Time})
        w->hide();
    Btn_New->setText(Translated_Caption("New"));
    Btn_Delete->setText(Translated_Caption("Delete"));
}

// Entry mode ends before the count is tried, so a refused count also closes the fields; pressing
// New again starts with an empty quantity and a fresh date and time.
void TFRM_STOCK_MANAGE::addCount() {
    endNewMode();
    const QString refusal =
        Add_Inventory_Count(Selected_Plant(), selectedSilo(), selectedRawMat(), Edt_Measured->text(),
                            DateTime::fromDateAndTime(Dtp_Count_Date->date(), Dtp_Count_Time->time()));
    // An empty text means the count was accepted; anything else is the reason to show, and the
    // grids are left as they were.
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    // Rereads silos, history and stock, so the new count and the figures that follow from it
    // appear while the same silo stays selected.
    Open_Silos();
}

// In New_Mode this button is Cancel and only leaves the entry. Otherwise it asks first, with
// Cancel as the default answer.
void TFRM_STOCK_MANAGE::Btn_DeleteClick() {
    if (New_Mode) {
        endNewMode();
        return;
    }
    if (Grd_Inventory->rowCount() == 0)
        return;
    if (appContext().sink().ask(Translated_Caption("Remove Inventory Count ?"),
                                MessageSink::Yes | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Yes)
        return;
    // Only plant, silo and material are passed on, so the row highlighted in the history has no
    // influence on which count is removed.
    Delete_Inventory_Count(Selected_Plant(), selectedSilo(), selectedRawMat());
    Open_Silos();
}

// Moves to the plant with the typed number and fills in its description. Empty or non-numeric text
// converts to 0 and is ignored, as is the plant already current, which saves a needless reload. An
// unknown number changes nothing.
void TFRM_STOCK_MANAGE::Find_IdExit() {
    const int id = Edt_Find_Id->text().trimmed().toInt();
    if (id == 0 || id == Selected_Plant())
        return;
    for (int row = 0; row < Grd_Branches->rowCount(); ++row)
        if (Grd_Branches->item(row, 0)->text().toInt() == id) {
            Grd_Branches->setCurrentCell(row, 0);
            Edt_Find_Desc->setText(Grd_Branches->item(row, 1)->text());
            return;
        }
}

// Moves to the first plant, in the grid's present order, whose name begins with the typed text,
// ignoring case.
void TFRM_STOCK_MANAGE::Find_DescExit() {
    const QString text = Edt_Find_Desc->text().trimmed();
    const int current = Grd_Branches->currentRow();
    // An exact match with the current plant must stay put. If "North 2" is listed above "North"
    // and "North" is current, searching for "North" would otherwise jump to "North 2".
    if (text.isEmpty() || (current >= 0 && Grd_Branches->item(current, 1)->text() == text))
        return;
    for (int row = 0; row < Grd_Branches->rowCount(); ++row)
        if (Grd_Branches->item(row, 1)->text().startsWith(text, Qt::CaseInsensitive)) {
            Grd_Branches->setCurrentCell(row, 0);
            Edt_Find_Id->setText(Grd_Branches->item(row, 0)->text());
            return;
        }
}

// Loads readings and stock transactions for the current plant and the chosen period. The two views
// are independent: either can be switched off by its setting.
void TFRM_STOCK_MANAGE::Btn_Select_PeriodClick() {
    const DateTime from = DateTime::fromQDateTime(Dtp_Range_From->dateTime());
    const DateTime to = DateTime::fromQDateTime(Dtp_Range_To->dateTime());
    if (m_invViewTbl > 0) {
        // The model holds a plain pointer to the query, so it has to go before the query is
        // replaced. On the first call it is null and delete does nothing.
        delete m_invModel;
        Qry_B_Inv = std::make_unique<TQZRZQQuery>();
        m_invModel = new QueryTableModel(Qry_B_Inv.get(), this);
        QVariantList values;
        // The dates go into the text as day numbers with six decimals, fine to about a tenth of a
        // second: noon on day 45000 is written 45000.500000.
        const QString condition = QStringLiteral(" and INV_PLANT_NUMBER = %1 and INV_DATE_TIME >= %2 and "
                                                 "INV_DATE_TIME <= %3")
                                      .arg(Selected_Plant())
                                      .arg(from.days(), 0, 'f', 6)
                                      .arg(to.days(), 0, 'f', 6);
        if (Build_GrID_Sql_API(Dbg_Inv_Readings, Ts_Inv_Readings, m_invDetail, true, false, Lbl_Plant->text(),
                               condition, values, m_invViewTbl, false, m_invModel, Qry_B_Inv.get()))
            PageControl1->setTabVisible(2, true);
    }
    if (m_sttrViewTbl > 0)
        buildStockTran({Selected_Plant(), 0, 9999999, from.days(), to.days()});
}

// Rebuilds the transactions grid from the given values, which must keep the order plant, first
// silo, last silo, from, to. The old model is deleted before its query here as well. The tab is
// shown only on success, and the result lets the caller decide whether to switch to it.
bool TFRM_STOCK_MANAGE::buildStockTran(const QVariantList& params) {
    delete m_sttrModel;
    Qry_sttr = std::make_unique<TQZRZQQuery>();
    m_sttrModel = new QueryTableModel(Qry_sttr.get(), this);
    QVariantList values = params;
    if (!Build_GrID_Sql_API(Dbg_Stock_Tran, Ts_Stock_Tran, m_sttrDetail, true, false, Lbl_Plant->text(),
                            QString(), values, m_sttrViewTbl, false, m_sttrModel, Qry_sttr.get()))
        return false;
    PageControl1->setTabVisible(3, true);
    return true;
}

// Lists one silo's movements between two moments and switches to their tab. Nothing happens if the
// view is switched off or no silo is selected.
void TFRM_STOCK_MANAGE::Show_Silo_Transactions(DateTime from, DateTime to) {
    if (m_sttrViewTbl <= 0 || selectedSilo() == 0)
        return;
    if (buildStockTran({Selected_Plant(), selectedSilo(), selectedSilo(), from.days(), to.days()}))
        PageControl1->setCurrentWidget(Ts_Stock_Tran);
}

// Recalculates the usage stock from the selected transaction and then reloads the list. It does
// nothing while no transactions are loaded.
void TFRM_STOCK_MANAGE::Btn_RecalcClick() {
    if (!Qry_sttr->Active() || Qry_sttr->IsEmpty())
        return;
    // Grid rows count from 0 and records from 1, so row 4 is record 5. With no current row the
    // query stays on the record it is at.
    const int row = Dbg_Stock_Tran->currentIndex().row();
    if (row >= 0)
        Qry_sttr->setRecNo(row + 1);
    TQZRZQQuery& q = *Qry_sttr;
    const auto i = [&q](const char* name) { return int(q.FieldByName(QLatin1String(name)).AsInteger()); };
    Update_Usage_Stock_Tran(i("STTR_PLANT_NO"), i("STTR_TRANSACTION_NO"), i("STTR_LINE_NO"),
                            DateTime(q.FieldByName(QStringLiteral("STTR_DATETIME")).AsFloat()),
                            i("STTR_RAW_MAT_CODE"), i("STTR_SILO_NO"), i("STTR_RCV_PLANT"));
    // This replaces Qry_sttr, so q must not be used after it. The reload takes the whole plant and
    // the period from the branches tab, also when the list was opened for a single silo.
    Btn_Select_PeriodClick();
}

// Refreshes the inventory of every selected plant, one after another, after a confirmation that
// defaults to Cancel.
void TFRM_STOCK_MANAGE::Btn_RefreshClick() {
    QList<int> plants;
    QStringList names;
    for (const QModelIndex& index : Grd_Branches->selectionModel()->selectedRows()) {
        plants << Grd_Branches->item(index.row(), 0)->text().toInt();
        names << Grd_Branches->item(index.row(), 1)->text();
    }
    if (plants.isEmpty())
        return;
    if (appContext().sink().ask(Translated_Caption("Refresh Stock For Selected Branchs ?!"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    // The end date is capped at today: choosing the 20th on the 14th refreshes up to the 14th.
    const DateTime end = std::min(Today(), DateTime::fromDate(Dtp_Refresh_Until->date()));
    Lbl_Refresh_Activity->show();
    // Both lists were filled in the same loop, so names[i] belongs to plants[i]. The callback
    // reports the raw material being worked on.
    for (qsizetype i = 0; i < plants.size(); ++i)
        Refresh_Plant_Inventory(plants[i], end, [this, name = names[i]](const QString& rawMat) {
            Lbl_Refresh_Activity->setText(name + QStringLiteral(" - ") + rawMat);
            // The loop keeps the interface thread busy, and setText alone only schedules a paint;
            // repaint draws the progress at once.
            Lbl_Refresh_Activity->repaint();
        });
    Lbl_Refresh_Activity->setText(Translated_Caption("Inventory ReCalc Finished"));
}
