#pragma once
// The counters on the board's buttons: the app orders that wait, today's ordered and supplied
// quantity, the orders waiting for the plant, and the order messages in and out. Each count is read as
// the sums of its rows, formatted here (never the driver's text); a sum over no rows is empty, which
// the captions show as the buttons' plain words.

#include "core/types/datetime.h"

#include <QString>

// A counter and how many of its rows are new; both empty when no row was counted.
struct ButtonCounts {
    QString total, news;
    bool empty() const { return total.isEmpty(); }
};

// The plant's app orders new or seen, created since midnight `lastDays` days before today's.
ButtonCounts Count_App_Orders(int plant, DateTime now, int lastDays);
// The plant's orders waiting (status 2) or new from the app (3, the news).
ButtonCounts Count_Waiting_Orders(int plant);
// The plant's order messages coming in (1 new, 2 read) or going out (11 new, above it sent).
ButtonCounts Count_Incoming_Messages(int plant);
ButtonCounts Count_Outgoing_Messages(int plant);

// The quantities ordered and supplied for today at the plant, in whole units; empty when none.
struct DailyQuantities {
    QString ordered, supplied;
};
DailyQuantities Daily_Order_Quantities(int plant, DateTime now);

// "Waiting: 3 (1 news)": the word, the count and, when some are new, the count of news; the words are
// translated by the caller.
QString Counter_Caption(const QString& word, const ButtonCounts& counts, const QString& newsWord);
// The app orders button: the counted caption while orders wait, else the word, the colon and the count
// as it came (empty or 0).
QString App_Orders_Caption(const QString& word, const ButtonCounts& counts, const QString& newsWord);
bool App_Orders_Waiting(const ButtonCounts& counts);
// The stock import button: the word, and the waiting files in parentheses when there are any.
QString Stock_Import_Caption(const QString& word, int waiting);
