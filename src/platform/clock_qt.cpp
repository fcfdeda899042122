#include "platform/clock_qt.h"

namespace orvanta::services {
namespace {
Clock* g_clock = nullptr;
}
Clock& clock() {
    static SystemClock system;
    return g_clock ? *g_clock : system;
}
void setClock(Clock* clock) { g_clock = clock; }
}  // namespace orvanta::services
