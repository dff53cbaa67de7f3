#pragma once
// The item model over a query dataset, for grids. It reads the dataset's in-memory rows, so a grid
// of any size scrolls without touching the database, and a cell nobody shows is never read; an edit
// goes through the dataset's Edit/Post and so is written back to the base table by key. Date columns
// show as date and time.
//
// Without columns set, the model shows every field under its name. A screen built from definitions
// sets its columns (field, title, width); a column whose field the dataset lacks stays empty. An
// open or close resets the model; a posted, inserted or deleted row updates that row alone, so the
// grid keeps its current row and scroll position.

#include "core/db/db_query.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

class TQZRZQQuery;

struct GridColumn {
    QString field; // empty: a column no definition fills
    QString title;
    int width = 0; // 0: the grid's default
};

class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryTableModel(TQZRZQQuery* query, QObject* parent = nullptr);

    TQZRZQQuery* query() const { return m_query; }
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    // The dataset field a column shows, -1 for none.
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A horizontal title in place of a column's field name; it stays with the field across reopens.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edits the row and posts it at once; a refused write is shown through the message sink and
    // leaves the row as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void resolve();

    QPointer<TQZRZQQuery> m_query;
    QList<GridColumn> m_columns;
    bool m_custom = false;
    QList<int> m_fieldIndex;          // column -> dataset field
    QHash<QString, QString> m_titles; // upper-cased field name -> title set on the header
};
