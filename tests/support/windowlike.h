#pragma once
// The main window's way of playing a list through cPlayer, for tests and benchmarks of what
// the device table does with it.

#include "playerctl/cplayer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tunvera::test {

// Plays a list as the main window does: its position poll calls MediaPosition twice every
// 100 ms; at the end of a file (StopPlay inside that poll) it opens the next one, reads its
// length and plays it; then it cues the file after that. What it does when the list has no
// next file is its user's to say.
class WindowLike : public playerctl::cPlayerEvents {
public:
    using Clock = std::chrono::steady_clock;

    WindowLike(playerctl::MciPort& port, std::vector<std::string> files)
        : player(port), files_(std::move(files)) {
        player.SetEventSink(this);
    }
    ~WindowLike() override { player.SetEventSink(nullptr); }

    void Start();
    // Polls for `ms` milliseconds, or until `done` holds.
    void Poll(double ms, const std::function<bool()>& done = {});
    // The list changes while a file plays: it ends after this file, or another file follows.
    void EndList();
    void SetNext(const std::string& file);
    void StopPlay() override;

    playerctl::cPlayer player;
    bool polling = false;
    Clock::time_point started;
    std::vector<Clock::time_point> stops;
    std::vector<std::int32_t> lengths;
    std::vector<bool> opened;
    std::function<void()> atListEnd; // at every StopPlay after the last file
    bool cueNext = true;             // false: plays as the window did before it cued

private:
    void PlayEntry(std::size_t i);

    std::vector<std::string> files_;
    std::size_t next_ = 0;
};

} // namespace tunvera::test
