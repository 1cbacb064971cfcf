#pragma once
// The playlist manager's preview player: a file loaded, played, paused and stopped on the device
// it borrows from the main player, which it gives back with the main file at its place. The
// manager renders it: its three buttons, the Pause button's caption and the time display.

#include "app/model/playermodel.h"

#include <QObject>
#include <QString>
#include <memory>

namespace tunvera::app::model {

class PreviewModel : public QObject, private playerctl::cPlayerEvents {
    Q_OBJECT

public:
    // Empty: nothing previewed since the manager opened. Loaded: a file waits for Play.
    enum class State { Empty, Loaded, Playing, Paused };

    // The buttons as they stand: Stop, Play, Pause, and whether Pause reads "Resume".
    struct Buttons {
        bool stop = false, play = false, pause = false, resumes = false;
        bool operator==(const Buttons&) const = default;
    };

    explicit PreviewModel(PlayerModel& main);
    ~PreviewModel() override;

    // A file `name` of `folder` double-clicked: opened to show its time, then the main file
    // stands at its place again, not playing. Play comes on (beside Pause and Stop, when a
    // preview runs). False when the file cannot be played.
    bool Load(const QString& folder, const QString& name);
    // Play: the preview takes the device and plays the name loaded last from `folder`, the one
    // current now; with no name loaded nothing plays. False when the file cannot be played.
    bool Play(const QString& folder);
    // Pause or Resume, as the caption says; nothing before a file has played.
    void Pause_Button();
    // The preview stops and the main file stands at its place again, not playing.
    void Stop();
    // Leaving the manager: the preview ends and the main file plays on from its place. False,
    // changing nothing, while a file loaded over a running preview waits for Play.
    bool Leave();
    // The preview ends and the device goes back, the main file not playing (the manager's PLAY).
    void End();

    State Current_State() const { return state_; }
    // The name loaded last; the file the preview last started.
    QString Name() const { return name_; }
    QString File() const { return file_; }
    Buttons Enabled() const;
    // The preview's place and length in milliseconds: read while it has the device, else as
    // last read.
    struct TimeShown {
        std::int32_t position = 0, length = 0;
    };
    TimeShown Time();
    bool Ticking() const { return ticking_; }

signals:
    void Changed();
    // The time display is refreshed each second while this is on (the manager's Timer1).
    void Ticking_Changed(bool on);

private:
    void StopPlay() override;
    // The device, borrowed unless it is already, so that the main file keeps the place it had
    // before the first preview.
    playerctl::cPlayer& Borrow();
    void Give_Back(bool resume);
    bool Open(const QString& path);
    void Set(State state);
    void Set_Ticking(bool on);

    PlayerModel& main_;
    std::unique_ptr<PlayerModel::DeviceLoan> loan_;
    State state_ = State::Empty;
    // A file loaded while a preview plays or is paused: Play is on as well.
    bool reloaded_ = false;
    bool resumes_ = false;
    QString name_;
    // The file the preview last started; empty until then.
    QString file_;
    TimeShown time_;
    bool ticking_ = false;
};

} // namespace tunvera::app::model
