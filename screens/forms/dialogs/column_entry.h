#pragma once
// Entry fields that stand for a column: the field takes no more characters than a text column holds,
// and before a save the fields of a form are checked as the write would check them (a number column
// refuses letters), the refusal naming the field by the label the user sees, not by its column.

#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

// Ties the edit to table.column under the label: a text column limits its length. A minimum refuses a
// whole number below it (a code that must be above 0), saying so.
void Fit_Edit_To_Column(QLineEdit* edit, const QString& table, const QString& column, const QString& label,
                        std::optional<double> minimum = std::nullopt);

// Checks every tied edit on the container (its pages and scroll boxes too) that the user can change;
// the first refusal is shown, its edit gets the focus, and the result is false.
bool Check_Entry_Fields(QWidget* container);
