#pragma once
// A blocking connection to the sound server over libpulse: every wait is bounded, so a
// server that does not answer gives a failure, never a hang.

#include <memory>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <string>

namespace tunvera::platform::audio {

class PulseConnection {
public:
    // Connects without starting a server; nullptr and the reason when none answers.
    static std::unique_ptr<PulseConnection> Connect(std::string* whyNot);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    pa_context* context() const { return context_; }
    bool ready() const;
    // Runs the loop until the operation completes (and unrefs it); false on failure or time-out.
    bool Complete(pa_operation* operation);

private:
    PulseConnection();
    bool Step(int timeoutMs);

    pa_mainloop* loop_;
    pa_context* context_;
};

} // namespace tunvera::platform::audio
