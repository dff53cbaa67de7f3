/*
 * Keeps one replaceable callback in a function-local static, built at first use, and forwards
 * queries to it.
 */
#include "core/debug_query_view.h"

namespace {
DebugQueryViewer& viewer() {
    static DebugQueryViewer v;
    return v;
}
} // namespace

void Set_Debug_Query_Viewer(DebugQueryViewer v) {
    viewer() = std::move(v);
}

void Run_Debug_Query_Viewer(TQZRZQQuery* query) {
    if (viewer())
        viewer()(query);
}
