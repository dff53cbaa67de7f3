#include "core/orders/received_requests.h"

#include "core/db/kept_statements.h"
#include "core/orders/load_request_codes.h"
#include "core/orders/order_rows.h"

#include <algorithm>
#include <utility>

namespace {

// What the plant writes once it works on a load, with the value the office gives a new request.
const QList<std::pair<QString, QVariant>>& productionColumns() {
    static const QList<std::pair<QString, QVariant>> columns{
        {QStringLiteral("SDT_PROD_UNIT"), QVariant()},
        {QStringLiteral("SDT_PHYSICAL_NUM"), 0},
        {QStringLiteral("SDT_START_PROD"), 0.0},
        {QStringLiteral("SDT_END_PROD"), 0.0},
        {QStringLiteral("SDT_TARA_WGT"), 0.0},
        {QStringLiteral("SDT_TOTAL_WGT"), 0.0},
        {QStringLiteral("SDT_SHD_NUM"), 0},
    };
    return columns;
}

const QString kStatus = QStringLiteral("SDT_STATUS");

bool isProductionColumn(const QString& column) {
    const auto& columns = productionColumns();
    return std::any_of(columns.begin(), columns.end(),
                       [&](const auto& c) { return c.first.compare(column, Qt::CaseInsensitive) == 0; });
}

QVariant* valueOf(SqlRow& row, const QString& column) {
    for (auto& [name, value] : row)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

// A status the office and the dispatchers give a request the plant has not taken.
bool isOfficeStatus(const QVariant& value) {
    bool ok = false;
    const int status = value.toInt(&ok);
    return ok && status >= RequestStatus::New && status < RequestStatus::TakenByPlant;
}

// The docket built here for the request of the row's key, as "plant/number"; empty when none.
QString endedDocket(SqlRow& row) {
    const QVariant* dispatcher = valueOf(row, QStringLiteral("SDT_DISPATCHER"));
    const QVariant* number = valueOf(row, QStringLiteral("SDT_DATE"));
    if (!dispatcher || !number || dispatcher->isNull() || number->isNull())
        return QString();
    auto q = Open_Kept_Sql(QStringLiteral("select SDTE_SHD_PLANT, SDTE_SHD_NUM from XQ_SHD_TEMP_ENDED where "
                                          "SDTE_DISPATCHER = :D and SDTE_DATE = :N"),
                           {{"D", dispatcher->toLongLong()}, {"N", number->toLongLong()}});
    if (q->IsEmpty())
        return QString();
    return q->Fields(0).AsString() + u'/' + q->Fields(1).AsString();
}

} // namespace

bool Is_Guarded_Received_Table(const QString& table) {
    return table.trimmed().compare(Load_Request_Row_Shape().table(), Qt::CaseInsensitive) == 0;
}

QString Guard_Received_Insert(const QString& table, SqlRow& row) {
    if (!Is_Guarded_Received_Table(table))
        return QString();
    if (const QString docket = endedDocket(row); !docket.isEmpty())
        return QStringLiteral("Load request %1/%2 is not created again: its docket %3 was built here")
            .arg(valueOf(row, QStringLiteral("SDT_DISPATCHER"))->toString(),
                 valueOf(row, QStringLiteral("SDT_DATE"))->toString(), docket);
    for (const auto& [column, fresh] : productionColumns())
        if (QVariant* value = valueOf(row, column))
            *value = fresh;
    // A load the office released to a terminal must reach the plant's units as released.
    if (QVariant* status = valueOf(row, kStatus)) {
        if (!isOfficeStatus(*status))
            *status = RequestStatus::New;
    } else {
        row.append({kStatus, RequestStatus::New});
    }
    return QString();
}

QString Guard_Received_Update(const QString& table, SqlRow& row) {
    if (!Is_Guarded_Received_Table(table))
        return QString();
    row.removeIf([](const QPair<QString, QVariant>& c) {
        return isProductionColumn(c.first) ||
               (c.first.compare(kStatus, Qt::CaseInsensitive) == 0 && !isOfficeStatus(c.second));
    });
    // A request a unit holds is taken, even before the unit has prepared it.
    return QStringLiteral("coalesce(SDT_STATUS, 0) < %1 and coalesce(SDT_SHD_NUM, 0) = 0 and "
                          "coalesce(SDT_PROD_UNIT, 0) = 0")
        .arg(RequestStatus::TakenByPlant);
}
