/*
 * Dresses a push button in two looks and switches between them as the mouse comes and goes.
 * Set_Button_Looks writes both looks to dynamic properties of the button, and Normal_Look and
 * Hot_Look read them back from there. The gradient changes through the style sheet's hover rule,
 * while the picture is changed by an event filter that the button owns. The pictures are painted
 * in code, so the image list needs no picture files.
 */
#include "dispatch/forms/widgets/board_looks.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

constexpr int kPictureSize = 48;

// A round badge with a white mark: a list (neutral), a tick (quiet) or an exclamation mark (alarm).
QIcon drawPicture(int which) {
    // Indexed by which without a check, so callers must pass 0, 1 or 2; the default branch below
    // draws the mark for 2.
    static const QColor badge[] = {QColor(0x8a, 0x96, 0xa3), QColor(0x2f, 0x6f, 0xb3),
                                   QColor(0xd3, 0x2f, 0x2f)};
    QPixmap pix(kPictureSize, kPictureSize);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(badge[which]);
    p.drawEllipse(QRectF(3, 3, 42, 42));
    QPen mark(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(mark);
    p.setBrush(Qt::NoBrush);
    switch (which) {
    case 0:
        for (int y : {16, 24, 32})
            p.drawLine(QPointF(15, y), QPointF(33, y));
        break;
    case 1: {
        QPainterPath tick;
        tick.moveTo(14, 25);
        tick.lineTo(21, 32);
        tick.lineTo(34, 17);
        p.drawPath(tick);
        break;
    }
    default:
        p.drawLine(QPointF(24, 13), QPointF(24, 27));
        // Without an outline the dot spans y 31 to 37. The stroke above ends at 27 plus half its
        // pen width, about 29, so a gap stays between them.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(24, 34), 3, 3);
        break;
    }
    return QIcon(pix);
}

const char* const kNormalFrom = "NormalLookFrom";
const char* const kNormalTo = "NormalLookTo";
const char* const kNormalImage = "NormalLookImage";
const char* const kHotFrom = "HotLookFrom";
const char* const kHotTo = "HotLookTo";
const char* const kHotImage = "HotLookImage";

ButtonLook readLook(const QPushButton* b, const char* from, const char* to, const char* image) {
    ButtonLook look;
    look.from = b->property(from).value<QColor>();
    look.to = b->property(to).value<QColor>();
    const QVariant i = b->property(image);
    // A property that was never set reads as an invalid variant, whose toInt() would give 0, the
    // neutral picture; hence the explicit -1.
    look.image = i.isValid() ? i.toInt() : -1;
    return look;
}

// Equal colours give a plain face: Alarm_Look puts #ff0000 at both stops. name() writes #rrggbb,
// so any transparency is dropped here.
QString gradient(const ButtonLook& look) {
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(look.from.name(), look.to.name());
}

// Puts the hot look's picture on while the mouse is over the button, the normal one after.
class HotPicture : public QObject {
public:
    HotPicture(QPushButton* button, QList<QIcon> images) : QObject(button), m_images(std::move(images)) {
        setObjectName(QStringLiteral("HotPicture"));
    }
    void setImages(QList<QIcon> images) { m_images = std::move(images); }
    void show(QPushButton* b, bool hot) const {
        const ButtonLook look = hot ? Hot_Look(b) : Normal_Look(b);
        // A button without a picture of the list keeps the one it has.
        if (look.image >= 0 && look.image < m_images.size())
            b->setIcon(m_images[look.image]);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* b = qobject_cast<QPushButton*>(watched);
        if (b && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
            show(b, event->type() == QEvent::Enter);
        // The event is passed on, since the button needs Enter and Leave itself for the style
        // sheet's hover rule.
        return false;
    }

private:
    QList<QIcon> m_images;
};

} // namespace

QList<QIcon> Board_Image_List() {
    return {drawPicture(0), drawPicture(1), drawPicture(2)};
}

ButtonLook Quiet_Look() {
    const QColor face = QApplication::palette().color(QPalette::Button);
    return {face, face, 1};
}

ButtonLook Alarm_Look() {
    return {QColor(Qt::red), QColor(Qt::red), 2};
}

void Set_Button_Looks(QPushButton* button, const ButtonLook& normal, const ButtonLook& hot,
                      const QList<QIcon>& images) {
    button->setProperty(kNormalFrom, normal.from);
    button->setProperty(kNormalTo, normal.to);
    button->setProperty(kNormalImage, normal.image);
    button->setProperty(kHotFrom, hot.from);
    button->setProperty(kHotTo, hot.to);
    button->setProperty(kHotImage, hot.image);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 3px; padding: 3px 10px; "
                       "background: %1; }\n"
                       "QPushButton:hover { border-color: palette(highlight); background: %2; }")
            .arg(gradient(normal), gradient(hot)));
    // A later call reuses the filter, found by its object name, so changing the looks again and
    // again does not stack filters.
    auto* picture = button->findChild<HotPicture*>(QStringLiteral("HotPicture"), Qt::FindDirectChildrenOnly);
    if (!picture) {
        picture = new HotPicture(button, {});
        button->installEventFilter(picture);
    }
    picture->setImages(images);
    if (normal.image >= 0 || hot.image >= 0)
        button->setIconSize(QSize(32, 32));
    // Must come last, as show reads the properties and the images set above. underMouse() picks
    // the hot picture at once when the pointer already rests on the button and no new Enter event
    // is due.
    picture->show(button, button->underMouse());
}

ButtonLook Normal_Look(const QPushButton* button) {
    return readLook(button, kNormalFrom, kNormalTo, kNormalImage);
}

ButtonLook Hot_Look(const QPushButton* button) {
    return readLook(button, kHotFrom, kHotTo, kHotImage);
}
