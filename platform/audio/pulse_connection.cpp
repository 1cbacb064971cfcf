#include "platform/audio/pulse_connection.h"

#include <pulse/error.h>

namespace tunvera::platform::audio {
namespace {

// A server that accepts but never speaks is given this long to answer.
constexpr auto kConnectWait = std::chrono::seconds(3);
// A local server answers a request within milliseconds; one that takes longer has hung, and
// the caller (the user-interface thread) must not wait on it.
constexpr auto kRequestWait = std::chrono::seconds(1);

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
}

} // namespace

PulseConnection::PulseConnection()
    : loop_(pa_mainloop_new()), context_(pa_context_new(pa_mainloop_get_api(loop_), "Tunvera")) {}

PulseConnection::~PulseConnection() {
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_mainloop_free(loop_);
}

std::unique_ptr<PulseConnection> PulseConnection::Begin(std::string* whyNot) {
    std::unique_ptr<PulseConnection> c(new PulseConnection());
    auto fail = [&](const std::string& reason) {
        if (whyNot) *whyNot = "no sound server answers: " + reason;
        return nullptr;
    };
    if (!c->context_) return fail("cannot create a client context");
    // Never start a server of our own: no answer means no server.
    if (pa_context_connect(c->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return fail(pa_strerror(pa_context_errno(c->context_)));
    c->deadline_ = std::chrono::steady_clock::now() + kConnectWait;
    return c;
}

std::unique_ptr<PulseConnection> PulseConnection::Connect(std::string* whyNot) {
    auto c = Begin(whyNot);
    if (!c) return nullptr;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(c->context_);
        if (state == PA_CONTEXT_READY) return c;
        const char* reason = nullptr;
        if (!PA_CONTEXT_IS_GOOD(state))
            reason = pa_strerror(pa_context_errno(c->context_));
        else if (const int left = RemainingMs(c->deadline_); left <= 0 || !c->Step(left))
            reason = "time-out";
        if (reason) {
            if (whyNot) *whyNot = std::string("no sound server answers: ") + reason;
            return nullptr;
        }
    }
}

bool PulseConnection::Ready() const {
    return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

PulseConnection::State PulseConnection::Poll() {
    while (pa_mainloop_iterate(loop_, 0, nullptr) > 0) {
    }
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) return State::Ready;
    if (!PA_CONTEXT_IS_GOOD(state) || RemainingMs(deadline_) <= 0) return State::Failed;
    return State::Connecting;
}

bool PulseConnection::Step(int timeoutMs) {
    if (pa_mainloop_prepare(loop_, timeoutMs * 1000) < 0) return false;
    if (pa_mainloop_poll(loop_) < 0) return false;
    return pa_mainloop_dispatch(loop_) >= 0;
}

bool PulseConnection::Complete(pa_operation* operation) {
    if (!operation) return false;
    const auto deadline = std::chrono::steady_clock::now() + kRequestWait;
    bool ok = true;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        const int left = RemainingMs(deadline);
        if (left <= 0 || !Ready() || !Step(left)) {
            pa_operation_cancel(operation);
            // A server that does not answer in time is given up, so that the next request
            // makes a new connection instead of waiting on this one again.
            if (left <= 0) pa_context_disconnect(context_);
            ok = false;
            break;
        }
    }
    ok = ok && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return ok;
}

} // namespace tunvera::platform::audio
