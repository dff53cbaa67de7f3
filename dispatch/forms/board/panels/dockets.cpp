/*
 * Fills the docket grid for one order and opens other screens on the docket selected in it.
 * Show_Ship_Docks_Of_Order loads the rows into the query kept in BoardState. The double click, the
 * buttons and the popup then read plant and number from that query's current row and hand them to
 * a view or management screen. The print button works from the local plant instead and needs no
 * selected row. BoardState also carries the table number, which must be nonzero before anything is
 * listed or managed, and a one-shot flag that selects the quantities view.
 */
#include "dispatch/forms/board/panels/dockets.h"

#include "core/db/db_query.h"
#include "core/dockets/docket_rows.h"
#include "core/forms/start_form.h"
#include "core/forms/wrap_row.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "dispatch/board/board_data.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/query/table_sql.h"
#include "ui_board_dockets.h"

#include <QMenu>
#include <utility>

BoardDockets::BoardDockets(BoardState& state, BoardGrids& grids, QWidget* board)
    : QWidget(board), shd(std::make_unique<Ui::BoardDockets>()), st(state), m_grids(grids), m_board(board) {
    shd->setupUi(this);
    Mark_Form_Part(this);
    // The narrow column puts its buttons in a second row rather than cut them.
    Wrap_Row(shd->Pn_Shd_Buttons);
}

BoardDockets::~BoardDockets() = default;

// The width is taken from the size hint once, at the call, so buttons whose text or font changes
// later need another call.
void BoardDockets::keepDocketButtonsInOneRow() {
    shd->Pn_Shd_Buttons->setMinimumWidth(shd->Pn_Shd_Buttons->sizeHint().width());
}

// The pair holds references to the BoardState members, so a build or an exchange replaces the
// queries there directly. The double click reads st.Qry_Shd when it fires, not when the pair is
// made, and so follows the grid to its new query after a swap. There is no bottom panel, which the
// builder accepts as null.
BoardGridPair BoardDockets::shdPair() {
    return {st.Qry_Shd,
            st.qry_shd_rfsh,
            shd->Dbg_Shd,
            shd->Grp_Shd,
            nullptr,
            st.Dbg_Shd_Ctrl,
            "Dbg_Shd_Ctrl",
            st.Is_Ctrl_Grid_SD,
            [this] { Do_Shd_View(st.Qry_Shd); }};
}

// Meant to run once: a second call would connect every button again and create a second popup.
void BoardDockets::wireDocketControls() {
    const auto wire = [this](QAbstractButton* button, const char* name, std::function<void()> click) {
        QObject::connect(button, &QAbstractButton::clicked, m_board, [name, click] { guarded(name, click); });
    };
    wire(shd->btn_print_Last, "btn_print_LastClick", [this] { btn_print_LastClick(); });
    wire(shd->Bt_Manual_SHD_CLOSE, "Bt_Manual_SHD_CLOSEClick",
         [this] { Open_Shd_Manag(1, true, st.Local_Dispatcher); });
    // The dispatcher comes from the settings at the moment of the click, while the operations that
    // start from the board pass st.Local_Dispatcher.
    wire(shd->Bt_Shd_Management, "Bt_Shd_ManagementClick",
         [this] { Open_Shd_Manag(0, false, ini::concrete::dispatcher()); });
    buildDocketsPopup();
}

void BoardDockets::buildDocketsPopup() {
    auto* dockets = Make_Named<QMenu>(m_board, "PopupMenu_SHD");
    const auto item = [this](QMenu* menu, const char* name, const QString& text, std::function<void()> run) {
        return Add_Board_Popup_Item(m_board, menu, name, text, std::move(run));
    };
    item(dockets, "f1", QStringLiteral("כמויות יצור"), [this] {
        // The flag must be set before the call, because Do_Shd_View takes it and resets it at
        // once. A later double click therefore opens the plain view again.
        st.Flag_SHD_View_Quantities = true;
        Do_Shd_View(st.Qry_Shd);
    });
    dockets->addSeparator();
    // The order of the entries is their order in the menu, and the number is what the management
    // screen receives as Opening_Operation. Choosing N4, for example, calls Open_Shd_Manag(4,
    // true, st.Local_Dispatcher).
    const struct {
        const char* name;
        const char* text;
        int operation;
    } operations[] = {{"N6", "הדפסה", 6},     {"N5", "מדגם", 5},       {"N4", "זיכוי", 4},
                      {"N1", "שינוי יעד", 3}, {"C3", "סגור תעודה", 1}, {"C2", "ביטול תעודה", 2}};
    item(dockets, "C1", QStringLiteral("ניהול"),
         [this] { Open_Shd_Manag(0, false, ini::concrete::dispatcher()); });
    // The operation is copied into each command, since this local table no longer exists when an
    // item is chosen.
    for (const auto& o : operations)
        item(dockets, o.name, QString::fromUtf8(o.text),
             [this, op = o.operation] { Open_Shd_Manag(op, true, st.Local_Dispatcher); });
    shd->Dbg_Shd->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the coordinates of the viewport, so it is mapped from there; mapping
    // it from the grid itself would shift the menu by the size of the headers.
    QObject::connect(
        shd->Dbg_Shd, &QWidget::customContextMenuRequested, m_board,
        [this, dockets](const QPoint& at) { dockets->popup(shd->Dbg_Shd->viewport()->mapToGlobal(at)); });
}

// The first call, or one with build set, creates the grid and both queries. Other calls only give
// the existing query new parameters, which keeps the columns as they are. The values go in as
// text, plant before order, so plant 3 and order 120 become "3" and "120".
void BoardDockets::Show_Ship_Docks_Of_Order(int plant, int order, bool build) {
    if (st.DISPATCH_SDK_TBL_NO == 0)
        return;
    const QVariantList values{QString::number(plant), QString::number(order)};
    if (build || !st.m_shdGridBuilt) {
        m_grids.buildPair(st.DISPATCH_SDK_TBL_NO, values, shdPair());
        st.m_shdGridBuilt = true;
        // The model is null when the view was built as a panel grid, and then there are no headers
        // to strip. Titles stripped here last through refreshes, since the exchange copies the
        // headers from the old model to the new one.
        if (QAbstractItemModel* model = shd->Dbg_Shd->model())
            for (int c = 0; c < model->columnCount(); ++c)
                model->setHeaderData(c, Qt::Horizontal,
                                     Strip_Sort_Mark(model->headerData(c, Qt::Horizontal).toString()));
    } else {
        Set_Tbl_Sql_With_Params(*st.Qry_Shd, st.DISPATCH_SDK_TBL_NO, false, QString(), values);
    }
    int currentPlant = 0, shownOrder = 0;
    // The remembered docket is looked up only if the order just listed is still the board's
    // current one. currentOrder has to run before the two comparisons, as they use the values it
    // fills in.
    if (st.Current_SHD != 0 && st.currentOrder(currentPlant, shownOrder) && currentPlant == plant &&
        shownOrder == order && hasBoardRows(st.Qry_Shd))
        st.Qry_Shd->Locate(QStringLiteral("SHD_PLANT;SHD_NUMBER"),
                           {QString::number(st.Current_SHD_Plant), QString::number(st.Current_SHD)});
}

void BoardDockets::Do_Shd_View(TQZRZQQuery* dataSet) {
    // The flag is cleared even if openOnGridRow never runs the callback, so a request that opened
    // nothing cannot affect the next view.
    const bool quantities = std::exchange(st.Flag_SHD_View_Quantities, false);
    st.openOnGridRow(dataSet, [this, dataSet, quantities] {
        const int plant = boardIntField(dataSet, "SHD_PLANT");
        const int docket = boardIntField(dataSet, "SHD_NUMBER");
        // Both ends of each range get the same value, which limits the screen to one docket:
        // docket 4512 gives a range from 4512 to 4512 within its own plant.
        st.openBoardScreen(QStringLiteral("Dbg_Shd"), Translate_Word(QStringLiteral("Shipping Dockets")),
                           QStringLiteral("TFrm_Shd_View"),
                           {{QStringLiteral("Select_From_Plant"), plant},
                            {QStringLiteral("Select_To_Plant"), plant},
                            {QStringLiteral("Edt_From_Number"), docket},
                            {QStringLiteral("Edt_To_Number"), docket},
                            {QStringLiteral("From_Shd_Grid"), true},
                            {QStringLiteral("Flag_SHD_View_Quantities"), quantities}});
    });
}

// Without a table number the call ends silently; with an empty list the user is told to select a
// docket. Both checks come before the row's fields are read.
void BoardDockets::Open_Shd_Manag(int operation, bool fromDispatch, int dispatcher) {
    if (st.DISPATCH_SDK_TBL_NO == 0)
        return;
    if (!hasBoardRows(st.Qry_Shd))
        return Show_Msg(Translate_Word(QStringLiteral("Select a docket in the Shipping Dockets list first")));
    st.openBoardScreen(QStringLiteral("Dbg_Shd"), Translate_Word(QStringLiteral("Management")),
                       QStringLiteral("Tfrm_Shd_Manag"),
                       {{QStringLiteral("The_Plant"), boardIntField(st.Qry_Shd, "SHD_PLANT")},
                        {QStringLiteral("The_Shd"), boardIntField(st.Qry_Shd, "SHD_NUMBER")},
                        {QStringLiteral("Opening_Operation"), operation},
                        {QStringLiteral("From_Dispatch"), fromDispatch},
                        {QStringLiteral("Dispatcher"), dispatcher},
                        {QStringLiteral("Local_Disp"), true}});
}

void BoardDockets::btn_print_LastClick() {
    // A result of zero or less is taken to mean that the plant has no docket yet.
    const int last = Last_Docket_Number(st.local_Plant);
    if (last <= 0)
        return Show_Msg(Translate_Word(QStringLiteral("No docket of this plant was produced yet: there is "
                                                      "nothing to print")));
    Report_Service().Print_Ship_Dock(st.local_Plant, last, 2, 0, QString(), QString(), true, 0);
}
