/*
 * Sends a left click through the native window at a button's centre and reports whether the button
 * emitted clicked, and measures where widgets lie in their window; both run pending events first
 * so geometry is settled.
 */
#include "testsupport/window_click.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

bool Mouse_Click_Reaches(QAbstractButton* button) {
    QApplication::processEvents();
    QWidget* top = button->window();
    QWindow* window = top->windowHandle();
    if (!window || !button->isVisible())
        return false;
    // The spy must exist before the click, since it records only later emissions.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const QPoint at = button->mapTo(top, button->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    return clicked.count() > 0;
}

QList<QRect> Places_In_Window(const QList<QWidget*>& widgets) {
    QApplication::processEvents();
    QList<QRect> places;
    for (QWidget* w : widgets)
        places << QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return places;
}
