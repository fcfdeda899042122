#include "platform/clock_qt.h"

#include "platform/service_slot.h"

namespace orvanta::services {
namespace {
ServiceSlot<Clock, SystemClock> g_clock;
}
Clock& clock() { return g_clock.get(); }
void setClock(Clock* clock) { g_clock.set(clock); }
}  // namespace orvanta::services
