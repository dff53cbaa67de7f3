/*
 * Builds a clickable caption beside a vertical bar and colours the bar by its level. The
 * constructor creates the children before it calls SetPercentage(0), which needs the gauge. A
 * QLabel has no clicked signal, so the view filters the label's events and turns a mouse release
 * into captionClicked, passing itself so that one slot can serve several views.
 */
#include "dispatch/forms/widgets/silo_view.h"
#include "screens/forms/dialogs/field_parts.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TTavrinSiloView::TTavrinSiloView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("TavrinSiloView"));
    Panel = Make_Named<QFrame>(this, "Panel");
    Panel->setFrameShape(QFrame::Box);
    Label1 = Make_Named<QLabel>(Panel, "Label1");
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);
    Gauge = Make_Named<QProgressBar>(Panel, "Gauge");
    Gauge->setOrientation(Qt::Vertical);
    Gauge->setRange(0, 100);
    Gauge->setTextVisible(false);
    auto* inside = new QHBoxLayout(Panel);
    inside->setContentsMargins(2, 2, 2, 2);
    inside->addWidget(Label1, 1);
    inside->addWidget(Gauge);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel);
    SetPercentage(0);
}

// Both limits belong to yellow: 19 is red, 20 and 80 are yellow, 81 is green.
QColor TTavrinSiloView::Gauge_Colour(int percent) {
    if (percent < 20)
        return Qt::red;
    if (percent <= 80)
        return Qt::yellow;
    return QColor(128, 255, 0);
}

void TTavrinSiloView::SetPercentage(int percent) {
    // QProgressBar ignores a value outside its range, so without the clamp 130 would leave the old
    // level standing; with it the bar fills to 100.
    Gauge->setValue(std::clamp(percent, 0, 100));
    m_bar = Gauge_Colour(percent);
    Gauge->setStyleSheet(QStringLiteral("QProgressBar { background: silver; border: 1px solid gray; }"
                                        " QProgressBar::chunk { background: %1; }")
                             .arg(m_bar.name()));
}

bool TTavrinSiloView::eventFilter(QObject* watched, QEvent* event) {
    // A double click begins with a click, which has opened the details already.
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        emit captionClicked(this);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
