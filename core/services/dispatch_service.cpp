/*
 * Keeps the process's one DispatchService behind a mutex and creates on demand a default that only
 * logs the request.
 */
#include "core/services/dispatch_service.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"

#include <QMutex>

namespace {

QMutex g_mutex;

std::unique_ptr<DispatchService>& installed() {
    static std::unique_ptr<DispatchService> s;
    static const ResetStep reset([] { Set_Dispatch_Service(nullptr); });
    return s;
}

} // namespace

// Logs how many presets came, not their values; the range flag has no effect.
void DispatchService::Show_View_Tbl(int viewTable, const QVariantList& presets, bool) {
    Write_Log(QStringLiteral("View table window not available (table %1, %2 values)")
                  .arg(viewTable)
                  .arg(presets.size()));
}

DispatchService& Dispatch_Service() {
    QMutexLocker lock(&g_mutex);
    if (!installed())
        installed() = std::make_unique<DispatchService>();
    return *installed();
}

// Destroys the old object, so no caller may still hold a reference to it.
void Set_Dispatch_Service(std::unique_ptr<DispatchService> service) {
    QMutexLocker lock(&g_mutex);
    installed() = std::move(service);
}
