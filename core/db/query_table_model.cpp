#include "core/db/query_table_model.h"

#include "core/db/db_query.h"
#include "core/runtime/show_msg.h"

#include "core/types/format_settings.h"

QueryTableModel::QueryTableModel(TQZRZQQuery* query, QObject* parent)
    : QAbstractTableModel(parent), m_query(query) {
    // The rows are re-read or changed as a whole; a reset is cheap, since the rows are in memory.
    connect(query, &TQZRZQQuery::dataChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_query || !m_query->Active() ? 0 : m_query->RecordCount();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_query || !m_query->Active() ? 0 : m_query->FieldCount();
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!m_query || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QVariant v = m_query->value(index.row(), index.column());
    if (v.isNull() || role == Qt::EditRole)
        return v;
    const FieldDef& f = m_query->fieldDefs()[size_t(index.column())];
    if (f.type == FieldType::DateTime) {
        const DateTime dt(v.toDouble());
        const QString date = Format_Short_Date(dt.toDate());
        return dt.timeFraction() == 0
                   ? date
                   : date + QLatin1Char(' ') + dt.toTime().toString(QStringLiteral("HH:mm:ss"));
    }
    if (v.metaType().id() == QMetaType::QString) {
        QString s = v.toString();
        while (!s.isEmpty() && s.back() == QLatin1Char(' '))
            s.chop(1);
        return s;
    }
    return v;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_query)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_query->FieldCount())
        return QVariant();
    const QString& name = m_query->fieldDefs()[size_t(section)].name;
    return m_titles.value(name.toUpper(), name);
}

bool QueryTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                    int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || !m_query ||
        section < 0 || section >= m_query->FieldCount())
        return false;
    m_titles.insert(m_query->fieldDefs()[size_t(section)].name.toUpper(), value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_query && index.isValid() && m_query->RequestLive &&
        m_query->fieldDefs()[size_t(index.column())].kind == FieldKind::Data)
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_query || !index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        m_query->setRecNo(index.row() + 1);
        m_query->Edit();
        m_query->Fields(index.column()).setValue(value);
        m_query->Post();
        return true;
    } catch (const std::exception& e) {
        m_query->Cancel();
        Show_Msg(QString::fromStdString(e.what()));
        return false;
    }
}

#include "moc_query_table_model.cpp"
