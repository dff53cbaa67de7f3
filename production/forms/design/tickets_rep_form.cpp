/*
 * Collects the selections for a mix design report, has the rows built under the form's own
 * Random_No, and shows them by item and by raw material in two grids. The number is taken when the
 * form is first shown, and building, viewing and deleting depend on it, so none of them may run
 * earlier. The result tabs stay hidden until a build succeeds, and a grid gets a new query and
 * model whenever its tab is opened. The rows live no longer than the form: closing deletes them,
 * and the destructor does so if closing did not.
 */
#include "production/forms/design/tickets_rep_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "production/forms/stock/entry_form_parts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using entry_forms::picker;
using entry_forms::tr_;

// The object name is set as given, while the caption goes through translation, so code that looks
// the box up by name does not depend on the language.
QCheckBox* check(QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(tr_(caption), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

Tfrm_Tickets_Rep::Tfrm_Tickets_Rep(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Tickets_Rep"));
    setWindowTitle(tr_("Mix Designs Reports"));
    // Closing destroys the form, so it must be created with new, and a caller must not use its
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Tbs_Selections = new QWidget(PageControl1);
    Tbs_Items = new QWidget(PageControl1);
    Tbs_Raw_Mat = new QWidget(PageControl1);
    PageControl1->addTab(Tbs_Selections, tr_("Selections"));
    PageControl1->addTab(Tbs_Items, tr_("Items"));
    PageControl1->addTab(Tbs_Raw_Mat, tr_("Raw Material"));

    buildSelectionsTab();
    // Fills one View and its tab. The Clear View button is laid out on the tab, outside v.panel,
    // so it survives when Show_View replaces v.bottom. No query or model exists yet; the grid
    // stays empty until Show_View runs.
    const auto view = [this](View& v, QWidget* tab, const char* gridName, QPushButton*& clear,
                             const char* clearName) {
        v.panel = new QWidget(tab);
        v.grid = new QTableView(v.panel);
        v.grid->setObjectName(QLatin1String(gridName));
        v.bottom = new QWidget(v.panel);
        auto* lay = new QVBoxLayout(v.panel);
        lay->addWidget(v.grid, 1);
        lay->addWidget(v.bottom);
        clear = Make_Named_Button(tab, clearName, "Clear View");
        auto* tabLay = new QVBoxLayout(tab);
        tabLay->addWidget(v.panel, 1);
        tabLay->addLayout(Button_Row({clear}));
    };
    view(m_items, Tbs_Items, "Dbg_Items", Btn_Clear_Items, "Btn_Clear_Items");
    view(m_rawMat, Tbs_Raw_Mat, "Dbg_Raw_Mat", Btn_Clear_Raw_Mat, "Btn_Clear_Raw_Mat");
    // Second names for the grids that the views already hold; both pointers mean the same widget,
    // so replace neither alone.
    Dbg_Items = m_items.grid;
    Dbg_Raw_Mat = m_rawMat.grid;

    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(Button_Row({Btn_Exit}));
    main->addWidget(Make_Status_Bar1(this));
    resize(800, 520);

    // Connected last because the handlers need every button and tab to exist, and because adding
    // the first tab already emits currentChanged, which must not reach Show_View during
    // construction.
    connectHandlers();
}

void Tfrm_Tickets_Rep::buildSelectionsTab() {
    Select_Book = picker(Tbs_Selections, "Select_Book", "BBK_NO", "BBK_DESCRIPTION");
    Select_Book->Sel_Sql = {
        QStringLiteral("select BBK_NO, BBK_DESCRIPTION from XQ_BATCH_BOOKS where BBK_NO > 0")};
    Select_Plant = picker(Tbs_Selections, "Select_Plant", "B_P_NUM", "B_P_NAME");
    Select_Plant->Sel_Sql = {
        QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_NUM > 0").arg(Plant_Row_Shape().table())};
    Edt_From_Item = entry_forms::edit(Tbs_Selections, "Edt_From_Item");
    Edt_To_Item = entry_forms::edit(Tbs_Selections, "Edt_To_Item");
    Edt_Mask = entry_forms::edit(Tbs_Selections, "Edt_Mask");
    Cbx_Base_Only = check(Tbs_Selections, "Cbx_Base_Only", "Only base mixtures");
    Cbx_Calc_Gradation = check(Tbs_Selections, "Cbx_Calc_Gradation", "Calc. Gradation");
    Cbx_Calc_Price = check(Tbs_Selections, "Cbx_Calc_Price", "Calc. Price");
    Cbx_Zero_Qnt = check(Tbs_Selections, "Cbx_Zero_Qnt", "Display Zero Quantities");
    Dtp_Effective = Make_Named<QDateEdit>(Tbs_Selections, "Dtp_Effective");
    Dtp_Effective->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Dtp_Effective->setDate(Now().toDate());
    Edt_Back_Days = entry_forms::edit(Tbs_Selections, "Edt_Back_Days");
    Edt_Back_Days->setText(QStringLiteral("0"));
    Edt_Back_Days->setToolTip(tr_("The number of days before the effective date to calculate the avarage "
                                  "gradations for the aggregates"));
    Btn_Build = Make_Named_Button(Tbs_Selections, "Btn_Build", "Build");
    Btn_Clear = Make_Named_Button(Tbs_Selections, "Btn_Clear", "Clear");
    auto* sel = new QGridLayout;
    // Shared by the helper and the check box lines below. The seven captioned lines take rows 0 to
    // 6, the two Calc boxes share row 7, where only the second one advances the counter, and the
    // zero quantities box gets row 8.
    int row = 0;
    const auto at = [&](const char* caption, QWidget* a, QWidget* b = nullptr) {
        sel->addWidget(new QLabel(tr_(caption), Tbs_Selections), row, 0);
        sel->addWidget(a, row, 1);
        if (b)
            sel->addWidget(b, row, 2);
        ++row;
    };
    at("Batch Book", Select_Book, Select_Book->DLabel.data());
    at("Plant", Select_Plant, Select_Plant->DLabel.data());
    at("From Item", Edt_From_Item);
    at("To Item", Edt_To_Item);
    at("Mask", Edt_Mask, Cbx_Base_Only);
    at("Effective on", Dtp_Effective);
    at("Back period (days)", Edt_Back_Days);
    sel->addWidget(Cbx_Calc_Gradation, row, 1);
    sel->addWidget(Cbx_Calc_Price, row++, 2);
    sel->addWidget(Cbx_Zero_Qnt, row++, 1);
    auto* selLay = new QVBoxLayout(Tbs_Selections);
    selLay->addLayout(sel);
    selLay->addLayout(Button_Row({Btn_Build, Btn_Clear}));
    selLay->addStretch(1);
}

void Tfrm_Tickets_Rep::connectHandlers() {
    Guarded_Clicks<Tfrm_Tickets_Rep>(
        this, {{Btn_Build, "Tfrm_Tickets_Rep.Btn_BuildClick", &Tfrm_Tickets_Rep::Btn_BuildClick},
               {Btn_Clear, "Tfrm_Tickets_Rep.Btn_ClearClick", &Tfrm_Tickets_Rep::Btn_ClearClick}});
    connect(Btn_Clear_Items, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Tickets_Rep.Clear_View", [this] { Clear_View(true); }); });
    connect(Btn_Clear_Raw_Mat, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Tickets_Rep.Clear_View", [this] { Clear_View(false); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { close(); });
    // Pages are compared by widget and not by index, so reordering the tabs does not break this.
    // Each switch to a result tab reads its rows afresh, which is how one tab picks up rows that
    // were deleted from the other.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        guarded("Tfrm_Tickets_Rep.TabShow", [this, index] {
            if (PageControl1->widget(index) == Tbs_Items)
                Show_View(true);
            else if (PageControl1->widget(index) == Tbs_Raw_Mat)
                Show_View(false);
        });
    });
    // A changed selection may be built again.
    for (QLineEdit* e : {static_cast<QLineEdit*>(Select_Book), static_cast<QLineEdit*>(Select_Plant),
                         Edt_From_Item, Edt_To_Item, Edt_Mask})
        connect(e, &QLineEdit::textChanged, this, [this] { Btn_Build->setEnabled(true); });
    for (QCheckBox* c : {Cbx_Calc_Gradation, Cbx_Calc_Price, Cbx_Zero_Qnt})
        connect(c, &QCheckBox::toggled, this, [this] { Btn_Build->setEnabled(true); });
    // p is captured by value, because the loop variable is gone by the time the signal arrives.
    for (TSlctAdo* p : {Select_Book, Select_Plant})
        connect(p, &QLineEdit::editingFinished, this,
                [p] { guarded("Tfrm_Tickets_Rep.Picker", [p] { p->Do_Tran(p); }); });
}

// Covers a form that is destroyed without a completed closeEvent. Without m_shown the deletion
// would run with Random_No still 0, since the number is only taken in showEvent.
Tfrm_Tickets_Rep::~Tfrm_Tickets_Rep() {
    if (!m_cleared && m_shown)
        guarded("Tfrm_Tickets_Rep.Close", [this] { Clear_Mix_Report(Random_No); });
}

void Tfrm_Tickets_Rep::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // Set before the work starts, so a later show event keeps the same number and the rows already
    // built under it.
    m_shown = true;
    guarded("Tfrm_Tickets_Rep.FormShow", [this] {
        Random_No = Mix_Report_Random_No();
        Show_Debug_Msg_Level(3000, QString::number(Random_No));
        PageControl1->setCurrentWidget(Tbs_Selections);
        // The settings replace the defaults from the header. Show_View passes these numbers on to
        // choose the grid, so they must be read before a result tab can open.
        Batch_Ticket_REP_ITEM_Tbl = ini::concrete::batchTicketRepItemTbl();
        Batch_Ticket_REP_RM_Tbl = ini::concrete::batchTicketRepRmTbl();
        showTabs(false);
        // Starts from nothing, should rows already exist under this number.
        Clear_Mix_Report(Random_No);
        Select_Book->setFocus();
    });
}

void Tfrm_Tickets_Rep::closeEvent(QCloseEvent* e) {
    guarded("Tfrm_Tickets_Rep.Exit", [this] {
        Clear_Mix_Report(Random_No);
        // Reached only if the deletion did not throw; otherwise the flag stays false and the
        // destructor tries again.
        m_cleared = true;
        for (View* v : {&m_items, &m_rawMat}) {
            // The model was constructed on the raw query pointer, so it has to go before the query
            // does.
            delete v->model;
            v->model = nullptr;
            v->query.reset();
        }
    });
    StartedForm<QDialog>::closeEvent(e);
}

// Hides or shows the two result tabs together. Hidden pages stay in the tab widget, so indexOf
// still finds them.
void Tfrm_Tickets_Rep::showTabs(bool on) {
    PageControl1->setTabVisible(PageControl1->indexOf(Tbs_Items), on);
    PageControl1->setTabVisible(PageControl1->indexOf(Tbs_Raw_Mat), on);
}

// Passes the selections on, with book, plant and back days as plain text; Build_Mix_Report judges
// them and answers with an outcome. On a refusal the user gets a message, and the button and tabs
// stay as they were, so the entry can be corrected and built again.
void Tfrm_Tickets_Rep::Btn_BuildClick() {
    MixReportSelections s;
    s.bookText = Select_Book->text();
    s.plantText = Select_Plant->text();
    s.fromItem = Edt_From_Item->text();
    s.toItem = Edt_To_Item->text();
    s.mask = Edt_Mask->text();
    s.onlyBaseMixtures = Cbx_Base_Only->isChecked();
    s.calcGradation = Cbx_Calc_Gradation->isChecked();
    s.calcPrice = Cbx_Calc_Price->isChecked();
    s.displayZeroQuantities = Cbx_Zero_Qnt->isChecked();
    s.effectiveOn = Dtp_Effective->date();
    s.backDaysText = Edt_Back_Days->text();
    const MixReportResult r = Build_Mix_Report(s, Random_No);
    switch (r.outcome) {
    case MixReportOutcome::InvalidBook:
        Show_Msg(tr_("Invalid Batch Book No."));
        return;
    case MixReportOutcome::PlantMissing:
        Show_Msg(tr_("Plant Is Missing"));
        return;
    case MixReportOutcome::InvalidPlant:
        Show_Msg(tr_("Invalid Plant No."));
        return;
    case MixReportOutcome::Built:
        break;
    }
    // Stays disabled until one of the watched selections changes or Clear is pressed, so the same
    // report is not built twice in a row.
    Btn_Build->setEnabled(false);
    showTabs(true);
    PageControl1->setCurrentWidget(Tbs_Items);
    Show_View(true);
}

// Deletes the built rows and hides the result tabs, but leaves the selections as entered, so Build
// can run again at once with the same values.
void Tfrm_Tickets_Rep::Btn_ClearClick() {
    Clear_Mix_Report(Random_No);
    Btn_Build->setEnabled(true);
    showTabs(false);
}

// Rebuilds one view from scratch and can be called any number of times. The order matters: the old
// model is deleted first, then the assignment destroys the query it was using, and only then is a
// new model made on the new query.
void Tfrm_Tickets_Rep::Show_View(bool items) {
    View& v = items ? m_items : m_rawMat;
    delete v.model;
    v.model = nullptr;
    v.query = std::make_unique<TQZRZQQuery>();
    // Deleting the widget also takes it out of the panel's layout, so the new one is added at the
    // end and lands under the grid again.
    delete v.bottom;
    v.bottom = new QWidget(v.panel);
    v.panel->layout()->addWidget(v.bottom);
    v.model = new QueryTableModel(v.query.get(), this);
    // The grid's query gets the number negated, while building and deleting use it as it is: with
    // Random_No 57 the value passed here is -57.
    QVariantList vars{-Random_No};
    Build_GrID_Sql_API(v.grid, v.panel, v.bottom, true, false, windowTitle(), QString(), vars,
                       items ? Batch_Ticket_REP_ITEM_Tbl : Batch_Ticket_REP_RM_Tbl, false, v.model,
                       v.query.get());
}

// Cancel is the preset answer, and anything but Ok leaves the rows alone. The deletion goes by
// Random_No only, not by view, so it is not limited to the tab on which the button was pressed.
// Just that tab is redrawn here; the other one is read again when it is opened.
void Tfrm_Tickets_Rep::Clear_View(bool items) {
    if (appContext().sink().ask(tr_("Delete All Records In View ?"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Clear_Mix_Report(Random_No);
    Show_View(items);
}
