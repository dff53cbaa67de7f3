/*
 * Presents a query's rows to Qt views as a flat table, holding no cell values itself. Each read
 * goes from a view column through a column-to-field map to the query's value, which is then
 * formatted for display or handed out raw for editing. The map is rebuilt whenever the query
 * signals a data change or the columns are set, while row signals from the query are passed on as
 * Qt's own row notifications. Edits take the opposite path, into the query's record and its post.
 */
#include "core/db/query_table_model.h"

#include "core/db/db_query.h"
#include "core/runtime/error_words.h"
#include "core/runtime/show_msg.h"

#include "core/types/format_settings.h"

QueryTableModel::QueryTableModel(TQZRZQQuery* query, QObject* parent)
    : QAbstractTableModel(parent), m_query(query) {
    // Columns and field map are rebuilt between begin and end, so no view reads them half done.
    connect(query, &TQZRZQQuery::dataChanged, this, [this] {
        beginResetModel();
        resolve();
        endResetModel();
    });
    connect(query, &TQZRZQQuery::rowsChanged, this, [this](int first, int last) {
        if (columnCount() > 0)
            emit QAbstractTableModel::dataChanged(index(first, 0), index(last, columnCount() - 1));
    });
    // One row at a time, so first and last are the same. rowCount reads the query live, so the
    // signals before and after must bracket its change of count.
    connect(query, &TQZRZQQuery::rowAboutToBeInserted, this, [this](int at) { beginInsertRows({}, at, at); });
    connect(query, &TQZRZQQuery::rowInserted, this, [this] { endInsertRows(); });
    connect(query, &TQZRZQQuery::rowAboutToBeRemoved, this, [this](int at) { beginRemoveRows({}, at, at); });
    connect(query, &TQZRZQQuery::rowRemoved, this, [this] { endRemoveRows(); });
    // The query may already be open, and then no signal would come to fill the map.
    resolve();
}

// Drops titles set through setHeaderData. The custom mode then stays on, so even an empty list
// shows no columns rather than all fields.
void QueryTableModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_custom = true;
    m_titles.clear();
    resolve();
    endResetModel();
}

void QueryTableModel::resolve() {
    m_fieldIndex.clear();
    if (!m_custom) {
        m_columns.clear();
        if (m_query && m_query->Active())
            for (const FieldDef& f : m_query->fieldDefs())
                m_columns.append({f.name, f.name, 0});
    }
    // One entry per column, in step with m_columns; -1 marks a closed query or a column without a
    // field name.
    for (const GridColumn& c : m_columns)
        m_fieldIndex << (m_query && m_query->Active() && !c.field.isEmpty() ? m_query->fieldIndex(c.field)
                                                                            : -1);
}

int QueryTableModel::fieldOfColumn(int column) const {
    return column >= 0 && column < m_fieldIndex.size() ? m_fieldIndex[column] : -1;
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_query || !m_query->Active() ? 0 : m_query->RecordCount();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_query)
        return 0;
    // Columns that were set stay while the query is closed, so their headers remain over zero
    // rows.
    return m_custom || m_query->Active() ? int(m_columns.size()) : 0;
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!m_query || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int field = fieldOfColumn(index.column());
    if (field < 0)
        return QVariant();
    const QVariant v = m_query->value(index.row(), field);
    // A null leaves before the formatting below, which would turn it into a zero such as "0.00".
    if (v.isNull() || role == Qt::EditRole)
        return v;
    const FieldDef& f = m_query->fieldDefs()[size_t(field)];
    if (f.type == FieldType::DateTime) {
        // Day 0 stands for "no date" in every date column: an empty cell, not 30/12/1899.
        if (v.toDouble() == 0.0)
            return QString();
        const DateTime dt(v.toDouble());
        const QString date = Format_Short_Date(dt.toDate());
        return dt.timeFraction() == 0
                   ? date
                   : date + QLatin1Char(' ') + dt.toTime().toString(QStringLiteral("HH:mm:ss"));
    }
    // Tested before the general double case, so 1234.5 shows as "1234.50".
    if (f.currency)
        return QString::number(v.toDouble(), 'f', 2);
    // The view would write a double with six digits and an exponent (2500000 as "2.5e+06").
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return formatNumber(v.toDouble());
    if (v.metaType().id() == QMetaType::QString) {
        QString s = v.toString();
        // Trailing blanks are cut for display only; the edit role has already returned the text
        // with them.
        while (!s.isEmpty() && s.back() == QLatin1Char(' '))
            s.chop(1);
        return s;
    }
    return v;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!m_query)
        return QVariant();
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const GridColumn& c = m_columns[section];
        return m_titles.value(c.field.toUpper(), c.title);
    }
    return QVariant();
}

// A title set on the header stays with its field across re-opens, whatever column the field lands in.
bool QueryTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                    int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || !m_query ||
        section < 0 || section >= m_columns.size() || m_columns[section].field.isEmpty())
        return false;
    m_titles.insert(m_columns[section].field.toUpper(), value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int field = fieldOfColumn(index.column());
    // The field index is checked before it is used on fieldDefs, since a column may have none.
    if (m_query && index.isValid() && m_query->RequestLive && field >= 0 &&
        m_query->fieldDefs()[size_t(field)].kind == FieldKind::Data)
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_query || !index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // Record numbers start at 1, so view row 0 is record 1. This also moves the query's
        // current record.
        m_query->setRecNo(index.row() + 1);
        m_query->Edit();
        m_query->Fields(fieldOfColumn(index.column())).setValue(value);
        m_query->Post();
        return true;
    } catch (const std::exception& e) {
        m_query->Cancel();
        Show_Msg(User_Error_Text(e));
        return false;
    }
}

#include "moc_query_table_model.cpp"
