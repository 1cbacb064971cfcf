/*
 * Drives the sound server through the pactl command and reads the text it prints. Every query and
 * change goes through Pactl, and ChannelVolumes turns a printed volume line into numbers for sinks
 * and streams alike. OtherDefaultSink changes the server's default for its lifetime, and
 * ReadBackUntil bridges the time until a change can be read.
 */
#include "pactl.h"

#include "testsupport.h"

#include <cctype>
#include <chrono>
#include <gtest/gtest.h>
#include <regex>
#include <thread>
#include <unistd.h>

namespace tunvera::test {

std::string Pactl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"pactl"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = Run(argv);
    // The expectation does not stop the caller, which goes on with whatever output there was.
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
}

std::vector<long> ChannelVolumes(const std::string& text) {
    std::vector<long> volumes;
    const std::size_t start = text.find("Volume:");
    if (start == std::string::npos) return volumes;
    // With no line end after it, the count is still larger than what is left, so substr takes the
    // rest of the text.
    const std::string line = text.substr(start, text.find('\n', start) - start);
    // Takes the raw number between the channel's colon and the slash: "front-left: 32768 / 50%,
    // front-right: 65536 / 100%" gives 32768 and 65536.
    static const std::regex channel(R"([\w-]+: (\d+) /)");
    for (std::sregex_iterator it(line.begin(), line.end(), channel), end; it != end; ++it)
        volumes.push_back(std::stol((*it)[1]));
    return volumes;
}

std::vector<long> SinkVolumes() {
    return ChannelVolumes(Pactl({"get-sink-volume", "@DEFAULT_SINK@"}));
}

std::optional<Stream> OwnStream() {
    const std::string all = Pactl({"list", "sink-inputs"});
    // The closing quote keeps process 123 from matching 1234.
    const std::string pid = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    const std::string head = "Sink Input #";
    for (std::size_t start = all.find(head); start != std::string::npos;) {
        const std::size_t next = all.find(head, start + 1);
        const std::string block = all.substr(start, next - start);
        // The block starts with the head, so the index follows it directly; stol stops at the
        // first character that is no digit.
        if (block.find(pid) != std::string::npos)
            return Stream{std::stol(block.substr(head.size())), ChannelVolumes(block)};
        start = next;
    }
    return std::nullopt;
}

std::vector<long> OwnStreamVolumes() {
    const auto stream = OwnStream();
    return stream ? stream->volumes : std::vector<long>{};
}

namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

} // namespace

// The old default is read before anything changes. Loading a module prints its index, which the
// destructor needs to unload it; both replies lose their line end to serve as arguments again.
OtherDefaultSink::OtherDefaultSink(const std::string& volume)
    : first_(Trimmed(Pactl({"get-default-sink"}))),
      module_(Trimmed(Pactl({"load-module", "module-null-sink", "sink_name=tunvera_other",
                             "sink_properties=device.description=Other"}))) {
    Pactl({"set-sink-volume", "tunvera_other", volume});
    Pactl({"set-default-sink", "tunvera_other"});
}

OtherDefaultSink::~OtherDefaultSink() {
    Pactl({"set-default-sink", first_});
    Pactl({"unload-module", module_});
}

std::vector<long> ReadBackUntil(const std::function<std::vector<long>()>& read,
                                const std::function<bool(const std::vector<long>&)>& settled,
                                const std::function<void(int ms)>& wait) {
    std::vector<long> volumes;
    // At most 40 readings with 50 ms between them. A reading that settles ends the loop before any
    // pause.
    for (int i = 0; i < 40 && !settled(volumes = read()); ++i) {
        // Nothing tells when the server has a value: it is read again after a pause.
        if (wait)
            wait(50);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return volumes;
}

} // namespace tunvera::test
