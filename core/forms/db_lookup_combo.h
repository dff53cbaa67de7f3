#pragma once
// A drop-down bound to a lookup field of a dataset: it lists the lookup dataset's results and shows
// the one whose key equals the current row's key field. Choosing an entry writes that entry's key
// into the key field (the dataset goes into edit mode), so the lookup field follows by itself.

#include <QComboBox>
#include <QPointer>

class TQZRZQQuery;

class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    // lookupField names a lookup field of query; any other field leaves the box empty and read-only.
    TDBLookupComboBox(QWidget* parent, TQZRZQQuery* query, const QString& lookupField);

    QString fieldName() const { return m_field; }
    // Reads the lookup dataset's rows again and shows the current row's entry.
    void reload();
    // Shows the current row's entry.
    void refresh();

private:
    void choose(int item);

    QPointer<TQZRZQQuery> m_query;
    QString m_field;
    QString m_keyField;
    QPointer<TQZRZQQuery> m_lookup;
    int m_lookupKey = -1;
    int m_lookupResult = -1;
};
