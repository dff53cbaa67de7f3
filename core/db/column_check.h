#pragma once
// The last check of a value before a write to a catalogued column: a number column takes only a
// finite number in its type's range (a text that reads as one is converted), a text column only a text
// that fits its width and holds no NUL. SQLite would keep anything and PostgreSQL refuses with a raw
// error, so the check makes both kinds refuse the same way, naming the field.

#include <QString>
#include <QVariant>
#include <optional>

// The value to write, converted where a number was given as text. Throws DbError naming the field when
// the value does not fit; a table or column outside the catalogue passes unchanged (less a NUL).
QVariant Checked_Column_Value(const QString& table, const QString& column, const QVariant& value);

// The same for a column already looked up in the catalogue (none: the value passes, less a NUL), for
// writers that check many rows of one table.
struct ColumnDef;
QVariant Checked_Column_Value(const ColumnDef* col, const QString& column, const QVariant& value);

// What a user typed for a catalogued column, checked as the write would check it but named by the
// label the user sees; empty when it fits, when the column is a date (shown formatted), or when the
// table or column is outside the catalogue. A whole-number field with a minimum (a code above 0) is
// refused below it too, the message giving the range from the minimum.
QString Column_Entry_Error(const QString& table, const QString& column, const QString& label,
                           const QString& text, std::optional<double> minimum = std::nullopt);

// The characters a text column holds (0: a number column, a long text, or outside the catalogue).
int Column_Text_Width(const QString& table, const QString& column);
