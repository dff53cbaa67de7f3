/*
 * Offers the rows of a lookup field's dataset as choices and stores the chosen row's key in the
 * current record. reload() finds the lookup definition and fills the list with result texts, each
 * carrying its key as item data. refresh() then selects the item for the current key, and choose()
 * writes a picked key back without posting. A change of row needs only refresh(), while changed
 * data rebuilds the list.
 */
#include "core/forms/db_lookup_combo.h"

#include "core/db/db_query.h"
#include "core/runtime/guard.h"

#include <QSignalBlocker>

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent, TQZRZQQuery* query, const QString& lookupField)
    : QComboBox(parent), m_query(query), m_field(lookupField) {
    connect(query, &TQZRZQQuery::dataChanged, this, [this] { reload(); });
    connect(query, &TQZRZQQuery::currentRowChanged, this, [this] { refresh(); });
    connect(query, &TQZRZQQuery::rowsChanged, this, [this] { refresh(); });
    connect(query, &TQZRZQQuery::rowInserted, this, [this] { refresh(); });
    connect(this, &QComboBox::activated, this,
            [this](int item) { guarded("TDBLookupComboBox", [this, item] { choose(item); }); });
    reload();
}

void TDBLookupComboBox::reload() {
    // Clearing and filling would otherwise emit index changes as if the selection had been
    // altered.
    const QSignalBlocker block(this);
    clear();
    m_lookup = nullptr;
    m_keyField.clear();
    if (m_query) {
        const int f = m_query->fieldIndex(m_field);
        // Any other kind of field leaves m_lookup null and the key field empty, which disables the
        // combo and makes refresh() and choose() do nothing useful to the record.
        if (f >= 0 && m_query->fieldDefs()[size_t(f)].kind == FieldKind::Lookup) {
            const FieldDef& def = m_query->fieldDefs()[size_t(f)];
            m_keyField = def.keyField;
            m_lookup = def.lookupDataset.get();
        }
    }
    if (m_lookup && m_lookup->Active()) {
        const int f = m_query->fieldIndex(m_field);
        const FieldDef& def = m_query->fieldDefs()[size_t(f)];
        m_lookupKey = m_lookup->fieldIndex(def.lookupKey);
        m_lookupResult = m_lookup->fieldIndex(def.resultField);
        if (m_lookupKey >= 0 && m_lookupResult >= 0) {
            // Only the first row of a key counts, as the lookup field itself reads it.
            QSet<QString> seen;
            for (int r = 0; r < m_lookup->RecordCount(); ++r) {
                const QVariant key = m_lookup->value(r, m_lookupKey);
                const QString text = key.toString();
                // Rows without a key can't be stored as a choice, so they are left out.
                if (key.isNull() || seen.contains(text))
                    continue;
                seen.insert(text);
                QString shown = m_lookup->value(r, m_lookupResult).toString();
                // Trailing blanks are cut from the shown text only; the key stays as read.
                while (!shown.isEmpty() && shown.back() == QLatin1Char(' '))
                    shown.chop(1);
                addItem(shown, key);
            }
        }
    }
    // A lookup dataset that is found but closed leaves the combo enabled with an empty list.
    setEnabled(m_lookup != nullptr);
    refresh();
}

void TDBLookupComboBox::refresh() {
    const QSignalBlocker block(this);
    if (!m_query || !m_query->Active() || m_query->IsEmpty() || m_keyField.isEmpty()) {
        setCurrentIndex(-1);
        return;
    }
    const TField key = m_query->FindField(m_keyField);
    if (key.index() < 0 || key.IsNull()) {
        setCurrentIndex(-1);
        return;
    }
    const QString text = key.Value().toString();
    int found = -1;
    // Keys are compared as text, as in the duplicate check of reload(). A key with no item leaves
    // -1, so nothing is selected.
    for (int i = 0; i < count() && found < 0; ++i)
        if (itemData(i).toString() == text)
            found = i;
    setCurrentIndex(found);
}

void TDBLookupComboBox::choose(int item) {
    if (!m_query || !m_query->Active() || item < 0 || m_keyField.isEmpty())
        return;
    if (m_query->state() == TQZRZQQuery::State::Browse)
        m_query->Edit();
    // The key field is written, not the lookup field, whose value is derived from it.
    m_query->FieldByName(m_keyField).setValue(itemData(item));
}

#include "moc_db_lookup_combo.cpp"
