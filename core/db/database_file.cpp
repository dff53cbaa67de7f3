/*
 * Keeps one process-wide flag, true until cleared, that together with a marker file decides
 * whether a missing database file may be created.
 */
#include "core/db/database_file.h"

#include "core/runtime/app_context.h"

#include <QFileInfo>

namespace {
bool& createMissingDatabase() {
    static bool value = true;
    // Registered once, on first use, so that a context reset brings the default back.
    [[maybe_unused]] static const bool registered =
        appContext().onReset([] { createMissingDatabase() = true; });
    return value;
}
} // namespace

void Set_Create_Missing_Database(bool allowed) {
    createMissingDatabase() = allowed;
}

bool May_Create_Database(const QString& databaseFile) {
    return createMissingDatabase() || QFileInfo::exists(New_Database_Marker(databaseFile));
}

QString New_Database_Marker(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".new");
}
