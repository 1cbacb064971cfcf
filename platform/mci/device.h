#pragma once
// One open MCI device: a stream (platform/mci/stream.h) on the default audio output.
// GStreamer's messages are taken when a command is handled; no main loop of ours runs, so the
// end of the media (and, when repeating, the start over) is seen by the next command.
//
// The cue verb's hand-over (mci.h) as a device does it: Cue has the stream chain the next
// file; the stop right after the end was read leaves that file sounding (HandingOver), the
// table keeps the stream through "close all", and the open of that file adopts it (Adopt).

#include "platform/mci/stream.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace tunvera::platform::mci {

enum class Mode { Stopped, Playing, Paused };

class Device {
public:
    // The ready device, or nullptr and an MCI error number.
    static std::unique_ptr<Device> Open(const std::filesystem::path& file, double level,
                                        int* error);
    // A device for the file chained in a running stream, which goes on sounding; nullptr and
    // an MCI error when its length cannot be told.
    static std::unique_ptr<Device> Adopt(std::unique_ptr<Stream> stream,
                                         const std::filesystem::path& file, double level,
                                         int* error);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Takes the messages GStreamer posted since the last command (end of media, errors), and
    // sees the end of a file that a chained one follows.
    void Update();

    int Play(bool repeat);
    int Pause();
    int Resume();
    int Stop();
    int Seek(std::int32_t milliseconds);
    // The file to play next in the same output stream; nothing withdraws it.
    int Cue(const std::optional<std::filesystem::path>& file);
    void SetLevel(double level);

    Mode CurrentMode() const { return mode_; }
    std::int32_t Length() const { return length_; }
    const std::filesystem::path& File() const { return file_; }
    std::int32_t Position();
    // The end was read and stopped, and the chained file sounds on for a host to adopt.
    bool HandingOver() const { return handingOver_; }
    // The stream, for the table to keep through "close all" while handing over.
    std::unique_ptr<Stream> TakeStream() { return std::move(stream_); }
    // Opened for this file and not used since (no play, pause, seek or cue), and the file is
    // the same as when it was opened: another open of it can take this device over.
    bool Reusable(const std::filesystem::path& file) const;

    // What tells a file's contents apart: its identity, size and change times.
    struct FileStamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modified = 0, changed = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    Device(std::unique_ptr<Stream> stream, const std::filesystem::path& file, std::int32_t length,
           double level);
    // Reads the heard position into position_ while playing, short of the length; where the
    // output's clock stands in the file, unbounded.
    std::optional<std::int32_t> Sample();
    // Makes sure nothing sounds: the stream is paused where it is.
    void Halt();
    // A new stream for the file, standing at `milliseconds`; drops what the old one chained.
    int Reload(std::int32_t milliseconds);
    // What is chained is dropped unless it is still the file that is wanted next.
    int KeepChainIfWanted();
    void EndOfMedia();
    void ReachEnd();
    void HoldAt(std::int32_t position, Mode mode);

    std::unique_ptr<Stream> stream_;
    std::filesystem::path file_;
    std::optional<std::filesystem::path> cue_;
    std::int32_t length_ = 0;
    double level_ = 1.0;
    std::int32_t position_ = 0; // where a device that is not playing stands
    Mode mode_ = Mode::Stopped;
    bool running_ = false; // the stream is playing, whatever the mode says
    bool atEnd_ = false;
    bool endRead_ = false; // the last position read was the end
    bool handingOver_ = false;
    bool broken_ = false;
    bool repeat_ = false;
    bool used_ = false;              // played, paused, sought or cued since it was opened
    std::optional<FileStamp> stamp_; // the file when it was opened
};

} // namespace tunvera::platform::mci
