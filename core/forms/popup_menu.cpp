/*
 * Builds columns of buttons from a tree of actions, one level at a time, and keeps a shared list
 * of the open ones. A popup is given its runOperation, filled by PopulateFromMenuItem and then
 * placed by ShowNear, which needs the buttons to work out its size; openSubmenu repeats that order
 * for the next level. The constructor registers the popup under a rising number, and release()
 * takes it off the list, hides it and deletes it later. One event filter on the application reads
 * the same list to close popups from outside.
 */
#include "core/forms/popup_menu.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Used both to fix the buttons' height and in scrollRange(), so the popup fits its content: 5
// items give 180 pixels.
constexpr int kItemHeight = 36;
constexpr int kPopupWidth = 200;
const char* kMenuItem = "MenuItem";

// The entries are QPointers, so one whose popup is gone reads null and Open_Popups passes over it.
QList<QPointer<TFrm_PopupMenu>>& registry() {
    static QList<QPointer<TFrm_PopupMenu>> r;
    return r;
}

int g_lastSerial = 0;

QAction* itemOf(const QObject* b) {
    return qobject_cast<QAction*>(b->property(kMenuItem).value<QObject*>());
}

// An action whose menu is empty counts as a plain item and is run, not opened.
bool hasSubItems(const QAction* a) {
    return a && a->menu() && !a->menu()->actions().isEmpty();
}

// Open drop-downs close on Escape and on a click outside them, as a menu's would.
class PopupCloser : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QList<TFrm_PopupMenu*> open = TFrm_PopupMenu::Open_Popups();
        if (open.isEmpty())
            return false;
        switch (event->type()) {
        // Qt offers a key as ShortcutOverride before it sends the KeyPress. Accepting the first
        // keeps shortcuts from firing; only the second releases a popup, so one press closes one
        // list and not two.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return false;
            // Taken before any shortcut of the window sees it; the press closes the last list opened.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                open.last()->release();
            // Eaten here, the key does not reach the window, where Install_Escape_Leaves would
            // take it as leaving the form.
            return true;
        case QEvent::MouseButtonPress: {
            auto* w = qobject_cast<QWidget*>(watched);
            // A press also passes here for the native window, which is no QWidget; it is ignored,
            // or a click inside a popup would close it. The click itself goes on to its target.
            if (w && !qobject_cast<TFrm_PopupMenu*>(w->window()))
                TFrm_PopupMenu::Close_All();
            return false;
        }
        default:
            return false;
        }
    }
};

} // namespace

TFrm_PopupMenu::TFrm_PopupMenu(TFrm_PopupMenu* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Frm_PopupMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ScrollBox1);
    registry().append(this);
    m_serial = ++g_lastSerial;
    // One filter serves all popups. It belongs to qApp and dies with it; the QPointer then reads
    // null, and a popup made under a later application installs a new one.
    static QPointer<PopupCloser> closer;
    if (!closer && qApp) {
        closer = new PopupCloser;
        closer->setParent(qApp);
        qApp->installEventFilter(closer);
    }
}

// Covers a popup deleted without release(), for instance along with the popup that owns it.
TFrm_PopupMenu::~TFrm_PopupMenu() {
    registry().removeAll(this);
}

QList<TFrm_PopupMenu*> TFrm_PopupMenu::Open_Popups() {
    QList<TFrm_PopupMenu*> out;
    for (const auto& p : registry())
        if (p)
            out << p;
    return out;
}

void TFrm_PopupMenu::Close_All() {
    Close_Up_To(g_lastSerial);
}

int TFrm_PopupMenu::Last_Serial() {
    return g_lastSerial;
}

// Walks a copy, since release() changes the registry, and backwards, so sub-menus go before their
// openers. With popups 3 and 4 open and 5 opened later, Close_Up_To(4) leaves 5 standing.
void TFrm_PopupMenu::Close_Up_To(int serial) {
    const QList<TFrm_PopupMenu*> open = Open_Popups();
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if ((*it)->m_serial <= serial)
            (*it)->release();
}

// Can run twice on a sub-menu: once from Close_Up_To and again from its opener, whose FSubmenu
// stays set until the deferred delete. Each step here tolerates the repeat. Openers further up are
// not closed.
void TFrm_PopupMenu::release() {
    registry().removeAll(this);
    if (FSubmenu)
        FSubmenu->release();
    hide();
    // Later, not now: the popup may be releasing itself from one of its own buttons' clicks.
    deleteLater();
}

int TFrm_PopupMenu::scrollRange() const {
    return int(m_buttons.size()) * kItemHeight;
}

void TFrm_PopupMenu::PopulateFromMenuItem(QAction* menuItem) {
    // Deletes the old content with its buttons, so m_buttons must be emptied too or it would hold
    // dangling pointers.
    delete ScrollBox1->takeWidget();
    m_buttons.clear();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBox1_Content"));
    // The buttons stack without gaps and span the box's width, whatever width the box gets later.
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // No item, or one without a menu, gives an empty column of height 0.
    const QList<QAction*> subs =
        menuItem && menuItem->menu() ? menuItem->menu()->actions() : QList<QAction*>();
    int top = 0;
    for (QAction* sub : subs) {
        if (sub->isSeparator())
            continue;
        auto* btn = new QPushButton(content);
        btn->setObjectName(QStringLiteral("Btn_") +
                           (sub->objectName().isEmpty() ? sub->text() : sub->objectName()));
        btn->setProperty(kMenuItem, QVariant::fromValue<QObject*>(sub));
        QString caption = sub->text();
        if (hasSubItems(sub)) {
            caption += QStringLiteral("  \u25C0\uFE0E");
            // Only these buttons are watched for the mouse entering, so passing over a plain item
            // leaves an open sub-menu as it is.
            btn->installEventFilter(this);
            connect(btn, &QPushButton::clicked, this,
                    [this, btn] { guarded("PopupMenu.Open", [&] { openSubmenu(btn); }); });
        } else {
            connect(btn, &QPushButton::clicked, this,
                    [this, btn] { guarded("PopupMenu.Run", [&] { runItem(btn); }); });
        }
        btn->setText(caption);
        btn->setFixedHeight(kItemHeight);
        stack->addWidget(btn);
        top += kItemHeight;
        m_buttons << btn;
    }
    // Fixed, because the resizable scroll area would otherwise squeeze the buttons into a short
    // popup instead of scrolling.
    content->setFixedHeight(top);
    // The widest caption and the frame and scroll bar around the buttons.
    m_width = kPopupWidth;
    for (QPushButton* btn : std::as_const(m_buttons))
        m_width = std::max(m_width, btn->sizeHint().width() + 2 * ScrollBox1->frameWidth() +
                                        ScrollBox1->verticalScrollBar()->sizeHint().width());
    ScrollBox1->setWidget(content);
    ScrollBox1->setWidgetResizable(true);
}

bool TFrm_PopupMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter)
        if (auto* btn = qobject_cast<QPushButton*>(watched); btn && m_buttons.contains(btn))
            guarded("PopupMenu.Enter", [&] { openSubmenu(btn); });
    return QWidget::eventFilter(watched, event);
}

void TFrm_PopupMenu::runItem(QPushButton* btn) {
    QAction* item = itemOf(btn);
    // Without an operation to run, the click does nothing and the popup stays open.
    if (!item || !runOperation)
        return;
    // The operation may show a screen in a nested event loop, where a click closes every popup and
    // the deferred deletes run: this popup may be gone when the screen closes.
    const QPointer<TFrm_PopupMenu> self(this);
    try {
        runOperation(item);
        if (self)
            release();
    } catch (...) {
        // When the operation throws, release() is skipped and the popup stays on the screen.
        appContext().sink().message(
            QStringLiteral(
                "Exeption on BtnClick_Operation: Can not access Main_Do_Operation abstract method not set. "
                "Might also be Menu item ID do not exists \"") +
            item->text() + QStringLiteral("\"."));
    }
}

void TFrm_PopupMenu::openSubmenu(QPushButton* btn) {
    QAction* item = itemOf(btn);
    if (!hasSubItems(item))
        return;
    // A popup has one sub-menu at a time: hovering or clicking, even on the same button, replaces
    // the one before.
    if (FSubmenu)
        FSubmenu->release();
    auto* sub = new TFrm_PopupMenu(this);
    sub->ParentForm = ParentForm;
    sub->runOperation = runOperation;
    sub->PopulateFromMenuItem(item);
    FSubmenu = sub;
    sub->ShowNear(btn);
}

void TFrm_PopupMenu::ShowNear(QWidget* control) {
    const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
    QScreen* scr = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    const int wanted = std::max(m_width, kPopupWidth); // a list not yet filled has the usual width
    const int width = scr ? std::min(wanted, scr->availableGeometry().width()) : wanted;
    // Sub-menus, and first-level popups of a vertical main menu, open to the left of the control;
    // others open centred below it.
    const bool besides = qobject_cast<TFrm_PopupMenu*>(parent()) || ini::general::mainMenuVertical();

    int left, top;
    if (besides) {
        left = topLeft.x() - width;
        top = topLeft.y();
    } else {
        // A 100 wide button at x = 500 with a 200 wide list gives 500 + 50 - 100 = 450.
        left = topLeft.x() + control->width() / 2 - width / 2;
        top = topLeft.y() + control->height();
    }
    const int work = scr ? scr->availableGeometry().height() : 768;
    // A list below the bar's outermost button stays on the screen, whole.
    if (scr)
        left = std::clamp(
            left, scr->availableGeometry().left(),
            std::max(scr->availableGeometry().left(), scr->availableGeometry().right() + 1 - width));
    // With 1080 pixels of height and top at 100, at most 940 are used: 10 items take 360, while 30
    // would need 1080 and scroll. Close to the bottom edge this turns negative, hence the limit of
    // 0 in resize().
    const int height = qMin(scrollRange(), work - top - 40);
    move(left, top);
    resize(width, qMax(height, 0));
    show();
}
