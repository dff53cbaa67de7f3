#pragma once
// The looks of the board's large flat buttons. A button has a normal look and a hot look (while the
// mouse is over it); each is a gradient from one colour to another and a picture of the board's image
// list. The looks are kept on the button, so a blink can read back which one it shows (an alarm is a
// red normal look).
//
// The pictures of the image list are drawn here: 0 neutral, 1 quiet, 2 alarm.

#include <QColor>
#include <QIcon>
#include <QList>

class QPushButton;

struct ButtonLook {
    QColor from, to;
    int image = -1; // in the image list; -1: no picture
};

// The board's image list of 48 by 48 pictures.
QList<QIcon> Board_Image_List();
// The look of a quiet button (the button face with picture 1) and of an alarm (red with picture 2).
ButtonLook Quiet_Look();
ButtonLook Alarm_Look();

// Gives the button its two looks; the pictures come from images.
void Set_Button_Looks(QPushButton* button, const ButtonLook& normal, const ButtonLook& hot,
                      const QList<QIcon>& images);
ButtonLook Normal_Look(const QPushButton* button);
ButtonLook Hot_Look(const QPushButton* button);
