// The date-and-time panel: one value edited by two pickers, its empty state, and its resizing.

#include "screens/forms/date_time_panel.h"

#include <QDateEdit>
#include <QSignalSpy>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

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

} // namespace
