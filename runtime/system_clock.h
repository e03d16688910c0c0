// The real wall clock in local time.
#pragma once

#include "host/clock.h"

namespace runtime {

class SystemClock final : public host::Clock {
public:
    host::DateTime now() const override;
};

}  // namespace runtime
