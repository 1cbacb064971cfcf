#pragma once
// cPlayer: plays one media file at a time through MCI command strings under the alias "med",
// which all instances of the process share. It has no timer or thread: the end of the media
// is noticed when the host asks for MediaPosition. Events are raised inside the call that
// causes them; a handler may call back into any instance.

#include "playerctl/mci_port.h"

#include <cstdint>
#include <string>

namespace tunvera::playerctl {

// What a host hears from a cPlayer; every handler does nothing unless overridden.
class cPlayerEvents {
public:
    virtual ~cPlayerEvents() = default;
    virtual void Error(std::int32_t lErrNumber, const std::string& sErrMessage);
    virtual void OpenMedia(const std::string& sMediaFile);
    virtual void Play();
    virtual void StopPlay();
    virtual void Pause();
};

class cPlayer {
public:
    // Every command goes through `port`, which outlives the player.
    explicit cPlayer(MciPort& port);

    // The host that hears the events; nullptr for none.
    void SetEventSink(cPlayerEvents* sink) { events_ = sink; }

    bool OpenMedia(const std::string& fName);
    // Sends "cue med next" with the name in double quotes (an empty name: none), the device's
    // verb for the file that follows the open one without a gap; raises no event. The host's
    // own sequence at the end (MediaPosition at the length, OpenMedia of that file, MediaPlay)
    // takes over what already sounds. Each OpenMedia forgets the cue; send it again whenever
    // the next entry changes, and before MediaPlay where a file may be shorter than the
    // output's two-second buffer.
    void MediaCueNext(const std::string& fName);
    void MediaReset();
    void MediaPlay();
    void MediaStop();
    void MediaPause();
    void MediaPlayRepeat();
    // 1 playing, 2 paused, 0 anything else.
    std::int32_t MediaStatus();
    std::int32_t MediaLength();
    // Seeks, then plays from there.
    void MediaSeek(std::int32_t lPos);
    // The position; at the end (position equal to length) the device is stopped and StopPlay
    // is raised, on every such call.
    std::int32_t MediaPosition();
    void EndPlay();
    // H:MM:SS with unpadded hours.
    static std::string SecondsAsTimeString(std::int32_t Seconds);

private:
    std::string Send_Command(const std::string& command);

    MciPort& port_;
    cPlayerEvents* events_ = nullptr;
};

} // namespace tunvera::playerctl
