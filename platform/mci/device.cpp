#include "platform/mci/device.h"

#include "platform/mci/mci.h"
#include "platform/mci/mpegframes.h"

#include <algorithm>
#include <fstream>
#include <gst/gst.h>
#include <malloc.h>
#include <sys/stat.h>
#include <utility>

namespace tunvera::platform::mci {
namespace {

bool GStreamerReady() {
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    return ready;
}

} // namespace

std::jthread LoadInBackground() {
    // One heap for the whole process: GStreamer's streaming threads, the sound server's and the
    // toolkit's would each get a heap of their own, every one holding pages of its own, for a
    // player whose threads hardly ever allocate at once.
    mallopt(M_ARENA_MAX, 1);
    return std::jthread([] {
        if (!GStreamerReady()) return;
        // What a stream loads for an MP3 on the default output, tag or none.
        for (const char* name : {"coreelements", "audioparsers", "mpg123", "audioconvert",
                                 "audioresample", "volume", "autodetect", "pulseaudio"})
            if (GstPlugin* plugin = gst_plugin_load_by_name(name)) gst_object_unref(plugin);
    });
}

namespace {

int CheckFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return MCIERR_FILE_NOT_FOUND;
    if (!std::filesystem::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary))
        return MCIERR_INVALID_FILE;
    return 0;
}

// GStreamer's duration is exact when the encoder's info frame gave it; for MPEG audio without
// one it is an estimate, or not known yet after preroll, so the frames are counted instead.
// Counting reads the whole file, which only such files need.
std::optional<std::int64_t> Duration(Stream& stream, const std::filesystem::path& file) {
    const std::int64_t reported = stream.ReportedDuration();
    const auto head = ScanMpegAudio(file, false);
    if (head && !(head->infoFrame && reported > 0)) {
        const auto whole = ScanMpegAudio(file, true);
        if (whole && whole->nanoseconds > 0) return whole->nanoseconds;
    }
    if (reported > 0) return reported;
    return std::nullopt;
}

std::optional<Device::FileStamp> StampOf(const std::filesystem::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return std::nullopt;
    const auto nanoseconds = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return Device::FileStamp{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim),
                             nanoseconds(st.st_ctim)};
}

std::int32_t ToMilliseconds(std::int64_t time) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(time / GST_MSECOND, 0, INT32_MAX));
}

} // namespace

std::unique_ptr<Device> Device::Open(const std::filesystem::path& file, double level, int* error) {
    if (!GStreamerReady()) {
        *error = MCIERR_CANNOT_LOAD_DRIVER;
        return nullptr;
    }
    if ((*error = CheckFile(file)) != 0) return nullptr;
    // Taken first: a change while the file is read shows as a change.
    const auto stamp = StampOf(file);
    auto stream = Stream::Open(file, level, error);
    if (!stream) return nullptr;
    const auto duration = Duration(*stream, file);
    if (!duration) {
        *error = MCIERR_INVALID_FILE;
        return nullptr;
    }
    std::unique_ptr<Device> device(
        new Device(std::move(stream), file, ToMilliseconds(*duration), level));
    device->stamp_ = stamp;
    return device;
}

bool Device::Reusable(const std::filesystem::path& file) const {
    return stream_ && !used_ && !running_ && !broken_ && !atEnd_ && !handingOver_ &&
           mode_ == Mode::Stopped && position_ == 0 && file == file_ && stamp_ &&
           StampOf(file) == stamp_;
}

std::unique_ptr<Device> Device::Adopt(std::unique_ptr<Stream> stream,
                                      const std::filesystem::path& file, double level, int* error) {
    stream->Advance();
    const auto duration = Duration(*stream, file);
    if (!duration) {
        *error = MCIERR_INVALID_FILE;
        return nullptr;
    }
    std::unique_ptr<Device> device(
        new Device(std::move(stream), file, ToMilliseconds(*duration), level));
    // Opened, so stopped at its start as far as the host can tell; the sound goes on meanwhile
    // and a play picks it up where it is.
    device->running_ = true;
    return device;
}

Device::Device(std::unique_ptr<Stream> stream, const std::filesystem::path& file,
               std::int32_t length, double level)
    : stream_(std::move(stream)), file_(file), length_(length), level_(level) {}

void Device::Update() {
    for (;;) {
        const Stream::Event event = stream_->Next();
        if (event == Stream::Event::None) break;
        if (event == Stream::Event::ClockLost) {
            // The audio output took its clock away; going through PAUSED picks a new one.
            if (running_ && !broken_) {
                stream_->Halt();
                stream_->Run();
            }
        } else if (event == Stream::Event::Error) {
            // The file vanished or broke while playing: release it and stand at the end, so
            // that a host polling for the end moves on.
            broken_ = true;
            running_ = false;
            handingOver_ = false;
            stream_->Release();
            ReachEnd();
        } else if (!broken_) {
            EndOfMedia();
        }
    }
    // A file with one chained behind it ends without a message: when the next one is heard,
    // or when the clock has passed its length (the chained one failed, or it is a little late).
    if (mode_ != Mode::Playing || atEnd_ || !stream_->Chained()) return;
    const auto heard = Sample();
    if (!stream_->SuccessorHeard() && heard.value_or(0) < length_) return;
    if (!stream_->Successor()) Halt();
    ReachEnd();
}

void Device::EndOfMedia() {
    // Repeating: the first command after the end starts the media over.
    if (repeat_ && stream_->Seek(0, false)) {
        position_ = 0;
        return;
    }
    Halt();
    ReachEnd();
}

void Device::ReachEnd() {
    atEnd_ = true;
    repeat_ = false;
    HoldAt(length_, Mode::Stopped);
}

void Device::HoldAt(std::int32_t position, Mode mode) {
    position_ = position;
    mode_ = mode;
}

// The clock alone never reaches the length: the end is the output's own (its end of stream,
// or the chained file heard), since a clock a little ahead would have the host stop the last
// of the sound.
std::optional<std::int32_t> Device::Sample() {
    if (mode_ != Mode::Playing) return std::nullopt;
    const auto heard = stream_->HeardPosition();
    if (!heard) return std::nullopt;
    const std::int32_t ms = ToMilliseconds(*heard);
    position_ = std::min(ms, std::max(length_ - 1, 0));
    return ms;
}

std::int32_t Device::Position() {
    Sample();
    endRead_ = atEnd_ && position_ == length_;
    return position_;
}

void Device::Halt() {
    handingOver_ = false;
    if (!running_) return;
    Sample();
    stream_->Halt();
    running_ = false;
}

int Device::Play(bool repeat) {
    used_ = true;
    endRead_ = false;
    if (atEnd_) {
        // Playing from the end plays nothing; repeating starts over.
        if (!repeat || broken_) {
            Halt();
            mode_ = Mode::Stopped;
            return 0;
        }
        if (const int error = Seek(0); error != 0) return error;
    }
    handingOver_ = false;
    repeat_ = repeat;
    if (const int error = KeepChainIfWanted(); error != 0) return error;
    if (!stream_->Run()) return MCIERR_HARDWARE;
    running_ = true;
    mode_ = Mode::Playing;
    return 0;
}

int Device::Pause() {
    used_ = true;
    endRead_ = false;
    Halt();
    mode_ = Mode::Paused;
    return 0;
}

int Device::Resume() {
    endRead_ = false;
    return mode_ == Mode::Paused ? Play(repeat_) : 0;
}

int Device::Stop() {
    // The stop with which a host answers the end it just read lets the chained file sound on,
    // for the open that follows to take over.
    // A second stop silences it.
    if (std::exchange(endRead_, false) && running_ && !handingOver_ && stream_->Successor()) {
        handingOver_ = true;
        return 0;
    }
    Halt();
    repeat_ = false;
    mode_ = Mode::Stopped;
    return 0;
}

int Device::Seek(std::int32_t milliseconds) {
    used_ = true;
    endRead_ = false;
    if (broken_) return MCIERR_HARDWARE;
    if (milliseconds > length_) return MCIERR_OUTOFRANGE;
    const std::int64_t target = static_cast<std::int64_t>(milliseconds) * GST_MSECOND;
    if (stream_->Chained()) {
        // A seek in a stream that has chained the next file would land in that file.
        if (const int error = Reload(milliseconds); error != 0) return error;
    } else if (!stream_->Played() || Reload(milliseconds) != 0) {
        // A stream that has played gets a new one instead. libpulse's clock for an output
        // corked while that clock was still settling after a start can, once the output is
        // flushed and uncorked, read a time wrapped round to a huge value; GStreamer's audio
        // clock never goes back, so the stream would stand at the seek point and never reach
        // its end. A stream that never played has no such clock yet and is flushed safely, as
        // is the old stream of a file that can no longer be opened. A seek stops the device
        // where it lands.
        Halt();
        Update();
        if (broken_) return MCIERR_HARDWARE;
        if (!stream_->Seek(target, true)) return MCIERR_HARDWARE;
    }
    atEnd_ = milliseconds == length_;
    repeat_ = false;
    HoldAt(milliseconds, Mode::Stopped);
    return 0;
}

int Device::Cue(const std::optional<std::filesystem::path>& file) {
    used_ = true;
    endRead_ = false;
    const int error = file ? CheckFile(*file) : 0;
    // A file that cannot be cued leaves nothing cued.
    cue_ = error == 0 ? file : std::nullopt;
    if (const int dropped = KeepChainIfWanted(); dropped != 0) return dropped;
    return error;
}

int Device::KeepChainIfWanted() {
    const auto wanted = repeat_ ? std::nullopt : cue_;
    stream_->SetCue(wanted);
    const auto chained = stream_->Successor();
    if (!chained || chained == wanted) return 0;
    // Already heard: it only has to fall silent.
    if (atEnd_) {
        Halt();
        return 0;
    }
    const bool playing = mode_ == Mode::Playing;
    Sample();
    if (const int error = Reload(position_); error != 0) return error;
    if (playing) {
        if (!stream_->Run()) return MCIERR_HARDWARE;
        running_ = true;
    }
    return 0;
}

int Device::Reload(std::int32_t milliseconds) {
    int error = 0;
    auto fresh = Stream::Open(file_, level_, &error);
    if (!fresh) return MCIERR_HARDWARE;
    stream_ = std::move(fresh);
    running_ = false;
    handingOver_ = false;
    stream_->SetCue(repeat_ ? std::nullopt : cue_);
    if (milliseconds > 0 &&
        !stream_->Seek(static_cast<std::int64_t>(milliseconds) * GST_MSECOND, true))
        return MCIERR_HARDWARE;
    return 0;
}

void Device::SetLevel(double level) {
    level_ = level;
    stream_->SetLevel(level);
}

} // namespace tunvera::platform::mci
