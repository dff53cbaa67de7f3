/*
 * Answers who is logged in and what that user may do, from the one login state in the application
 * context. A right is granted by the general yes, by its name in the rights list, or by the day's
 * code standing in that list. Get_Daily_Code works that code out from the date and the ini file,
 * and User_Has_Right keeps it in the state until the date changes.
 */
#include "core/runtime/session.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"

#include <QMessageAuthenticationCode>

namespace {
LoginState& state() {
    return appContext().login;
}

bool rightsQuestionsAnswerYes() {
    return appContext().program == ProgramKind::Pellux || state().userId == 0;
}

} // namespace

int Current_User_Id() {
    return state().userId;
}
QString Current_User_Name() {
    return state().userName;
}
int Current_User_Menu_Id() {
    return state().menuId;
}
const QStringList* User_Rights_List() {
    return state().rights ? &*state().rights : nullptr;
}
const QStringList& User_Groups_List() {
    return state().groups;
}
const QList<SecurityProfileEntry>& Security_Profiles_List() {
    return state().profiles;
}

// The pointer leads into the state's own list, so it must not be kept across a login or a reset.
const SecurityProfileEntry* Find_Security_Profile(int profileId) {
    const QString name = QString::number(profileId);
    for (const SecurityProfileEntry& e : state().profiles)
        if (e.name == name)
            return &e;
    return nullptr;
}

bool User_Has_Right(const QString& rightName) {
    if (rightsQuestionsAnswerYes())
        return true;
    const QStringList* rights = User_Rights_List();
    if (!rights)
        return false;
    if (rights->contains(rightName, Qt::CaseInsensitive))
        return true;
    const QDate today = appContext().clock().now().date();
    LoginState& s = state();
    if (s.codeDate != today) {
        s.code = Get_Daily_Code(today);
        s.codeDate = today;
    }
    // Without a secret the code is empty, and an empty entry in the list must not count as a
    // match.
    return !s.code.isEmpty() && rights->contains(s.code, Qt::CaseInsensitive);
}

bool Is_User_In_Group(int group) {
    if (rightsQuestionsAnswerYes() || group == 0)
        return true;
    return state().groups.contains(QString::number(group));
}

QString Get_Daily_Code(const QDate& date) {
    // Read from the file itself: a database override must not be able to supply the secret.
    const QString secret = Read_INI_Fresh(QStringLiteral("SECURITY"), QStringLiteral("SUPPORT_CODE_SECRET"));
    if (secret.isEmpty() || secret == QLatin1String("*"))
        return {};
    QString word = Read_INI_Fresh(QStringLiteral("SECURITY"), QStringLiteral("SUPPORT_CODE_WORD")).trimmed();
    if (word.isEmpty() || word == QLatin1String("*"))
        word = QStringLiteral("QUENTA");
    const QByteArray mac = QMessageAuthenticationCode::hash(date.toString(Qt::ISODate).toLatin1(),
                                                            secret.toUtf8(), QCryptographicHash::Sha256);
    // The step through quint8 keeps a byte above 127 from being sign-extended. Bytes 00 01 86 A7
    // make 100007, and the remainder 7 gives QUENTA7, without leading zeros.
    const quint32 v = (quint32(quint8(mac[0])) << 24) | (quint32(quint8(mac[1])) << 16) |
                      (quint32(quint8(mac[2])) << 8) | quint32(quint8(mac[3]));
    return word.toUpper() + QString::number(v % 100000);
}

void Reset_Login_State() {
    state() = LoginState();
}
