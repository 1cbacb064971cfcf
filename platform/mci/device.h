#pragma once
// One open MCI device: a GStreamer playbin on the default audio output. GStreamer's
// messages are taken when a command is handled; no main loop of ours runs, so the end of
// the media (and, when repeating, the start over) is seen by the next command.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;

namespace tunvera::platform::mci {

enum class Mode { Stopped, Playing, Paused };

class Device {
public:
    // The ready device, or nullptr and an MCI error number.
    static std::unique_ptr<Device> Open(const std::filesystem::path& file, double level,
                                        int* error);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Takes the messages GStreamer posted since the last command (end of media, errors).
    void Update();

    int Play(bool repeat);
    int Pause();
    int Resume();
    int Stop();
    int Seek(std::int32_t milliseconds);
    void SetLevel(double level);

    Mode mode() const { return mode_; }
    std::int32_t length() const { return length_; }
    std::int32_t Position();

private:
    Device(GstElement* playbin, const char* uri);
    bool Preroll(const std::filesystem::path& file, int* error);
    void HoldAt(std::int32_t position, Mode mode);
    void EndOfMedia();
    void ReachEnd();

    GstElement* playbin_;
    GstBus* bus_;
    std::int32_t length_ = 0;
    std::int32_t position_ = 0; // where a device that is not playing stands
    Mode mode_ = Mode::Stopped;
    bool atEnd_ = false;
    bool broken_ = false;
    bool repeat_ = false;
};

} // namespace tunvera::platform::mci
