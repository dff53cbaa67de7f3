/*
 * Keeps one process-wide pair of atomic flags, whose reset is registered on first use.
 */
#include "core/runtime/service_flags.h"

#include "core/runtime/app_context.h"

ServiceFlags& Service_Flags() {
    static ServiceFlags flags;
    static const ResetStep reset([] {
        flags.Kill_Server = false;
        flags.Silent_Mode = false;
    });
    return flags;
}
