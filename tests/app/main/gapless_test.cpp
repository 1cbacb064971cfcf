// Playlists through the real window and its player model into the sound server: what the
// server's output played while the queue advanced (recorded from its monitor), and what the
// window showed at each change of track.

#include "soundcapture.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <map>

namespace tunvera::test {
namespace {

using Track = app::model::PlayerModel::Track;

// One change of track as the window showed it, at the first look after it.
struct Shown {
    QString file, status, title, total, timeLine;
    QString next; // the model's next entry, as cued
    QStringList queue;
    Track told; // the media controls' metadata by then
    double atMs = 0;
};

class GaplessWindowTest : public MainWindowTest {
protected:
    // C:\Tones\<name>.mp3: a steady tone of its own length, titled with its name.
    QString Tone(const std::string& name, int hertz, double seconds) {
        const std::string path = "C:\\Tones\\" + name + ".mp3";
        const auto host = world.Host(path);
        std::filesystem::create_directories(host.parent_path());
        MakeMp3(host, Mp3Shape{.seconds = seconds, .hertz = hertz});
        const auto tagged = tunvera::test::Run({"id3v2", "--id3v2-only", "-t", name, host.string()});
        EXPECT_EQ(tagged.status, 0) << tagged.output;
        return QString::fromStdString(path);
    }

    // Chooses a playlist of `entries` and looks at the window until `done`, noting each file
    // it starts showing; the monitor's recording meanwhile.
    std::vector<std::int16_t> Play(const QStringList& entries,
                                   const std::function<bool(const std::vector<Shown>&)>& done,
                                   std::vector<Shown>& shown) {
        auto& w = *window;
        const std::string list = "C:\\Tones\\list.m3u";
        world.MakeFile(list, entries.join("\r\n").toStdString());
        Track told;
        const auto heard = QObject::connect(&w.Model(), &app::model::PlayerModel::Now_Playing_Changed,
                                            [&](const Track& track) { told = track; });
        MonitorRecording recording(world.Host("C:\\Tones"));
        QElapsedTimer clock;
        clock.start();
        dialogs.answers = {list};
        QTest::mouseClick(w.cmd_Select_Playlist, Qt::LeftButton);
        WaitFor(
            [&] {
                const QString file = w.label_FileLocation->text();
                if (shown.empty() || shown.back().file != file)
                    shown.push_back({file, Status(), w.label_Title->text(), w.lblTotal->text(),
                                     w.label_TimeLine->text(), w.Model().Next_Entry(), Queue(), told,
                                     static_cast<double>(clock.nsecsElapsed()) / 1e6});
                return done(shown);
            },
            30000);
        auto samples = recording.Stop();
        QObject::disconnect(heard);
        w.cmdStop_Click();
        return samples;
    }
};

TEST_F(GaplessWindowTest, TracksFollowEachOtherWithoutSilenceAndTheWindowChangesWithThem) {
    auto& w = Start();
    // Lengths apart, so that each shows its own total and time line. A file shorter than the
    // output's buffer (2 s) has all its data read at once: only the first entry of a list may
    // be that short, as its next one is cued before it plays.
    const std::map<QString, std::pair<int, QString>> tones = {
        {Tone("short", 520, 1.1), {520, "0:00:01"}},
        {Tone("low", 440, 3.1), {440, "0:00:03"}},
        {Tone("mid", 660, 4.1), {660, "0:00:04"}},
        {Tone("high", 880, 5.1), {880, "0:00:05"}},
        {Tone("d", 1100, 3.1), {1100, "0:00:03"}},
        {Tone("e", 1320, 3.1), {1320, "0:00:03"}},
        {Tone("f", 1540, 3.1), {1540, "0:00:03"}},
    };
    const QString brief = "C:\\Tones\\short.mp3", low = "C:\\Tones\\low.mp3",
                  mid = "C:\\Tones\\mid.mp3", high = "C:\\Tones\\high.mp3";
    const struct {
        const char* name;
        bool repeat, shuffle;
        QStringList entries;
        std::size_t tracks; // changes of track to hear
    } cases[] = {
        {"in order", false, false, {low, mid, high}, 3},
        {"a first file shorter than the buffer", false, false, {brief, low}, 2},
        // Many entries, so that a draw not kept would seldom land on the one cued.
        {"shuffled", false, true, {low, mid, high, "C:\\Tones\\d.mp3", "C:\\Tones\\e.mp3",
                                   "C:\\Tones\\f.mp3"}, 3},
        {"repeat wrapping round", true, false, {low, mid}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (w.Model().Repeat() != c.repeat) QTest::mouseClick(w.chk_Repeat, Qt::LeftButton);
        if (w.Model().Shuffle_On() != c.shuffle) QTest::mouseClick(w.chk_Shuffle, Qt::LeftButton);
        std::vector<Shown> shown;
        const auto samples = Play(
            c.entries,
            [&](const std::vector<Shown>& s) {
                // The last track a while, or the end of the list.
                return (s.size() > c.tracks ||
                        (s.size() == c.tracks && s.back().atMs > s[c.tracks - 1].atMs + 700)) ||
                       Status() == "STATUS: End of Playlist";
            },
            shown);
        ASSERT_GE(shown.size(), c.tracks);
        shown.resize(c.tracks);

        const auto heard = Tones(samples);
        EXPECT_LE(LongestInnerSilenceMs(samples), 20.0) << Describe(heard);
        ASSERT_GE(heard.size(), c.tracks) << Describe(heard);
        for (std::size_t i = 0; i < c.tracks; ++i) {
            SCOPED_TRACE(shown[i].file.toStdString());
            ASSERT_TRUE(tones.contains(shown[i].file));
            const auto& [hertz, total] = tones.at(shown[i].file);
            // The tones in the order the window showed their files.
            EXPECT_EQ(heard[i].hertz, hertz) << Describe(heard);
            EXPECT_EQ(shown[i].status, "STATUS: Playing");
            EXPECT_EQ(shown[i].title, QFileInfo(shown[i].file.section('\\', -1)).baseName());
            EXPECT_EQ(shown[i].total, total);
            EXPECT_EQ(shown[i].queue.front(), shown[i].file);
            EXPECT_EQ(shown[i].told.file, shown[i].file);
            EXPECT_EQ(shown[i].told.title, shown[i].title);
            EXPECT_GT(shown[i].told.length, 0);
            // What was cued is what played.
            if (i + 1 < c.tracks) {
                EXPECT_EQ(shown[i].next, shown[i + 1].file);
            }
            if (i > 0) {
                if (shown[i].total != shown[i - 1].total) {
                    EXPECT_NE(shown[i].timeLine, shown[i - 1].timeLine);
                }
                // The one before is marked played once this one shows, or all are unmarked
                // again as the queue starts over.
                const bool over = std::none_of(shown[i].queue.begin(), shown[i].queue.end(),
                                               [](const QString& e) { return e.startsWith('*'); });
                EXPECT_TRUE(shown[i].queue.contains("*" + shown[i - 1].file) || over)
                    << shown[i].queue.join(", ").toStdString();
            }
        }
        // Each change is shown within a tick of the position poll of its sound: between two
        // changes, as long as the tone between them sounded.
        for (std::size_t i = 1; i + 1 < c.tracks; ++i)
            EXPECT_NEAR(shown[i + 1].atMs - shown[i].atMs, heard[i].lengthMs, 150.0)
                << "track " << i << ": " << Describe(heard);
        if (!c.shuffle) continue;
        // A shuffle plays no entry twice.
        QStringList files;
        for (const auto& s : shown)
            files << s.file;
        EXPECT_EQ(files.removeDuplicates(), 0) << files.join(", ").toStdString();
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(GaplessWindowTest, AFileThatCannotBeOpenedMidListGetsItsMessageAtItsTurn) {
    auto& w = Start();
    const QString low = Tone("low", 440, 1.6), high = Tone("high", 880, 1.6);
    world.MakeFile("C:\\Tones\\noise.mp3", std::string(5000, '\x5a'));
    std::vector<Shown> shown;
    const auto samples =
        Play({low, "C:\\Tones\\noise.mp3", high},
             [&](const std::vector<Shown>&) { return !boxes.shown.empty(); }, shown);

    EXPECT_EQ(Titles(), std::vector<std::string>{"ERROR opening media"});
    EXPECT_EQ(boxes.shown[0].text, "Media is corrupt - unable to open");
    EXPECT_EQ(w.label_FileLocation->text(), "C:\\Tones\\noise.mp3");
    EXPECT_EQ(Status(), "STATUS: Stopped");
    // The file before it played whole, and nothing was chained behind it in its place.
    const auto heard = Tones(samples);
    ASSERT_EQ(heard.size(), 1u) << Describe(heard);
    EXPECT_EQ(heard[0].hertz, 440);
    EXPECT_NEAR(heard[0].lengthMs, 1600, 60);
    EXPECT_EQ(ToneMs(heard, 880), 0);
}

} // namespace
} // namespace tunvera::test
