/*
 * Answers which statuses a batch terminal accepts and whether a request can still be withdrawn.
 * The terminal functions share one keyed query, and statusTo gives them the same reading of a
 * blank upper end.
 */
#include "orders/requests/load_request.h"

#include "core/db/db_statements.h"

#include <limits>

namespace {

std::unique_ptr<TQZRZQQuery> terminalRow(int terminal, int plant) {
    return Open_Sql(QStringLiteral("select BTT_SHT_STATUS_FROM, BTT_SHT_STATUS_TO from XQ_BATCH_TERMINALS"
                                   " where BTT_PLANT = :P and BTT_NUMBER = :T"),
                    {{"P", plant}, {"T", terminal}});
}

// A range's upper end not typed (a terminal entered in the System Tree) bounds nothing.
int statusTo(TQZRZQQuery& q) {
    const auto& to = q.FieldByName(QStringLiteral("BTT_SHT_STATUS_TO"));
    return to.IsNull() ? std::numeric_limits<int>::max() : int(to.AsInteger());
}

} // namespace

// Status 98 can still be withdrawn, 99 no longer.
bool Request_Can_Be_Withdrawn(int status) {
    return status < RequestStatus::TakenByPlant;
}

int Get_Terminal_Status_From(int terminal, int plant) {
    return int(terminalRow(terminal, plant)->FieldByName(QStringLiteral("BTT_SHT_STATUS_FROM")).AsInteger());
}

int Get_Terminal_Status_To(int terminal, int plant) {
    auto q = terminalRow(terminal, plant);
    // A missing terminal and a blank upper end must stay apart: the first gives 0, the second the
    // largest int.
    return q->Eof() ? 0 : statusTo(*q);
}

bool Status_Fits_Terminal(int status, int terminal, int plant) {
    auto q = terminalRow(terminal, plant);
    if (q->Eof())
        return false;
    return status >= q->FieldByName(QStringLiteral("BTT_SHT_STATUS_FROM")).AsInteger() &&
           status <= statusTo(*q);
}
