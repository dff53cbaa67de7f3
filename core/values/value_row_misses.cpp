/*
 * Links each thread's live scopes into a stack whose top current() returns.
 */
#include "core/values/value_row_misses.h"

namespace {
thread_local ValueRowMissesScope* t_current = nullptr;
} // namespace

ValueRowMissesScope::ValueRowMissesScope() : m_outer(t_current) {
    t_current = this;
}

ValueRowMissesScope::~ValueRowMissesScope() {
    // Scopes must end in reverse order, on their creating thread.
    t_current = m_outer;
}

ValueRowMissesScope* ValueRowMissesScope::current() {
    return t_current;
}
