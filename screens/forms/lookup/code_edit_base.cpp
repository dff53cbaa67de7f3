/*
 * Turns the events of a line edit into calls of the handlers a form has set, and skips a handler
 * that is not set. Focus changes caused by window activation or a pop-up do not count as entering
 * or leaving. While the exit handler runs, m_leaving lets userIsIn still answer true although the
 * focus is already gone.
 */
#include "screens/forms/lookup/code_edit_base.h"

#include "core/forms/leave_check.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "screens/data/code_lookup.h"

#include <QDialog>
#include <QKeyEvent>
#include <QScreen>

CodeEditBase::CodeEditBase(QWidget* owner) : QLineEdit(owner) {
    setCursor(Qt::PointingHandCursor);
    // textChanged also fires when code sets the text, so OnChange is not limited to typing.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            guarded("CodeEdit.Change", [this] { OnChange(this); });
    });
}

void CodeEditBase::SELECT_ON_KEY(QObject* Sender, int key, Qt::KeyboardModifiers) {
    if (Is_Select_Key(key) && OnDblClick)
        OnDblClick(Sender);
}

bool CodeEditBase::userIsIn() const {
    // Leaving for the window's Exit, Cancel or Close, or for another window, is no stay in the field.
    return hasFocus() || (m_leaving && !Leaving_Form(this));
}

void CodeEditBase::placePickList(QDialog* dialog, const Pick_List_Fixed& fixed) const {
    // The edit's rectangle is put in screen coordinates, since the dialog is placed as a window of
    // its own.
    const QRect edit(mapToGlobal(QPoint(0, 0)), size());
    const QRect place = Place_Pick_List(edit, dialog->size(), screen()->geometry().size(), fixed,
                                        generalSettings().rightToLeft);
    dialog->move(place.topLeft());
    dialog->resize(place.size());
}

void CodeEditBase::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    if (OnDblClick)
        guarded("CodeEdit.DblClick", [this] { OnDblClick(this); });
}

void CodeEditBase::keyReleaseEvent(QKeyEvent* e) {
    QLineEdit::keyReleaseEvent(e);
    guarded("CodeEdit.KeyUp", [&] { SELECT_ON_KEY(this, e->key(), e->modifiers()); });
}

void CodeEditBase::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Same exclusions as on leaving, so closing a message box does not run the enter handler
    // again.
    if (OnEnter && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        guarded("CodeEdit.Enter", [this] { OnEnter(this); });
}

void CodeEditBase::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A message box or pop-up taking the window's activation is no exit: the user is still in the edit.
    if (!OnExit || e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    // Set only around the handler, because the focus has already moved and hasFocus() is false by
    // now.
    m_leaving = true;
    guarded("CodeEdit.Exit", [this] { OnExit(this); });
    m_leaving = false;
}
