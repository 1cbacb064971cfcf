// The player model alone, with a scripted device and a scripted window: what its gate does when
// a command fails.

#include "app/model/playermodel.h"
#include "scriptedmciport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace tunvera::test {
namespace {

using app::model::PlayerModel;

// A window whose file dialog fails once, as a dialog that cannot be shown would.
struct FailingDialogView : PlayerModel::View {
    bool fail = true;
    QString Choose_Audio_File() override {
        if (std::exchange(fail, false)) throw std::runtime_error("no dialog");
        return {};
    }
    QString Choose_Playlist_File() override { return {}; }
    std::optional<PlayerModel::Track> Show_Tag(const QString&) override { return std::nullopt; }
    void Clear_Tag() override {}
    bool Network_Marker(const QString&) override { return false; }
    void Show_Corrupt_Media() override {}
    void Show_Unreadable_Playlist(const QString&) override {}
    bool File_Exists(const QString&) override { return false; }
    void Show_Window() override {}
    void Skipped() override {}
    void Restore_Window() override {}
    void End_Program() override {}
};

// A command that throws leaves the gate open: the verbs after it run, not wait for ever.
TEST(PlayerModelGate, ACommandThatThrowsReleasesTheGate) {
    ScriptedMciPort::Log log;
    ScriptedMciPort port(log);
    PlayerModel model(port);
    FailingDialogView view;
    model.Set_View(&view);
    EXPECT_THROW(model.Press_Play(), std::runtime_error);
    log.clear();
    model.Press_Stop();
    EXPECT_NE(std::find(log.begin(), log.end(), "stop med"), log.end());
    EXPECT_EQ(model.Status().toStdString(), app::model::kStatusStopped.toStdString());
}

// Those told of a chosen playlist find it stored when they hear of it.
TEST(PlayerModelSignals, APlaylistIsStoredBeforeItIsAnnounced) {
    ScriptedMciPort::Log log;
    ScriptedMciPort port(log);
    PlayerModel model(port);
    FailingDialogView view;
    view.fail = false;
    model.Set_View(&view);
    QString stored = "none";
    QObject::connect(&model, &PlayerModel::Playlist_Selected,
                     [&](const QString&) { stored = model.PlayList_File_Sel(); });
    model.Play_Playlist_File("C:\\Music\\a.mp3");
    EXPECT_EQ(stored.toStdString(), "C:\\Music\\a.mp3");
}

} // namespace
} // namespace tunvera::test
