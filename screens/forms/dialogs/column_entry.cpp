/*
 * Ties edits to table columns through dynamic properties on the edits themselves, then reads these
 * back to check what was typed. Fit_Edit_To_Column has to run first for a field;
 * Check_Entry_Fields later walks a container's edits and stops at the first refusal. The
 * properties are the only link between the two, so an edit that was never fitted is passed over.
 */
#include "screens/forms/dialogs/column_entry.h"

#include "core/db/column_check.h"
#include "core/runtime/show_msg.h"

#include <QLineEdit>
#include <QWidget>

namespace {
constexpr const char* kTable = "EntryTable";
constexpr const char* kColumn = "EntryColumn";
constexpr const char* kLabel = "EntryLabel";
constexpr const char* kMinimum = "EntryMinimum";
} // namespace

void Fit_Edit_To_Column(QLineEdit* edit, const QString& table, const QString& column, const QString& label,
                        std::optional<double> minimum) {
    if (!edit || table.isEmpty() || column.isEmpty())
        return;
    if (minimum)
        edit->setProperty(kMinimum, *minimum);
    // Written before the width is looked at, so a column without a width, or an edit with a mask,
    // is still checked by Check_Entry_Fields.
    edit->setProperty(kTable, table);
    edit->setProperty(kColumn, column);
    edit->setProperty(kLabel, label.trimmed().isEmpty() ? column : label.trimmed());
    // A mask sets its own length.
    const int width = Column_Text_Width(table, column);
    if (width <= 0 || !edit->inputMask().isEmpty())
        return;
    // Typing or pasting past the width is cut there, and the guard of one-line fields says so beside
    // the field under its label (screens/forms/dialogs/line_entry.h).
    edit->setMaxLength(width);
}

bool Check_Entry_Fields(QWidget* container) {
    if (!container)
        return true;
    for (QLineEdit* edit : container->findChildren<QLineEdit*>()) {
        const QString column = edit->property(kColumn).toString();
        if (column.isEmpty() || edit->isReadOnly() || !edit->isEnabled())
            continue;
        // An unset property reads as an invalid QVariant, which keeps "no minimum" apart from a
        // minimum of 0.
        const QVariant minimum = edit->property(kMinimum);
        const QString refusal = Column_Entry_Error(
            edit->property(kTable).toString(), column, edit->property(kLabel).toString(), edit->text(),
            minimum.isValid() ? std::optional(minimum.toDouble()) : std::nullopt);
        if (refusal.isEmpty())
            continue;
        Show_Msg(refusal);
        edit->setFocus();
        return false;
    }
    return true;
}
