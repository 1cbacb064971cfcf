#include "app/model/previewmodel.h"

namespace tunvera::app::model {

PreviewModel::PreviewModel(PlayerModel& main) : main_(main) {
    // The main player wants its device back (a file from outside, the tray): the preview ends
    // as Stop ends it.
    connect(&main_, &PlayerModel::Device_Recalled, this, [this] {
        Stop();
        loan_.reset();
    });
}

PreviewModel::~PreviewModel() {
    // The program closes: the preview ends.
    if (loan_) loan_->Player(nullptr).EndPlay();
}

PreviewModel::Buttons PreviewModel::Enabled() const {
    switch (state_) {
    case State::Empty:
        return {false, false, false, resumes_};
    case State::Loaded:
        return {false, true, false, resumes_};
    case State::Playing:
        return {true, reloaded_, true, resumes_};
    case State::Paused:
        return {false, reloaded_, true, resumes_};
    }
    return {};
}

void PreviewModel::Set(State state) {
    state_ = state;
    emit Changed();
}

void PreviewModel::Set_Ticking(bool on) {
    if (ticking_ == on) return;
    ticking_ = on;
    emit Ticking_Changed(on);
}

playerctl::cPlayer& PreviewModel::Borrow() {
    if (!loan_) loan_ = main_.Borrow_Device();
    return loan_->Player(this);
}

void PreviewModel::Give_Back(bool resume) {
    if (loan_) loan_->Give_Back(resume);
    loan_.reset();
}

bool PreviewModel::Open(const QString& path) {
    playerctl::cPlayer& player = Borrow();
    return player.OpenMedia(path.toStdString()) && player.MediaLength() > 0;
}

PreviewModel::TimeShown PreviewModel::Time() {
    if (loan_) {
        playerctl::cPlayer& player = loan_->Player(this);
        const std::int32_t position = player.MediaPosition();
        time_ = {position, player.MediaLength()};
    }
    return time_;
}

bool PreviewModel::Load(const QString& folder, const QString& name) {
    name_ = name;
    Borrow().MediaStop();
    const bool opened = Open(folder + "\\" + name);
    Time();
    // The main file stands at its place again, not playing.
    Give_Back(false);
    if (state_ == State::Playing || state_ == State::Paused)
        reloaded_ = true;
    else
        state_ = State::Loaded;
    emit Changed();
    return opened;
}

bool PreviewModel::Play(const QString& folder) {
    reloaded_ = false;
    Set(State::Playing);
    Borrow();
    if (name_.isEmpty()) return true;
    file_ = folder + "\\" + name_;
    const bool opened = Open(file_);
    loan_->Player(this).MediaPlay();
    Set_Ticking(true);
    return opened;
}

void PreviewModel::Pause_Button() {
    if (file_.isEmpty()) return;
    // A file loaded over the preview has given the device back: nothing of the preview sounds.
    playerctl::cPlayer* player = loan_ ? &loan_->Player(this) : nullptr;
    resumes_ = !resumes_;
    if (resumes_) {
        if (player) player->MediaPause();
        Set(State::Paused);
    } else {
        if (player) player->MediaPlay();
        Set(State::Playing);
    }
}

void PreviewModel::Stop() {
    reloaded_ = false;
    Set(State::Loaded);
    if (file_.isEmpty()) return;
    if (loan_) loan_->Player(this).MediaStop();
    Give_Back(false);
    Set_Ticking(false);
}

bool PreviewModel::Leave() {
    Set_Ticking(false);
    if (reloaded_) return false;
    if (state_ != State::Empty) {
        // A file loaded but not playing: the main file stands at its place, which a new loan
        // takes; otherwise the preview's loan keeps the place from before it.
        Borrow().EndPlay();
        Give_Back(true);
        resumes_ = false;
    }
    name_.clear();
    file_.clear();
    Set(State::Empty);
    return true;
}

void PreviewModel::End() {
    Set_Ticking(false);
    if (loan_) loan_->Player(this).EndPlay();
    Give_Back(false);
    name_.clear();
    file_.clear();
    reloaded_ = false;
    resumes_ = false;
    Set(State::Empty);
}

void PreviewModel::StopPlay() {
    Set_Ticking(false);
}

} // namespace tunvera::app::model
