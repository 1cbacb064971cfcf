/*
 * Follows the default output's volume on a PulseAudio loop thread and tells the listener when a
 * read differs from the last one. Connect opens a context; once it is ready, OnState subscribes
 * and reads, each relevant event reads again, and OnSink compares the answer with known. A failed
 * context goes to Lost, whose timer leads back to Connect. The destructor must stop the loop
 * before it takes the context and timer down.
 */
#include "platform/audio/audio.h"
#include "platform/audio/master_scale.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

namespace tunvera::platform::audio {

// Everything below runs on the watch's own loop thread, with the loop's lock held.
struct MasterVolumeWatch::State {
    Listener listener;
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    pa_context* context = nullptr;
    pa_time_event* retry = nullptr;
    std::chrono::milliseconds backoff{0};
    // The last volume read; the first one is the start's, which nobody needs to hear of.
    std::optional<std::uint16_t> known;

    pa_mainloop_api* Api() const { return pa_threaded_mainloop_get_api(loop); }

    void Connect() {
        context = pa_context_new(Api(), "Tunvera");
        pa_context_set_state_callback(context, OnState, this);
        // Never start a server of our own.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Lost();
    }

    // A server that went away (or never answered) is looked for again, less often each time.
    void Lost() {
        // Disconnecting can move the context to TERMINATED; with the state callback still set,
        // OnState would enter Lost a second time.
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        backoff = std::clamp(backoff * 2, std::chrono::milliseconds(500),
                             std::chrono::milliseconds(8000));
        // The timer takes a point in time, not a delay: a backoff of 500 ms is added to the
        // current time as 500000 microseconds.
        timeval at{};
        pa_timeval_add(pa_gettimeofday(&at),
                       static_cast<pa_usec_t>(backoff.count()) * PA_USEC_PER_MSEC);
        // A time event fires once but stays allocated, so the first one is armed again instead of
        // adding one per attempt.
        if (retry)
            Api()->time_restart(retry, &at);
        else
            retry = Api()->time_new(Api(), &at, OnRetry, this);
    }

    void Read() {
        // Dropping the reference does not cancel the request; the answer reaches OnSink later.
        if (pa_operation* op =
                pa_context_get_sink_info_by_name(context, "@DEFAULT_SINK@", OnSink, this))
            pa_operation_unref(op);
    }

    static void OnState(pa_context* c, void* data) {
        auto* self = static_cast<State*>(data);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            self->backoff = std::chrono::milliseconds(0);
            pa_context_set_subscribe_callback(c, OnEvent, self);
            // A change of the default output is a change of the server.
            if (pa_operation* op = pa_context_subscribe(
                    c,
                    static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                        PA_SUBSCRIPTION_MASK_SERVER),
                    nullptr, nullptr))
                pa_operation_unref(op);
            // Events tell only of changes, so the starting volume needs a read of its own. Asking
            // after the subscription leaves no gap in which a change could be missed.
            self->Read();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->Lost();
            break;
        default:
            break;
        }
    }

    static void OnEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t, void* data) {
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE &&
            facility == PA_SUBSCRIPTION_EVENT_SINK)
            return;
        // Sink events also come for outputs other than the default; the extra read does no more
        // than find the volume unchanged.
        if (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SERVER)
            static_cast<State*>(data)->Read();
    }

    static void OnSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
        if (eol != 0 || !info) return;
        auto* self = static_cast<State*>(data);
        const std::uint16_t volume = FromPulse(pa_cvolume_max(&info->volume));
        const bool first = !self->known;
        // known outlives a lost connection. With 40000 read first, nothing is told; another 40000,
        // even after a reconnect, is dropped here, while 45000 is stored and told.
        if (self->known == volume) return;
        self->known = volume;
        if (!first && self->listener) self->listener(volume);
    }

    static void OnRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
        static_cast<State*>(data)->Connect();
    }
};

MasterVolumeWatch::MasterVolumeWatch(Listener listener) : state_(std::make_unique<State>()) {
    state_->listener = std::move(listener);
    // This first Connect runs on the caller's thread, before the loop starts; server answers are
    // handled only after the start, when the listener is already in place.
    pa_threaded_mainloop_lock(state_->loop);
    state_->Connect();
    pa_threaded_mainloop_unlock(state_->loop);
    pa_threaded_mainloop_start(state_->loop);
}

MasterVolumeWatch::~MasterVolumeWatch() {
    // Waits for the loop thread to end, so the watch must not be destroyed from its own listener
    // or with the loop's lock held.
    pa_threaded_mainloop_stop(state_->loop);
    // The loop no longer runs: nothing below can call back.
    if (state_->context) {
        pa_context_set_state_callback(state_->context, nullptr, nullptr);
        pa_context_disconnect(state_->context);
        pa_context_unref(state_->context);
    }
    // The timer belongs to the loop's API and has to be freed before the loop.
    if (state_->retry) state_->Api()->time_free(state_->retry);
    pa_threaded_mainloop_free(state_->loop);
}

} // namespace tunvera::platform::audio
