/*
 * Lets a push button shrink below its caption by putting an event filter in front of it.
 * Elide_Caption loosens the size policy and installs the filter; on a paint event the filter asks
 * Caption_Elided and, if the text does not fit, draws the button itself with a shortened copy. The
 * button's own text is left alone, so the size hint and the tooltip still work from the whole
 * caption.
 */
#include "dispatch/forms/widgets/elided_caption.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

namespace {

// Rebuilds the style option from the button's public getters, because QPushButton::initStyleOption
// is protected. Measuring and drawing both use it, so they agree on the frame.
QStyleOptionButton buttonOption(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.features = QStyleOptionButton::None;
    if (b->isFlat())
        opt.features |= QStyleOptionButton::Flat;
    if (b->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    if (b->autoDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b->isDown())
        opt.state |= QStyle::State_Sunken;
    if (b->isCheckable() && b->isChecked())
        opt.state |= QStyle::State_On;
    else if (!b->isDown())
        opt.state |= QStyle::State_Raised;
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    opt.text = b->text();
    return opt;
}

// The room the caption has inside the button's frame.
int captionRoom(const QPushButton* b) {
    const QStyleOptionButton opt = buttonOption(b);
    const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    int room = inside.width() - 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) / 2;
    // An icon costs its width plus a gap of 4: one of 32 pixels takes 36 of a button 48 wide. The
    // result can fall below zero, so the drawing code bounds it at 0.
    if (!b->icon().isNull())
        room -= b->iconSize().width() + 4;
    return room;
}

class ElidedCaption : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* b = static_cast<QPushButton*>(watched);
        // A button with a tooltip of its own is not handled here; the event goes on and Qt shows
        // that tooltip.
        if (event->type() == QEvent::ToolTip && b->toolTip().isEmpty()) {
            if (Caption_Elided(b))
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), b->text(), b);
            else
                QToolTip::hideText();
            return true;
        }
        if (event->type() != QEvent::Paint || !Caption_Elided(b))
            return false;
        QStylePainter p(b);
        QStyleOptionButton opt = buttonOption(b);
        opt.text = b->fontMetrics().elidedText(b->text(), Qt::ElideRight, std::max(0, captionRoom(b)));
        p.drawControl(QStyle::CE_PushButton, opt);
        // Returning true keeps the button's own paintEvent from drawing the full caption over this
        // one.
        return true;
    }
};

} // namespace

void Elide_Caption(QPushButton* button) {
    // Shrinks below its caption before the row overflows; grows no wider than the caption needs.
    QSizePolicy policy = button->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    button->setSizePolicy(policy);
    button->setMinimumWidth(kElidedButtonLeast);
    button->installEventFilter(new ElidedCaption(button));
}

bool Caption_Elided(const QPushButton* button) {
    return button->width() < button->sizeHint().width() &&
           button->fontMetrics().horizontalAdvance(button->text()) > captionRoom(button);
}
