#include "app/model/playermodel.h"

#include "app/fs/hostpath.h"
#include "app/model/playqueue.h"
#include "app/playlist/m3u.h"
#include "app/playlist/playlistfiles.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace tunvera::app::model {

static_assert(kMaxQueueEntries == app::playlist::kMostPlaylistEntries,
              "a playlist gives what the queue holds");

PlayerModel::DeviceLoan::DeviceLoan(PlayerModel& model, std::int32_t place, QString file)
    : model_(&model), place_(place), file_(std::move(file)), player_(model.port_) {}

PlayerModel::DeviceLoan::~DeviceLoan() {
    Give_Back(false);
}

void PlayerModel::DeviceLoan::Give_Back(bool resume) {
    player_.SetEventSink(nullptr);
    if (model_) model_->Loan_Ended(*this, resume);
    model_ = nullptr;
}

playerctl::cPlayer& PlayerModel::DeviceLoan::Player(playerctl::cPlayerEvents* events) {
    player_.SetEventSink(events);
    return player_;
}

PlayerModel::PlayerModel(playerctl::MciPort& port, app::tagsave::TagStore& tags)
    : port_(port), player_(port), tags_(tags) {
    player_.SetEventSink(&events_);
}

PlayerModel::~PlayerModel() {
    if (loan_) loan_->model_ = nullptr;
    player_.SetEventSink(nullptr);
    // The device table outlives the model; leave no file open in it.
    player_.MediaReset();
}

// ---- the gate ----

bool PlayerModel::Allowed(Control control) const {
    switch (control) {
    case Control::Play:
        return enabled_.play;
    case Control::Pause:
        return enabled_.pause;
    case Control::Stop:
        return enabled_.stop;
    case Control::Skips:
        return enabled_.skips;
    case Control::Edit:
        return enabled_.edit;
    case Control::Save:
        return enabled_.save;
    case Control::Others:
        return enabled_.others;
    case Control::Always:
        return true;
    case Control::Menu:
        return enabled_.menu;
    case Control::MenuPause:
        return enabled_.menu && enabled_.menuPause;
    case Control::MenuResume:
        return enabled_.menu && enabled_.menuResume;
    case Control::Restore:
        return enabled_.restore;
    // The Stop button is off while paused, where the tray's Stop still stops.
    case Control::OutsideStop:
        return !editing_ && (enabled_.stop || state_ == State::Paused);
    }
    return false;
}

void PlayerModel::Command(Control control, std::function<void()> command) {
    // Nothing runs once the program has ended, whatever waited for its turn.
    if (unloaded_) return;
    // Handlers let pending events run; what arrives then waits for the command to finish
    // instead of running over its half-done work, and is checked when its turn comes.
    if (running_) {
        waiting_.push_back([this, control, command = std::move(command)] {
            if (Allowed(control)) command();
        });
        return;
    }
    if (Allowed(control)) Run(command);
}

void PlayerModel::Run(const std::function<void()>& command) {
    // A command that throws still opens the gate; what waits runs with the next command.
    struct Release {
        bool& running;
        ~Release() { running = false; }
    } release{running_};
    running_ = true;
    ++commands_;
    command();
    while (!waiting_.empty() && !unloaded_) {
        const auto next = std::move(waiting_.front());
        waiting_.pop_front();
        next();
    }
    waiting_.clear();
}

void PlayerModel::Open_Unless_Editing(std::function<void()> open) {
    Command(Control::Always, [this, open = std::move(open)]() mutable {
        // A file from outside never takes over an open tag edit, which is saved only into the
        // file it was opened on: it plays when the edit ends, the last one handed in.
        if (editing_) {
            held_ = std::move(open);
            return;
        }
        open();
    });
}

void PlayerModel::Open_From_Outside(std::function<void()> open) {
    if (unloaded_) return;
    if (!running_) {
        open();
        return;
    }
    const bool waiting = static_cast<bool>(outsideOpen_);
    outsideOpen_ = std::move(open);
    if (waiting) return;
    waiting_.push_back([this] { std::exchange(outsideOpen_, nullptr)(); });
}

// ---- verbs ----

void PlayerModel::Press_Play(Control control) {
    Command(control, [this] { Do_Play(); });
}
void PlayerModel::Press_Stop(Control control) {
    Command(control, [this] { Do_Stop(); });
}
void PlayerModel::Press_Pause(Control control) {
    Command(control, [this] { Do_Pause_Button(); });
}
void PlayerModel::Press_Skip_Next(Control control, bool fromMenu) {
    Command(control, [this, fromMenu] { Do_Skip_Next(fromMenu); });
}
void PlayerModel::Press_Skip_Previous(Control control, bool fromMenu) {
    Command(control, [this, fromMenu] { Do_Skip_Previous(fromMenu); });
}
void PlayerModel::Press_Select_Audio_File(Control control) {
    Command(control, [this] { Do_Select_Audio_File(); });
}
void PlayerModel::Press_Select_Playlist(Control control) {
    Command(control, [this] { Do_Select_Playlist(); });
}
void PlayerModel::Menu_Pause() {
    Command(Control::MenuPause, [this] {
        Set_Status(State::Paused);
        Change([](Enabled& e) {
            e.menuPause = false;
            e.menuResume = true;
        });
        Do_Pause_Button();
    });
}
void PlayerModel::Menu_Resume() {
    Command(Control::MenuResume, [this] {
        Change([](Enabled& e) {
            e.menuPause = true;
            e.menuResume = false;
        });
        Do_Pause_Button();
    });
}
void PlayerModel::Skip_Next() {
    Command(Control::Skips, [this] { Do_Skip_Next(false); });
}
void PlayerModel::Skip_Previous() {
    Command(Control::Skips, [this] { Do_Skip_Previous(false); });
}

void PlayerModel::Resume_Or_Play() {
    Command(Control::Always, [this] { Do_Resume_Or_Play(); });
}

void PlayerModel::Do_Resume_Or_Play() {
    if (state_ == State::Paused) {
        if (enabled_.pause) Do_Pause_Button();
    } else if (Stopped() && enabled_.play && !file_.isEmpty()) {
        // Play without a current file would open the file dialog: not a thing to do from
        // outside.
        Do_Play();
    }
}

void PlayerModel::Pause() {
    Command(Control::Pause, [this] { Do_Pause(); });
}

void PlayerModel::Do_Pause() {
    if (state_ != State::Playing) return;
    // A stop while paused leaves the button reading "Resume"; a pause asked for pauses.
    Set_Pause_Resumes(false);
    Do_Pause_Button();
}

void PlayerModel::Play_Pause() {
    // Decided when its turn comes: what runs first may have paused or stopped the file.
    Command(Control::Always, [this] {
        if (state_ != State::Playing)
            Do_Resume_Or_Play();
        else if (enabled_.pause)
            Do_Pause();
    });
}

void PlayerModel::Outside_Stop() {
    Command(Control::OutsideStop, [this] { Do_Stop(); });
}

void PlayerModel::Raise() {
    Command(Control::Restore, [this] {
        if (view_) view_->Restore_Window();
    });
}

void PlayerModel::Exit(Control control) {
    if (unloaded_ || !Allowed(control)) return;
    // The end of the program waits for no command: under a message box it ends there and then,
    // the command that showed the box stops at its next step, and what waited is dropped.
    Unload();
    if (view_) view_->End_Program();
}

void PlayerModel::Play_Audio_File(const QString& path) {
    Open_Unless_Editing([this, path] { Do_Play_Audio_File(path); });
}

void PlayerModel::Play_Playlist_File(const QString& path) {
    Open_Unless_Editing([this, path] { Do_Play_Playlist_File(path); });
}

void PlayerModel::Play_Queue(const QStringList& queue) {
    Command(Control::Always, [this, queue] { Do_Play_Queue(queue); });
}

void PlayerModel::Play_Handed_Queue(const QStringList& queue) {
    if (queue.isEmpty()) return;
    Open_Unless_Editing([this, queue] {
        Do_Stop();
        Set_Queue(queue.mid(0, kMaxQueueEntries));
        if (shuffle_) Shuffle();
        Set_Current_File(queue_.front());
        Do_Play();
    });
}

// ---- the transport ----

void PlayerModel::Set_Status(State state) {
    if (statusTold_ && state_ == state) return;
    statusTold_ = true;
    state_ = state;
    emit Status_Changed(state);
}

void PlayerModel::Change(const std::function<void(Enabled&)>& change) {
    Enabled next = enabled_;
    change(next);
    if (next == enabled_) return;
    enabled_ = next;
    emit Enabled_Changed(enabled_);
}

void PlayerModel::Set_Transport(bool on) {
    Change([on](Enabled& e) { e.play = e.pause = e.stop = e.skips = on; });
}

void PlayerModel::Set_Pause_Resumes(bool resumes) {
    if (pauseResumes_ == resumes) return;
    pauseResumes_ = resumes;
    emit Pause_Caption_Changed(resumes);
}

void PlayerModel::Set_Current_File(const QString& path) {
    if (file_ == path) return;
    file_ = path;
    emit File_Changed(path);
    if (path.isEmpty()) Forget_Track();
}

void PlayerModel::Forget_Track() {
    if (track_ == Track{}) return;
    track_ = {};
    emit Now_Playing_Changed(track_);
}

void PlayerModel::Set_Tag(const Tag& tag) {
    if (tag_ == tag) return;
    tag_ = tag;
    emit Tag_Changed(tag_);
}

void PlayerModel::Set_Queue(const QStringList& queue, bool recue) {
    queue_ = queue;
    emit Queue_Changed(queue_);
    // The entry chained behind the open file is the one the queue now plays next.
    if (recue) Cue_Next();
}

void PlayerModel::Set_Polling(bool on) {
    polling_ = on;
    Update_Poll();
}

void PlayerModel::Update_Poll() {
    // While the device is lent the poll stands still, so that the borrower's end is not taken
    // for the end of the main file.
    const bool on = polling_ && !loan_ && !unloaded_;
    if (on == timerOn_) return;
    timerOn_ = on;
    emit Polling_Changed(timerOn_);
}

void PlayerModel::Open_Main(const QString& file) {
    player_.OpenMedia(file.toStdString());
    ++opens_;
    cued_.clear();
    position_ = 0;
}

void PlayerModel::Silence() {
    if (loan_) return;
    player_.MediaReset();
    // What a close keeps for an open that follows at once goes at the next command.
    player_.MediaStatus();
    cued_.clear();
}

std::int32_t PlayerModel::Take_Length() {
    const std::int32_t length = player_.MediaLength();
    if (length <= 0) return 0;
    emit Length_Known(length);
    return length;
}

void PlayerModel::Announce(qint64 length, bool restarted) {
    const Track track{file_, tag_.title, tag_.artist, tag_.album, length};
    // Play that chose its file plays it once more from its start: the same track, told once.
    // A reopen tells only a tag that changed.
    if (track == track_ && (!restarted || announcedIn_ == commands_)) return;
    track_ = track;
    announcedIn_ = commands_;
    emit Now_Playing_Changed(track_);
}

bool PlayerModel::Check_File(const QString& file) {
    if (view_) view_->Suspend_Timers();
    if (unloaded_) return false;
    std::optional<app::tagsave::FileTag> read;
    if (view_ && view_->File_Exists(file)) {
        try {
            read = tags_.Read(app::fs::Host_Path(file.toStdString()));
        } catch (const std::exception&) {
            // On no ready drive: as good as missing.
        }
    }
    if (!read) {
        // Nothing may sound under the message: a chained file deleted since it was cued would
        // play on from what the device had opened, with nothing polling it.
        Silence();
        if (view_) view_->Show_Missing_File(file);
        return false;
    }
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    Tag tag{text(read->artist),         text(read->title),    text(read->album),
            text(read->year),           text(read->track),    text(read->comment),
            text(read->originalArtist), text(read->composer), text(read->copyright),
            text(read->encodedBy),      text(read->linkTo),   read->genre};
    // Told at every reading, also of a file with no tag.
    tag_ = tag;
    emit Tag_Changed(tag_);
    if (view_) view_->Resume_Timers();
    return !unloaded_;
}

bool PlayerModel::Check_Current_File() {
    if (Check_File(file_)) return true;
    if (!unloaded_) Set_Current_File("");
    return false;
}

void PlayerModel::Do_Play() {
    Set_Transport(true);
    Set_Status(State::Playing);
    if (playIsActive_) return;
    if (file_.isEmpty()) {
        // A chosen file already reported unplayable is not opened and reported again.
        const bool playable = Do_Select_Audio_File();
        if (unloaded_ || file_.isEmpty() || !playable) return;
    }
    if (!Check_Current_File()) return;
    Recall_Device();
    Enable_Edit(!(view_ && view_->Network_Marker(file_)));
    Open_Main(file_);
    playIsActive_ = true;
    const std::int32_t length = Take_Length();
    if (!length) {
        // A file the system cannot open: told as on Select Audio File, and nothing plays.
        // Stopped first, so that no position poll under the message box advances the queue.
        Do_Stop();
        if (view_) view_->Show_Corrupt_Media();
        return;
    }
    // Before the play: a file shorter than the output's buffer runs out of data at once.
    Cue_Next();
    player_.MediaPlay();
    Set_Polling(true);
    // Told once the tag and the length are both those of this file.
    Announce(length, true);
}

void PlayerModel::Do_Stop() {
    Recall_Device();
    Change([](Enabled& e) {
        e.play = true;
        e.pause = e.skips = false;
    });
    Cue({});
    Set_Status(State::Stopped);
    playIsActive_ = false;
    Set_Polling(false);
    player_.EndPlay();
    position_ = 0;
    emit Rewound();
}

void PlayerModel::Do_Pause_Button() {
    Recall_Device();
    if (!pauseResumes_) {
        Change([](Enabled& e) {
            e.stop = e.play = e.skips = false;
            e.pause = true;
            e.menuPause = false;
            e.menuResume = true;
            e.edit = false;
        });
        Set_Status(State::Paused);
        player_.MediaPause();
        Set_Pause_Resumes(true);
    } else {
        Change([](Enabled& e) {
            e.play = e.pause = e.stop = e.skips = true;
            e.menuPause = true;
            e.menuResume = false;
            e.edit = true;
        });
        Set_Status(State::Playing);
        player_.MediaPlay();
        Set_Pause_Resumes(false);
    }
}

bool PlayerModel::Do_Select_Audio_File() {
    const QString chosen = view_ ? view_->Choose_Audio_File() : QString();
    if (unloaded_ || chosen.trimmed().isEmpty()) return true;
    return Do_Play_Audio_File(chosen);
}

bool PlayerModel::Do_Play_Audio_File(const QString& path) {
    Set_Current_File(path);
    Do_Stop();
    Set_Tag({});
    // The file before is no longer what plays; the chosen one is told once it does.
    if (track_.file != path) Forget_Track();
    if (!Check_Current_File()) return true;
    Open_Main(file_);
    playIsActive_ = false;
    if (!Take_Length()) {
        if (view_) view_->Show_Corrupt_Media();
        return false;
    }
    Do_Play();
    return true;
}

// ---- the play queue ----

double PlayerModel::Next_Random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

void PlayerModel::Shuffle() {
    QStringList queue = queue_;
    // The draw that chose the cued entry is kept, so that the entry chained is the one shown.
    const double random = drawn_ ? *drawn_ : Next_Random();
    drawn_.reset();
    app::model::Shuffle(queue, random);
    Set_Queue(queue);
}

void PlayerModel::Set_Repeat(bool on) {
    if (repeat_ == on) return;
    repeat_ = on;
    emit Settings_Changed(repeat_, shuffle_);
    Cue_Next();
}

void PlayerModel::Set_Shuffle(bool on) {
    if (shuffle_ == on) return;
    shuffle_ = on;
    drawn_.reset();
    emit Settings_Changed(repeat_, shuffle_);
    Cue_Next();
}

QString PlayerModel::Next_Entry() const {
    // As the end of the file advances the queue (StopPlay).
    if (queue_.size() < 2 || Is_Played(queue_.front())) return {};
    QStringList queue = queue_;
    Rotate(queue);
    if (Is_Played(queue.front())) {
        if (!repeat_) return {};
        Unmark(queue);
    }
    if (shuffle_) {
        if (!drawn_) return {};
        app::model::Shuffle(queue, *drawn_);
    }
    return queue.front();
}

void PlayerModel::Cue_Next() {
    // Only the main file playing or paused has a next entry; a lent device holds another's.
    if (Stopped() || file_.isEmpty() || loan_ || unloaded_) return;
    if (shuffle_ && !drawn_) drawn_ = Next_Random();
    // An open tag edit stops the queue at the end of the file.
    Cue(editing_ ? QString() : Next_Entry());
}

void PlayerModel::Cue(const QString& next) {
    if (next == cued_) return;
    cued_ = next;
    player_.MediaCueNext(next.toStdString());
}

std::optional<QStringList> PlayerModel::Read_Playlist(const QString& path) {
    // At most kMaxQueueEntries: the reader stops at that many entries.
    return app::playlist::Read_Playlist_Paths(
        path, [this](const QString& file) { return view_ && view_->File_Exists(file); });
}

void PlayerModel::Do_Select_Playlist() {
    const QString path = view_ ? view_->Choose_Playlist_File().trimmed() : QString();
    if (!unloaded_ && !path.isEmpty()) Do_Play_Playlist_File(path);
}

void PlayerModel::Do_Play_Playlist_File(const QString& path) {
    QStringList queue;
    const bool drivePath = app::playlist::Has_Drive(path);
    if (drivePath && path.endsWith(".mp3", Qt::CaseInsensitive)) {
        queue << path;
    } else if (drivePath && app::playlist::Is_Playlist_Name(path)) {
        // Read before anything changes, so that a playlist that cannot be read leaves the
        // queue and the file that plays as they were.
        auto entries = Read_Playlist(path);
        if (!entries) {
            if (view_) view_->Show_Unreadable_Playlist(path);
            return;
        }
        queue = *entries;
    }

    Do_Stop();
    playlistSel_ = path;
    emit Playlist_Selected(path);
    Set_Queue(queue);
    if (shuffle_) Shuffle();
    Set_Current_File(queue_.isEmpty() ? QString() : queue_.front());
    if (view_) view_->Show_Window();
    player_.MediaStop();
    Do_Play();
}

void PlayerModel::Do_Play_Queue(const QStringList& queue) {
    // Play opens the new head only once nothing plays: the file that played stops first, as
    // for Select Playlist, and with it whatever it had chained.
    Do_Stop();
    Set_Queue(queue);
    if (shuffle_) Shuffle();
    Set_Current_File(queue_.isEmpty() ? QString() : queue_.front());
    Set_Manager_Open(false);
    if (view_) view_->Show_Window();
    Do_Play();
}

void PlayerModel::Play_Head(const QStringList& queue) {
    // The next file's open cues what follows it.
    Set_Queue(queue, false);
    if (shuffle_) Shuffle();
    Set_Current_File(queue_.front());
    Do_Play();
}

void PlayerModel::StopPlay() {
    if (unloaded_) return;
    // While editing, Edit is off anyway, or it is the way out of a save that wrote nothing.
    if (!editing_) Enable_Edit(false);
    QStringList queue = queue_;
    if (!queue.isEmpty() && Is_Played(queue.front())) {
        Set_Status(State::Ended);
        return;
    }
    Set_Status(State::Stopped);
    playIsActive_ = false;
    // No poll means the user stopped the file; an open edit must not be saved into the next.
    if (!timerOn_ || editing_ || queue.size() < 2) return;
    Rotate(queue);
    if (Is_Played(queue.front())) {
        if (!repeat_) {
            Set_Queue(queue);
            return;
        }
        Unmark(queue);
    }
    Play_Head(queue);
}

void PlayerModel::Do_Skip_Next(bool fromMenu) {
    QStringList queue = queue_;
    if (queue.isEmpty()) return;
    if (queueEndReached_) {
        Do_Stop();
        return;
    }
    Recall_Device();
    playIsActive_ = false;
    if (!polling_) return;
    if (Is_Played(queue.front()) && !repeat_) {
        player_.MediaStop();
        return;
    }
    player_.MediaPause();
    if (queue.size() == 1) return;
    Rotate(queue);
    if (Is_Played(queue.front())) {
        if (!repeat_) {
            Set_Queue(queue);
            queueEndReached_ = true;
            Enable_Edit(false);
            Do_Stop();
            return;
        }
        Unmark(queue);
    }
    Play_Head(queue);
    if (unloaded_) return;
    if (view_) view_->Skipped(fromMenu);
    QCoreApplication::processEvents();
}

void PlayerModel::Do_Skip_Previous(bool fromMenu) {
    Recall_Device();
    if (queueEndReached_) {
        queueEndReached_ = false;
        Do_Play();
        if (unloaded_) return;
    }
    QStringList queue = queue_;
    if (queue.isEmpty()) return;
    if (!Is_Played(queue.back()) && !repeat_) {
        Do_Stop();
        return;
    }
    playIsActive_ = false;
    if (!polling_) return;
    player_.MediaPause();
    const bool nonePlayed = std::none_of(queue.begin(), queue.end(), Is_Played);
    if (!Is_Played(queue.back()) && repeat_ && nonePlayed) {
        Wrap_To_Last(queue);
        Play_Head(queue);
        return;
    }
    Step_Back(queue);
    Play_Head(queue);
    if (unloaded_) return;
    if (view_) view_->Skipped(fromMenu);
    QCoreApplication::processEvents();
}

// ---- position ----

std::int32_t PlayerModel::Poll() {
    // The end of the file advances the queue inside the poll, as one command: nothing runs
    // over the advance, and a tick that comes while a command runs reads nothing.
    // While the device is lent it holds the borrower's file.
    if (running_ || unloaded_ || loan_) return position_;
    Run([this] {
        const unsigned opens = opens_;
        const std::int32_t position = player_.MediaPosition();
        // The next file, when the end opened one, stands at its start.
        if (opens == opens_) position_ = position;
    });
    return position_;
}

void PlayerModel::Seek(std::int32_t ms) {
    const unsigned opens = opens_;
    Command(Control::Always, [this, ms, opens] {
        // The slider's place belongs to the file it was moved over.
        if (opens != opens_) return;
        player_.MediaSeek(ms);
        position_ = ms;
        emit Position_Jumped(ms);
    });
}

// ---- tag editing ----

void PlayerModel::Set_Editing(bool on) {
    editing_ = on;
    editedFile_ = on ? file_ : QString();
    if (!on && held_) {
        // After the handler that ended the edit, through the gate as any other way in.
        QMetaObject::invokeMethod(
            this, [this, open = std::exchange(held_, {})] { Open_Unless_Editing(open); },
            Qt::QueuedConnection);
    }
    Change([on](Enabled& e) {
        e.edit = !on;
        e.save = on;
        e.play = e.pause = e.stop = e.skips = !on;
        e.others = e.menu = !on;
    });
    Cue_Next();
}

void PlayerModel::Enable_Edit(bool on) {
    Change([on](Enabled& e) { e.edit = on; });
}

std::int32_t PlayerModel::Release_File() {
    const std::int32_t place = player_.MediaPosition();
    player_.MediaStop();
    Open_Main("");
    return place;
}

app::tagsave::SaveResult PlayerModel::Save_Tag(const app::tagsave::TagValues& values,
                                               const app::tagsave::SaveHooks& hooks) {
    // Raises the file-system object's error for a file on no ready drive.
    return tags_.Save(app::fs::Host_Path(editedFile_.toStdString()), values, hooks);
}

bool PlayerModel::Reopen_At(const QString& file, std::int32_t place) {
    const bool found = Check_File(file);
    if (unloaded_) return false;
    Open_Main(file);
    Set_Status(State::Playing);
    Cue_Next();
    player_.MediaSeek(place);
    position_ = place;
    if (!found) {
        Set_Current_File("");
        return false;
    }
    Announce(player_.MediaLength(), false);
    return true;
}

// ---- the device lent ----

void PlayerModel::Set_Manager_Open(bool open) {
    Change([open](Enabled& e) { e.restore = !open; });
}

void PlayerModel::Show_Window() {
    if (view_) view_->Show_Window();
}

std::unique_ptr<PlayerModel::DeviceLoan> PlayerModel::Borrow_Device() {
    Recall_Device();
    // With no main file the device holds nothing of the main player's to pause.
    std::int32_t place = 0;
    if (!file_.isEmpty()) {
        player_.MediaPause();
        place = player_.MediaPosition();
    }
    cued_.clear();
    std::unique_ptr<DeviceLoan> loan(new DeviceLoan(*this, place, file_));
    loan_ = loan.get();
    Update_Poll();
    return loan;
}

void PlayerModel::Recall_Device() {
    if (!loan_) return;
    emit Device_Recalled();
    // A borrower that did not answer loses the device all the same.
    if (loan_) loan_->Give_Back(false);
}

void PlayerModel::Loan_Ended(DeviceLoan& loan, bool resume) {
    if (loan_ != &loan) return;
    loan_ = nullptr;
    // With nothing playing in the main window there is nothing to reopen.
    if (!loan.file_.isEmpty()) {
        Open_Main(loan.file_);
        Cue_Next();
        player_.MediaSeek(loan.place_);
        // A seek starts the device; the main file waits at its place unless asked to go on.
        if (resume)
            player_.MediaPlay();
        else
            player_.MediaPause();
    }
    position_ = loan.place_;
    Update_Poll();
}

// ---- volume and the end ----

void PlayerModel::Set_Mp3_Volume(int value) {
    value = std::clamp(value, 0, 65535);
    if (value == mp3Volume_) return;
    mp3Volume_ = value;
    emit Mp3_Volume_Changed(value, false);
}

void PlayerModel::Mp3_Volume_Moved(int value) {
    if (value == mp3Volume_) return;
    mp3Volume_ = value;
    emit Mp3_Volume_Changed(value, true);
}

void PlayerModel::Unload() {
    if (unloaded_) return;
    // The windows are going: verbs that wait, and any that come, are dropped.
    unloaded_ = true;
    waiting_.clear();
    outsideOpen_ = nullptr;
    held_ = {};
    if (loan_) {
        loan_->model_ = nullptr;
        loan_ = nullptr;
    }
    Update_Poll();
    player_.EndPlay();
}

} // namespace tunvera::app::model
