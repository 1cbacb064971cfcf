#pragma once
// A desktop notification (org.freedesktop.Notifications) for each new track while the main
// window is in the tray: the title and artist, or the file's name, with the cover as its
// image. Each replaces the one before, so that they never pile up. None while the window is
// shown, and none for a pause, a resume or a stop; the desktop's own settings turn them off.

#include "app/model/playermodel.h"
#include "app/mpris/coverart.h"

#include <QObject>
#include <functional>
#include <optional>

namespace tunvera::app::mpris {

class TrackNotice : public QObject {
public:
    // `inTray` says whether the main window is hidden in the tray now.
    TrackNotice(app::model::PlayerModel& player, std::function<bool()> inTray, CoverArt& covers);

private:
    void Track_Changed(const app::model::PlayerModel::Track& track);
    // Sends what waits, once the call before has been answered: its id is the one replaced.
    void Send();

    std::function<bool()> inTray_;
    CoverArt& covers_;
    app::model::PlayerModel::Track last_;
    std::optional<app::model::PlayerModel::Track> waiting_;
    bool calling_ = false;
    uint id_ = 0;
};

} // namespace tunvera::app::mpris
