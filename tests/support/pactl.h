#pragma once
// The sound server's volumes read and set with pactl, as the desktop's mixer sees them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tunvera::test {

// Runs pactl with the arguments; a failure fails the running test.
std::string Pactl(const std::vector<std::string>& args);

// The raw channel volumes of the first "Volume:" line, e.g. "front-left: 32768 / 50% / ...";
// 65536 is 100%.
std::vector<long> ChannelVolumes(const std::string& text);

// The default output's channel volumes.
std::vector<long> SinkVolumes();

// The index and channel volumes of this process's playback stream; nothing while it has none.
struct Stream {
    long index = -1;
    std::vector<long> volumes;
};
std::optional<Stream> OwnStream();
std::vector<long> OwnStreamVolumes();

// A second null sink at `volume` (as pactl writes it, "70%"), made the default output while the
// object lives; the first default output comes back and the sink goes with it.
class OtherDefaultSink {
public:
    explicit OtherDefaultSink(const std::string& volume);
    ~OtherDefaultSink();
    OtherDefaultSink(const OtherDefaultSink&) = delete;
    OtherDefaultSink& operator=(const OtherDefaultSink&) = delete;
    // The default output before this one.
    const std::string& first() const { return first_; }

private:
    std::string first_;
    std::string module_;
};

// The server applies a request shortly after it is sent: reads (letting `wait` pass time,
// 50 ms by default) until `settled` holds or two seconds are gone, and gives the last reading.
std::vector<long> ReadBackUntil(const std::function<std::vector<long>()>& read,
                                const std::function<bool(const std::vector<long>&)>& settled,
                                const std::function<void(int ms)>& wait = {});

} // namespace tunvera::test
