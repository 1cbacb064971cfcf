#include "playerctl/cplayer.h"

#include "playerctl/reply_number.h"

#include <algorithm>
#include <string>

namespace tunvera::playerctl {

void cPlayerEvents::Error(std::int32_t, const std::string&) {}
void cPlayerEvents::OpenMedia(const std::string&) {}
void cPlayerEvents::Play() {}
void cPlayerEvents::StopPlay() {}
void cPlayerEvents::Pause() {}

cPlayer::cPlayer(MciPort& port) : port_(port) {}

std::string cPlayer::Send_Command(const std::string& command) {
    // Paths pass as UTF-8, the locale's encoding; the reply loses any NUL characters. The
    // result code is not examined: a failed command shows through its empty reply.
    std::string reply = port_.SendString(command).reply;
    std::erase(reply, '\0');
    return reply;
}

bool cPlayer::OpenMedia(const std::string& fName) {
    MediaReset();
    // A quote would end the name early and let the rest of it speak as MCI keywords. No
    // Windows file name holds one, so such a name is a file that cannot be opened.
    const bool opened = fName.find('"') == std::string::npos &&
                        ReadReplyNumber(Send_Command("open \"" + fName + "\" alias med")) != 0;
    Send_Command("set med time format milliseconds");
    if (events_) events_->OpenMedia(fName);
    return opened;
}

void cPlayer::MediaCueNext(const std::string& fName) {
    // A name with a quote cannot be opened (OpenMedia), so nothing is cued for it.
    const bool openable = fName.find('"') == std::string::npos;
    Send_Command("cue med next \"" + (openable ? fName : std::string()) + "\"");
}

void cPlayer::MediaReset() {
    Send_Command("close all");
}

void cPlayer::MediaPlay() {
    Send_Command("play med");
    if (events_) events_->Play();
}

void cPlayer::MediaStop() {
    Send_Command("stop med");
    if (events_) events_->StopPlay();
}

void cPlayer::MediaPause() {
    Send_Command("pause med");
    if (events_) events_->Pause();
}

void cPlayer::MediaPlayRepeat() {
    Send_Command("play med repeat");
}

std::int32_t cPlayer::MediaStatus() {
    const std::string mode = Send_Command("status med mode");
    if (mode == "playing") return 1;
    if (mode == "paused") return 2;
    return 0;
}

std::int32_t cPlayer::MediaLength() {
    return ReadReplyNumber(Send_Command("status med length"));
}

void cPlayer::MediaSeek(std::int32_t lPos) {
    Send_Command("Seek med to " + std::to_string(lPos));
    MediaPlay();
}

std::int32_t cPlayer::MediaPosition() {
    const std::int32_t position = ReadReplyNumber(Send_Command("status med position"));
    if (position == MediaLength()) EndPlay();
    return position;
}

void cPlayer::EndPlay() {
    MediaStop();
}

std::string cPlayer::SecondsAsTimeString(std::int32_t Seconds) {
    const std::int64_t s = Seconds;
    const auto floorDiv = [](std::int64_t a, std::int64_t b) {
        return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
    };
    const std::int64_t hours = floorDiv(s, 3600);
    const std::int64_t minutes = floorDiv(s, 60) - 60 * hours;
    const std::int64_t seconds = s % 60; // keeps the sign of s
    // "00": at least two digits, a minus sign before them.
    const auto twoDigits = [](std::int64_t v) {
        const std::string digits = std::to_string(v < 0 ? -v : v);
        return (v < 0 ? "-" : "") + std::string(digits.size() < 2 ? 1 : 0, '0') + digits;
    };
    return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

} // namespace tunvera::playerctl
