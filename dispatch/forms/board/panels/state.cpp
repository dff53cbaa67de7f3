/*
 * Gives the board's panels the steps they share: reading the current row of a board query,
 * collecting the opening values of a screen, and running that screen. Row values are read from the
 * queries at each call, so an answer holds only until the query scrolls, closes or is exchanged. A
 * screen opened here ends by raising Force_Board_Refresh.
 */
#include "dispatch/forms/board/panels/state.h"

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"

#include <QPushButton>

int boardIntField(TQZRZQQuery* q, const char* name) {
    return int(q->FieldByName(QLatin1String(name)).AsInteger());
}

bool hasBoardRows(const TQZRZQQuery* q) {
    return q && q->Active() && !q->IsEmpty();
}

BoardState::BoardState(QWidget* board) : m_board(board) {}

BoardState::~BoardState() = default;

QVariantMap BoardState::boardPresets() const {
    return {{QStringLiteral("is_local"), true},
            {QStringLiteral("Local_Dispatcher"), Local_Dispatcher},
            {QStringLiteral("Local_Plant"), local_Plant},
            {QStringLiteral("Regional_Dispatcher"), Regional_dispatcher},
            {QStringLiteral("Dispatchers_Lst"), QVariant::fromValue(Dispatchers_list)},
            {QStringLiteral("Plants_Lst"), QVariant::fromValue(plants_list)}};
}

bool BoardState::currentOrder(int& plant, int& number) const {
    // Without a row plant and number are left untouched, so the caller's start values stand.
    if (!Qry_Active_Order || !Qry_Active_Order->Active() || Qry_Active_Order->IsEmpty())
        return false;
    plant = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_PLANT")).AsInteger());
    number = int(Qry_Active_Order->FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger());
    return true;
}

int BoardState::currentOrderPlant() const {
    int plant = 0, number = 0;
    return currentOrder(plant, number) ? plant : local_Plant;
}

int BoardState::chosenTruck() const {
    // With no work plan, with "No TrK" on or with no truck row the answer is 0.
    if (W_Plan_tbl < 1 || No_Truck || !hasBoardRows(Qry_Trucks))
        return 0;
    return boardIntField(Qry_Trucks, "TWP_TRUCK_ID");
}

OpenedForm BoardState::openBoardScreen(const QString& where, const QString& caption, const QString& className,
                                       const QVariantMap& presets) {
    // An unregistered class gives back an empty OpenedForm and asks for no refresh.
    if (!Is_Form_Registered(className)) {
        Tell_Not_Available(QStringLiteral("Board ") + where, caption, className);
        return {};
    }
    OpenedForm opened = Open_Form(className, presets, true, m_board);
    appContext().Force_Board_Refresh = true;
    return opened;
}

OpenedForm BoardState::openBoardScreen(const QPushButton* button, const QString& className,
                                       const QVariantMap& presets) {
    return openBoardScreen(QStringLiteral("button ") + button->objectName(), button->text(), className,
                           presets);
}

void BoardState::openOnGridRow(TQZRZQQuery* dataSet, const std::function<void()>& open) {
    Global_Qry_To_Update = dataSet;
    // Clear holds a reference to the member, so the name is reset on the early return, at the
    // normal end and when open throws.
    struct Clear {
        TQZRZQQuery*& q;
        ~Clear() { q = nullptr; }
    } clear{Global_Qry_To_Update};
    if (!hasBoardRows(dataSet))
        return;
    open();
    // Reopening runs the statement again, so what the window changed is read; no step here seeks
    // the former row.
    dataSet->Close();
    dataSet->Open();
}
