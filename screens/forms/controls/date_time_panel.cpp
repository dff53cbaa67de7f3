/*
 * Joins a date picker and a time picker into one day number, whose whole part is the date and
 * whose fraction is the time of day. An edit in either picker runs through changed() into
 * Date_And_Time and the Click signal, while setdateandtime fills the pickers without a signal. On
 * a resize the unrounded places are scaled first and cut to whole pixels only in placePickers.
 */
#include "screens/forms/controls/date_time_panel.h"

#include "core/runtime/guard.h"

#include <QDateEdit>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kMinWidth = 135;
constexpr int kMinHeight = 30;
const QDate kNullDate(1899, 12, 30);
} // namespace

TXQ_DATETIMEPICKER::TXQ_DATETIMEPICKER(QWidget* owner) : QFrame(owner) {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    resize(260, 30);
    setCursor(Qt::PointingHandCursor);
    Date_Part = new QDateEdit(this);
    Date_Part->setObjectName(QStringLiteral("Date_Part"));
    Date_Part->setCalendarPopup(true);
    // The null date is the panel's empty state: shown as a blank date.
    Date_Part->setMinimumDate(kNullDate);
    Date_Part->setSpecialValueText(QStringLiteral(" "));
    Date_Part->setDate(kNullDate);
    Date_Part->setGeometry(m_datePlace.toRect());
    Time_Part = new QTimeEdit(this);
    Time_Part->setObjectName(QStringLiteral("Time_Part"));
    Time_Part->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Time_Part->setGeometry(m_timePlace.toRect());
    connect(Date_Part, &QDateEdit::dateChanged, this,
            [this] { guarded("Date_Part.Change", [this] { changed(); }); });
    connect(Time_Part, &QTimeEdit::timeChanged, this,
            [this] { guarded("Time_Part.Change", [this] { changed(); }); });
}

void TXQ_DATETIMEPICKER::setdateandtime(DateTime dt) {
    // Unblocked, the first setter would run changed(), which emits Click and stores the new date
    // with the old time.
    const QSignalBlocker b1(Date_Part);
    const QSignalBlocker b2(Time_Part);
    Date_Part->setDate(dt.datePart().toDate());
    Time_Part->setTime(dt.toTime());
    Date_And_Time = dt;
}

void TXQ_DATETIMEPICKER::changed() {
    const double days = std::trunc(DateTime::fromDate(Date_Part->date()).days());
    // 18:00 adds 0.75 to the day number.
    const double fraction = double(Time_Part->time().msecsSinceStartOfDay()) / double(kMSecsPerDay);
    Date_And_Time = DateTime(days + fraction);
    emit Click(this);
}

void TXQ_DATETIMEPICKER::resizeEvent(QResizeEvent* e) {
    // The old size starts at 260 by 30 and is replaced only after an accepted resize, so the
    // nested resize passes this test.
    if (e->size().width() < kMinWidth || e->size().height() < kMinHeight) {
        // Too small for the two pickers: the resize is refused.
        resize(Old_Width, Old_Height);
        return;
    }
    QFrame::resizeEvent(e);
    // From 260 to 520 the factor is 2: the date moves from x 8 to 16 and widens from 120 to 240.
    const double factor = double(e->size().width()) / Old_Width;
    for (QRectF* place : {&m_datePlace, &m_timePlace})
        *place = QRectF(place->x() * factor, place->y(), place->width() * factor, place->height());
    placePickers();
    Old_Width = e->size().width();
    Old_Height = e->size().height();
}

void TXQ_DATETIMEPICKER::placePickers() {
    // Each left and width cut to an integer, as the panel always placed them.
    const auto cut = [](const QRectF& r) {
        // The small addition keeps a product such as 119.9999999 from being cut to 119.
        return QRect(int(r.x() + 1e-6), int(r.y()), int(r.width() + 1e-6), int(r.height()));
    };
    QRect date = cut(m_datePlace);
    QRect time = cut(m_timePlace);
    const int need = Date_Part->sizeHint().width();
    if (date.width() < need) {
        // The time gives way: it keeps its right edge and starts after the widened date.
        const int gap = std::max(0, time.left() - date.right() - 1);
        // With the date at 8 to 127 and the time at 136 to 255, the gap is 8. A needed width of
        // 140 ends the date at 147 and starts the time at 156.
        date.setWidth(std::max(date.width(), std::min(need, width() - date.x())));
        time.setLeft(std::min(date.right() + 1 + gap, time.right() + 1));
    }
    Date_Part->setGeometry(date);
    Time_Part->setGeometry(time);
}
