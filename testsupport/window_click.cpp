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
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const QPoint at = button->mapTo(top, button->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    return clicked.count() > 0;
}
