/*
 * Shows the plant's undelivered load requests as a waiting list and one page per terminal, and
 * moves requests between them. A request's place is its SDT_REQ_BATCH_TERMINAL value: -1 for the
 * waiting list, otherwise the number of a page. A move changes the stored request first and then
 * marks the affected lists, which are rebuilt at once or after the running refresh.
 * Do_Read_Terminals_List has to create the pages before any of them can be filled or used as a
 * target.
 */
#include "dispatch/forms/board/panels/loads.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/forms/start_form.h"
#include "core/forms/wrap_row.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "orders/requests/load_request_moves.h"
#include "ui_board_loads.h"

#include <QEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

BoardLoads::BoardLoads(BoardState& state, BoardGrids& grids, QWidget* board)
    : QWidget(board), ui(std::make_unique<Ui::BoardLoads>()), st(state), m_grids(grids), m_board(board) {
    ui->setupUi(this);
    Mark_Form_Part(this);
    // A narrow column puts the move buttons in a second row rather than cut them.
    Wrap_Row(ui->Pn_Up_Dn_Btn);
    const auto wire = [this](QPushButton* button, const char* name, std::function<void()> click) {
        connect(button, &QPushButton::clicked, this, [name, click] { guarded(name, click); });
    };
    wire(ui->btn_move_to_terminal, "btn_move_to_terminalClick", [this] { btn_move_to_terminalClick(); });
    wire(ui->btn_move_to_wait, "btn_move_to_waitClick", [this] { btn_move_to_waitClick(); });
    wire(ui->Btn_Remove_Temp_Sd, "Btn_Remove_Temp_SdClick", [this] { Btn_Remove_Temp_SdClick(); });
    ui->Grp_Pending_Loads->installEventFilter(this);
}

BoardLoads::~BoardLoads() = default;

// The fixed height follows each resize of the pending group. With a group of 400 and buttons of 40
// it is (400 - 40) / 2 - 30 = 150. A group of 90 would give -5, which is raised to 0 because a
// widget cannot have a negative height. The event is passed on, so the group still handles its own
// resize.
bool BoardLoads::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Grp_Pending_Loads && event->type() == QEvent::Resize)
        ui->Grp_Terminals->setFixedHeight(
            std::max(0, (ui->Grp_Pending_Loads->height() - ui->Pn_Up_Dn_Btn->height()) / 2 - 30));
    return QWidget::eventFilter(watched, event);
}

namespace {

// The text is handed to the view's statement as its only value. It shares the docket number 0 test
// with terminalCondition; the terminal value -1 keeps the two lists apart, since 0 already belongs
// to the Automatic page.
QString waitingListCondition(int plant) {
    return QStringLiteral(" SDT_REQ_PLANT= ") + QString::number(plant) +
           QStringLiteral(" and SDT_SHD_NUM =0 AND SDT_REQ_BATCH_TERMINAL = -1");
}

// For plant 3 and terminal 0 this gives " (SDT_REQ_PLANT=3) and SDT_SHD_NUM = 0 AND
// (SDT_REQ_BATCH_TERMINAL=0)".
QString terminalCondition(int plant, int terminal) {
    return QStringLiteral(" (SDT_REQ_PLANT=") + QString::number(plant) + QStringLiteral(")") +
           QStringLiteral(" and SDT_SHD_NUM = 0 AND (SDT_REQ_BATCH_TERMINAL=") + QString::number(terminal) +
           QStringLiteral(")");
}

} // namespace

BoardGridPair BoardLoads::waitPair() {
    return {st.Qry_Wait_List,        st.Qry_Wait_List_rfsh,      ui->Dbg_Waiting_List,
            ui->Pn_Waiting_List_Top, ui->Pn_Waiting_List_Bottom, st.Dbg_Waiting_List_Ctrl,
            "Dbg_Waiting_List_Ctrl", st.Is_Ctrl_Grid_Wait_List,  [this] { Do_Upd_Docket(st.Qry_Wait_List); }};
}

// The double click keeps a reference to the terminal object, so that object must outlive the
// grid's connection. The list in BoardState holds it through a shared pointer, which keeps its
// address fixed while more pages are added.
BoardGridPair BoardLoads::terminalPair(TBatch_Terminal_Obj& t) {
    return {t.Qry,      t.qry_rfsh,   t.gRD,
            t.Pn_Top,   t.Pn_Bottom,  t.Grd_Ctrl,
            "Grd_Ctrl", t.isCtrlGrid, [this, &t] { Do_Upd_Docket(t.Qry); }};
}

// Creates the page's widgets and its two queries but loads no rows; Do_Refresh_Terminal_List does
// that later. The returned pointer stays owned by st.Lst_Terminals and must not be deleted by the
// caller.
TBatch_Terminal_Obj* BoardLoads::Add_Terminal_Page(const QString& key, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Terminal_Page_") + key);
    ui->Pg_Batch_Terminals->addTab(page, caption);
    auto t = std::make_shared<TBatch_Terminal_Obj>();
    t->Qry = new TQZRZQQuery(m_board);
    t->qry_rfsh = new TQZRZQQuery(m_board);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    t->Pn_Top = new QWidget(page);
    pageLayout->addWidget(t->Pn_Top);
    // This has to be a box layout: when the view asks for a panel grid, the builder inserts it at
    // the top of this layout and skips other kinds.
    auto* topLayout = new QVBoxLayout(t->Pn_Top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    t->gRD = new QTableView(t->Pn_Top);
    t->gRD->setObjectName(QStringLiteral("gRD_") + key);
    t->gRD->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->gRD->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then moves on to the next control instead of walking through the cells.
    t->gRD->setTabKeyNavigation(false);
    topLayout->addWidget(t->gRD, 1);
    t->Pn_Bottom = new QWidget(t->Pn_Top);
    topLayout->addWidget(t->Pn_Bottom);
    st.Lst_Terminals.append({key, t});
    return t.get();
}

// Keys are the terminal numbers as text, so number 0 finds the Automatic page under "0". A number
// without a page gives null, which callers have to check.
TBatch_Terminal_Obj* BoardLoads::terminal(int number) const {
    for (const auto& [key, t] : st.Lst_Terminals)
        if (key == QString::number(number))
            return t.get();
    return nullptr;
}

// Meant to run once, as each call appends its pages and terminals to what is already there. The
// Automatic page is added by hand under key 0, and the query asks only for numbers above 0, so
// that key cannot occur twice.
void BoardLoads::Do_Read_Terminals_List() {
    Add_Terminal_Page(QStringLiteral("0"), Translate_Word(QStringLiteral("Automatic")));
    const auto q = Open_Sql(QStringLiteral("select BTT_NUMBER, BTT_DESCRIPTION from XQ_BATCH_TERMINALS where "
                                           "BTT_PLANT = :P and BTT_NUMBER > 0 order by BTT_DESCRIPTION"),
                            {{"P", st.local_Plant}});
    for (; !q->Eof(); q->Next()) {
        TDestination_obj d;
        d.Dispatcher = 0;
        d.Btt_Plant = st.local_Plant;
        d.Btt_terminal = boardIntField(q.get(), "BTT_NUMBER");
        d.Dest_description = q->FieldByName(QStringLiteral("BTT_DESCRIPTION")).AsString();
        const QString key = QString::number(d.Btt_terminal);
        // Only terminals read from the table enter this list, which the load request window
        // receives; the Automatic page is not among them.
        st.Local_batch_term_list.append({key, d});
        Add_Terminal_Page(key, d.Dest_description);
    }
}

// Rebuilds both queries of the pair, the shadow included, so it must not run while a refresh is
// using that shadow. rebuildAfterMove makes this check for the moves.
void BoardLoads::Do_Refresh_Wait_List() {
    if (st.SHD_TEMP_VIEW_TBL <= 0)
        return;
    m_grids.buildPair(st.SHD_TEMP_VIEW_TBL, {waitingListCondition(st.local_Plant)}, waitPair());
}

void BoardLoads::Do_Refresh_Terminal_List(int number) {
    TBatch_Terminal_Obj* t = terminal(number);
    if (!t || st.SHD_TEMP_VIEW_TBL <= 0)
        return;
    m_grids.buildPair(st.SHD_TEMP_VIEW_TBL, {terminalCondition(st.local_Plant, number)}, terminalPair(*t));
    // One flag can serve all the pages because each is built from the same view number, which
    // alone decides between a plain and a panel grid.
    st.Is_Ctrl_Grid_Plants = t->isCtrlGrid;
}

// A result of 0 means the Automatic page, and also a null grid or one that belongs to no page.
int BoardLoads::Find_Terminal_Of_Grid(const QTableView* grid) const {
    int found = 0;
    for (const auto& [key, t] : st.Lst_Terminals)
        if (t->gRD == grid)
            found = key.toInt();
    return found;
}

// A move changes two lists, so the waiting list is always marked along with the given terminal.
// Each terminal is noted once: moves to 2, 2 and 5 during one refresh leave {2, 5} to rebuild.
void BoardLoads::rebuildAfterMove(int number) {
    m_waitRebuildPending = true;
    if (!m_terminalRebuildPending.contains(number))
        m_terminalRebuildPending.append(number);
    // A running refresh holds the shadows: the pages are built again once it has handed them back.
    if (!st.m_refreshInFlight)
        runPendingRebuilds();
}

// Does nothing when no rebuild is marked, so it can be called at the end of every refresh.
void BoardLoads::runPendingRebuilds() {
    if (m_waitRebuildPending)
        Do_Refresh_Wait_List();
    m_waitRebuildPending = false;
    // The list is emptied before the loop, so a terminal marked during these builds stays for the
    // next run and does not alter the list being walked.
    const QList<int> terminals = std::exchange(m_terminalRebuildPending, {});
    for (const int number : terminals)
        Do_Refresh_Terminal_List(number);
}

void BoardLoads::btn_move_to_terminalClick() {
    QWidget* page = ui->Pg_Batch_Terminals->currentWidget();
    // The load moved is the waiting list's: one already on a terminal page goes back to it first.
    if (!page || !hasBoardRows(st.Qry_Wait_List))
        return Show_Msg(
            Translate_Word(QStringLiteral("Select a load in Manually Activated Loads first: To "
                                          "terminal moves it to the terminal whose page is open")));
    // The plain table identifies the page even when a panel grid is displayed, because the builder
    // only hides that table and leaves it on the page.
    const int target = Find_Terminal_Of_Grid(page->findChild<QTableView*>());
    // Dispatcher and date, read from the current row of the waiting list, are what identify the
    // request to the move.
    const MoveResult result =
        Move_Request_To_Terminal(boardIntField(st.Qry_Wait_List, "SDT_DISPATCHER"),
                                 boardIntField(st.Qry_Wait_List, "SDT_DATE"), st.local_Plant, target);
    // Only this result stops here; any other leads to the rebuild, so the lists show what is now
    // stored.
    if (result == MoveResult::StatusDoesNotFit)
        return Show_Msg(Translate_Word(QStringLiteral("Terminal Status Does Not Fit Order Status")));
    rebuildAfterMove(target);
}

void BoardLoads::btn_move_to_waitClick() {
    QWidget* page = ui->Pg_Batch_Terminals->currentWidget();
    // The open page decides which terminal's query supplies the row; the selection on other pages
    // plays no part.
    TBatch_Terminal_Obj* t = page ? terminal(Find_Terminal_Of_Grid(page->findChild<QTableView*>())) : nullptr;
    if (!t || !hasBoardRows(t->Qry))
        return Show_Msg(Translate_Word(QStringLiteral("Select a load on the open terminal page first: To "
                                                      "pending moves it back to Manually Activated Loads")));
    int former = 0;
    const MoveResult result = Move_Request_To_Waiting_List(
        boardIntField(t->Qry, "SDT_DISPATCHER"), boardIntField(t->Qry, "SDT_DATE"), st.local_Plant, former);
    if (result == MoveResult::ProductionStarted)
        return Show_Msg(QStringLiteral("Production Has Started - Can Not Remove From Terminal"));
    // After a completed move the page to rebuild is the one the move reports in former. Any other
    // outcome that gets this far rebuilds the open page, where the row was taken from.
    rebuildAfterMove(result == MoveResult::Done ? former : Find_Terminal_Of_Grid(t->gRD));
}

void BoardLoads::Btn_Remove_Temp_SdClick() {
    if (!hasBoardRows(st.Qry_Wait_List))
        return Show_Msg(
            Translate_Word(QStringLiteral("You must select a dispatch from the waiting list only.")));
    // Cancel is the default, and anything other than Ok leaves the request in place.
    if (appContext().sink().ask(Translate_Word(QStringLiteral(
                                    "Are you sure you want to delete this dispatch from the waiting list?")),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    Remove_Request_From_Waiting_List(boardIntField(st.Qry_Wait_List, "SDT_DISPATCHER"),
                                     boardIntField(st.Qry_Wait_List, "SDT_DATE"));
    // Reopening the same statement is enough here, because no terminal page changes. It touches
    // only the visible query and not the shadow, so unlike a rebuild it need not wait for a
    // running refresh.
    st.Qry_Wait_List->Close();
    st.Qry_Wait_List->Open();
}

// Serves the waiting list and every terminal page, which differ only in the query they pass in.
void BoardLoads::Do_Upd_Docket(TQZRZQQuery* dataSet) {
    st.openOnGridRow(dataSet, [this, dataSet] {
        // The three lists are passed as pointers to the board's own members, not as copies, so the
        // window sees their current content and BoardState must outlive its use of them.
        st.openBoardScreen(
            QStringLiteral("load request grid"), Translate_Word(QStringLiteral("Load Request")),
            QStringLiteral("TFrm_SHD_TEMP"),
            {{QStringLiteral("IS_LOCAL"), true},
             {QStringLiteral("Local_Plant_frm"), st.local_Plant},
             {QStringLiteral("Local_dispatcher_frm"), st.Local_Dispatcher},
             {QStringLiteral("Regional_dispatcher_frm"), st.Regional_dispatcher},
             {QStringLiteral("SDT_DISPATCHER"), boardIntField(dataSet, "SDT_DISPATCHER")},
             {QStringLiteral("SDT_Date"), boardIntField(dataSet, "SDT_DATE")},
             {QStringLiteral("Lst_Plants"), QVariant::fromValue(&st.plants_list)},
             {QStringLiteral("Lst_Batch_Terminals"), QVariant::fromValue(&st.Local_batch_term_list)},
             {QStringLiteral("Sons_Dispatchers"), QVariant::fromValue(&st.Dispatchers_list)},
             {QStringLiteral("Update_Mode"), true}});
    });
}
