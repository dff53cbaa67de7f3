#include "core/version.h"

#include "core/app_context.h"

#ifndef SOVRANE_VERSION
#define SOVRANE_VERSION "0.0.0"
#endif

// The build's project version; the program's name goes first so two programs' logs can be told apart.
QString Version_Text() {
    const QString name = appContext().title.isEmpty() ? QStringLiteral("Sovrane") : appContext().title;
    return name + QStringLiteral(" ") + QStringLiteral(SOVRANE_VERSION);
}
