/*
 * A clock backed by the operating system, whose realtime counts from its own construction.
 */
#pragma once
#include "platform/core/Clock.h"

namespace engine {

class SystemClock final : public Clock {
public:
    SystemClock();
    DateTime LocalNow() override;
    double UptimeSeconds() override;
    double RealtimeSinceStartup() override;

private:
    double start_;
};

}  // namespace engine
