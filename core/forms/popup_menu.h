#pragma once
// A menu shown as a column of buttons, opened from the button bar that replaces a main menu. Items
// with sub-items open a further popup beside it; the others run the item through runOperation (the
// opening form's Main_Do_Operation, set by the form that opens the popup) and close the popup.

#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QPushButton;
class QScrollArea;

class TFrm_PopupMenu : public QWidget {
    Q_OBJECT
public:
    // owner: the popup this one is a sub-menu of, or nullptr for a first-level popup.
    explicit TFrm_PopupMenu(TFrm_PopupMenu* owner);
    ~TFrm_PopupMenu() override;

    QScrollArea* ScrollBox1;
    QPointer<TFrm_PopupMenu> FSubmenu;
    QPointer<QWidget> ParentForm;
    // Runs an item without sub-items; sub-menus take their opener's.
    std::function<void(QAction*)> runOperation;

    void PopulateFromMenuItem(QAction* menuItem);
    void ShowNear(QWidget* control);
    // Height of all the buttons together.
    int scrollRange() const;

    // The popups open now, first opened first.
    static QList<TFrm_PopupMenu*> Open_Popups();
    // Closes and releases every open popup, from the last to the first.
    static void Close_All();
    // Popups are numbered as they open: the number of the last one opened (0 before the first).
    static int Last_Serial();
    // Closes and releases the open popups numbered up to `serial`, from the last to the first.
    static void Close_Up_To(int serial);
    // Hides this popup and releases it once control returns to the event loop.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runItem(QPushButton* btn);
    void openSubmenu(QPushButton* btn);
    QList<QPushButton*> m_buttons;
    int m_serial = 0;
    int m_width = 0; // wide enough for the longest caption, and never narrower than the usual width
};
