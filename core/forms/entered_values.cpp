/*
 * Turns the state of a form's input widgets into name=value strings that can be compared between
 * two moments. enteredValues walks the form's descendants, inside drops those in left-out
 * containers, and valueOf picks the text by widget type. Other widget types and empty values add
 * no entry.
 */
#include "core/forms/entered_values.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

namespace {

// Climbs from the widget through its parents, so naming a container leaves out the container and
// everything within it.
bool inside(const QWidget* w, const QList<const QWidget*>& leftOut) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (leftOut.contains(p))
            return true;
    return false;
}

QString valueOf(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->toPlainText();
    // Index and text both count, since an editable box can change its text while the index stays.
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return QString::number(c->currentIndex()) + QLatin1Char(':') + c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) // date and time edits too
        return s->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->isCheckable() ? QString::number(b->isChecked()) : QString();
    if (auto* t = qobject_cast<const QTableWidget*>(w)) {
        // The row count comes first, so adding a row without any items still changes the value.
        QStringList cells{QString::number(t->rowCount())};
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (const QTableWidgetItem* i = t->item(r, c))
                    cells << i->text();
        return cells.join(QChar(0x1f));
    }
    if (auto* l = qobject_cast<const QListWidget*>(w)) {
        QStringList items;
        // The check state leads the text: a checked "North" reads 2North, an unchecked one 0North.
        for (int i = 0; i < l->count(); ++i)
            items << QString::number(l->item(i)->checkState()) + l->item(i)->text();
        return items.join(QChar(0x1f));
    }
    return {};
}

} // namespace

QStringList enteredValues(const QWidget* form, const QList<const QWidget*>& leftOut) {
    QStringList values;
    // Children in creation order, so two reads of one form line up.
    for (const QWidget* w : form->findChildren<const QWidget*>()) {
        if (inside(w, leftOut))
            continue;
        const QString v = valueOf(w);
        if (!v.isEmpty())
            values << w->objectName() + QLatin1Char('=') + v;
    }
    return values;
}
