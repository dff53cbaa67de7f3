#pragma once
// Value rows found missing during one operation. The value readers never cache a missing row, so a
// line added later is found; within one operation that reads a row field by field (a tax code built
// for one docket) a missing row would otherwise be asked for at every field.

#include <QSet>
#include <QString>

// While one lives on the calling thread, a value row found missing is not read again: each field
// asked for is still reported as before, but the database is asked once. Nothing is kept past it.
class ValueRowMissesScope {
public:
    ValueRowMissesScope();
    ~ValueRowMissesScope();
    ValueRowMissesScope(const ValueRowMissesScope&) = delete;
    ValueRowMissesScope& operator=(const ValueRowMissesScope&) = delete;

    // The scope of the calling thread, or null.
    static ValueRowMissesScope* current();
    bool missing(const QString& row) const { return m_rows.contains(row); }
    void add(const QString& row) { m_rows.insert(row); }

private:
    QSet<QString> m_rows;
    ValueRowMissesScope* m_outer;
};
