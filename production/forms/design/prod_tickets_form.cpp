/*
 * Runs a dialog that lists the plant and batch unit rows of one item in one batch book and starts
 * the work on the current row: new, status update, rebuild, ticket, design, history and grading
 * entry. The opener's fields must be filled before the first show, which loads Rows and selects a
 * row; Row_Changed then derives the status, the history tab and its grid from that row. Grid row i
 * stands for Rows[i], and the history and source grids follow their own lists in the same way.
 * Actions that write pass the outcome through refused() and, if it was accepted, reload the rows
 * from the database instead of patching the grid.
 */
#include "production/forms/design/prod_tickets_form.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/items/item_rows.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "production/forms/stock/entry_form_parts.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using entry_forms::tr_;

// The titles fix the column count and are translated here, so callers pass them untranslated.
// Cells can't be edited and one whole row is selected at a time, which lets the handlers work from
// the current row alone.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QLatin1String(name));
    QStringList translated;
    for (const QString& t : titles)
        translated << Translate_Word(t);
    g->setHorizontalHeaderLabels(translated);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The grid takes ownership of the new item and deletes the one it replaces. The row must already
// exist, so callers set the row count first.
void put(QTableWidget* g, int row, int col, const QString& text) {
    g->setItem(row, col, new QTableWidgetItem(text));
}

// A date with day number zero counts as unset and gives an empty cell instead of a formatted zero
// date.
QString dateText(DateTime d) {
    return d.days() == 0 ? QString() : formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), d);
}

} // namespace

TFrm_Prod_Tickets::TFrm_Prod_Tickets(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Prod_Tickets"));
    setWindowTitle(tr_("Production Tickets"));
    // Qt deletes the form once a close is accepted, so it must live on the heap and no pointer to
    // it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    Lbl_Header = Make_Named<QLabel>(this, "Lbl_Header");
    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Tbs_Items = new QWidget(PageControl1);
    Tbs_History = new QWidget(PageControl1);
    Tbs_Grading = new QWidget(PageControl1);
    PageControl1->addTab(Tbs_Items, tr_("Items"));
    PageControl1->addTab(Tbs_History, tr_("History"));
    PageControl1->addTab(Tbs_Grading, tr_("Grading Entry"));

    buildTabs();
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* main = new QVBoxLayout(this);
    main->addWidget(Lbl_Header);
    main->addWidget(PageControl1, 1);
    main->addLayout(Button_Row({Btn_Exit}));
    main->addWidget(Make_Status_Bar1(this));
    resize(760, 480);

    // Connected last: the handlers need every widget to exist, and adding the pages above must not
    // set off the page change handler while the form is half built.
    connectHandlers();
}

void TFrm_Prod_Tickets::buildTabs() {
    // The order of these titles must match the column numbers that Open_Rows writes, 0 for the
    // plant up to 4 for the mix mark.
    Dbg_Items = grid(Tbs_Items, "Dbg_Items",
                     {"Plant", "Batch Unit", "Last Modification Date", "Last Version", "Mix"});
    Btn_New = Make_Named_Button(Tbs_Items, "Btn_New", "New");
    Btn_Update = Make_Named_Button(Tbs_Items, "Btn_Update", "Update");
    Btn_Rebuild = Make_Named_Button(Tbs_Items, "Btn_Rebuild", "Rebuild");
    Btn_Ticket = Make_Named_Button(Tbs_Items, "Btn_Ticket", "Ticket");
    Btn_Design = Make_Named_Button(Tbs_Items, "Btn_Design", "Design");
    // The picker's text is the LINEID code, not the description: Row_Changed writes the row's
    // numeric status into it, and the update, rebuild and ticket actions hand that text on as the
    // status.
    Select_Status = entry_forms::picker(Tbs_Items, "Select_Status", "LINEID", "DESCRIPTION");
    Select_Status->Sel_Sql = {
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3005")};
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(tr_("Status"), Tbs_Items));
    status->addWidget(Select_Status);
    status->addWidget(Select_Status->DLabel.data(), 1);
    auto* itemsLay = new QVBoxLayout(Tbs_Items);
    itemsLay->addWidget(Dbg_Items, 1);
    itemsLay->addLayout(status);
    itemsLay->addLayout(Button_Row({Btn_New, Btn_Update, Btn_Rebuild, Btn_Ticket, Btn_Design}));

    Lbl_History_Location = Make_Named<QLabel>(Tbs_History, "Lbl_History_Location");
    // Column order is tied to the loop in Row_Changed, which fills columns 0 to 6 by number.
    Dbg_History = grid(Tbs_History, "Dbg_History",
                       {"Version", "Base Item", "Weigh Order", "Discharge Type", "Active Date",
                        "Modification Date", "Employee"});
    Btn_History_Ticket = Make_Named_Button(Tbs_History, "Btn_History_Ticket", "Ticket");
    Edt_Remark = entry_forms::edit(Tbs_History, "Edt_Remark");
    // Display only: it shows the explain text of the history row that is current and is never
    // written back.
    Edt_Remark->setReadOnly(true);
    auto* historyLay = new QVBoxLayout(Tbs_History);
    historyLay->addWidget(Lbl_History_Location);
    historyLay->addWidget(Dbg_History, 1);
    historyLay->addWidget(Edt_Remark);
    historyLay->addLayout(Button_Row({Btn_History_Ticket}));

    Dbg_Sources = grid(Tbs_Grading, "Dbg_Sources", {"Warm Silo Material", "Description"});
    Btn_Grading = Make_Named_Button(Tbs_Grading, "Btn_Grading", "Grading");
    auto* gradingLay = new QVBoxLayout(Tbs_Grading);
    gradingLay->addWidget(Dbg_Sources, 1);
    gradingLay->addLayout(Button_Row({Btn_Grading}));
}

void TFrm_Prod_Tickets::connectHandlers() {
    Guarded_Clicks<TFrm_Prod_Tickets>(
        this, {{Btn_New, "TFrm_Prod_Tickets.Btn_NewClick", &TFrm_Prod_Tickets::Btn_NewClick},
               {Btn_Update, "TFrm_Prod_Tickets.Btn_UpdateClick", &TFrm_Prod_Tickets::Btn_UpdateClick},
               {Btn_Rebuild, "TFrm_Prod_Tickets.Btn_RebuildClick", &TFrm_Prod_Tickets::Btn_RebuildClick},
               {Btn_Ticket, "TFrm_Prod_Tickets.Btn_TicketClick", &TFrm_Prod_Tickets::Btn_TicketClick},
               {Btn_Design, "TFrm_Prod_Tickets.Btn_DesignClick", &TFrm_Prod_Tickets::Btn_DesignClick},
               {Btn_History_Ticket, "TFrm_Prod_Tickets.Btn_History_TicketClick",
                &TFrm_Prod_Tickets::Btn_History_TicketClick},
               {Btn_Grading, "TFrm_Prod_Tickets.Btn_GradingClick", &TFrm_Prod_Tickets::Btn_GradingClick}});
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { close(); });
    // The signal comes for a move between columns of the same row too, so Row_Changed must stand
    // being run again for an unchanged row.
    connect(Dbg_Items, &QTableWidget::currentCellChanged, this,
            [this] { guarded("TFrm_Prod_Tickets.Row_Changed", [this] { Row_Changed(); }); });
    // Row is -1 when no cell is current, and History can be shorter than the grid while
    // Row_Changed is replacing it, so both bounds are tested before indexing.
    connect(Dbg_History, &QTableWidget::currentCellChanged, this, [this](int row) {
        Edt_Remark->setText(row >= 0 && row < History.size() ? History[row].explain : QString());
    });
    // Sources are read each time the grading page is entered. Row_Changed doesn't refresh them, so
    // this is what brings them in line with a row picked on the Items page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == Tbs_Grading)
            guarded("TFrm_Prod_Tickets.Show_Sources", [this] { Show_Sources(); });
    });
    connect(Select_Status, &QLineEdit::editingFinished, this, [this] {
        guarded("TFrm_Prod_Tickets.Select_Status", [this] { Select_Status->Do_Tran(Select_Status); });
    });
}

// The constructor gets only the parent, so the book and item it is opened for aren't known there;
// loading waits for the first show.
void TFrm_Prod_Tickets::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // Set before the work starts, so a later show event, such as one after the window was hidden,
    // doesn't load again and lose the selection.
    m_shown = true;
    guarded("TFrm_Prod_Tickets.FormShow", [this] {
        // An unknown item leaves the description empty, and the header then ends in the dash after
        // the book's description.
        const auto item = Lookup_Item_Code(Prod_Item_Code);
        m_itemDescription = item ? item->description.trimmed() : QString();
        Lbl_Header->setText(Prod_Batch_Book_desc + QStringLiteral("-") + m_itemDescription);
        Open_Rows();
        // With nothing to list, the user goes straight to the New dialog, as if the button had
        // been pressed.
        if (Rows.isEmpty() && PageControl1->currentWidget() == Tbs_Items && Btn_New->isEnabled())
            Btn_NewClick();
    });
}

// Reads the caption back from the label, so it is complete only after the first show has filled
// it. Btn_DesignClick builds its title from it.
QString TFrm_Prod_Tickets::header() const {
    return Lbl_Header->text();
}

// The result points into Rows and dangles as soon as Open_Rows assigns a new list, so callers copy
// what they need beyond a reload. It is null when the grid has no current row, where currentRow()
// gives -1.
const ProdTicketRow* TFrm_Prod_Tickets::current() const {
    const int row = Dbg_Items->currentRow();
    return row >= 0 && row < Rows.size() ? &Rows[row] : nullptr;
}

// Finds a row again after a reload, when its index may have moved. Plant and batch unit together
// are the key; -1 means the pair is no longer listed, and selectRow accepts that as no selection.
int TFrm_Prod_Tickets::Row_Of(int plant, int batchUnit) const {
    for (int i = 0; i < Rows.size(); ++i)
        if (Rows[i].plant == plant && Rows[i].batchUnit == batchUnit)
            return i;
    return -1;
}

void TFrm_Prod_Tickets::Open_Rows() {
    Rows = Read_Prod_Tickets(Prod_Batch_Book_No, Prod_Item_Code);
    // Rows is already the new list while the grid still shows the old one, so Row_Changed must not
    // fire until both agree. The blocker lasts to the end of the method; the selection below still
    // takes effect because selectRow calls Row_Changed directly.
    const QSignalBlocker block(Dbg_Items);
    Dbg_Items->setRowCount(int(Rows.size()));
    for (int i = 0; i < Rows.size(); ++i) {
        const ProdTicketRow& r = Rows[i];
        put(Dbg_Items, i, 0, r.plantName);
        put(Dbg_Items, i, 1, r.unitDescription);
        put(Dbg_Items, i, 2, dateText(r.lastModif));
        put(Dbg_Items, i, 3, QString::number(r.lastVersion));
        put(Dbg_Items, i, 4, r.hasMix ? QStringLiteral("X") : QString());
    }
    Btn_Ticket->setEnabled(!Rows.isEmpty());
    // An empty list selects -1, which makes current() null and so hides the history tab.
    selectRow(Rows.isEmpty() ? -1 : 0);
}

// Blocks the grid's own signal and calls Row_Changed itself, so it runs exactly once, even when
// the row was already current and Qt would send no signal.
void TFrm_Prod_Tickets::selectRow(int row) {
    {
        const QSignalBlocker block(Dbg_Items);
        Dbg_Items->setCurrentCell(row, 0);
    }
    Row_Changed();
}

void TFrm_Prod_Tickets::Row_Changed() {
    const ProdTicketRow* r = current();
    // Comes before the null test so that having no row hides the tab as well. A row with a mix but
    // last version 0 has no history to show and hides it too.
    PageControl1->setTabVisible(PageControl1->indexOf(Tbs_History), r && r->hasMix && r->lastVersion > 0);
    if (!r)
        return;
    New_Batch_book_Item = false;
    Btn_New->setText(tr_("New"));
    Btn_Update->setText(tr_("Update"));
    Select_Status->setText(QString::number(r->status));
    // Setting the text from code doesn't emit editingFinished, so the picker's Do_Tran has to be
    // called by hand here.
    Select_Status->Do_Tran(Select_Status);
    // Same condition as the tab's visibility. Otherwise History becomes an empty list, which also
    // clears the rows left in the grid from the previous selection.
    History = r->hasMix && r->lastVersion > 0 ? Prod_Ticket_History(Prod_Batch_Book_No, Prod_Item_Code,
                                                                    r->plant, r->batchUnit, r->lastVersion)
                                              : QList<RecipeHeader>{};
    Lbl_History_Location->setText(r->plantName + QStringLiteral(" - ") + r->unitDescription);
    Dbg_History->setRowCount(int(History.size()));
    for (int i = 0; i < History.size(); ++i) {
        const RecipeHeader& h = History[i];
        put(Dbg_History, i, 0, QString::number(h.version));
        put(Dbg_History, i, 1, h.baseItem);
        put(Dbg_History, i, 2, QString::number(h.weighOrder));
        put(Dbg_History, i, 3, QString::number(h.dischargeType));
        put(Dbg_History, i, 4, dateText(h.activeDate));
        put(Dbg_History, i, 5, dateText(h.modifDate));
        put(Dbg_History, i, 6, QString::number(h.employee));
    }
}

// Turns a write outcome into a stop or go answer: true means the caller must return without
// reloading. A missing right and a bad status are told to the user; a missing recipe stops without
// a message.
bool TFrm_Prod_Tickets::refused(ProdWrite outcome) {
    switch (outcome) {
    case ProdWrite::NoRight:
        Show_Msg(tr_("No Right To Update Or Delete!"));
        return true;
    case ProdWrite::BadStatus:
        Show_Msg(tr_("Invalid Status"));
        return true;
    case ProdWrite::NoRecipe:
        return true;
    case ProdWrite::Done:
        return false;
    }
    // Reached only by a value outside the listed outcomes, which counts as a refusal so that no
    // caller carries on after an unknown result.
    return true;
}

// Three steps, each able to end the job: the dialog picks the target plant and unit, the rebuild
// prepares the ticket, and the editor saves it. The row is recorded only after the editor reports
// a save.
void TFrm_Prod_Tickets::Btn_NewClick() {
    New_Batch_book_Item = true;
    const ProdTicketRow* r = current();
    // A copy, not a pointer, because the values are still needed after two dialogs have run. With
    // no current row, a default one stands in.
    const ProdTicketRow source = r ? *r : ProdTicketRow{};
    const OpenedForm dialog = Open_Form(QStringLiteral("TFrm_New_Batch_Book_Item"),
                                        {{QStringLiteral("BBI_BOOK_NO"), Prod_Batch_Book_No},
                                         {QStringLiteral("New_Item_Code"), Prod_Item_Code},
                                         {QStringLiteral("Get_Prod_Plant"), true},
                                         {QStringLiteral("Item_Code_d"), Prod_Item_Code},
                                         {QStringLiteral("Prod_Plant_d"), source.plant},
                                         {QStringLiteral("Prod_Batch_Unit_d"), source.batchUnit},
                                         {QStringLiteral("New_Prod_Plant"), 0},
                                         {QStringLiteral("New_Prod_Batch_Unit"), 0},
                                         {QStringLiteral("Do_Duplicate"), false}},
                                        true, this);
    if (!dialog.available || dialog.result != QDialog::Accepted)
        return;
    // The dialog hands its choice back through the same named fields that were passed in as 0.
    const int plant = dialog.fields.value(QStringLiteral("New_Prod_Plant")).toInt();
    const int unit = dialog.fields.value(QStringLiteral("New_Prod_Batch_Unit")).toInt();
    // A duplicate starts from the current row's latest recipe, not from the rebuilt general one.
    const bool duplicate = source.plant > 0 && dialog.fields.value(QStringLiteral("Do_Duplicate")).toBool();
    // Must succeed before the editor opens; a refusal here ends the action with no ticket editor
    // shown.
    if (refused(Rebuild_New_Prod_Ticket(Prod_Batch_Book_No, Prod_Item_Code, plant, unit, Prod_Screen_Tbl)))
        return;
    // The Dup_ fields describe the source row and the BBM_ fields the target. For example,
    // duplicating plant 1 unit 2 to plant 3 unit 1 sends Dup_Plant 1 and Dup_Batch_Unit 2 with
    // BBM_MIX_PLANT 3 and BBM_MIX_BATCH_UNIT 1. Version goes in as 0 and is read back after the
    // save.
    const OpenedForm editor = Open_Form(QStringLiteral("TFrm_Batch_Ticket"),
                                        {{QStringLiteral("Do_Duplicate"), duplicate},
                                         {QStringLiteral("Dup_Cust_Code"), 0},
                                         {QStringLiteral("Dup_Item_Code"), Prod_Item_Code},
                                         {QStringLiteral("Dup_Plant"), source.plant},
                                         {QStringLiteral("Dup_Batch_Unit"), source.batchUnit},
                                         {QStringLiteral("Dup_Ver_No"), source.lastVersion},
                                         {QStringLiteral("BBM_BOOK_NO"), Prod_Batch_Book_No},
                                         {QStringLiteral("BBM_CUST_CODE"), 0},
                                         {QStringLiteral("BBM_SITE_NUMBER"), 0},
                                         {QStringLiteral("BBM_ITEM_CODE"), Prod_Item_Code},
                                         {QStringLiteral("BBM_MIX_PLANT"), plant},
                                         {QStringLiteral("BBM_MIX_BATCH_UNIT"), unit},
                                         {QStringLiteral("BBM_VER_NO"), 0},
                                         {QStringLiteral("BBK_DESCRIPTION"), Prod_Batch_Book_desc},
                                         {QStringLiteral("Update_Permission"), enable_modif},
                                         {QStringLiteral("New_Mix"), true},
                                         {QStringLiteral("Saved"), false}},
                                        true, this);
    if (!editor.available || !editor.fields.value(QStringLiteral("Saved")).toBool())
        return;
    const int version = editor.fields.value(QStringLiteral("BBM_VER_NO")).toInt();
    // A new ticket is recorded with status 0, whatever the picker shows, since the picker still
    // belongs to the row that was current before.
    if (refused(Record_Prod_Ticket(Prod_Batch_Book_No, Prod_Item_Code, plant, unit, version,
                                   QStringLiteral("0"))))
        return;
    Open_Rows();
    // Open_Rows has just selected the first row, so the new one must be looked up: if its pair is
    // now the third entry, Row_Of gives 2 and that row becomes current.
    selectRow(Row_Of(plant, unit));
}

void TFrm_Prod_Tickets::Btn_UpdateClick() {
    const ProdTicketRow* r = current();
    if (!r)
        return;
    // Copied because Open_Rows replaces the list that r points into, and the pair is needed
    // afterwards to select the same row.
    const int plant = r->plant, unit = r->batchUnit;
    // Takes the status as typed; a value that is turned down comes back as BadStatus and leaves
    // the grid as it was.
    if (refused(Update_Prod_Status(Prod_Batch_Book_No, Prod_Item_Code, plant, unit, Select_Status->text())))
        return;
    Open_Rows();
    selectRow(Row_Of(plant, unit));
}

void TFrm_Prod_Tickets::Btn_RebuildClick() {
    const ProdTicketRow* r = current();
    if (!r)
        return;
    const int plant = r->plant, unit = r->batchUnit;
    // Reading r here is still valid, since Rows isn't replaced until the reload below. The rebuild
    // works from the row's last version and sets the picker's status in the same call.
    if (refused(Rebuild_Prod_Ticket(Prod_Batch_Book_No, Prod_Item_Code, plant, unit, r->lastVersion,
                                    Prod_Screen_Tbl, Select_Status->text())))
        return;
    Open_Rows();
    selectRow(Row_Of(plant, unit));
}

void TFrm_Prod_Tickets::Btn_TicketClick() {
    const ProdTicketRow* r = current();
    if (!r)
        return;
    // Taken before the editor opens, so that recording the save doesn't depend on r still pointing
    // at a live row.
    const int plant = r->plant, unit = r->batchUnit;
    const OpenedForm editor = Open_Form(
        QStringLiteral("TFrm_Batch_Ticket"),
        {{QStringLiteral("BBM_BOOK_NO"), Prod_Batch_Book_No},
         {QStringLiteral("BBM_CUST_CODE"), 0},
         {QStringLiteral("BBM_SITE_NUMBER"), 0},
         {QStringLiteral("BBM_ITEM_CODE"), Prod_Item_Code},
         {QStringLiteral("BBM_MIX_PLANT"), plant},
         {QStringLiteral("BBM_MIX_BATCH_UNIT"), unit},
         {QStringLiteral("BBM_VER_NO"), r->lastVersion},
         {QStringLiteral("BBK_DESCRIPTION"), Prod_Batch_Book_desc + QStringLiteral("-") + r->plantName +
                                                 QStringLiteral("-") + r->unitDescription},
         {QStringLiteral("Update_Permission"), enable_modif},
         {QStringLiteral("New_Mix"), false},
         {QStringLiteral("Saved"), false}},
        true, this);
    if (!editor.available || !editor.fields.value(QStringLiteral("Saved")).toBool())
        return;
    // The version is read back from the editor instead of reusing lastVersion, so the one recorded
    // is the one the editor holds after saving.
    const int version = editor.fields.value(QStringLiteral("BBM_VER_NO")).toInt();
    // Unlike for a new ticket, the status comes from the picker, so a code typed there but not yet
    // written with Update is passed on as well.
    if (refused(Record_Prod_Ticket(Prod_Batch_Book_No, Prod_Item_Code, plant, unit, version,
                                   Select_Status->text())))
        return;
    Open_Rows();
}

// Opens the chosen old version with Update_Permission false and reads no fields back, so nothing
// is recorded or reloaded afterwards.
void TFrm_Prod_Tickets::Btn_History_TicketClick() {
    const ProdTicketRow* r = current();
    const int row = Dbg_History->currentRow();
    if (!r || row < 0 || row >= History.size())
        return;
    Open_Form(QStringLiteral("TFrm_Batch_Ticket"),
              {{QStringLiteral("BBM_BOOK_NO"), Prod_Batch_Book_No},
               {QStringLiteral("BBM_CUST_CODE"), 0},
               {QStringLiteral("BBM_SITE_NUMBER"), 0},
               {QStringLiteral("BBM_ITEM_CODE"), Prod_Item_Code},
               {QStringLiteral("BBM_MIX_PLANT"), r->plant},
               {QStringLiteral("BBM_MIX_BATCH_UNIT"), r->batchUnit},
               {QStringLiteral("BBM_VER_NO"), History[row].version},
               {QStringLiteral("BBK_DESCRIPTION"), Prod_Batch_Book_desc},
               {QStringLiteral("Update_Permission"), false},
               {QStringLiteral("New_Mix"), false}},
              true, this);
}

void TFrm_Prod_Tickets::Btn_DesignClick() {
    const ProdTicketRow* r = current();
    if (!r)
        return;
    // The keys must match the property names of Tfrm_design_bticket. Cust_Code and site_number are
    // left out and so keep their default of 0. No result is read, so the rows need no reload.
    Open_Form(QStringLiteral("Tfrm_design_bticket"),
              {{QStringLiteral("item_code"), Prod_Item_Code},
               {QStringLiteral("batch_book"), Prod_Batch_Book_No},
               {QStringLiteral("batch_book_desc"),
                header() + QStringLiteral("-") + r->plantName + QStringLiteral("-") + r->unitDescription},
               {QStringLiteral("item_desc"), m_itemDescription},
               {QStringLiteral("D_mix_plant"), r->plant},
               {QStringLiteral("D_mix_batch_unit"), r->batchUnit},
               {QStringLiteral("Grade_type"), Prod_Grade_Type},
               {QStringLiteral("Enable_Design"), Enable_Design}},
              false, nullptr);
}

void TFrm_Prod_Tickets::Show_Sources() {
    const ProdTicketRow* r = current();
    // List and grid are emptied before the row test, so with no current row the page shows nothing
    // instead of another row's materials.
    m_sourceMaterials.clear();
    Dbg_Sources->setRowCount(0);
    if (!r)
        return;
    // Plant sources are stored under the negated plant number as supplier, with the batch unit as
    // the plant code: plant 3 unit 2 looks for BBS_SUPP_CODE -3 and BBS_PLANT_CODE 2. The left
    // join keeps a material listed even when XQ_RAW_MAT has no row for it.
    auto q = Open_Sql(
        QStringLiteral("select BBS_RAW_MAT_CODE, RM_DESCRIPTION from XQ_BBK_RAW_SRC left join XQ_RAW_MAT"
                       " on RM_CODE = BBS_RAW_MAT_CODE where BBS_BOOK_NO = :B and BBS_SUPP_CODE = :S"
                       " and BBS_PLANT_CODE = :U order by BBS_RAW_MAT_CODE"),
        {{"B", Prod_Batch_Book_No}, {"S", -r->plant}, {"U", r->batchUnit}});
    Show_Debug_Msg(q->sqlText());
    for (; !q->Eof(); q->Next()) {
        const int row = Dbg_Sources->rowCount();
        Dbg_Sources->setRowCount(row + 1);
        // Appended in step with the grid, so entry i is the code of grid row i. Btn_GradingClick
        // relies on this instead of parsing the cell text.
        m_sourceMaterials << int(q->Fields(0).AsInteger());
        put(Dbg_Sources, row, 0, QString::number(m_sourceMaterials.last()));
        put(Dbg_Sources, row, 1, q->Fields(1).AsString());
    }
    // Makes the first material current so that Grading works without a click in the list.
    if (!m_sourceMaterials.isEmpty())
        Dbg_Sources->setCurrentCell(0, 0);
}

void TFrm_Prod_Tickets::Btn_GradingClick() {
    const ProdTicketRow* r = current();
    const int row = Dbg_Sources->currentRow();
    // Checked against the material list, not the grid, because that list is what gets indexed
    // below.
    if (!r || row < 0 || row >= m_sourceMaterials.size())
        return;
    // The plant goes in with its plain sign, not negated as in the query of Show_Sources.
    Open_Form(QStringLiteral("TFrm_Warm_Silo_Grading_Entry"),
              {{QStringLiteral("Supplier"), r->plant},
               {QStringLiteral("Site"), r->batchUnit},
               {QStringLiteral("Raw_Mat"), m_sourceMaterials[row]},
               {QStringLiteral("Batch_Book"), Prod_Batch_Book_No},
               {QStringLiteral("Grd_Type"), Prod_Grade_Type}},
              true, this);
}
