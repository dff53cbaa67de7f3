#include "core/runtime/version.h"

#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"

#include <QMutex>
#include <QStringList>

#ifndef SOVRANE_VERSION
#define SOVRANE_VERSION "0.0.0"
#endif

namespace {

// The text that the settings set; empty until then.
struct VersionState {
    QMutex mutex;
    QString text;
};

VersionState& versionState() {
    static VersionState s;
    static const ResetStep reset([] { Set_Version_Text(QString()); });
    return s;
}

} // namespace

QString Exe_Version_Of(const QString& numbers) {
    const QStringList parts = numbers.trimmed().split(QLatin1Char('.'));
    if (numbers.trimmed().isEmpty() || parts.size() > 4)
        return QString();
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok || v[i] < 0)
            return QString();
    }
    return QStringLiteral("V %1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

// The build's project version stands in for the version resource of the program file.
bool Get_Exe_Version(QString& text) {
    text = Exe_Version_Of(QStringLiteral(SOVRANE_VERSION));
    return !text.isEmpty();
}

QString Version_Text_For(const QString& exeVersion, DateTime date) {
    return exeVersion + QStringLiteral(", ") + date.toDate().toString(QStringLiteral("dd-MM-yyyy"));
}

QString Build_Version_Text() {
    QString exe;
    Get_Exe_Version(exe);
    return Version_Text_For(exe, Today());
}

// Log headers ask for the text from any thread, and before the settings are loaded.
QString Version_Text() {
    {
        VersionState& s = versionState();
        QMutexLocker lock(&s.mutex);
        if (!s.text.isEmpty())
            return s.text;
    }
    return Build_Version_Text();
}

void Set_Version_Text(const QString& text) {
    VersionState& s = versionState();
    QMutexLocker lock(&s.mutex);
    s.text = text;
}
