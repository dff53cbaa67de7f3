#pragma once
// What the code-lookup edits share as widgets: the handlers a form wires (double click opens the
// pick list, exit translates the code, change follows the record), the function key that raises the
// double click, and the placing of a pick list by the edit.

#include <QLineEdit>
#include <functional>

class QDialog;
struct Pick_List_Fixed;

class CodeEditBase : public QLineEdit {
    Q_OBJECT
public:
    explicit CodeEditBase(QWidget* owner = nullptr);

    // The handlers a form sets; each gets the edit as its sender.
    std::function<void(QObject* sender)> OnDblClick;
    std::function<void(QObject* sender)> OnExit;
    std::function<void(QObject* sender)> OnChange;
    std::function<void(QObject* sender)> OnEnter;

    // The key-up handler: the key named by general/Select_Key runs the double-click handler.
    void SELECT_ON_KEY(QObject* Sender, int key, Qt::KeyboardModifiers shift);

    // Whether the user is in the edit: it has the focus, or is being left right now for another
    // field of the window (the exit handler runs while the focus moves away).
    bool userIsIn() const;

protected:
    // Places a pick list by this edit before it is shown.
    void placePickList(QDialog* dialog, const Pick_List_Fixed& fixed) const;

    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool m_leaving = false;
};
