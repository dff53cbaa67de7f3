#pragma once
// Binds a line edit to one field of a query dataset: the edit shows the current row's value and
// follows the cursor; a finished edit puts the dataset in edit mode and writes the field (the caller
// posts, as with any data-aware control).

#include "core/db/db_query.h"
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class TQZRZQQuery;

class DbEditBinding : public QObject {
    Q_OBJECT
public:
    DbEditBinding(QLineEdit* edit, TQZRZQQuery* query, const QString& fieldName);

    // Shows the current row's value again.
    void refresh();
    // Writes a changed text into the field now, putting the dataset in edit mode (as leaving it does).
    void write();

private:
    QPointer<QLineEdit> m_edit;
    QPointer<TQZRZQQuery> m_query;
    QString m_field;
};
