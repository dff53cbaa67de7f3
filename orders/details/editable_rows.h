#pragma once
// The in-memory list behind an editable tab of a document (operations, additions): a current row,
// and a new-row mode entered by New and left by a successful Add or by Undo. The document's save
// writes the rows; nothing here touches the database.

#include <QList>

#include <algorithm>

template <class Line> class EditableRows {
public:
    const QList<Line>& rows() const { return m_rows; }
    int current() const { return m_current; } // index into rows, -1 none
    bool newRow() const { return m_newRow; }

    // Replaces the rows (the load); the last becomes current.
    void setRows(const QList<Line>& rows) {
        m_rows = rows;
        m_current = int(m_rows.size()) - 1;
        m_newRow = false;
    }
    void select(int index) {
        if (index >= 0 && index < m_rows.size())
            m_current = index;
    }
    void startNew() { m_newRow = true; }
    void undoNew() { m_newRow = false; }

protected:
    bool appending() const { return m_newRow || m_current < 0; }
    // Appends in new-row mode, else replaces the current row; leaves the new-row mode.
    void store(const Line& line) {
        if (appending()) {
            m_rows.append(line);
            m_current = int(m_rows.size()) - 1;
        } else {
            m_rows[m_current] = line;
        }
        m_newRow = false;
    }
    // Removing the only row starts a new one.
    void removeRow(int index) {
        if (index < 0 || index >= m_rows.size())
            return;
        m_rows.removeAt(index);
        m_current = std::min(index, int(m_rows.size()) - 1);
        m_newRow = m_rows.isEmpty();
    }

    QList<Line> m_rows;
    int m_current = -1;
    bool m_newRow = false;
};
