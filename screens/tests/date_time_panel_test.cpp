// The date-and-time panel: one value edited by two pickers, its empty state, and its resizing.

#include "screens/forms/controls/date_time_panel.h"

#include <QDateEdit>
#include <QSignalSpy>
#include <QTimeEdit>
#include <algorithm>
#include <gtest/gtest.h>

namespace date_time_panel_test {

TEST(DateTimePanel, ChangingThePickersChangesTheValueAndRaisesClickOnce) {
    TXQ_DATETIMEPICKER panel;
    QSignalSpy clicks(&panel, &TXQ_DATETIMEPICKER::Click);
    const DateTime march1 = DateTime::encode(2024, 3, 1, 10, 30);
    panel.setdateandtime(march1);
    EXPECT_EQ(clicks.count(), 0); // setting the value is no change by the user
    EXPECT_EQ(panel.Date_And_Time, march1);
    EXPECT_EQ(panel.Date_Part->date(), QDate(2024, 3, 1));
    EXPECT_EQ(panel.Time_Part->time(), QTime(10, 30));

    panel.Date_Part->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(panel.Date_And_Time, DateTime::encode(2024, 3, 5, 10, 30));
    panel.Time_Part->setTime(QTime(23, 59, 59));
    EXPECT_EQ(panel.Date_And_Time.toQDateTime(), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
}

TEST(DateTimePanel, EmptyValueShowsABlankDate) {
    TXQ_DATETIMEPICKER panel;
    EXPECT_TRUE(panel.Date_And_Time.isNull());
    EXPECT_EQ(panel.Date_Part->text().trimmed(), "");
    panel.setdateandtime(DateTime::encode(2024, 3, 1));
    EXPECT_NE(panel.Date_Part->text().trimmed(), "");
    panel.setdateandtime(DateTime());
    EXPECT_EQ(panel.Date_Part->text().trimmed(), "");
}

TEST(DateTimePanel, PickersFollowTheWidthAndTooSmallIsRefused) {
    TXQ_DATETIMEPICKER panel;
    panel.show();
    EXPECT_EQ(panel.Date_Part->geometry(), QRect(8, 4, 120, 21));
    panel.resize(520, 30);
    EXPECT_EQ(panel.Date_Part->geometry(), QRect(16, 4, 240, 21));
    EXPECT_EQ(panel.Time_Part->geometry(), QRect(272, 4, 240, 21));
    EXPECT_EQ(panel.Old_Width, 520);
    panel.resize(130, 30);
    EXPECT_EQ(panel.width(), 520);
    panel.resize(300, 20);
    EXPECT_EQ(panel.size(), QSize(520, 30));
}

// A narrow panel keeps its date whole and the time gives way; widening it again gives both pickers
// their places by the width once more.
TEST(DateTimePanel, ANarrowPanelKeepsItsDateWhole) {
    TXQ_DATETIMEPICKER panel;
    panel.setdateandtime(DateTime::encode(2026, 12, 31, 23, 59));
    panel.show();
    const int need = panel.Date_Part->sizeHint().width();
    for (const int width : {150, 135, 200, 180}) {
        SCOPED_TRACE(width);
        panel.resize(width, 30);
        ASSERT_EQ(panel.width(), width);
        const QRect date = panel.Date_Part->geometry(), time = panel.Time_Part->geometry();
        EXPECT_EQ(date.width(), std::min(need, width - date.x()));
        EXPECT_LE(date.right(), width - 1);
        EXPECT_GT(time.left(), date.right()); // no overlap
        // The time keeps the right edge of its place by the width.
        const int left = int(136.0 * width / 260 + 1e-6), span = int(120.0 * width / 260 + 1e-6);
        EXPECT_EQ(time.left() + time.width(), left + span);
    }
    panel.resize(260, 30);
    EXPECT_EQ(panel.Date_Part->geometry(), QRect(8, 4, 120, 21));
    EXPECT_EQ(panel.Time_Part->geometry(), QRect(136, 4, 120, 21));
}

} // namespace date_time_panel_test
