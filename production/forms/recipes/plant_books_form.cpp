/*
 * Lets the user browse plants, the batch book periods of the selected plant and the additions of
 * the selected period, and store a period from the Modify tab. Reading runs downward: listPlants
 * ends in plantMoved, which ends in periodMoved, and scrolling a query enters the same chain lower
 * down. The Modify tab works on text cells in a table, where New_Tech_add decides whether the
 * editor appends a line or rewrites the current one. Those lines reach the database through
 * Btn_UpdateClick, which hands the whole table to Write_Plant_Period and then lists the plants
 * again.
 */
#include "production/forms/recipes/plant_books_form.h"

#include "core/accounts/account_rows.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/types/format_settings.h"
#include "production/recipes/plant_books.h"
#include "production/recipes/recipe_store.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Positions in Stg_Tech_Add. The header labels, the width percentages in showEvent and the texts
// in putRow are written in this same order, so a new column has to be added in each of them.
// cColumns must stay last because it serves as the count, now 13.
enum Column {
    cNo,
    cUnit,
    cType,
    cTypeDesc,
    cQnt,
    cPeriod,
    cFrom,
    cTo,
    cExplain,
    cCust,
    cCustName,
    cSite,
    cSiteDesc,
    cColumns
};
// The TABLEID whose lines Select_Type offers. periodMoved writes the same number directly in its
// SQL, so the two must change together.
constexpr int kAdditionTypes = 3205;
// Half-width, in days, of the window that matches an addition's start to its period's start:
// 0.0001 day is 8.64 seconds. Starts are compared as floating point numbers, where an exact
// equality could miss a row.
constexpr double kPeriodMatch = 0.0001;

// Builds a code edit together with its description label. The label is only created here;
// layOutModifyTab places it. An empty sql leaves Sel_Sql empty, which for the site field means
// that no list can be opened yet.
TSlctAdo* picker(QWidget* parent, const char* name, const QString& sql, const QString& code,
                 const QString& desc) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = new QLabel(parent);
    p->DLabel->setObjectName(QLatin1String(name) + QStringLiteral("_Desc"));
    if (!sql.isEmpty())
        p->Sel_Sql = {sql};
    // The condition starts with "and", so each list query handed to a picker carries a where
    // clause of its own, even when it hardly limits anything, as in "BBK_NO > 0".
    p->Loc_Sql = QStringLiteral(" and ") + code + QStringLiteral(" = ");
    p->Sel_Code_FNAME = code;
    p->Sel_Desc_FNAME = desc;
    p->Sel_Order_By = code;
    return p;
}

// The unit list depends on the plant: buildModifyControls starts with plant 0, and plantMoved
// replaces the query whenever the plant changes.
QString unitsOf(int plant) {
    return QStringLiteral("select BTU_NUMBER as Code , BTU_DESCRIPTION as Description from XQ_BATCH_UNITS "
                          " where BTU_PLANT= %1")
        .arg(plant);
}

// Leaves out the editable flag, so a line changes through the editor fields and Btn_AddClick and
// not by typing in the grid.
QTableWidgetItem* cell(const QString& text) {
    auto* c = new QTableWidgetItem(text);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return c;
}

// A cell that was never set has no item; it reads as empty text instead of being dereferenced.
QString cellText(const QTableWidget* g, int row, int column) {
    const QTableWidgetItem* c = g->item(row, column);
    return c ? c->text() : QString();
}

// Accepts a number only when it has no fraction: "12" gives 12, while "12.5" or text that does not
// parse gives the fallback. Callers pick a fallback that cannot be taken for a real code, -1 or 0.
int wholeOr(const QString& text, int fallback) {
    double v = 0;
    return parseNumber(text.trimmed(), v) && v == int(v) ? int(v) : fallback;
}

// Rewrites a typed quantity in its shortest form, so the grid holds a number even when the field
// could not be parsed.
QString numberOr(const QString& text, double fallback) {
    double v = 0;
    return shortestNumberText(parseNumber(text.trimmed(), v) ? v : fallback);
}

QString momentText(DateTime d) {
    return Format_Short_Date(d.toDate()) + QLatin1Char(' ') + formatDateTime(formats().longTimeFormat, d);
}

} // namespace

// The handlers are connected last. Adding the first page already changes the current tab, and the
// tab handler uses controls that do not exist until the later build steps have run.
TFrm_Plant_books::TFrm_Plant_books(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Plant_books"));
    setWindowTitle(Translated_Caption("Plant Batch Book Definition"));
    setAttribute(Qt::WA_DeleteOnClose);
    Qry_Plants = new TQZRZQQuery(this);
    Qry_Plant_Books = new TQZRZQQuery(this);
    Qry_Additions = new TQZRZQQuery(this);

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Ts_Plants = Add_Named_Page(PageControl1, "Ts_Plants", "Plants");
    Ts_Plant_Books = Add_Named_Page(PageControl1, "Ts_Plant_Books", "Plant Batch Books");
    Ts_Additions = Add_Named_Page(PageControl1, "Ts_Additions", "Plant Additions");
    Ts_Modify = Add_Named_Page(PageControl1, "Ts_Modify", "Modify");

    Grd_Plants = Make_Record_Grid(Ts_Plants, Qry_Plants, m_plants);
    Grd_Plants->setObjectName(QStringLiteral("Grd_Plants"));
    (new QVBoxLayout(Ts_Plants))->addWidget(Grd_Plants);

    Lbl_Plant = Make_Named<QLabel>(this, "Lbl_Plant");
    Grd_Plant_Books = Make_Record_Grid(Ts_Plant_Books, Qry_Plant_Books, m_periods);
    Grd_Plant_Books->setObjectName(QStringLiteral("Grd_Plant_Books"));
    Btn_Raw_Mat_Prices = Make_Named_Button(Ts_Plant_Books, "Btn_Raw_Mat_Prices", "Raw Mat Prices");
    auto* periods = new QVBoxLayout(Ts_Plant_Books);
    periods->addWidget(Grd_Plant_Books, 1);
    periods->addLayout(Button_Row({Btn_Raw_Mat_Prices}));

    Lbl_Period = Make_Named<QLabel>(Ts_Additions, "Lbl_Period");
    Grd_Additions = Make_Record_Grid(Ts_Additions, Qry_Additions, m_additions);
    Grd_Additions->setObjectName(QStringLiteral("Grd_Additions"));
    auto* additions = new QVBoxLayout(Ts_Additions);
    additions->addWidget(Lbl_Period);
    additions->addWidget(Grd_Additions, 1);

    buildModifyControls();
    layOutModifyTab();
    StatusBar1 = Make_Status_Bar1(this);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Lbl_Plant);
    main->addWidget(PageControl1, 1);
    main->addWidget(StatusBar1);

    connectHandlers();
}

// The fields have to exist before layOutModifyTab places them. The handlers of the lookup fields
// are set here, those of the buttons and grids in connectHandlers.
void TFrm_Plant_books::buildModifyControls() {
    QWidget* m = Ts_Modify;
    Select_Batch_Book =
        picker(m, "Select_Batch_Book",
               QStringLiteral("select BBK_NO, BBK_DESCRIPTION from XQ_BATCH_BOOKS where BBK_NO > 0"),
               QStringLiteral("BBK_NO"), QStringLiteral("BBK_DESCRIPTION"));
    Dtp_Start = Make_Named<QDateTimeEdit>(m, "Dtp_Start");
    Dtp_Start->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    Dtp_Start->setCalendarPopup(true);
    Dtp_Start->setDateTime(Now().toQDateTime());
    Edt_Remark = Make_Named_Edit(m, "Edt_Remark");
    Edt_Remark->setMaxLength(80);
    Btn_Update = Make_Named_Button(m, "Btn_Update", "Update");
    Stg_Tech_Add = new QTableWidget(0, cColumns, m);
    Stg_Tech_Add->setObjectName(QStringLiteral("Stg_Tech_Add"));
    Stg_Tech_Add->setSelectionBehavior(QAbstractItemView::SelectRows);
    Stg_Tech_Add->setSelectionMode(QAbstractItemView::SingleSelection);
    Stg_Tech_Add->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stg_Tech_Add->verticalHeader()->hide();
    Stg_Tech_Add->setHorizontalHeaderLabels(
        {QString(), Translated_Caption("Unit"), Translated_Caption("Type"),
         Translated_Caption("Type Description"), Translated_Caption("Apply Qty"),
         Translated_Caption("Period"), Translated_Caption("From Qty"), Translated_Caption("To Qty"),
         Translated_Caption("Explain"), Translated_Caption("Customer"), Translated_Caption("Customer"),
         Translated_Caption("Site"), Translated_Caption("Site Description")});
    Select_Type = picker(
        m, "Select_Type",
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1").arg(kAdditionTypes),
        QStringLiteral("LINEID"), QStringLiteral("DESCRIPTION"));
    Edt_Qnt = Make_Named_Edit(m, "Edt_Qnt");
    Select_Period =
        picker(m, "Select_Period",
               QStringLiteral("select PRD_ID, PRD_DESCRIPTION from XQ_PERIOD_DEF where PRD_ID >= 0"),
               QStringLiteral("PRD_ID"), QStringLiteral("PRD_DESCRIPTION"));
    Edt_Qty_From = Make_Named_Edit(m, "Edt_Qty_From");
    Edt_Qty_To = Make_Named_Edit(m, "Edt_Qty_To");
    Select_Unit =
        picker(m, "Select_Unit", unitsOf(0), QStringLiteral("BTU_NUMBER"), QStringLiteral("BTU_DESCRIPTION"));
    Edt_Explain = Make_Named_Edit(m, "Edt_Explain");
    Edt_Explain->setMaxLength(80);
    Edt_Cust_Code = Make_Named<TSlctAdo>(m, "Edt_Cust_Code");
    Lbl_Cust_Name = Make_Named<QLabel>(m, "Lbl_Cust_Name");
    // Built without a list query, because sites belong to a customer. Cust_Exit supplies the query
    // once the customer is accepted, and it is emptied again when the customer is changed, cleared
    // or refused.
    Select_Site = picker(m, "Select_Site", QString(), QStringLiteral("SITE_NUMBER"),
                         QStringLiteral("SITE_DESCRIPTION"));
    Btn_New = Make_Named_Button(m, "Btn_New", "New");
    Btn_Add = Make_Named_Button(m, "Btn_Add", "Update");
    Btn_Delete = Make_Named_Button(m, "Btn_Delete", "Delete");

    // These four share the plain behaviour: a double click opens the list and leaving the field
    // translates the code to its description. The lambda copies the pointer p, since the loop
    // variable is gone by the time it runs.
    for (TSlctAdo* p : {Select_Batch_Book, Select_Type, Select_Period, Select_Unit}) {
        p->OnDblClick = [p](QObject* s) { p->Do_Select(s); };
        p->OnExit = [p](QObject* s) { p->Do_Tran(s); };
    }
    Select_Site->OnDblClick = [this](QObject* s) {
        // The list opens only once a customer has limited it to its sites.
        if (!Select_Site->Sel_Sql.isEmpty())
            Select_Site->Do_Select(s);
    };
    Select_Site->OnExit = [this](QObject*) {
        guarded("TFrm_Plant_books.Site_Exit", [this] { Site_Exit(); });
    };
    Edt_Cust_Code->OnDblClick = [this](QObject*) {
        guarded("TFrm_Plant_books.Cust_DblClick", [this] { Cust_DblClick(); });
    };
    Edt_Cust_Code->OnExit = [this](QObject*) {
        guarded("TFrm_Plant_books.Cust_Exit", [this] { Cust_Exit(); });
    };
    Edt_Cust_Code->OnChange = [this](QObject*) { customerChanged(); };
}

void TFrm_Plant_books::layOutModifyTab() {
    QWidget* m = Ts_Modify;
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(Translated_Caption("Batch Book"), m), 0, 0);
    head->addWidget(Select_Batch_Book, 0, 1);
    head->addWidget(Select_Batch_Book->DLabel.data(), 0, 2);
    head->addWidget(new QLabel(Translated_Caption("Start"), m), 1, 0);
    head->addWidget(Dtp_Start, 1, 1);
    head->addWidget(new QLabel(Translated_Caption("Remark"), m), 2, 0);
    head->addWidget(Edt_Remark, 2, 1, 1, 2);
    head->addWidget(Btn_Update, 0, 3);
    auto* editor = new QGridLayout;
    // One field takes a caption, an edit and optionally a description in neighbouring grid
    // columns. Fields at column 0 therefore fill columns 0 to 2, and the second group starts at 3.
    const auto put = [&](int r, int c, const char* caption, QWidget* w, QWidget* desc = nullptr) {
        editor->addWidget(new QLabel(Translated_Caption(caption), m), r, c);
        editor->addWidget(w, r, c + 1);
        if (desc)
            editor->addWidget(desc, r, c + 2);
    };
    put(0, 0, "Type", Select_Type, Select_Type->DLabel.data());
    put(0, 3, "Apply Qty", Edt_Qnt);
    put(1, 0, "Period", Select_Period, Select_Period->DLabel.data());
    put(1, 3, "From Qty", Edt_Qty_From);
    put(2, 0, "Unit", Select_Unit, Select_Unit->DLabel.data());
    put(2, 3, "To Qty", Edt_Qty_To);
    put(3, 0, "Customer", Edt_Cust_Code, Lbl_Cust_Name);
    put(3, 3, "Explain", Edt_Explain);
    put(4, 0, "Site", Select_Site, Select_Site->DLabel.data());
    auto* modify = new QVBoxLayout(m);
    modify->addLayout(head);
    modify->addWidget(Stg_Tech_Add, 1);
    modify->addLayout(editor);
    modify->addLayout(Button_Row({Btn_New, Btn_Add, Btn_Delete}));
}

void TFrm_Plant_books::connectHandlers() {
    Guarded_Clicks<TFrm_Plant_books>(
        this, {{Btn_Update, "TFrm_Plant_books.Btn_UpdateClick", &TFrm_Plant_books::Btn_UpdateClick},
               {Btn_New, "TFrm_Plant_books.Btn_NewClick", &TFrm_Plant_books::Btn_NewClick},
               {Btn_Add, "TFrm_Plant_books.Btn_AddClick", &TFrm_Plant_books::Btn_AddClick},
               {Btn_Delete, "TFrm_Plant_books.Btn_DeleteClick", &TFrm_Plant_books::Btn_DeleteClick},
               {Btn_Raw_Mat_Prices, "TFrm_Plant_books.Btn_Raw_Mat_PricesClick",
                &TFrm_Plant_books::Btn_Raw_Mat_PricesClick}});
    // The plant's name is hidden on the Plants page, where the grid already shows it. Entering the
    // Modify page runs Modify_Show each time, which reloads the table and drops lines that were
    // not yet stored.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        Lbl_Plant->setVisible(PageControl1->widget(index) != Ts_Plants);
        if (PageControl1->widget(index) == Ts_Modify)
            guarded("TFrm_Plant_books.Ts_ModifyShow", [this] { Modify_Show(); });
    });
    // Moving between cells of one line is ignored; reloading the editor then would overwrite what
    // the user has typed but not yet put into the grid.
    connect(Stg_Tech_Add, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            guarded("TFrm_Plant_books.Stg_Tech_AddClick", [this] { rowSelected(); });
    });
    Qry_Plants->AfterScroll = [this](TQZRZQQuery&) {
        guarded("TFrm_Plant_books.Qry_PlantsAfterScroll", [this] { plantMoved(); });
    };
    Qry_Plant_Books->AfterScroll = [this](TQZRZQQuery&) {
        guarded("TFrm_Plant_books.Qry_Plant_BooksAfterScroll", [this] { periodMoved(); });
    };
}

// The queries are children of the form and are deleted after this body, when the form's own
// members are already gone. Clearing the callbacks first keeps a late scroll from calling into the
// half-destroyed form.
TFrm_Plant_books::~TFrm_Plant_books() {
    Qry_Plants->AfterScroll = nullptr;
    Qry_Plant_Books->AfterScroll = nullptr;
}

// The first show fills the form; later shows keep its state. m_shown is set before the work
// starts, so a load that fails is not repeated on the next show.
void TFrm_Plant_books::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Plant_books.FormShow", [this] {
        // The percentages add up to 157, so the columns are wider than the view and the grid
        // scrolls sideways. The floor of 600 keeps them readable in a small view: the 5 percent
        // column is then 30 pixels.
        const int width = std::max(Stg_Tech_Add->viewport()->width(), 600);
        const int percent[cColumns] = {5, 8, 7, 15, 10, 9, 14, 14, 15, 15, 15, 15, 15};
        for (int c = 0; c < cColumns; ++c)
            Stg_Tech_Add->setColumnWidth(c, width * percent[c] / 100);
        PageControl1->setCurrentWidget(Ts_Plants);
        listPlants();
    });
}

// Returns 0 when the plant list is closed or empty. Callers treat 0 as "no plant selected".
int TFrm_Plant_books::Current_Plant() const {
    if (!Qry_Plants->Active() || Qry_Plants->IsEmpty())
        return 0;
    return int(Qry_Plants->FieldByName(QStringLiteral("B_P_NUM")).AsInteger());
}

void TFrm_Plant_books::listPlants() {
    // Must be read before Close, because Current_Plant returns 0 for a closed query and the user's
    // selection would be lost on each refresh.
    const int keep = Current_Plant();
    Qry_Plants->Close();
    Qry_Plants->setSqlText(
        QStringLiteral("select %1 from %2 where B_P_ZONE > 0 and B_P_IS_COMPANY = 'F' order by "
                       "B_P_NUM")
            .arg(Plant_Row_Shape().columnList(), Plant_Row_Shape().table()));
    Qry_Plants->Open();
    Arrange_Grid_Columns(Grd_Plants, m_plants, Qry_Plants,
                         {{1, QStringLiteral("B_P_NUM"), Translated_Caption("Plant"), 60},
                          {2, QStringLiteral("B_P_NAME"), Translated_Caption("Name"), 240}},
                         2);
    if (Qry_Plants->IsEmpty()) {
        plantMoved();
        return;
    }
    // Goes back to the plant selected before the refresh, or to the first one when there was none
    // or it is no longer listed.
    if (keep == 0 || !Qry_Plants->Locate(QStringLiteral("B_P_NUM"), {keep}))
        Qry_Plants->First();
    // RecNo counts from 1 and model rows from 0, so record 3 is row 2.
    Grd_Plants->setCurrentIndex(m_plants->index(Qry_Plants->RecNo() - 1, 0));
    plantMoved();
}

// Rebuilds what depends on the plant: its name, its periods, the unit list and, through
// periodMoved, the additions. With no plant the queries still run with plant 0, which replaces the
// previous plant's rows.
void TFrm_Plant_books::plantMoved() {
    const int plant = Current_Plant();
    Lbl_Plant->setText(plant ? Qry_Plants->FieldByName(QStringLiteral("B_P_NAME")).AsString() : QString());
    Qry_Plant_Books->Close();
    Qry_Plant_Books->setSqlText(QStringLiteral("select * from XQ_PLANT_BOOKS where PLB_PLANT = :P "
                                               "order by PLB_PERIOD_START desc"));
    Qry_Plant_Books->ParamByName(QStringLiteral("P")).setAsInteger(plant);
    Qry_Plant_Books->Open();
    Arrange_Grid_Columns(
        Grd_Plant_Books, m_periods, Qry_Plant_Books,
        {{1, QStringLiteral("PLB_PERIOD_START"), Translated_Caption("Period Start"), 140},
         {2, QStringLiteral("PLB_BATCH_BOOK_NO"), Translated_Caption("Batch Book"), 80},
         {3, QStringLiteral("PLB_DESCRIPTION"), Translated_Caption("Remark"), 200},
         {4, QStringLiteral("PLB_DATE_OF_MODIF"), Translated_Caption("Modification Date"), 140}},
        4);
    // The periods are sorted newest first, so right after Open the current record is the latest
    // one. Last_Update keeps its start for Modify_Show and is null when the plant has no period;
    // selecting an older period does not change it.
    Last_Update = Qry_Plant_Books->IsEmpty()
                      ? DateTime()
                      : DateTime(Qry_Plant_Books->FieldByName(QStringLiteral("PLB_PERIOD_START")).AsFloat());
    if (!Qry_Plant_Books->IsEmpty()) {
        Qry_Plant_Books->First();
        Grd_Plant_Books->setCurrentIndex(m_periods->index(0, 0));
    }
    Select_Unit->Sel_Sql = {unitsOf(plant)};
    periodMoved();
}

// Shows the additions of the selected period. Its heading takes the plant's name from Lbl_Plant,
// so plantMoved has to set that label before calling this.
void TFrm_Plant_books::periodMoved() {
    const int plant = Current_Plant();
    const DateTime start =
        Qry_Plant_Books->Active() && !Qry_Plant_Books->IsEmpty()
            ? DateTime(Qry_Plant_Books->FieldByName(QStringLiteral("PLB_PERIOD_START")).AsFloat())
            : DateTime();
    Lbl_Period->setText(Lbl_Plant->text() + QLatin1Char(' ') +
                        (start.isNull() ? QString() : momentText(start)));
    Qry_Additions->Close();
    // Left joins keep an addition in the list when its type, period, customer or site has no
    // matching row; that description is then blank. Sites are matched by customer as well as
    // number, as a site number alone does not identify one.
    Qry_Additions->setSqlText(
        QStringLiteral(
            "select XQ_TECH_ADD.*, XQVALUES.DESCRIPTION as TYPE_DESCRIPTION, XQ_PERIOD_DEF.PRD_DESCRIPTION, "
            "A.NAME as CUST_NAME, S.SITE_DESCRIPTION from XQ_TECH_ADD "
            "left join XQVALUES on XQVALUES.TABLEID = 3205 and XQVALUES.LINEID = "
            "XQ_TECH_ADD.TCA_ADDITION_TYPE "
            "left join XQ_PERIOD_DEF on XQ_TECH_ADD.TCA_PERIOD_CODE = XQ_PERIOD_DEF.PRD_ID "
            "left join %1 A on A.SUPPLIER_CUSTOMER_CODE = XQ_TECH_ADD.TCA_CUST_CODE "
            "left join %2 S on S.SITE_ACC_BRANCH = 0 and S.SITE_ACCOUNT_NO = XQ_TECH_ADD.TCA_CUST_CODE "
            "and S.SITE_NUMBER = XQ_TECH_ADD.TCA_SITE "
            "where TCA_PLANT = :P and TCA_START_DATE < :TO and TCA_START_DATE > :FROM order by TCA_BU_NUMBER")
            .arg(Account_Row_Shape().table(), Site_Row_Shape().table()));
    Qry_Additions->ParamByName(QStringLiteral("P")).setAsInteger(plant);
    // Both limits are exclusive. A start of 45000.5 matches additions dated between 45000.4999 and
    // 45000.5001.
    Qry_Additions->ParamByName(QStringLiteral("TO")).setAsFloat(start.days() + kPeriodMatch);
    Qry_Additions->ParamByName(QStringLiteral("FROM")).setAsFloat(start.days() - kPeriodMatch);
    Qry_Additions->Open();
    Arrange_Grid_Columns(
        Grd_Additions, m_additions, Qry_Additions,
        {{1, QStringLiteral("TCA_BU_NUMBER"), Translated_Caption("Unit"), 50},
         {2, QStringLiteral("TCA_ADDITION_TYPE"), Translated_Caption("Type"), 50},
         {3, QStringLiteral("TYPE_DESCRIPTION"), Translated_Caption("Type Description"), 150},
         {4, QStringLiteral("TCA_QNT"), Translated_Caption("Apply Qty"), 70},
         {5, QStringLiteral("TCA_PERIOD_CODE"), Translated_Caption("Period"), 50},
         {6, QStringLiteral("PRD_DESCRIPTION"), Translated_Caption("Period"), 120},
         {7, QStringLiteral("TCA_PROD_QTY_FROM"), Translated_Caption("From Qty"), 70},
         {8, QStringLiteral("TCA_PROD_QTY_TO"), Translated_Caption("To Qty"), 70},
         {9, QStringLiteral("TCA_EXPLAIN"), Translated_Caption("Explain"), 150},
         {10, QStringLiteral("TCA_CUST_CODE"), Translated_Caption("Customer"), 70},
         {11, QStringLiteral("CUST_NAME"), Translated_Caption("Customer"), 150},
         {12, QStringLiteral("TCA_SITE"), Translated_Caption("Site"), 50},
         {13, QStringLiteral("SITE_DESCRIPTION"), Translated_Caption("Site Description"), 150}},
        13);
}

// Opens the prices for the batch book of the selected period. When the book's row cannot be found,
// the form still opens, with an empty description.
void TFrm_Plant_books::Btn_Raw_Mat_PricesClick() {
    if (!Qry_Plant_Books->Active() || Qry_Plant_Books->IsEmpty())
        return;
    const int book = int(Qry_Plant_Books->FieldByName(QStringLiteral("PLB_BATCH_BOOK_NO")).AsInteger());
    const auto row = Read_Batch_Book(book);
    Open_Form(QStringLiteral("TFrm_Raw_Mat_Prices"),
              {{QStringLiteral("PLB_PLANT_BOOK"), book},
               {QStringLiteral("BBK_DESCRIPTION"), row ? row->description : QString()},
               {QStringLiteral("Plant"), Current_Plant()}},
              true, this);
}

// Replaces the whole line, including its number, which is the row index plus one. The row must
// already exist in the table.
void TFrm_Plant_books::putRow(int row, const TechAdditionCells& c) {
    const QString texts[cColumns] = {QString::number(row + 1),
                                     c.unit,
                                     c.type,
                                     c.typeDescription,
                                     c.quantity,
                                     c.period,
                                     c.from,
                                     c.to,
                                     c.explain,
                                     c.customer,
                                     c.customerName,
                                     c.site,
                                     c.siteDescription};
    for (int col = 0; col < cColumns; ++col)
        Stg_Tech_Add->setItem(row, col, cell(texts[col]));
}

// Collects the lines in grid order as text. The number column is left out, since putRow derives it
// from the position.
QList<TechAdditionCells> TFrm_Plant_books::Grid_Rows() const {
    QList<TechAdditionCells> out;
    for (int r = 0; r < Stg_Tech_Add->rowCount(); ++r) {
        const auto t = [&](int c) { return cellText(Stg_Tech_Add, r, c); };
        out << TechAdditionCells{t(cUnit), t(cType),    t(cTypeDesc), t(cQnt),      t(cPeriod), t(cFrom),
                                 t(cTo),   t(cExplain), t(cCust),     t(cCustName), t(cSite),   t(cSiteDesc)};
    }
    return out;
}

// Prepares a period to be stored: the start is set to now and the table is filled with the
// additions of the plant's latest period as a starting point. With no plant it stops after the
// message.
void TFrm_Plant_books::Modify_Show() {
    Dtp_Start->setDateTime(Now().toQDateTime());
    const int plant = Current_Plant();
    if (plant == 0) {
        Show_Msg(Translated_Caption("Please define region for your plants !"));
        return;
    }
    const QList<TechAdditionCells> rows =
        Last_Update.isNull() ? QList<TechAdditionCells>{} : Read_Tech_Additions(plant, Last_Update);
    {
        // Signals stay blocked while the table is rebuilt, so that a passing change of current row
        // does not load the editor and run the customer check for it.
        const QSignalBlocker quiet(Stg_Tech_Add);
        Stg_Tech_Add->setRowCount(0);
        for (const TechAdditionCells& c : rows) {
            const int r = Stg_Tech_Add->rowCount();
            Stg_Tech_Add->insertRow(r);
            putRow(r, c);
        }
    }
    if (rows.isEmpty()) {
        Btn_NewClick();
        return;
    }
    setRowMode();
    {
        // The last line becomes current without a signal, so the editor is filled by the direct
        // call that follows. setRowMode comes first to end a new line left open on an earlier
        // visit.
        const QSignalBlocker quiet(Stg_Tech_Add);
        Stg_Tech_Add->setCurrentCell(Stg_Tech_Add->rowCount() - 1, cUnit);
    }
    fillEditor(Stg_Tech_Add->rowCount() - 1);
}

void TFrm_Plant_books::setRowMode() {
    New_Tech_add = false;
    Btn_New->setEnabled(true);
    Btn_Add->setText(Translated_Caption("Update"));
    Btn_Delete->setText(Translated_Caption("Delete"));
}

// In new-line mode a click on the grid is ignored, so it cannot overwrite the line being entered.
void TFrm_Plant_books::rowSelected() {
    if (New_Tech_add || Stg_Tech_Add->currentRow() < 0)
        return;
    fillEditor(Stg_Tech_Add->currentRow());
}

// Loads one line into the editor. The grid stores descriptions for the type, customer and site,
// but only codes for the period and unit, so those two are translated again.
void TFrm_Plant_books::fillEditor(int row) {
    if (row < 0 || row >= Stg_Tech_Add->rowCount())
        return;
    const auto t = [&](int c) { return cellText(Stg_Tech_Add, row, c); };
    Select_Type->setText(t(cType));
    Select_Type->DLabel->setText(t(cTypeDesc));
    Edt_Qnt->setText(t(cQnt));
    Select_Period->setText(t(cPeriod));
    Select_Period->Do_Tran(Select_Period);
    Edt_Qty_From->setText(t(cFrom));
    Edt_Qty_To->setText(t(cTo));
    Select_Unit->setText(t(cUnit));
    Select_Unit->Do_Tran(Select_Unit);
    Edt_Explain->setText(t(cExplain));
    {
        const QSignalBlocker quiet(Edt_Cust_Code);
        Edt_Cust_Code->setText(t(cCust));
    }
    // Remembering the loaded code makes customerChanged treat it as unchanged, so it does not wipe
    // the site belonging to this line.
    m_lastCustomer = t(cCust);
    Lbl_Cust_Name->setText(t(cCustName));
    Select_Site->setText(t(cSite));
    Select_Site->DLabel->setText(t(cSiteDesc));
    COR_CUST_CODE = wholeOr(t(cCust), -1);
    COR_SITE_number = wholeOr(t(cSite), -1);
    // Checks the customer again and sets up the site list for it; an accepted customer leaves the
    // site loaded above in place. A line whose site is -1 skips this.
    if (t(cSite).trimmed() != QLatin1String("-1"))
        Cust_Exit();
    Btn_Add->setText(Translated_Caption("Update"));
    Btn_Delete->setText(Translated_Caption("Delete"));
}

// Switches to new-line mode: the editor is emptied, Add and Undo replace Update and Delete, and
// New is disabled. The table keeps its current row, which is where Undo returns to.
void TFrm_Plant_books::Btn_NewClick() {
    New_Tech_add = true;
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(Select_Type), Edt_Qnt, static_cast<QLineEdit*>(Select_Period), Edt_Qty_From,
          Edt_Qty_To, static_cast<QLineEdit*>(Select_Unit), Edt_Explain,
          static_cast<QLineEdit*>(Select_Site)})
        e->clear();
    {
        const QSignalBlocker quiet(Edt_Cust_Code);
        Edt_Cust_Code->clear();
    }
    m_lastCustomer.clear();
    for (TSlctAdo* p : {Select_Type, Select_Period, Select_Unit, Select_Site})
        p->DLabel->clear();
    Lbl_Cust_Name->clear();
    Select_Site->Sel_Sql.clear();
    COR_CUST_CODE = COR_SITE_number = -1;
    // Starting values for a new line: unit 0, period 0 and a quantity range of 0.0 to 99.9. The
    // type has none, and Btn_AddClick insists on it.
    Select_Unit->setText(QStringLiteral("0"));
    Select_Period->setText(QStringLiteral("0"));
    Edt_Qty_From->setText(QStringLiteral("0.0"));
    Edt_Qty_To->setText(QStringLiteral("99.9"));
    Btn_New->setEnabled(false);
    Btn_Add->setText(Translated_Caption("Add"));
    Btn_Delete->setText(Translated_Caption("Undo"));
    Select_Type->setFocus();
}

// Copies the editor into the table, either as a new last line or over the current one. The
// database is not touched here.
void TFrm_Plant_books::Btn_AddClick() {
    if (Select_Type->text().trimmed().isEmpty()) {
        Show_Msg(Translated_Caption("Tech Additional Code Is Missing"));
        return;
    }
    const QSignalBlocker quiet(Stg_Tech_Add);
    if (New_Tech_add) {
        const int r = Stg_Tech_Add->rowCount();
        Stg_Tech_Add->insertRow(r);
        // Making the new row current lets the code below treat both cases alike, as it writes to
        // currentRow.
        Stg_Tech_Add->setCurrentCell(r, cUnit);
        setRowMode();
    }
    const int row = Stg_Tech_Add->currentRow();
    if (row < 0)
        return;
    // Refreshes the description from the code as it now stands, before the label is copied into
    // the line.
    Select_Type->Do_Tran(Select_Type);
    TechAdditionCells c;
    c.unit = Select_Unit->text().trimmed();
    c.type = Select_Type->text().trimmed();
    c.typeDescription = Select_Type->DLabel->text();
    c.quantity = Edt_Qnt->text().trimmed();
    c.period = Select_Period->text().trimmed();
    // A "from" that does not parse is stored as 0 and a "to" as 99.9, the same range a new line
    // starts with. The other quantity is kept as typed.
    c.from = numberOr(Edt_Qty_From->text(), 0);
    c.to = numberOr(Edt_Qty_To->text(), 99.9);
    c.explain = Edt_Explain->text();
    c.customer = Edt_Cust_Code->text().trimmed();
    c.customerName = Lbl_Cust_Name->text();
    c.site = Select_Site->text().trimmed();
    c.siteDescription = Select_Site->DLabel->text();
    putRow(row, c);
}

// Serves two captions. As Undo it drops the unfinished line and shows the current one again; as
// Delete it removes the confirmed row from the table only, so the stored period stays as it was.
void TFrm_Plant_books::Btn_DeleteClick() {
    if (New_Tech_add) {
        setRowMode();
        fillEditor(Stg_Tech_Add->currentRow());
        return;
    }
    const int row = Confirmed_Row_To_Delete(Stg_Tech_Add);
    if (row < 0)
        return;
    {
        const QSignalBlocker quiet(Stg_Tech_Add);
        Stg_Tech_Add->removeRow(row);
        // Closes the gap in the numbers: removing the second of three lines leaves 1 and 3, which
        // become 1 and 2.
        for (int r = 0; r < Stg_Tech_Add->rowCount(); ++r)
            Stg_Tech_Add->setItem(r, cNo, cell(QString::number(r + 1)));
    }
    // With no line left to show, the editor goes to new-line mode. Otherwise the line that is now
    // current is loaded by hand, because signals were blocked during the removal.
    if (Stg_Tech_Add->rowCount() == 0)
        Btn_NewClick();
    else
        rowSelected();
}

// Stores the table as a period of the current plant under the chosen start and batch book. A line
// still being typed is not included until Btn_AddClick has put it in the table.
void TFrm_Plant_books::Btn_UpdateClick() {
    PlantPeriodDraft draft;
    draft.plant = Current_Plant();
    draft.start = DateTime::fromQDateTime(Dtp_Start->dateTime());
    draft.batchBook = Select_Batch_Book->text();
    draft.description = Edt_Remark->text();
    draft.additions = Grid_Rows();
    const PlantPeriodResult r = Write_Plant_Period(draft);
    // Messages wait for the transaction's end.
    if (!r.refusal.isEmpty()) {
        Show_Msg(Translate_Word(r.refusal));
        return;
    }
    // Failures of single additions are reported one by one, and the lists are still refreshed
    // afterwards. The text before " : " is replaced by the translated heading: "abc : 12"
    // contributes " : 12".
    for (const QString& failure : r.failures)
        Show_Msg(Translate_Word(QStringLiteral("Plant Addition Update Error")) +
                 failure.mid(failure.indexOf(QLatin1String(" : "))));
    listPlants();
}

// A different customer makes the site, both descriptions and the site list invalid, so they are
// cleared at once, without waiting for the field to be left. The comparison with m_lastCustomer
// ignores calls where the text is the same.
void TFrm_Plant_books::customerChanged() {
    if (Edt_Cust_Code->text() == m_lastCustomer)
        return;
    m_lastCustomer = Edt_Cust_Code->text();
    Select_Site->clear();
    Select_Site->DLabel->clear();
    Lbl_Cust_Name->clear();
    Select_Site->Sel_Sql.clear();
}

// Lets the user pick the account from a list that opens at the current code. A cancelled or
// unavailable picker leaves the fields alone.
void TFrm_Plant_books::Cust_DblClick() {
    const int current = wholeOr(Edt_Cust_Code->text(), -1);
    const OpenedForm picker =
        Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                  {{QStringLiteral("Obj_TYPE"), 1}, {QStringLiteral("Locate_Account"), current}}, true, this);
    if (!picker.available || picker.result != QDialog::Accepted)
        return;
    Edt_Cust_Code->setText(QString::number(picker.fields.value(QStringLiteral("Locate_Account")).toInt()));
    // Does nothing if setting the text has already run it through OnChange. It has to come before
    // Cust_Exit, which fills in the name and site list that this clears.
    customerChanged();
    Cust_Exit();
}

// Checks the typed customer and, when it is accepted, shows its name and limits the site list to
// its sites. It is also called after a pick and when a line is loaded.
void TFrm_Plant_books::Cust_Exit() {
    const QString typed = Edt_Cust_Code->text().trimmed();
    // Empty or 0 means the addition is for no particular customer, so no site can apply either.
    // Text that is not a whole number gives -1 here and goes on to the real check.
    if (typed.isEmpty() || wholeOr(typed, -1) == 0) {
        Lbl_Cust_Name->clear();
        Select_Site->clear();
        Select_Site->DLabel->clear();
        Select_Site->Sel_Sql.clear();
        return;
    }
    TechAddCustomer found;
    try {
        found = Check_Tech_Add_Customer(typed);
    } catch (const DbError& e) {
        // A database error is logged without a message, and the fields stay as they are, since it
        // says nothing about whether the customer is valid.
        Log_Err(QStringLiteral("TFrm_Plant_books check_cust_data code search error :") + e.text(),
                kLogPlainError);
        return;
    }
    // The refused code stays in its field for correction, while the data derived from it is
    // cleared.
    if (!found.refusal.isEmpty()) {
        Show_Msg(Translate_Word(found.refusal));
        Select_Site->clear();
        Select_Site->DLabel->clear();
        Lbl_Cust_Name->clear();
        Select_Site->Sel_Sql.clear();
        return;
    }
    COR_CUST_CODE = found.code;
    Lbl_Cust_Name->setText(found.name);
    Select_Site->Sel_Sql = {QStringLiteral(" Select SITE_NUMBER, SITE_DESCRIPTION FROM %1 "
                                           " WHERE SITE_ACC_BRANCH=0 AND SITE_ACCOUNT_NO = %2")
                                .arg(Site_Row_Shape().table())
                                .arg(found.code)};
}

// Looks the site up under the customer in the editor. A zero, negative or unreadable site or
// customer ends the check without a message.
void TFrm_Plant_books::Site_Exit() {
    const int customer = wholeOr(Edt_Cust_Code->text(), 0);
    const int site = wholeOr(Select_Site->text(), 0);
    if (site <= 0 || customer <= 0)
        return;
    const auto desc = Tech_Add_Site_Description(customer, site);
    // An unknown site is cleared, so it cannot be copied into the line, and COR_SITE_number
    // returns to -1, its value for no site.
    if (!desc) {
        Show_Msg(Translated_Caption("Job Site not Found in DataBase"));
        Select_Site->clear();
        Select_Site->DLabel->clear();
        COR_SITE_number = -1;
        return;
    }
    COR_SITE_number = site;
    Select_Site->DLabel->setText(*desc);
}
