// The looks of the board's large flat buttons: the two looks read back, the hot picture while the
// mouse is over the button, and the pictures of the board's image list.

#include "dispatch/forms/widgets/board_looks.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

namespace board_looks_test {

void send(QPushButton& b, QEvent::Type type) {
    QEvent e(type);
    QApplication::sendEvent(&b, &e);
}

TEST(BoardLooks, TheHotLookShowsWhileTheMouseIsOverTheButton) {
    const QList<QIcon> images = Board_Image_List();
    const struct {
        const char* name;
        ButtonLook normal, hot;
        int shownBefore, shownOver; // picture of the list; -1: the button's own picture
    } cases[] = {
        {"quiet, alarm when hot", Quiet_Look(), Alarm_Look(), 1, 2},
        {"alarm, same when hot", Alarm_Look(), Alarm_Look(), 2, 2},
        {"no pictures of the list", {Qt::white, Qt::gray, -1}, {Qt::gray, Qt::white, -1}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton b;
        QPixmap own(8, 8);
        own.fill(Qt::blue);
        const QIcon ownIcon(own);
        b.setIcon(ownIcon);
        Set_Button_Looks(&b, c.normal, c.hot, images);
        const auto shown = [&](int picture) {
            return (picture < 0 ? ownIcon : images[picture]).cacheKey() == b.icon().cacheKey();
        };
        EXPECT_TRUE(shown(c.shownBefore));
        send(b, QEvent::Enter);
        EXPECT_TRUE(shown(c.shownOver));
        send(b, QEvent::Leave);
        EXPECT_TRUE(shown(c.shownBefore));
        // Read back, so a blink can tell an alarm from a quiet look.
        EXPECT_EQ(Normal_Look(&b).from, c.normal.from);
        EXPECT_EQ(Normal_Look(&b).image, c.normal.image);
        EXPECT_EQ(Hot_Look(&b).to, c.hot.to);
        EXPECT_EQ(Hot_Look(&b).image, c.hot.image);
    }
    // Looks given again replace the first ones.
    QPushButton b;
    Set_Button_Looks(&b, Alarm_Look(), Alarm_Look(), images);
    Set_Button_Looks(&b, Quiet_Look(), Quiet_Look(), images);
    EXPECT_EQ(b.icon().cacheKey(), images[1].cacheKey());
    EXPECT_NE(Normal_Look(&b).from, QColor(Qt::red));
}

TEST(BoardLooks, ImageListHoldsThreeDifferentPictures) {
    const QList<QIcon> images = Board_Image_List();
    ASSERT_EQ(images.size(), 3);
    QList<QImage> drawn;
    for (const QIcon& icon : images) {
        drawn << icon.pixmap(48, 48).toImage();
        EXPECT_EQ(drawn.back().size(), QSize(48, 48));
    }
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_NE(drawn[1], drawn[2]);
    EXPECT_NE(drawn[0], drawn[2]);
    // The alarm's badge is red.
    const QColor centre = drawn[2].pixelColor(10, 24);
    EXPECT_GT(centre.red(), 180);
    EXPECT_LT(centre.green(), 80);
}

} // namespace board_looks_test
