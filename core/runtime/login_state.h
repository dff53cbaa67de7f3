#pragma once
// What a successful login leaves behind: the user, the menu, and the lists the rights questions read.
// Held by the application context (AppContext::login) and asked through core/runtime/session.h.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One security profile of the logged-in user: name = SCPR_ID, value = default code or "*", and the
// codes the user may see (own rows first, then those of the groups).
struct SecurityProfileEntry {
    QString name;
    QString value;
    QStringList codes;
};

struct LoginState {
    int userId = 0;
    QString userName;
    int menuId = 0;
    // Unset until a login succeeds.
    std::optional<QStringList> rights;
    QStringList groups;
    QList<SecurityProfileEntry> profiles;
    // The day's code is worked out once per date: rights are asked far more often than days change.
    QDate codeDate;
    QString code;
};
