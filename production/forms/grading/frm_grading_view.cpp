/*
 * Lists sieve test results for one supplier and site within a range of raw materials and dates,
 * and charts the current row. Btn_SelectClick checks the conditions, turns them into an SQL
 * condition, builds the list from it and reveals the List tab. Changing a condition hides that tab
 * again through conditionChanged, so the rows on view belong to the conditions on view. The first
 * showing runs Btn_ClearClick, which sets the starting state, and the chart takes its values from
 * the query's current row.
 */
#include "production/forms/grading/frm_grading_view.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "production/forms/grading/frm_grades_graph.h"
#include "production/grading/grading_data.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <stdexcept>

TFrm_Grading_View::TFrm_Grading_View(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Grading_View"));
    setWindowTitle(Translated_Caption("View Grading"));
    RAW_TEST_RES_View_Tbl = Grading_View_Table(ini::concrete::rawTestResViewTbl, "RAW_TEST_RES_View_Tbl");
    m_query = std::make_unique<TQZRZQQuery>();

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Ts_Conditions = new QWidget(PageControl1);
    Ts_List = new QWidget(PageControl1);
    PageControl1->addTab(Ts_Conditions, Translated_Caption("Conditions"));
    PageControl1->addTab(Ts_List, Translated_Caption("List"));

    buildConditionsTab();
    Make_Grid_Panel(Ts_List, "Dbg_List", Pn_List, Dbg_List, Pn_List_Bottom);
    Btn_Graph = Make_Named_Button(Ts_List, "Btn_Graph", "Graph");
    auto* listTab = new QVBoxLayout(Ts_List);
    listTab->addWidget(Pn_List, 1);
    listTab->addLayout(Button_Row({Btn_Graph}));
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1);
    resize(800, 520);

    // Last, when every widget exists, so that nothing done while building the tabs can run a
    // handler.
    connectHandlers();
}

void TFrm_Grading_View::buildConditionsTab() {
    Edt_Supplier = Make_Named_Edit(Ts_Conditions, "Edt_Supplier");
    Btn_Supplier = Make_Named_Captioned<QToolButton>(Ts_Conditions, "Btn_Supplier", QStringLiteral("..."));
    Edt_Supplier_Name = Make_Named_Edit(Ts_Conditions, "Edt_Supplier_Name", true);
    Edt_Site = Make_Named_Edit(Ts_Conditions, "Edt_Site");
    Edt_Raw_Mat_From = Make_Named_Edit(Ts_Conditions, "Edt_Raw_Mat_From");
    Edt_Raw_Mat_To = Make_Named_Edit(Ts_Conditions, "Edt_Raw_Mat_To");
    Dtp_From = Make_Named<QDateTimeEdit>(Ts_Conditions, "Dtp_From");
    // Shown to the minute, so a range may begin and end within one day.
    Dtp_From->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    Dtp_To = Make_Named<QDateTimeEdit>(Ts_Conditions, "Dtp_To");
    Dtp_To->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    Btn_Select = Make_Named_Button(Ts_Conditions, "Btn_Select", "Select");
    Btn_Clear = Make_Named_Button(Ts_Conditions, "Btn_Clear", "Clear");
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(Edt_Supplier);
    supplierRow->addWidget(Btn_Supplier);
    supplierRow->addWidget(Edt_Supplier_Name, 1);
    auto* form = new QFormLayout;
    form->addRow(Translated_Caption("Supplier"), supplierRow);
    form->addRow(Translated_Caption("Site"), Edt_Site);
    form->addRow(Translated_Caption("Raw Material From"), Edt_Raw_Mat_From);
    form->addRow(Translated_Caption("Raw Material To"), Edt_Raw_Mat_To);
    form->addRow(Translated_Caption("Date From"), Dtp_From);
    form->addRow(Translated_Caption("Date To"), Dtp_To);
    auto* condLay = new QVBoxLayout(Ts_Conditions);
    condLay->addLayout(form);
    condLay->addLayout(Button_Row({Btn_Select, Btn_Clear}));
    condLay->addStretch(1);
}

void TFrm_Grading_View::connectHandlers() {
    // textEdited fires for typing but not for setText or clear, so code that changes these fields
    // has to call conditionChanged itself. The date fields below differ: their signal also fires
    // when code sets a new value.
    for (QLineEdit* e : {Edt_Supplier, Edt_Site, Edt_Raw_Mat_From, Edt_Raw_Mat_To})
        connect(e, &QLineEdit::textEdited, this, [this] { conditionChanged(); });
    for (QDateTimeEdit* d : {Dtp_From, Dtp_To})
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] { conditionChanged(); });
    connect(Edt_Supplier, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_Grading_View.Edt_SupplierExit", [this] { Edt_SupplierExit(); }); });
    connect(Btn_Supplier, &QToolButton::clicked, this, [this] {
        guarded("TFrm_Grading_View.Select_Supplier", [this] {
            // Locate_Account goes in as the account to start on and comes back as the one picked.
            // Blank, unreadable or negative text goes in as 0.
            const OpenedForm picker =
                Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                          {{QStringLiteral("Obj_TYPE"), 2},
                           {QStringLiteral("Locate_Account"),
                            std::max(0, parseIntText(Edt_Supplier->text()).value_or(0))}},
                          true, this);
            // Without an accepted pick the supplier and the list stay as they were.
            if (!picker.available || picker.result != QDialog::Accepted)
                return;
            Edt_Supplier->setText(
                QString::number(picker.fields.value(QStringLiteral("Locate_Account")).toInt()));
            // Setting the text from code emits neither editingFinished nor textEdited, so the name
            // lookup and the hiding of the list are called by hand.
            Edt_SupplierExit();
            conditionChanged();
        });
    });
    Guarded_Clicks<TFrm_Grading_View>(
        this, {{Btn_Clear, "TFrm_Grading_View.Btn_ClearClick", &TFrm_Grading_View::Btn_ClearClick},
               {Btn_Graph, "TFrm_Grading_View.Btn_GraphClick", &TFrm_Grading_View::Btn_GraphClick}});
    connect(Btn_Select, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Grading_View.Btn_SelectClick", [this] { Btn_SelectClick(); }); });
}

// Defaulted here, where the query's header is included, because destroying the owned query needs
// its full type.
TFrm_Grading_View::~TFrm_Grading_View() = default;

void TFrm_Grading_View::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // Set before the clearing, so a later show event leaves the user's conditions and list alone.
    m_shown = true;
    guarded("TFrm_Grading_View.FormShow", [this] { Btn_ClearClick(); });
}

// Only hides the tab; the query and its rows stay until the next successful check in
// Btn_SelectClick replaces them.
void TFrm_Grading_View::conditionChanged() {
    PageControl1->setTabVisible(PageControl1->indexOf(Ts_List), false);
}

void TFrm_Grading_View::Btn_ClearClick() {
    for (QLineEdit* e : {Edt_Supplier, Edt_Supplier_Name, Edt_Site, Edt_Raw_Mat_From, Edt_Raw_Mat_To})
        e->clear();
    const QDate today = Now().toDate();
    Dtp_From->setDateTime(QDateTime(today, QTime(0, 0)));
    // Midnight to midnight covers the whole of today. The query's upper bound is inclusive, so a
    // test at exactly 00:00 tomorrow also matches.
    Dtp_To->setDateTime(QDateTime(today.addDays(1), QTime(0, 0)));
    // Needed even though the dates have a signal: clearing the edits emits no textEdited, and the
    // dates emit nothing when they already hold these values.
    conditionChanged();
    PageControl1->setCurrentWidget(Ts_Conditions);
}

// Turns the typed code into the name beside it. Text that is not a number clears the name, and
// only an account marked as a supplier supplies one.
void TFrm_Grading_View::Edt_SupplierExit() {
    const auto code = parseIntText(Edt_Supplier->text());
    if (!code) {
        Edt_Supplier_Name->clear();
        return;
    }
    if (const auto account = Read_Account(*code); account && account->isSupplier)
        Edt_Supplier_Name->setText(account->name);
}

// Checks the fields from top to bottom and stops at the first bad one with its message, before
// anything of the old list is touched. Each number is required, so a blank is refused and does not
// stand for all values. Returns true only when the list was built and shown.
bool TFrm_Grading_View::Btn_SelectClick() {
    const auto supplier = parseIntText(Edt_Supplier->text());
    if (!supplier) {
        Show_Msg(Translated_Caption("Invalid Supplier"));
        return false;
    }
    const auto site = parseIntText(Edt_Site->text());
    // Tests whether a number was read, not its value, so site 0 is accepted.
    if (!site) {
        Show_Msg(Translated_Caption("Invalid Site"));
        return false;
    }
    const auto from = parseIntText(Edt_Raw_Mat_From->text());
    if (!from) {
        Show_Msg(Translated_Caption("Invalid Raw Mat From"));
        return false;
    }
    const auto to = parseIntText(Edt_Raw_Mat_To->text());
    if (!to) {
        Show_Msg(Translated_Caption("Invalid Raw Mat To"));
        return false;
    }
    // Equal ends are allowed and select a single material.
    if (*to < *from) {
        Show_Msg(Translated_Caption("Invalid Raw Mat Range"));
        return false;
    }
    const DateTime dateFrom = DateTime::fromQDateTime(Dtp_From->dateTime());
    const DateTime dateTo = DateTime::fromQDateTime(Dtp_To->dateTime());
    if (dateTo.days() < dateFrom.days()) {
        Show_Msg(Translated_Caption("Invalid Dates Range"));
        return false;
    }
    // The model points to the query, so it goes first. The bottom panel is made anew so that the
    // builder fills an empty one.
    delete m_model;
    m_model = nullptr;
    m_query = std::make_unique<TQZRZQQuery>();
    delete Pn_List_Bottom;
    Pn_List_Bottom = new QWidget(Pn_List);
    Pn_List->layout()->addWidget(Pn_List_Bottom);
    m_model = new QueryTableModel(m_query.get(), this);
    // Whole numbers and day numbers the form made itself.
    const QString condition =
        QStringLiteral(" and RTR_SUPP_CODE = %1 and RTR_SUPP_PLANT_CODE = %2 and RTR_RAW_MAT_CODE >= %3"
                       " and RTR_RAW_MAT_CODE <= %4 and RTR_DATE >= %5 and RTR_DATE <= %6")
            .arg(*supplier)
            .arg(*site)
            .arg(*from)
            .arg(*to)
            .arg(QString::number(dateFrom.days(), 'f', 8))
            .arg(QString::number(dateTo.days(), 'f', 8));
    QVariantList values;
    TQZRZQQuery* q = m_query.get();
    if (!Build_GrID_Sql_API(Dbg_List, Pn_List, Pn_List_Bottom, true, false, windowTitle(), condition, values,
                            RAW_TEST_RES_View_Tbl, false, m_model, q))
        return false;
    Follow_Grid_Row(Dbg_List, q, m_model);
    // Undoes the hiding by conditionChanged, and only after the build succeeded.
    PageControl1->setTabVisible(PageControl1->indexOf(Ts_List), true);
    PageControl1->setCurrentWidget(Ts_List);
    return true;
}

// There is no model before the first selection, which counts as no rows.
int TFrm_Grading_View::Row_Count() const {
    return m_model ? m_model->rowCount() : 0;
}

// Puts the current row's test into the chart and returns false, with the chart untouched, when
// there is no row. The row's own grading type decides the sieve table, so tests of different types
// can share one list.
bool TFrm_Grading_View::Fill_Graph(TFrm_Grades_Graph& g) {
    if (!m_query || !m_query->Active() || m_query->IsEmpty())
        return false;
    const int table = Grading_Screens_Tbl(int(m_query->FieldByName(QStringLiteral("RTR_TYPE")).AsInteger()));
    // Capped at kMaxSieves, so a longer sieve table can't lead to a pass column beyond that limit.
    // The columns are numbered from 0, so 3 sieves read RTR_PASS_0 to RTR_PASS_2.
    const int n = std::min(kMaxSieves, int(Read_Sieves(table).size()));
    Lst_GRading.clear();
    for (int i = 0; i < n; ++i)
        Lst_GRading << TChart_Info_Obj{
            std::round(m_query->FieldByName(QStringLiteral("RTR_PASS_") + QString::number(i)).AsFloat()), i};
    g.Lst_GRading = Lst_GRading;
    g.Show_Test_REsults = g.show_Max = g.Show_Min = g.Show_Opt = true;
    g.Grade_Tbl = table;
    return true;
}

void TFrm_Grading_View::Btn_GraphClick() {
    // Lives only for this click: exec blocks until the chart is closed, and without a row it is
    // never shown.
    TFrm_Grades_Graph g(this);
    if (Fill_Graph(g))
        g.exec();
}
