#include "runtime/system_clock.h"

#include <ctime>

namespace runtime {

host::DateTime SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // A failure here (a time outside what the C library can represent) leaves the minimum
    // date rather than garbage.
    if (!localtime_r(&t, &local)) return host::DateTime::minValue();
    // tm_sec can be 60 on a leap second; the game's dates have no such second.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return host::DateTime::fromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, second)
        .value_or(host::DateTime::minValue());
}

}  // namespace runtime
