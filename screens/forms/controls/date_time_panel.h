#pragma once
// One panel holding a date picker and a time picker that together edit one date-time value. A
// change of either picker updates Date_And_Time and raises Click, which the holder connects to.

#include "core/types/datetime.h"

#include <QFrame>
#include <QRectF>

class QDateEdit;
class QTimeEdit;

class TXQ_DATETIMEPICKER : public QFrame {
    Q_OBJECT
public:
    explicit TXQ_DATETIMEPICKER(QWidget* owner = nullptr);

    QDateEdit* Date_Part;
    QTimeEdit* Time_Part;
    // The value; a null date-time (day 0) shows an empty date.
    DateTime Date_And_Time;
    int Old_Width = 260;
    int Old_Height = 30;

    void setdateandtime(DateTime dt);

signals:
    void Click(QObject* sender);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void changed();
    // Where the pickers stand by the panel's width, kept unrounded so that resizes back and forth
    // do not wear them down; a date that would not show whole in its place takes the room it needs
    // from the time.
    void placePickers();
    QRectF m_datePlace{8, 4, 120, 21};
    QRectF m_timePlace{136, 4, 120, 21};
};
