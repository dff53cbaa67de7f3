// Keyboard layouts by the eight-digit identifiers the ini stores ("0000040D" Hebrew).
//
// Linux gives a program no portable way to switch the desktop's layout. What we do instead:
//  - reading: X11's configured layouts (the active one first), else the language the input method
//    reports;
//  - switching: only when GENERAL/KEYBOARD_SWITCH_XKB is TRUE, by reordering the X11 layouts so the
//    wanted one comes first (the user's other layouts stay). Otherwise the wish is written to the
//    FORMS log and the user switches with the desktop's own key.

#include "core/runtime/keyboard.h"

#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "platform/keyboard_layout.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

namespace {

struct LayoutId {
    const char* id;
    const char* xkb;
    QLocale::Language language;
};

constexpr LayoutId kLayouts[] = {
    {"0000040D", "il", QLocale::Hebrew},  {"00000409", "us", QLocale::English},
    {"00000401", "ara", QLocale::Arabic}, {"00000419", "ru", QLocale::Russian},
    {"0000040C", "fr", QLocale::French},  {"00000407", "de", QLocale::German},
    {"00000410", "it", QLocale::Italian}, {"0000040A", "es", QLocale::Spanish},
    {"0000041F", "tr", QLocale::Turkish}, {"00000415", "pl", QLocale::Polish},
};

QString idOfXkb(const QString& xkb) {
    for (const LayoutId& l : kLayouts)
        if (xkb == QLatin1String(l.xkb))
            return QString::fromLatin1(l.id);
    return {};
}

QString xkbOfId(const QString& id) {
    for (const LayoutId& l : kLayouts)
        if (id.left(10).compare(QLatin1String(l.id), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(l.xkb);
    return {};
}

} // namespace

QString Get_Keyboard_Layout() {
    const QStringList xkb = Xkb_Layouts();
    if (!xkb.isEmpty())
        return idOfXkb(xkb.first());
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QInputMethod* im = app->inputMethod()) {
            const QLocale::Language lang = im->locale().language();
            for (const LayoutId& l : kLayouts)
                if (l.language == lang)
                    return QString::fromLatin1(l.id);
        }
    }
    return {};
}

void Set_Keyboard_Layout(const QString& id) {
    if (Get_Keyboard_Layout().compare(id.left(10), Qt::CaseInsensitive) == 0)
        return;
    const QString wanted = xkbOfId(id);
    const bool allowed = ini::general::keyboardSwitchXkb();
    if (allowed && !wanted.isEmpty()) {
        QStringList layouts = Xkb_Layouts();
        layouts.removeAll(wanted);
        layouts.prepend(wanted);
        if (Set_Xkb_Layouts(layouts))
            return;
    }
    Write_Log(QStringLiteral("Keyboard layout %1 not switched: the desktop switches layouts itself").arg(id),
              QStringLiteral("FORMS"));
}
