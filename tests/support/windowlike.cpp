/*
 * Drives a cPlayer through a list of files, with next_ as the index after the entry playing, so
 * that cueing, changing the list and opening the next file all start from it.
 */
#include "windowlike.h"

#include <thread>

namespace tunvera::test {

void WindowLike::Start() {
    started = Clock::now();
    PlayEntry(0);
    polling = true;
}

void WindowLike::Poll(double ms, const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::microseconds(static_cast<long>(ms * 1000));
    while (Clock::now() < until && !(done && done())) {
        // The window's poll comes on a timer of this interval.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // With polling off the wait goes on, and done is still asked, but the player is not.
        if (!polling) continue;
        // Timer1: the slider's value, then the time label's.
        player.MediaPosition();
        player.MediaPosition();
    }
}

void WindowLike::EndList() {
    // Cutting at next_ keeps the file that is playing and drops the entries after it.
    files_.resize(next_);
    player.MediaCueNext("");
}

void WindowLike::SetNext(const std::string& file) {
    files_.resize(next_);
    files_.push_back(file);
    player.MediaCueNext(file);
}

void WindowLike::StopPlay() {
    if (!polling) return;
    stops.push_back(Clock::now());
    if (next_ < files_.size())
        PlayEntry(next_);
    else if (atListEnd)
        atListEnd();
}

void WindowLike::PlayEntry(std::size_t i) {
    next_ = i + 1;
    opened.push_back(player.OpenMedia(files_[i]));
    lengths.push_back(player.MediaLength());
    player.MediaPlay();
    if (cueNext && next_ < files_.size()) player.MediaCueNext(files_[next_]);
}

} // namespace tunvera::test
