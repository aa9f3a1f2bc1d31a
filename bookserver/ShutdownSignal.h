#pragma once
// The platform part of stopping on Ctrl+C or a termination request.
#include <functional>

namespace folioquest {

// Call first thing in main, before any thread starts, so that the signals reach only the waiter.
void PrepareShutdownSignals();

// Calls onSignal once, on a thread of its own, when SIGINT or SIGTERM arrives.
void CallOnShutdownSignal(std::function<void()> onSignal);

} // namespace folioquest
