#pragma once
// The real main window with its playlist manager, opened by its own button.

#include "app/manager/formplaylist.h"
#include "windowfixture.h"

#include <QTest>

namespace tunvera::test {

class ManagerWindowTest : public MainWindowTest {
protected:
    // Starts the main window unless it runs, and opens the manager with "mp3 Playlist Manager".
    app::manager::form_Playlist& Open() {
        auto& w = window ? *window : Start();
        w.Set_Playlist_Manager([this](app::model::PlayerModel& main, QWidget* owner) {
            return new app::manager::form_Playlist(main, owner, boxes, dialogs);
        });
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        return *static_cast<app::manager::form_Playlist*>(w.Playlist_Manager());
    }
};

} // namespace tunvera::test
