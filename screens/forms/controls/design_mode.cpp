/*
 * Turns mouse events on designed controls into moves, resizes and design clicks. DragFilter, one
 * for a container, follows press, move and release on the container's direct children, while
 * ClickFilter watches a single widget. Both report a design click through the shared
 * Design_Click_Hook and still take the event when no hook is installed. Set_Design_Drag hooks only
 * the children present at the call, so it has to run again after controls are added.
 */
#include "screens/forms/controls/design_mode.h"

#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {
constexpr char kScrollBoxName[] = "DesignScrollBox";

// Holds a container's mode and the drag in progress. In mode Off it lets events through, so it can
// stay installed between design sessions.
class DragFilter : public QObject {
public:
    explicit DragFilter(QWidget* container) : QObject(container) {
        setObjectName(QStringLiteral("DesignDragFilter"));
    }
    DesignDrag mode = DesignDrag::Off;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || mode == DesignDrag::Off)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton)
                return false;
            m_target = w;
            // Global coordinates, because the widget moves under the mouse and local ones would
            // shift with it.
            m_start = e->globalPosition().toPoint();
            m_geometry = w->geometry();
            m_moved = false;
            return true;
        }
        case QEvent::MouseMove: {
            if (m_target != w)
                return false;
            const QPoint d = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_start;
            // A move event without displacement is no drag yet, so the release still counts as a
            // design click. Once a drag has begun, a return to the starting point is applied too
            // and puts the widget back.
            if (d.isNull() && !m_moved)
                return true;
            m_moved = true;
            // Both cases start from the geometry at the press, so steps do not add up errors. A
            // size stops at 1: a width of 50 dragged 80 to the left gives 1.
            if (mode == DesignDrag::Move)
                w->move(m_geometry.topLeft() + d);
            else
                w->resize(qMax(1, m_geometry.width() + d.x()), qMax(1, m_geometry.height() + d.y()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (m_target != w)
                return false;
            // Cleared before the hook runs, so that move events arriving while a dialog of the
            // hook is open no longer drag the widget.
            m_target = nullptr;
            if (!m_moved && Design_Click_Hook())
                Design_Click_Hook()(w);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // Taken, so the control's own double click does not run. The release that follows
            // finds no target and makes no second design click.
            return true;
        default:
            return false;
        }
    }

private:
    // Becomes null by itself when the widget is deleted during a drag.
    QPointer<QWidget> m_target;
    QPoint m_start;
    QRect m_geometry;
    bool m_moved = false;
};

// A click (press and release) or a double click on the watched widget itself is a design click.
class ClickFilter : public QObject {
public:
    // The watched widget is the parent, so the filter is deleted with it and callers need not keep
    // a pointer.
    ClickFilter(QWidget* watched, QEvent::Type trigger) : QObject(watched), m_trigger(trigger) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w ||
            (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
             type != QEvent::MouseButtonDblClick) ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (type == QEvent::MouseButtonPress && m_trigger == QEvent::MouseButtonRelease)
            return true; // taken, so that the release comes here
        // With a double-click trigger, single presses and releases go on to the widget as usual.
        if (type != m_trigger)
            return false;
        if (Design_Click_Hook())
            Design_Click_Hook()(w);
        return true;
    }

private:
    QEvent::Type m_trigger;
};

DragFilter* filterOf(QWidget* container) {
    // Without a meta-object of its own the filter is found by its name.
    auto* f = dynamic_cast<DragFilter*>(
        container->findChild<QObject*>(QStringLiteral("DesignDragFilter"), Qt::FindDirectChildrenOnly));
    // Made on first need and owned by the container, so later calls change the mode of the same
    // filter.
    return f ? f : new DragFilter(container);
}
} // namespace

QWidget* Make_Design_Scroll_Box(QWidget* panel, bool gridSide) {
    auto* box = new QWidget(panel);
    box->setObjectName(QString::fromLatin1(kScrollBoxName));
    box->setProperty("DesignSide", gridSide ? QStringLiteral("Grid") : QStringLiteral("Details"));
    Set_Ctrl_Align(box, KindAlign::Client);
    new ClickFilter(box, QEvent::MouseButtonRelease);
    // A child added to a panel already on screen stays hidden until it is shown.
    box->show();
    return box;
}

void Hook_Design_Double_Click(QWidget* w) {
    new ClickFilter(w, QEvent::MouseButtonDblClick);
}

QWidget* Design_Scroll_Box(QWidget* panel) {
    return panel ? panel->findChild<QWidget*>(QString::fromLatin1(kScrollBoxName), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void Set_Design_Drag(QWidget* container, DesignDrag mode) {
    if (!container)
        return;
    DragFilter* filter = filterOf(container);
    filter->mode = mode;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<TMyDbEdit*>(w))
            continue;
        // Installing again moves the filter to the front without a second copy.
        w->removeEventFilter(filter);
        w->installEventFilter(filter);
        // Children of a compound control would take the mouse first.
        for (QWidget* inner : w->findChildren<QWidget*>())
            inner->setAttribute(Qt::WA_TransparentForMouseEvents, mode != DesignDrag::Off);
    }
}

// The reference is to one static object: assigning to the result installs the hook for both kinds
// of filter.
std::function<void(QWidget*)>& Design_Click_Hook() {
    static std::function<void(QWidget*)> hook;
    return hook;
}

// Tests the same three classes as the reader and the setter below; a class added to one belongs in
// the others too. QAbstractButton covers check boxes and radio buttons.
bool Has_Design_Caption(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

QString Design_Caption(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return QString();
}

void Set_Design_Caption(QWidget* w, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
}
