#pragma once
// A connection to the sound server over libpulse: every wait is bounded, so a server that does
// not answer gives a failure, never a hang; a connection can also be made without waiting.

#include <chrono>
#include <memory>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <string>

namespace tunvera::platform::audio {

class PulseConnection {
public:
    enum class State { Connecting, Ready, Failed };

    // Connects without starting a server; nullptr and the reason when none answers in time.
    static std::unique_ptr<PulseConnection> Connect(std::string* whyNot);
    // Starts connecting and returns at once; Poll tells how it goes. nullptr when it cannot
    // even start.
    static std::unique_ptr<PulseConnection> Begin(std::string* whyNot);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    pa_context* Context() const { return context_; }
    bool Ready() const;
    // Handles what the server sent without waiting; a connection still not ready when its time
    // is up has failed.
    State Poll();
    // Runs the loop until the operation completes (and unrefs it); false on failure or time-out.
    bool Complete(pa_operation* operation);

private:
    PulseConnection();
    bool Step(int timeoutMs);

    pa_mainloop* loop_;
    pa_context* context_;
    std::chrono::steady_clock::time_point deadline_;
};

} // namespace tunvera::platform::audio
