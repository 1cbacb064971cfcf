#pragma once
// The transport on the session bus as the desktop's media controls expect it (MPRIS 2:
// org.mpris.MediaPlayer2 and its .Player), driving the player model's verbs, so that the
// window's buttons, captions and status stay true and its disabled buttons refuse here too.

#include "app/model/playermodel.h"
#include "app/mpris/coverart.h"

#include <QObject>
#include <QVariantMap>
#include <functional>

namespace tunvera::app::mpris {

class Mpris : public QObject {
public:
    // Registers on the session bus; without a bus, or with the name taken, it does nothing.
    // The playing file's cover goes with its metadata once a client has read the player's
    // properties: nothing is written for a bus where no one listens.
    explicit Mpris(app::model::PlayerModel& player, CoverArt* covers = nullptr);
    ~Mpris() override;
    bool Registered() const { return registered_; }

    app::model::PlayerModel& Player() { return player_; }
    // Runs `verb` once the bus call has been answered, so that a message box it shows never
    // holds the caller.
    void Later(std::function<void()> verb);

    QString Playback_Status() const;
    QVariantMap Metadata() const;
    // A client has read the player's properties.
    void Heard();
    bool Can_Go_Next() const;
    bool Can_Go_Previous() const;
    bool Can_Play() const;
    bool Can_Pause() const;
    // The MP3 volume as 0.0-1.0.
    double Volume() const;
    void Set_Volume(double volume);

private:
    // Tells the bus the properties that differ from those told last.
    void Tell_Changes();
    QVariantMap Properties() const;

    // The cover of the track that plays, where a client listens.
    void Find_Art();

    app::model::PlayerModel& player_;
    CoverArt* covers_;
    bool heard_ = false;
    QString artUrl_;
    bool registered_ = false;
    int track_ = 0;
    QVariantMap told_;
};

} // namespace tunvera::app::mpris
