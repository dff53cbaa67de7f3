/*
 * Keeps a line edit and one dataset field in step. The query's signals lead to refresh(), which
 * overwrites the text, and the end of editing leads to write(). The edit's modified flag links the
 * two: refresh() clears it, and write() acts only when it is set. The binding is a child of the
 * edit and is deleted with it.
 */
#include "core/forms/db_edit_binding.h"

#include "core/db/db_query.h"

#include "core/runtime/guard.h"

#include <QLineEdit>

DbEditBinding::DbEditBinding(QLineEdit* edit, TQZRZQQuery* query, const QString& fieldName)
    : QObject(edit), m_edit(edit), m_query(query), m_field(fieldName) {
    connect(query, &TQZRZQQuery::currentRowChanged, this, [this] { refresh(); });
    connect(query, &TQZRZQQuery::dataChanged, this, [this] { refresh(); });
    connect(query, &TQZRZQQuery::rowsChanged, this, [this] { refresh(); });
    connect(query, &TQZRZQQuery::rowInserted, this, [this] { refresh(); });
    connect(edit, &QLineEdit::editingFinished, this,
            [this] { guarded("DbEditBinding", [this] { write(); }); });
    refresh();
}

void DbEditBinding::refresh() {
    if (!m_edit || !m_query)
        return;
    const TField f = m_query->FindField(m_field);
    // A closed or empty dataset, or an unknown field, shows as an empty text.
    m_edit->setText(m_query->Active() && f.index() >= 0 && !m_query->IsEmpty() ? f.AsString() : QString());
    m_edit->setModified(false);
}

void DbEditBinding::write() {
    // Leaving an unchanged edit must not put the dataset into edit mode.
    if (!m_edit || !m_query || !m_query->Active() || !m_edit->isModified())
        return;
    if (m_query->state() == TQZRZQQuery::State::Browse)
        m_query->Edit();
    m_query->FieldByName(m_field).setAsString(m_edit->text());
    m_edit->setModified(false);
}

#include "moc_db_edit_binding.cpp"
