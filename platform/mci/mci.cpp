#include "platform/mci/mci.h"

#include "platform/audio/audio.h"
#include "platform/drives/drives.h"
#include "platform/mci/device.h"
#include "platform/mci/tokens.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace tunvera::platform::mci {
namespace {

using mci::AsciiLower;
using mci::Device;
using mci::IsKeyword;
using mci::Stream;
using mci::Token;
using Args = std::span<const Token>;

MciResult Fail(int code) {
    return {code, {}};
}
MciResult Done(std::string reply = {}) {
    return {0, std::move(reply)};
}

struct Entry {
    int id;
    std::string key; // the alias, or else the file name, in lower case
    std::unique_ptr<Device> device;
};

MciResult Play(Device& device, Args args) {
    if (args.size() > 1 || (args.size() == 1 && !IsKeyword(args[0], "repeat")))
        return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
    return {device.Play(!args.empty()), {}};
}

MciResult Seek(Device& device, Args args) {
    if (args.size() < 2) return Fail(MCIERR_MISSING_PARAMETER);
    if (!IsKeyword(args[0], "to") || args.size() > 2) return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
    std::optional<std::int32_t> target;
    if (IsKeyword(args[1], "start"))
        target = 0;
    else if (IsKeyword(args[1], "end"))
        target = device.Length();
    else
        target = mci::ParseMilliseconds(args[1].text);
    if (!target) return Fail(MCIERR_BAD_INTEGER);
    return {device.Seek(*target), {}};
}

MciResult Set(Args args) {
    if (args.empty()) return Fail(MCIERR_MISSING_PARAMETER);
    if (!IsKeyword(args[0], "time")) return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
    if (args.size() < 3) return Fail(MCIERR_MISSING_PARAMETER);
    if (!IsKeyword(args[1], "format") || args.size() > 3) return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
    // Milliseconds is the only time format an audio file has here.
    if (!IsKeyword(args[2], "milliseconds") && !IsKeyword(args[2], "ms"))
        return Fail(MCIERR_BAD_TIME_FORMAT);
    return Done();
}

// "cue med next "C:\\b.mp3"": the file to play after the device's own; an empty name withdraws it.
MciResult Cue(Device& device, Args args) {
    if (args.size() < 2) return Fail(MCIERR_MISSING_PARAMETER);
    if (!IsKeyword(args[0], "next") || args.size() > 2) return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
    if (args[1].text.empty()) return {device.Cue(std::nullopt), {}};
    const auto host = drives::ToHostPath(args[1].text);
    if (!host) {
        device.Cue(std::nullopt);
        return Fail(MCIERR_FILE_NOT_FOUND);
    }
    return {device.Cue(*host), {}};
}

MciResult Status(Device& device, Args args) {
    if (args.empty()) return Fail(MCIERR_MISSING_PARAMETER);
    if (args.size() > 1) return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
    if (IsKeyword(args[0], "mode")) {
        switch (device.CurrentMode()) {
        case mci::Mode::Playing:
            return Done("playing");
        case mci::Mode::Paused:
            return Done("paused");
        case mci::Mode::Stopped:
            return Done("stopped");
        }
    }
    if (IsKeyword(args[0], "length")) return Done(std::to_string(device.Length()));
    if (IsKeyword(args[0], "position")) return Done(std::to_string(device.Position()));
    return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
}

class DeviceTable {
public:
    DeviceTable() {
        audio::SetWaveOutVolumeListener([this](std::uint32_t volume) {
            std::lock_guard lock(mutex_);
            const double level = audio::StreamLevel(volume);
            for (auto& entry : entries_)
                entry.device->SetLevel(level);
            if (parked_) parked_->SetLevel(level);
            if (kept_) kept_->SetLevel(level);
        });
    }
    ~DeviceTable() {
        audio::SetWaveOutVolumeListener(nullptr);
        if (reaper_.joinable()) {
            reaper_.request_stop();
            reaper_.join();
        }
    }

    MciResult Handle(std::string_view command) {
        std::lock_guard lock(mutex_);
        for (auto& entry : entries_)
            entry.device->Update();
        const auto tokens = mci::Tokenize(command);
        if (!tokens) return Fail(MCIERR_NO_CLOSING_QUOTE);
        if (tokens->empty()) return Fail(MCIERR_MISSING_COMMAND_STRING);
        const std::string verb = tokens->front().quoted ? "" : AsciiLower(tokens->front().text);
        const Args args(tokens->begin() + 1, tokens->end());
        // A stream or a device kept through a close is for the open that follows at once, and
        // for nothing else.
        auto parked = std::exchange(parked_, nullptr);
        auto kept = std::exchange(kept_, nullptr);
        if (verb == "open") return Open(args, std::move(parked), std::move(kept));
        if (verb == "close") return Close(args);
        if (verb == "sysinfo") return SysInfo(args);
        static constexpr std::string_view kDeviceVerbs[] = {"play", "pause", "resume", "stop",
                                                            "seek", "set",   "status", "cue"};
        if (std::find(std::begin(kDeviceVerbs), std::end(kDeviceVerbs), verb) ==
            std::end(kDeviceVerbs))
            return Fail(MCIERR_UNRECOGNIZED_COMMAND);
        if (args.empty()) return Fail(MCIERR_MISSING_DEVICE_NAME);
        if (IsKeyword(args[0], "all")) return Fail(MCIERR_CANNOT_USE_ALL);
        const auto entry = Find(args[0].text);
        if (entry == entries_.end()) return Fail(MCIERR_INVALID_DEVICE_NAME);
        Device& device = *entry->device;
        const Args rest = args.subspan(1);
        if (verb == "play") return Play(device, rest);
        if (verb == "seek") return Seek(device, rest);
        if (verb == "set") return Set(rest);
        if (verb == "status") return Status(device, rest);
        if (verb == "cue") return Cue(device, rest);
        // pause, resume and stop take no further words
        if (!rest.empty()) return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
        if (verb == "pause") return {device.Pause(), {}};
        if (verb == "resume") return {device.Resume(), {}};
        return {device.Stop(), {}};
    }

    // The file is opened on a thread of its own for an "open" of it that comes soon.
    void Prepare(const std::filesystem::path& file) {
        const double level = audio::StreamLevel(audio::WaveOutVolume());
        auto device = std::async(std::launch::async, [file, level] {
            int error = 0;
            return Device::Open(file, level, &error);
        });
        std::lock_guard lock(mutex_);
        prepared_ = Prepared{file, std::move(device), nullptr};
    }

    bool PreparedReady(const std::filesystem::path& file, std::chrono::milliseconds within) {
        std::lock_guard lock(mutex_);
        if (!prepared_ || prepared_->file != file) return false;
        auto& ahead = *prepared_;
        if (ahead.device.valid()) {
            if (ahead.device.wait_for(within) != std::future_status::ready) return false;
            ahead.opened = ahead.device.get();
        }
        return ahead.opened && ahead.opened->Reusable(file);
    }

private:
    std::vector<Entry>::iterator Find(std::string_view name) {
        const std::string key = AsciiLower(name);
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return e.key == key; });
    }

    // Device identifiers are small numbers; a closed one is given out again, lowest first.
    int FreeId() const {
        for (int id = 1;; ++id)
            if (std::none_of(entries_.begin(), entries_.end(),
                             [&](const Entry& e) { return e.id == id; }))
                return id;
    }

    MciResult Open(Args args, std::unique_ptr<Stream> parked, std::unique_ptr<Device> kept) {
        if (args.empty()) return Fail(MCIERR_MISSING_PARAMETER);
        const std::string& file = args[0].text;
        std::string alias;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (!IsKeyword(args[i], "alias")) return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
            if (++i == args.size() || args[i].text.empty()) return Fail(MCIERR_MISSING_PARAMETER);
            alias = args[i].text;
        }
        if (file.empty()) return Fail(MCIERR_FILENAME_REQUIRED);
        const std::string& name = alias.empty() ? file : alias;
        if (AsciiLower(name) == "all") return Fail(MCIERR_CANNOT_USE_ALL);
        if (Find(name) != entries_.end())
            return Fail(alias.empty() ? MCIERR_DEVICE_OPEN : MCIERR_DUPLICATE_ALIAS);
        const auto host = drives::ToHostPath(file);
        if (!host) return Fail(MCIERR_FILE_NOT_FOUND);
        int error = 0;
        const double level = audio::StreamLevel(audio::WaveOutVolume());
        // The file that the closed device had chained and that sounds already: taken over,
        // once its data has reached the output (until then GStreamer speaks of the old one).
        std::unique_ptr<Device> device;
        // A device opened ahead serves this open only, and only for its own file.
        auto prepared = std::exchange(prepared_, std::nullopt);
        if (parked && parked->Successor() == *host && parked->SuccessorArrived())
            device = Device::Adopt(std::move(parked), *host, level, &error);
        else {
            parked.reset(); // silent before the new file is prerolled
            // A host opens a file once for its length and again to play it: the second open
            // takes the first one's device, prerolled already. That device, or the one opened
            // ahead, is taken only as it was opened and for its file unchanged.
            if (kept && kept->File() == *host) device = std::move(kept);
            kept.reset();
            if (!device && prepared && prepared->file == *host) device = prepared->Take();
            prepared.reset();
            if (device && !device->Reusable(*host)) device.reset();
            if (device)
                device->SetLevel(level);
            else
                device = Device::Open(*host, level, &error);
        }
        if (!device) return Fail(error);
        const int id = FreeId();
        entries_.push_back({id, AsciiLower(name), std::move(device)});
        return Done(std::to_string(id));
    }

    // Only the count of open devices, which checks for devices left open rely on.
    MciResult SysInfo(Args args) const {
        if (args.empty()) return Fail(MCIERR_MISSING_DEVICE_NAME);
        if (!IsKeyword(args[0], "all")) return Fail(MCIERR_INVALID_DEVICE_NAME);
        if (args.size() != 3 || !IsKeyword(args[1], "quantity") || !IsKeyword(args[2], "open"))
            return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
        return Done(std::to_string(entries_.size()));
    }

    MciResult Close(Args args) {
        if (args.empty()) return Fail(MCIERR_MISSING_DEVICE_NAME);
        if (args.size() > 1) return Fail(MCIERR_UNRECOGNIZED_KEYWORD);
        if (IsKeyword(args[0], "all")) {
            for (auto& entry : entries_)
                Keep(std::move(entry.device));
            entries_.clear();
            return Done();
        }
        const auto entry = Find(args[0].text);
        if (entry == entries_.end()) return Fail(MCIERR_INVALID_DEVICE_NAME);
        entries_.erase(entry);
        return Done();
    }

    // What a device closed by "close all" leaves for the open that a host may send next: the
    // chained file that sounds on, or the device itself while it is as it was opened. If no
    // open comes, it goes soon all the same.
    void Keep(std::unique_ptr<Device> device) {
        if (device->HandingOver())
            parked_ = device->TakeStream();
        else if (device->Reusable(device->File()))
            kept_ = std::move(device);
        else
            return;
        ++parkings_;
        if (!reaper_.joinable())
            reaper_ = std::jthread([this](std::stop_token stop) { Reap(stop); });
        wake_.notify_all();
    }

    void Reap(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        while (!stop.stop_requested()) {
            if (!wake_.wait(lock, stop, [&] { return parked_ || kept_; })) return;
            const unsigned parking = parkings_;
            if (!wake_.wait_for(lock, stop, kParkedAtMost,
                                [&] { return (!parked_ && !kept_) || parkings_ != parking; })) {
                parked_.reset();
                kept_.reset();
            }
        }
    }

    static constexpr auto kParkedAtMost = std::chrono::milliseconds(200);

    struct Prepared {
        std::filesystem::path file;
        std::future<std::unique_ptr<Device>> device; // waited for when it goes
        std::unique_ptr<Device> opened;              // once asked for and ready

        std::unique_ptr<Device> Take() { return device.valid() ? device.get() : std::move(opened); }
    };

    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::optional<Prepared> prepared_;
    std::unique_ptr<Stream> parked_;
    std::unique_ptr<Device> kept_;
    unsigned parkings_ = 0;
    std::condition_variable_any wake_;
    std::jthread reaper_; // last: stopped before the rest goes
};

DeviceTable& Table() {
    static DeviceTable table;
    return table;
}

} // namespace

MciResult mciSendString(std::string_view command) {
    return Table().Handle(command);
}

void Prepare(const std::filesystem::path& file) {
    Table().Prepare(file);
}

bool PreparedReady(const std::filesystem::path& file, std::chrono::milliseconds within) {
    return Table().PreparedReady(file, within);
}

} // namespace tunvera::platform::mci
