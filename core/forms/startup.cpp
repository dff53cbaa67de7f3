/*
 * Applies the configured Qt style and tells whether windows can be opened or seen. The display
 * check reads just the arguments and environment variables, so it can run before the application
 * is made.
 */
#include "core/forms/startup.h"

#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>
#include <cstring>

namespace {
// The platform's own style, taken before any other is applied.
QString defaultStyleName() {
    static const QString name = QApplication::style() ? QApplication::style()->name() : QString();
    return name;
}
} // namespace

void Apply_Visual_Style() {
    // Called for its side effect: the first call fixes the name in a static, so "Windows" still
    // leads back to the platform's style after setStyle has run.
    defaultStyleName();
    QString name = ini::general::styleName();
    if (name == QLatin1String("*")) {
        name = QStringLiteral("Windows");
        ini::general::styleName.store(name);
    }
    const QString qtName =
        name.compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0 ? defaultStyleName() : name;
    // An empty default name and a name the factory does not know both end as null and share the
    // message below.
    QStyle* style = qtName.isEmpty() ? nullptr : QStyleFactory::create(qtName);
    if (!style) {
        Show_Msg(QStringLiteral("Style '") + name + QStringLiteral("' not found"));
        return;
    }
    // The application takes ownership of style.
    QApplication::setStyle(style);
}

bool Display_Available(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            return true;
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool Screen_Available() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
