/*
 * Works out due moments, checks a new message and builds the query for a user's due list. Moments
 * are day numbers whose fraction is the time of day, which the comparisons here rely on.
 */
#include "dispatch/board/user_messages.h"

#include "core/db/sql_db_texts.h"

#include <cmath>

namespace {

// The typing allowance: a due moment this much before the form opened still counts as now.
constexpr double kTypingDays = 0.0001;

} // namespace

DateTime Message_Due(DateTime date, DateTime timeOfDay) {
    // Takes the day from one value and the fraction from the other: 46000.75 and 2.25 make
    // 46000.25.
    return DateTime(std::floor(date.days()) + (timeOfDay.days() - std::floor(timeOfDay.days())));
}

NewMessageCheck Check_New_Message(const NewMessageEntry& e, DateTime openedAt) {
    NewMessageCheck c;
    bool ok = false;
    const int destination = e.destination.trimmed().toInt(&ok);
    if (!ok || destination == -1) {
        c.refusal = QStringLiteral("Destination Is Missing !");
        return c;
    }
    c.due = Message_Due(e.dueDate, e.dueTime);
    // The allowance is 8.64 seconds: for a form opened at 12:00:00, 11:59:52 passes and 11:59:50
    // is refused.
    if (c.due.days() + kTypingDays < openedAt.days()) {
        c.refusal = QStringLiteral("Date and Time Are Earlier Than Now !");
        return c;
    }
    const QString typeText = e.type.trimmed();
    bool typed = false;
    c.type = typeText.toInt(&typed);
    if (!typed)
        c.type = 0;
    const bool hasText = !e.text.isEmpty();
    if (e.truck) {
        if (!typed && !hasText)
            c.refusal = QStringLiteral("Message Is Missing !");
    } else if (!typed) {
        c.refusal = QStringLiteral("Message Type Is Missing !");
    } else if (!hasText) {
        c.refusal = QStringLiteral("Remark Is Missing !");
    }
    // Also reached when the message itself was refused, so callers must look at refusal before
    // using the numbers. Truck 17 becomes -17.
    c.destination = e.truck ? -destination : destination;
    return c;
}

QString Due_Messages_Sql(int user, DateTime now) {
    return QStringLiteral("select * from XQ_MESSAGES where MSG_DESTINATION = ") + QString::number(user) +
           QStringLiteral(" and MSG_TO_DO_DATE < ") + Sql_Date(0, now) +
           QStringLiteral(" and MSG_STATUS = 0 order by MSG_TO_DO_DATE, MSG_NUMBER");
}

// A chosen moment earlier than the due one gives false.
bool Message_Follow_Up_Due(DateTime toDo, DateTime chosen) {
    // Stored moments keep milliseconds; a moment shown to the second and left alone is not a change.
    return chosen.days() - toDo.days() >= 1.0 / 86400.0;
}
