/*
 * Keeps the remarks of one order, or the sent or received messages of a plant, in memory and shows
 * them in the host's grid. Initialize loads the records once, each edit changes the list and then
 * refills the whole grid, and SaveToDB writes the list back. Adding, updating and deleting touch
 * only memory until that save, while UpdateStatus and Send_Order_Message write to the table at
 * once. The list position ties everything together: grid row r is record r - 1, so records are
 * marked inactive instead of being taken out.
 */
#include "orders/details/order_remarks.h"

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"

namespace {

// Initialize reads these columns by position, 0 to 12, so a change of their order has to be made
// there too.
const QString kColumns = QStringLiteral(
    "CORR_PLANT_NUM, CORR_ORDER_NUM, CORR_DATETIME, CORR_ENTERED_BY, CORR_LAST_MODIF, CORR_LAST_MODIF_USER, "
    "CORR_ACTIVE, CORR_TYPE, CORR_REMARK, SenderDirection, RecieverDirection, SendStatus, SenderName");

// The sender name of the remarks this user writes: the user's identification.
QString userIdentification(int userId) {
    auto q =
        Open_Sql(QStringLiteral("select IDENTIFICATION from XQUSERS where USERID = :U"), {{"U", userId}});
    return q->Eof() ? QString() : q->Fields(0).AsString();
}

// One remark as this program sends it: a new outgoing message.
void insertOutgoing(const TOrder_Remark& r, int plant_num, int order_num) {
    Insert_Sql_Row(QStringLiteral("XQ_CUS_ORDER_REMARKS"),
                   {{QStringLiteral("CORR_PLANT_NUM"), plant_num},
                    {QStringLiteral("CORR_ORDER_NUM"), order_num},
                    {QStringLiteral("CORR_DATETIME"), r.datetime.days()},
                    {QStringLiteral("CORR_ENTERED_BY"), r.entered_by},
                    {QStringLiteral("CORR_LAST_MODIF"), r.last_modif.days()},
                    {QStringLiteral("CORR_LAST_MODIF_USER"), r.last_modif_user},
                    {QStringLiteral("CORR_ACTIVE"), r.active},
                    {QStringLiteral("CORR_TYPE"), r.type_rem},
                    {QStringLiteral("CORR_REMARK"), r.remark},
                    {QStringLiteral("SenderDirection"), kThisProgramDirection},
                    {QStringLiteral("RecieverDirection"), r.receiver_rem},
                    {QStringLiteral("SendStatus"), RemarkStatus::OutgoingNew},
                    {QStringLiteral("SenderName"), r.senderName_rem}});
}

// A line the value table does not know shows as an empty cell beside its number.
QString valueDesc(int table, int line) {
    QString text;
    return Get_Val_Desc(table, line, text) ? text : QString();
}

QString dateTimeText(DateTime d) {
    return formatDateTime(formats().shortDateFormat + QLatin1Char(' ') + formats().longTimeFormat, d);
}

} // namespace

// A call after the first successful one returns before it looks at its arguments, so neither
// another order nor another grid can be given to the same manager.
void TRemarks_grid_manager::Initialize(int plant_num, int order_num, RemarksGrid* grid) {
    if (initialized)
        return;
    grid_object = grid;
    plantNum = plant_num;
    orderNum = order_num;
    // An order number selects one order's remarks; the two negative modes select by sender
    // direction over all orders of the plant.
    QString where = QStringLiteral("CORR_PLANT_NUM = :P and CORR_ORDER_NUM = :O and CORR_ACTIVE = 'T'");
    if (order_num == RemarkMode::Outgoing)
        where = QStringLiteral("CORR_PLANT_NUM = :P and SenderDirection = 1 and CORR_ACTIVE = 'T'");
    else if (order_num == RemarkMode::Incoming)
        where = QStringLiteral("CORR_PLANT_NUM = :P and SenderDirection <> 1 and CORR_ACTIVE = 'T'");
    // Newest change first; the creation time breaks ties so the order does not depend on the server.
    const QString sql = QStringLiteral("select ") + kColumns +
                        QStringLiteral(" from XQ_CUS_ORDER_REMARKS where ") + where +
                        QStringLiteral(" order by CORR_LAST_MODIF desc, CORR_DATETIME desc");
    // The mailbox conditions contain no :O, so that parameter is bound only for a real order
    // number.
    auto q = order_num >= 0 ? Open_Sql(sql, {{"P", plant_num}, {"O", order_num}})
                            : Open_Sql(sql, {{"P", plant_num}});
    for (; !q->Eof(); q->Next()) {
        auto r = std::make_unique<TOrder_Remark>();
        r->plant_num = int(q->Fields(0).AsInteger());
        r->order_num = int(q->Fields(1).AsInteger());
        r->datetime = q->Fields(2).AsDateTime();
        r->entered_by = int(q->Fields(3).AsInteger());
        r->last_modif = q->Fields(4).AsDateTime();
        r->last_modif_user = int(q->Fields(5).AsInteger());
        r->active = q->Fields(6).AsString();
        r->type_rem = int(q->Fields(7).AsInteger());
        r->remark = q->Fields(8).AsString();
        r->sender_rem = int(q->Fields(9).AsInteger());
        r->receiver_rem = int(q->Fields(10).AsInteger());
        r->sendStatus_rem = int(q->Fields(11).AsInteger());
        r->senderName_rem = q->Fields(12).AsString();
        // SaveToDB goes by this flag to tell which records have a stored row to delete.
        r->read_from_db = true;
        grid_descriptor.push_back(std::move(r));
    }
    // Set only after the load, because SaveToDB does nothing while it is false: a set that could
    // not be loaded is not written over the stored one.
    initialized = true;
    InvalidateGrid();
}

void TRemarks_grid_manager::InvalidateGrid() {
    if (!grid_object)
        return;
    // One row more than there are records, for the titles; with an empty list only that row is
    // left and it is not fixed.
    const int rows = Count() + 1;
    grid_object->setRowCount(rows, rows > 1);
    for (int row = 1; row < rows; ++row) {
        const TOrder_Remark& r = Record(row);
        // The position in this array is the grid column, so the order must match the column list
        // given at RemarksGrid.
        const QString cells[kRemarksGridColumns] = {
            QString(),
            QString::number(r.plant_num),
            QString::number(r.order_num),
            QString::number(r.sender_rem),
            valueDesc(kRemarkDirections, r.sender_rem),
            QString::number(r.receiver_rem),
            valueDesc(kRemarkDirections, r.receiver_rem),
            QString::number(r.sendStatus_rem),
            valueDesc(kRemarkStatuses, r.sendStatus_rem),
            QString::number(r.type_rem),
            valueDesc(kRemarkTypes, r.type_rem),
            r.remark,
            dateTimeText(r.datetime),
            r.senderName_rem,
        };
        for (int col = 0; col < kRemarksGridColumns; ++col)
            grid_object->setCell(col, row, cells[col]);
        // Set for visible rows too: after UpdateRecord inserts a record, the rows below show other
        // records than before and must not keep an old hidden state.
        grid_object->setRowHidden(row, r.active == QLatin1String("F"));
    }
}

// Sender direction, status, sender name and the loaded flag keep their defaults; AddRecord fills
// in the first three afterwards. The clock is read once, so creation and last change are equal in
// a new version.
std::unique_ptr<TOrder_Remark> TRemarks_grid_manager::newVersion(int type_rem, int receiver_rem,
                                                                 const QString& remark) const {
    auto r = std::make_unique<TOrder_Remark>();
    r->plant_num = plantNum;
    r->order_num = orderNum;
    r->datetime = Now().roundedToMSec();
    r->last_modif = r->datetime;
    r->entered_by = Current_User_Id();
    r->last_modif_user = r->entered_by;
    r->active = QStringLiteral("T");
    r->type_rem = type_rem;
    r->receiver_rem = receiver_rem;
    r->remark = remark;
    return r;
}

// The creation time stays untouched, since SaveToDB needs it to find the stored row by its key.
void TRemarks_grid_manager::deactivate(TOrder_Remark& r) const {
    r.active = QStringLiteral("F");
    r.last_modif = Now().roundedToMSec();
    r.last_modif_user = Current_User_Id();
}

void TRemarks_grid_manager::AddRecord(int type_rem, int receiver_rem, const QString& remark) {
    auto r = newVersion(type_rem, receiver_rem, remark);
    r->sender_rem = kThisProgramDirection;
    r->sendStatus_rem = RemarkStatus::OutgoingNew;
    r->senderName_rem = userIdentification(Current_User_Id());
    grid_descriptor.push_back(std::move(r));
    InvalidateGrid();
}

// With three records, updating row 2 marks record index 1 inactive and inserts the new version at
// index 2. It shows in row 3, and the former row 3 becomes row 4, so row numbers the host kept
// from before are out of date. A row number outside the list makes at() throw before anything is
// changed.
void TRemarks_grid_manager::UpdateRecord(int type_rem, int receiver_rem, const QString& remark,
                                         int numOfRecord) {
    deactivate(*grid_descriptor.at(numOfRecord - 1));
    // The new version shows until the save with direction and status 0 and no sender.
    grid_descriptor.insert(grid_descriptor.begin() + numOfRecord, newVersion(type_rem, receiver_rem, remark));
    InvalidateGrid();
}

void TRemarks_grid_manager::DeleteRecord(int numOfRecord) {
    deactivate(*grid_descriptor.at(numOfRecord - 1));
    InvalidateGrid();
}

// The row is found by the record's own plant and order, because in the mailbox modes orderNum
// holds a mode and not an order.
void TRemarks_grid_manager::UpdateStatus(int /*iStatus*/, int numOfRecord) {
    TOrder_Remark& r = *grid_descriptor.at(numOfRecord - 1);
    QString error;
    const bool done = Run_Tolerated(
        [&] {
            Exec_Sql(
                QStringLiteral("update XQ_CUS_ORDER_REMARKS set SendStatus = 2 where CORR_PLANT_NUM = :P and "
                               "CORR_ORDER_NUM = :O and CORR_DATETIME = :D"),
                {{"P", r.plant_num}, {"O", r.order_num}, {"D", r.datetime.days()}});
        },
        0, &error);
    // The record follows the table only after the statement succeeded; a failure is logged and not
    // passed on to the caller.
    if (done)
        r.sendStatus_rem = RemarkStatus::IncomingRead;
    else
        Log_Err(QStringLiteral("Message :") + error, 0);
    InvalidateGrid();
}

// The deletes use each record's own key, the inserts the plant and order passed in. All deletes
// come first, because a loaded record goes back under its old creation time and a later delete by
// that key would remove it again.
void TRemarks_grid_manager::SaveToDB(int plant_num, int order_num) {
    if (!initialized)
        return;
    // Only the active rows this list was loaded from are replaced, each by its key.
    for (const auto& r : grid_descriptor)
        if (r->read_from_db)
            Exec_Sql(QStringLiteral("delete from XQ_CUS_ORDER_REMARKS where CORR_PLANT_NUM = :P and "
                                    "CORR_ORDER_NUM = :O and CORR_DATETIME = :D and CORR_ACTIVE = 'T'"),
                     {{"P", r->plant_num}, {"O", r->order_num}, {"D", r->datetime.days()}});
    for (const auto& r : grid_descriptor) {
        // A loaded remark A changed to B and then to C is written as two rows, A with "F" and C
        // with "T"; B was neither loaded nor active at the end, so it is skipped.
        if (r->active != QLatin1String("T") && !r->read_from_db)
            continue;
        insertOutgoing(*r, plant_num, order_num);
    }
}

// Goes past the manager, so a list already in memory does not show the message. The sender
// direction and status of the record stay 0 here, as insertOutgoing writes its own.
void Send_Order_Message(int plant, int order, int type, int receiver, const QString& remark) {
    TOrder_Remark r;
    r.datetime = Now().roundedToMSec();
    r.last_modif = r.datetime;
    r.entered_by = Current_User_Id();
    r.last_modif_user = r.entered_by;
    r.active = QStringLiteral("T");
    r.type_rem = type;
    r.receiver_rem = receiver;
    r.remark = remark;
    r.senderName_rem = userIdentification(r.entered_by);
    insertOutgoing(r, plant, order);
}
