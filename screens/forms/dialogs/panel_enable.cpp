/*
 * Walks a container's direct children and recurses into nested containers, switching each control
 * in the way its type needs. Enable_Controls handles buttons and edits alike, while Enable_Edits
 * passes buttons by; the two panel functions add the text colour. Child windows, such as dialogs
 * parented to the panel, are left alone.
 */
#include "screens/forms/dialogs/panel_enable.h"

#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {
QList<QWidget*> childControls(QWidget* container) {
    return container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void setPanelColour(QWidget* panel, bool enabled) {
    QPalette p = panel->palette();
    const QColor c = enabled ? QColor(Qt::black) : QColor(128, 128, 128);
    // Set for all colour groups, so a disabled panel shows this grey and not the style's own;
    // children without colours of their own inherit it.
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    panel->setPalette(p);
}

// A line edit that is not one of the code-lookup edits.
bool isPlainEdit(QWidget* c) {
    return qobject_cast<QLineEdit*>(c) && !qobject_cast<CodeEditBase*>(c);
}

// The edit stays enabled but takes no focus; switching back gives StrongFocus, whatever policy it
// had before.
void setEditable(QLineEdit* edit, bool editable) {
    edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    edit->setReadOnly(!editable);
}
} // namespace

void Enable_Controls(QWidget* container, bool enable) {
    if (!container)
        return;
    for (QWidget* c : childControls(container)) {
        if (auto* pic = qobject_cast<TXQ_PIC_BTN*>(c)) {
            pic->setEnabled(enable);
            if (pic->BTN_STANDART && pic->Btn_Kind.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0)
                pic->setDefault(enable);
        } else if (isPlainEdit(c)) {
            setEditable(static_cast<QLineEdit*>(c), enable);
        } else if (qobject_cast<QAbstractButton*>(c)) {
            c->setEnabled(enable);
        } else if (!c->isWindow() && !qobject_cast<QLabel*>(c)) {
            // Containers and the other controls, code edits among them.
            Enable_Controls(c, enable);
            // The children come first: enabling one inside a still disabled container clears its
            // own flag, and it wakes with the container here.
            c->setEnabled(enable);
        }
    }
}

void Enable_Panel(QWidget* panel, bool enable) {
    if (!panel)
        return;
    panel->setEnabled(enable);
    setPanelColour(panel, enable);
    Enable_Controls(panel, enable);
}

void Enable_Edits(QWidget* container, bool editable) {
    if (!container)
        return;
    for (QWidget* c : childControls(container)) {
        if (isPlainEdit(c) || qobject_cast<TSlctAdo*>(c))
            setEditable(static_cast<QLineEdit*>(c), editable);
        else if (!qobject_cast<QAbstractButton*>(c) && !c->isWindow())
            Enable_Edits(c, editable);
    }
}

void Enable_Panel_Edits(QWidget* panel, bool editable) {
    if (!panel)
        return;
    setPanelColour(panel, editable);
    Enable_Edits(panel, editable);
}

void Number_Grid_Rows(QTableWidget* grid, int column, int firstRow, int firstNumber) {
    if (!grid)
        return;
    // With firstRow 1 and firstNumber 1, row 3 gets 1 + 3 - 1 = 3; rows above firstRow are
    // untouched.
    for (int r = firstRow; r < grid->rowCount(); ++r) {
        QTableWidgetItem* item = grid->item(r, column);
        // A cell never filled has no item; the grid owns the one set here.
        if (!item) {
            item = new QTableWidgetItem;
            grid->setItem(r, column, item);
        }
        item->setText(QString::number(firstNumber + r - firstRow));
    }
}
