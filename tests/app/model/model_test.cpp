// The player model alone, with a device that only answers and a scripted window: every way in
// against every state the player can be in, and the faults of commands that ran beside the gate.

#include "app/model/playermodel.h"
#include "app/model/previewmodel.h"
#include "app/tagsave/tagstore.h"
#include "driveworld.h"
#include "qtprint.h"
#include "simulateddevice.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace tunvera::test {
namespace {

using app::model::PlayerModel;
using app::model::PreviewModel;
using Control = PlayerModel::Control;
using State = PlayerModel::State;

// An MP3 file as far as the model sees it: an ID3v2.3 tag with a title, then some bytes.
void Tagged(const std::filesystem::path& file, const std::string& title) {
    Bytes frame = ToBytes("TIT2");
    const std::size_t size = title.size() + 1;
    for (int shift : {24, 16, 8, 0})
        frame.push_back(static_cast<unsigned char>(size >> shift));
    frame.insert(frame.end(), {0, 0, 0});
    const Bytes text = ToBytes(title);
    frame.insert(frame.end(), text.begin(), text.end());
    Bytes bytes = ToBytes("ID3");
    bytes.insert(bytes.end(), {3, 0, 0});
    for (int shift : {21, 14, 7, 0})
        bytes.push_back(static_cast<unsigned char>((frame.size() >> shift) & 0x7F));
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    bytes.insert(bytes.end(), 64, 0xFF);
    std::filesystem::create_directories(file.parent_path());
    WriteBytes(file, bytes);
}

// The window as the model sees it: its dialogs answer from a script, each message box records
// itself and runs what the test does while it is up, and the tag's reading lets the test's
// events run as the window's event processing would.
class ScriptedView : public PlayerModel::View {
public:
    explicit ScriptedView(const DriveWorld& world) : world_(world) {}

    QString Choose_Audio_File() override { return Answer(); }
    QString Choose_Playlist_File() override { return Answer(); }
    void Suspend_Timers() override { Events(whileTagRead); }
    void Resume_Timers() override {}
    void Show_Missing_File(const QString& file) override { Box("missing " + file); }
    bool Network_Marker(const QString&) override { return false; }
    void Show_Corrupt_Media() override { Box("corrupt"); }
    void Show_Unreadable_Playlist(const QString& path) override { Box("unreadable " + path); }
    bool File_Exists(const QString& path) override {
        Seen();
        return std::filesystem::is_regular_file(world_.Host(path.toStdString()));
    }
    void Show_Window() override { Seen(); }
    void Skipped(bool fromMenu) override {
        Seen();
        if (fromMenu) hidden = true;
    }
    void Restore_Window() override { Seen(); }
    void End_Program() override {
        Seen();
        ended = true;
    }

    // What the user does while a box is up, or while a tag is read; each runs once.
    std::function<void()> underBox, whileTagRead;
    std::vector<QString> answers, boxes;
    bool hidden = false, ended = false;
    // Calls that came after the program had ended.
    int afterEnd = 0;

private:
    QString Answer() {
        Seen();
        if (answers.empty()) return {};
        QString answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void Box(const QString& text) {
        Seen();
        boxes.push_back(text);
        Events(underBox);
    }
    static void Events(std::function<void()>& events) {
        if (const auto run = std::exchange(events, {})) run();
    }
    void Seen() {
        if (ended) ++afterEnd;
    }
    const DriveWorld& world_;
};

class PlayerModelTest : public ::testing::Test {
protected:
    PlayerModelTest() {
        for (const char* name : {"A", "B", "C", "D"}) {
            const std::string path = Path(name);
            Tagged(world.Host(path), std::string("Song ") + name);
            device.lengths[path] = 3000;
        }
        tags.Init();
        model.Set_View(&view);
    }
    static std::string Path(const char* name) { return std::string("C:\\Music\\") + name + ".mp3"; }
    static QString File(const char* name) { return QString::fromStdString(Path(name)); }
    // The sound the device lets be heard: a letter, or "" for silence.
    std::string Heard() const {
        const std::string sounding = device.Sounding();
        return sounding.empty() ? "" : sounding.substr(sounding.size() - 5, 1);
    }
    // Entry 0 plays, the next is cued.
    void Play_A_Then_B() {
        model.Play_Queue({File("A"), File("B")});
        ASSERT_EQ(Heard(), "A");
        ASSERT_EQ(device.cued, Path("B"));
    }
    // The poll's tick at the end of the file.
    void End_Of_File() {
        device.End();
        model.Poll();
    }

    DriveWorld world{"C={root}/C"};
    SimulatedDevice device;
    app::tagsave::LibraryTagStore tags;
    PlayerModel model{device, tags};
    ScriptedView view{world};
};

// ---- every way in against every state ----

enum class Way { Window_Stop, Tray_Skip, Media_Play_Pause, Hand_Over, Drop, Advance };
enum class Start { Stopped, Playing, Paused, Editing, Under_A_Box, Lent };

const char* Name(Way way) {
    static const char* names[] = {"window Stop",    "tray Skip to Next", "media PlayPause",
                                  "hand-over of C", "drop of C and D",   "end of the file"};
    return names[static_cast<int>(way)];
}
const char* Name(Start start) {
    static const char* names[] = {"stopped", "playing", "paused", "editing", "under a box", "lent"};
    return names[static_cast<int>(start)];
}

TEST_F(PlayerModelTest, EveryWayInAgainstEveryState) {
    struct Case {
        Way way;
        Start start;
        State state; // the model's, once everything that waited has run
        const char* file;
        const char* heard;
    };
    const Case cases[] = {
        // The Stop button: off while paused or editing; one that waited runs when it may.
        {Way::Window_Stop, Start::Stopped, State::Stopped, "A", ""},
        {Way::Window_Stop, Start::Playing, State::Stopped, "A", ""},
        {Way::Window_Stop, Start::Paused, State::Paused, "A", ""},
        {Way::Window_Stop, Start::Editing, State::Playing, "A", "A"},
        {Way::Window_Stop, Start::Under_A_Box, State::Stopped, "A", ""},
        {Way::Window_Stop, Start::Lent, State::Stopped, "A", ""},
        // The tray's skip: nothing while the poll is off (stopped), refused while a tag is
        // edited; a paused file's skip plays the next one.
        {Way::Tray_Skip, Start::Stopped, State::Stopped, "A", ""},
        {Way::Tray_Skip, Start::Playing, State::Playing, "B", "B"},
        {Way::Tray_Skip, Start::Paused, State::Playing, "B", "B"},
        {Way::Tray_Skip, Start::Editing, State::Playing, "A", "A"},
        {Way::Tray_Skip, Start::Under_A_Box, State::Playing, "B", "B"},
        {Way::Tray_Skip, Start::Lent, State::Playing, "B", "B"},
        // PlayPause: decided at its turn; refused while the Pause button is off (editing).
        {Way::Media_Play_Pause, Start::Stopped, State::Playing, "A", "A"},
        {Way::Media_Play_Pause, Start::Playing, State::Paused, "A", ""},
        {Way::Media_Play_Pause, Start::Paused, State::Playing, "A", "A"},
        {Way::Media_Play_Pause, Start::Editing, State::Playing, "A", "A"},
        {Way::Media_Play_Pause, Start::Under_A_Box, State::Paused, "A", ""},
        {Way::Media_Play_Pause, Start::Lent, State::Paused, "A", ""},
        // A file from outside: held while a tag is edited, else it plays once it may.
        {Way::Hand_Over, Start::Stopped, State::Playing, "C", "C"},
        {Way::Hand_Over, Start::Playing, State::Playing, "C", "C"},
        {Way::Hand_Over, Start::Paused, State::Playing, "C", "C"},
        {Way::Hand_Over, Start::Editing, State::Playing, "A", "A"},
        {Way::Hand_Over, Start::Under_A_Box, State::Playing, "C", "C"},
        {Way::Hand_Over, Start::Lent, State::Playing, "C", "C"},
        {Way::Drop, Start::Stopped, State::Playing, "C", "C"},
        {Way::Drop, Start::Playing, State::Playing, "C", "C"},
        {Way::Drop, Start::Paused, State::Playing, "C", "C"},
        {Way::Drop, Start::Editing, State::Playing, "A", "A"},
        {Way::Drop, Start::Under_A_Box, State::Playing, "C", "C"},
        {Way::Drop, Start::Lent, State::Playing, "C", "C"},
        // The end of the file: the next entry follows; not during an edit, not while lent (the
        // poll stands still), and under a box only at the first tick after it.
        {Way::Advance, Start::Stopped, State::Stopped, "A", ""},
        {Way::Advance, Start::Playing, State::Playing, "B", "B"},
        {Way::Advance, Start::Paused, State::Paused, "A", ""},
        {Way::Advance, Start::Editing, State::Stopped, "A", ""},
        {Way::Advance, Start::Under_A_Box, State::Playing, "B", "B"},
        {Way::Advance, Start::Lent, State::Playing, "A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.way)) + ", " + Name(c.start));
        SimulatedDevice fresh;
        fresh.lengths = device.lengths;
        device = fresh;
        app::tagsave::LibraryTagStore store;
        store.Init();
        PlayerModel player(device, store);
        ScriptedView window(world);
        player.Set_View(&window);
        player.Play_Queue({File("A"), File("B")});
        ASSERT_EQ(Heard(), "A");

        const auto way = [&] {
            switch (c.way) {
            case Way::Window_Stop:
                player.Press_Stop(Control::Stop);
                break;
            case Way::Tray_Skip:
                player.Press_Skip_Next(Control::Menu, true);
                break;
            case Way::Media_Play_Pause:
                player.Play_Pause();
                break;
            case Way::Hand_Over:
                player.Open_From_Outside([&] { player.Play_Audio_File(File("C")); });
                break;
            case Way::Drop:
                player.Play_Handed_Queue({File("C"), File("D")});
                break;
            case Way::Advance:
                // The file can only end while it plays.
                if (device.mode == "playing") device.End();
                player.Poll();
                break;
            }
        };
        std::unique_ptr<PlayerModel::DeviceLoan> loan;
        switch (c.start) {
        case Start::Stopped:
            player.Press_Stop(Control::Stop);
            break;
        case Start::Playing:
            break;
        case Start::Paused:
            player.Press_Pause(Control::Pause);
            break;
        case Start::Editing:
            player.Set_Editing(true);
            break;
        case Start::Lent:
            loan = player.Borrow_Device();
            break;
        case Start::Under_A_Box:
            // Select Playlist picks a playlist that is gone: its message is up while A plays.
            window.answers = {"C:\\Lists\\gone.m3u"};
            window.underBox = way;
            player.Press_Select_Playlist(Control::Others);
            ASSERT_EQ(window.boxes.size(), 1u);
            // The poll's next tick, after the box.
            if (c.way == Way::Advance) player.Poll();
            break;
        }
        if (c.start != Start::Under_A_Box) way();

        EXPECT_EQ(player.Current_State(), c.state);
        EXPECT_EQ(player.Current_File(), File(c.file));
        EXPECT_EQ(Heard(), c.heard);
        if (c.way == Way::Tray_Skip && c.file == std::string("B")) {
            EXPECT_TRUE(window.hidden);
        }
        if (c.start == Start::Editing && (c.way == Way::Hand_Over || c.way == Way::Drop)) {
            // What was held plays once the edit ends.
            player.Set_Editing(false);
            QCoreApplication::processEvents();
            EXPECT_EQ(player.Current_File(), File("C"));
            EXPECT_EQ(Heard(), "C");
        }
    }
}

// ---- the faults of the ways beside the gate ----

// A Stop pressed while the next file's tag is read waits for the advance: the next file does
// not play on under "STATUS: Stopped".
TEST_F(PlayerModelTest, AStopDuringTheAdvanceRunsAfterIt) {
    Play_A_Then_B();
    view.whileTagRead = [&] { model.Press_Stop(Control::Stop); };
    End_Of_File();
    EXPECT_EQ(model.Current_State(), State::Stopped);
    EXPECT_EQ(model.Current_File(), File("B"));
    EXPECT_EQ(Heard(), "");
    EXPECT_FALSE(model.Enabled_Now().pause);
}

// A file handed in under the missing-file message of the advance plays once the message has
// gone, as the current file, and is told as what plays.
TEST_F(PlayerModelTest, AFileHandedInUnderTheAdvancesMessagePlaysAfterIt) {
    Play_A_Then_B();
    std::filesystem::remove(world.Host(Path("B")));
    view.underBox = [&] { model.Open_From_Outside([&] { model.Play_Audio_File(File("C")); }); };
    End_Of_File();
    ASSERT_EQ(view.boxes, std::vector<QString>{"missing " + File("B")});
    EXPECT_EQ(model.Current_File(), File("C"));
    EXPECT_EQ(model.Now_Playing().file, File("C"));
    EXPECT_EQ(model.Now_Playing().title, "Song C");
    EXPECT_EQ(Heard(), "C");
}

// An entry deleted after it was cued is not heard under its message.
TEST_F(PlayerModelTest, AChainedEntryDeletedLateIsSilencedForItsMessage) {
    Play_A_Then_B();
    std::filesystem::remove(world.Host(Path("B")));
    std::string heard = "?";
    view.underBox = [&] { heard = Heard(); };
    End_Of_File();
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(heard, "");
    EXPECT_EQ(Heard(), "");
}

// Presses that come during a slow open are checked against their buttons when their turn comes.
TEST_F(PlayerModelTest, PressesDuringASlowOpenAreCheckedAtTheirTurn) {
    const struct {
        std::vector<Control> presses;
        State state;
        const char* heard;
        bool pauseResumes;
    } cases[] = {
        // Stop runs; Pause is off by then.
        {{Control::Stop, Control::Pause}, State::Stopped, "", false},
        // Pause runs; Play is off by then.
        {{Control::Pause, Control::Play}, State::Paused, "", true},
    };
    for (const auto& c : cases) {
        Play_A_Then_B();
        view.whileTagRead = [&] {
            for (Control press : c.presses)
                press == Control::Stop    ? model.Press_Stop(press)
                : press == Control::Pause ? model.Press_Pause(press)
                                          : model.Press_Play(press);
        };
        model.Press_Skip_Next(Control::Skips);
        EXPECT_EQ(model.Current_State(), c.state);
        EXPECT_EQ(Heard(), c.heard);
        EXPECT_EQ(model.Pause_Resumes(), c.pauseResumes);
        model.Press_Stop();
        if (model.Pause_Resumes()) model.Press_Pause();
    }
}

// After the manager's PLAY nothing of the old queue is cued or heard: its head plays, with the
// new queue's next entry behind it.
TEST_F(PlayerModelTest, TheManagersPlayCuesItsOwnNextEntry) {
    Play_A_Then_B();
    std::vector<std::string> cued;
    model.Play_Queue({File("C"), File("D")});
    EXPECT_EQ(model.Current_File(), File("C"));
    EXPECT_EQ(Heard(), "C");
    EXPECT_EQ(device.cued, Path("D"));
    End_Of_File();
    EXPECT_EQ(Heard(), "D");
}

// The cue follows the queue: changed with it, withdrawn once nothing follows.
TEST_F(PlayerModelTest, TheCueFollowsTheQueue) {
    Play_A_Then_B();
    model.Set_Repeat(true);
    model.Press_Skip_Next(Control::Skips);
    ASSERT_EQ(Heard(), "B");
    EXPECT_EQ(device.cued, Path("A"));
    model.Set_Repeat(false);
    EXPECT_EQ(device.cued, "");
    // The manager's shuffle of the queue that plays changes what comes next.
    model.Play_Queue({File("A"), File("B"), File("C"), File("D")});
    for (int shuffle = 0; shuffle < 6; ++shuffle) {
        model.Shuffle();
        EXPECT_EQ(device.cued, model.Next_Entry().toStdString())
            << model.Queue().join(" ").toStdString();
    }
}

// Each track is told once, with its tag; the end of a playlist is told once, not at every tick.
TEST_F(PlayerModelTest, EachTrackAndEachStatusIsToldOnce) {
    std::vector<PlayerModel::Track> told;
    QObject::connect(&model, &PlayerModel::Now_Playing_Changed,
                     [&](const PlayerModel::Track& track) { told.push_back(track); });
    view.answers = {File("A")};
    model.Press_Select_Audio_File(Control::Others);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].title, "Song A");
    EXPECT_EQ(told[0].length, 3000);

    // Play with no file opens the dialog, and plays what it gives once more from its start.
    model.Play_Queue({});
    told.clear();
    view.answers = {File("B")};
    model.Press_Play(Control::Play);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, File("B"));

    model.Play_Queue({File("C"), File("D")});
    End_Of_File();
    std::vector<State> states;
    QObject::connect(&model, &PlayerModel::Status_Changed,
                     [&](State state) { states.push_back(state); });
    End_Of_File();
    for (int tick = 0; tick < 5; ++tick)
        model.Poll();
    // The last file's end stops; the ticks after it find the end of the playlist.
    EXPECT_EQ(states, (std::vector<State>{State::Stopped, State::Ended}));
}

// A skip from the tray that waited for its turn hides the window all the same.
TEST_F(PlayerModelTest, ATraySkipThatWaitedHidesTheWindow) {
    Play_A_Then_B();
    view.answers = {"C:\\Lists\\gone.m3u"};
    view.underBox = [&] { model.Press_Skip_Next(Control::Menu, true); };
    model.Press_Select_Playlist(Control::Others);
    EXPECT_EQ(Heard(), "B");
    EXPECT_TRUE(view.hidden);
}

// Exit under a message box ends the program there: what waits is dropped, and nothing of the
// command that showed the box reaches the window or the device afterwards.
TEST_F(PlayerModelTest, ExitUnderAMessageBoxEndsEverything) {
    Play_A_Then_B();
    std::filesystem::remove(world.Host(Path("B")));
    view.underBox = [&] {
        model.Open_From_Outside([&] { model.Play_Playlist_File(File("C")); });
        model.Press_Play(Control::Play);
        model.Exit();
    };
    int toldAfterEnd = 0;
    const auto told = [&] { toldAfterEnd += view.ended ? 1 : 0; };
    QObject::connect(&model, &PlayerModel::File_Changed, told);
    QObject::connect(&model, &PlayerModel::Queue_Changed, told);
    QObject::connect(&model, &PlayerModel::Now_Playing_Changed, told);
    End_Of_File();
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(view.afterEnd, 0);
    EXPECT_EQ(toldAfterEnd, 0);
    EXPECT_EQ(Heard(), "");
    model.Press_Play();
    model.Poll();
    EXPECT_EQ(view.afterEnd, 0);
    EXPECT_EQ(Heard(), "");
}

// A window that fails once, as a dialog that cannot be shown would.
struct FailingDialogView : ScriptedView {
    using ScriptedView::ScriptedView;
    bool fail = true;
    QString Choose_Audio_File() override {
        if (std::exchange(fail, false)) throw std::runtime_error("no dialog");
        return {};
    }
};

// A command that throws leaves the gate open: the verbs after it run, not wait for ever.
TEST_F(PlayerModelTest, ACommandThatThrowsReleasesTheGate) {
    FailingDialogView failing(world);
    model.Set_View(&failing);
    EXPECT_THROW(model.Press_Play(), std::runtime_error);
    device.log.clear();
    model.Press_Stop();
    EXPECT_NE(std::find(device.log.begin(), device.log.end(), "stop med"), device.log.end());
    EXPECT_EQ(model.Current_State(), State::Stopped);
}

// Those told of a chosen playlist find it stored when they hear of it.
TEST_F(PlayerModelTest, APlaylistIsStoredBeforeItIsAnnounced) {
    QString stored = "none";
    QObject::connect(&model, &PlayerModel::Playlist_Selected,
                     [&](const QString&) { stored = model.PlayList_File_Sel(); });
    model.Play_Playlist_File(File("A"));
    EXPECT_EQ(stored, File("A"));
}

// ---- the manager's preview ----

// The preview's buttons and what the device does, through a whole visit: the main file waits at
// its place while a preview has the device, and plays on from there when the manager is left.
TEST_F(PlayerModelTest, ThePreviewBorrowsTheDeviceAndGivesItBack) {
    using Buttons = PreviewModel::Buttons;
    Play_A_Then_B();
    device.position = 1200;
    PreviewModel preview(model);
    EXPECT_EQ(preview.Enabled(), (Buttons{false, false, false, false}));

    // A double-click shows the file's time and leaves the main file paused at its place.
    EXPECT_TRUE(preview.Load("C:\\Music", "C.mp3"));
    EXPECT_EQ(preview.Time().length, 3000);
    EXPECT_EQ(preview.Enabled(), (Buttons{false, true, false, false}));
    EXPECT_EQ(device.file, Path("A"));
    EXPECT_EQ(device.position, 1200);
    EXPECT_EQ(Heard(), "");

    EXPECT_TRUE(preview.Play("C:\\Music"));
    EXPECT_EQ(Heard(), "C");
    EXPECT_TRUE(preview.Ticking());
    EXPECT_EQ(preview.Enabled(), (Buttons{true, false, true, false}));
    // The main poll stands still meanwhile: the preview's end is not the main file's.
    device.End();
    model.Poll();
    EXPECT_EQ(model.Current_File(), File("A"));

    preview.Play("C:\\Music");
    preview.Pause_Button();
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(preview.Enabled(), (Buttons{false, false, true, true}));
    preview.Pause_Button();
    EXPECT_EQ(Heard(), "C");

    // A file loaded over the running preview: the manager stays open until Stop.
    preview.Load("C:\\Music", "D.mp3");
    EXPECT_EQ(preview.Enabled(), (Buttons{true, true, true, false}));
    EXPECT_FALSE(preview.Leave());
    preview.Stop();
    EXPECT_EQ(preview.Enabled(), (Buttons{false, true, false, false}));
    EXPECT_EQ(device.file, Path("A"));

    EXPECT_TRUE(preview.Leave());
    EXPECT_EQ(preview.Enabled(), (Buttons{false, false, false, false}));
    EXPECT_EQ(Heard(), "A");
    EXPECT_EQ(device.position, 1200);
    EXPECT_FALSE(model.Lent());
}

// A verb of the main player takes the device back from a preview, which ends as its Stop does.
TEST_F(PlayerModelTest, AMainVerbEndsThePreview) {
    Play_A_Then_B();
    PreviewModel preview(model);
    preview.Load("C:\\Music", "C.mp3");
    preview.Play("C:\\Music");
    ASSERT_EQ(Heard(), "C");
    model.Press_Skip_Next(Control::Always);
    EXPECT_EQ(Heard(), "B");
    EXPECT_FALSE(model.Lent());
    EXPECT_FALSE(preview.Ticking());
    EXPECT_EQ(preview.Current_State(), PreviewModel::State::Loaded);
}

} // namespace
} // namespace tunvera::test
