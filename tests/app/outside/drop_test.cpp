// Files dropped on the main window from a file manager: MP3 files and playlists play as if
// picked in Select Audio File or Select Playlist; anything else is refused while it is dragged.

#include "app/outside/outside.h"
#include "platform/drives/characters.h"
#include "windowfixture.h"

#include <QApplication>
#include <QMimeData>
#include <QUrl>

namespace tunvera::test {
namespace {

class DropTest : public MainWindowTest {
protected:
    // Drags the files over the window's face and, when the window takes them, drops them.
    bool Drop(const std::vector<std::string>& windowsPaths) {
        QMimeData data;
        QList<QUrl> urls;
        // As a file manager sends them: the names' bytes, percent-encoded.
        for (const std::string& path : windowsPaths)
            urls << QUrl::fromEncoded(
                "file://" +
                QByteArray::fromStdString(world.Host(path).string()).toPercentEncoding("/"));
        data.setUrls(urls);
        const QPointF at(window->width() / 2.0, window->height() - 20.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              {});
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, enter.dropAction(), &data, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &drop);
        return drop.isAccepted();
    }
    // A dropped file comes in by its host path, which a path of the drive map may also name.
    std::filesystem::path Shown() const {
        return world.Host(window->label_FileLocation->text().toStdString());
    }
    std::vector<std::filesystem::path> QueueFiles() {
        std::vector<std::filesystem::path> files;
        for (const QString& entry : Queue())
            files.push_back(world.Host(entry.toStdString()));
        return files;
    }
};

TEST_F(DropTest, DroppedFilesAndPlaylistsPlayAndOtherFilesAreRefused) {
    auto& w = Start();
    new app::outside::FileDrop(&w, w.Model());
    const std::string a = Mp3(MyMusic() + "\\a.mp3", 1.0);
    const std::string b = Mp3(MyMusic() + "\\b.mp3", 1.0);
    const std::string c = Mp3(MyMusic() + "\\c.mp3", 1.0);
    world.MakeFile(MyMusic() + "\\notes.txt");
    world.MakeFile(MyMusic() + "\\list.m3u8", "b.mp3\r\nc.mp3\r\n");

    // Not a file to play, alone or among others: refused, and nothing changes.
    EXPECT_FALSE(Drop({MyMusic() + "\\notes.txt"}));
    EXPECT_FALSE(Drop({a, MyMusic() + "\\notes.txt"}));
    EXPECT_FALSE(Drop({MyMusic() + "\\gone.mp3"}));
    QApplication::processEvents();
    EXPECT_EQ(w.label_FileLocation->text(), "");

    // One MP3 file plays as Select Audio File plays it.
    ASSERT_TRUE(Drop({a}));
    ASSERT_TRUE(WaitFor([&] { return Status() == "STATUS: Playing"; }));
    EXPECT_EQ(Shown(), world.Host(a));

    // A playlist plays as Select Playlist plays it.
    ASSERT_TRUE(Drop({MyMusic() + "\\list.m3u8"}));
    ASSERT_TRUE(WaitFor([&] { return Shown() == world.Host(b); }));
    EXPECT_EQ(world.Host(w.Model().PlayList_File_Sel().toStdString()),
              world.Host(MyMusic() + "\\list.m3u8"));
    EXPECT_EQ(QueueFiles(), (std::vector{world.Host(b), world.Host(c)}));

    // Several files at once play in order, as one queue.
    ASSERT_TRUE(Drop({c, a}));
    ASSERT_TRUE(WaitFor([&] { return Shown() == world.Host(c); }));
    EXPECT_EQ(QueueFiles(), (std::vector{world.Host(c), world.Host(a)}));
    ASSERT_TRUE(WaitFor([&] { return Shown() == world.Host(a); }));
    EXPECT_EQ(Status(), "STATUS: Playing");
}

// A name that is not UTF-8 (é in Latin-1) plays by its own bytes.
TEST_F(DropTest, ANameThatIsNotUtf8PlaysByItsBytes) {
    auto& w = Start();
    new app::outside::FileDrop(&w, w.Model());
    const std::string latin = Mp3(MyMusic() + "\\caf\xE9.mp3", 1.0);
    ASSERT_TRUE(Drop({latin}));
    ASSERT_TRUE(WaitFor([&] { return Status() == "STATUS: Playing"; }));
    // The window shows the stray byte as a character of its own.
    EXPECT_EQ(world.Host(platform::drives::TextToName(w.label_FileLocation->text().toStdString())),
              world.Host(latin));
}

// Playlists dropped together fill one queue: once it is full, the next ones are not read.
TEST_F(DropTest, PlaylistsDroppedTogetherShareWhatOneQueueHolds) {
    auto& w = Start();
    new app::outside::FileDrop(&w, w.Model());
    Mp3(MyMusic() + "\\a.mp3", 1.0);
    std::string lines;
    for (int i = 0; i < 32767; ++i)
        lines += "a.mp3\r\n";
    const std::string full = MyMusic() + "\\full.m3u", more = MyMusic() + "\\more.m3u";
    world.MakeFile(full, lines);
    world.MakeFile(more, "a.mp3\r\n");
    OpenWatch watch;
    watch.Add(world.Host(more));
    ASSERT_TRUE(Drop({full, more, full}));
    ASSERT_TRUE(WaitFor([&] { return Status() == "STATUS: Playing"; }));
    EXPECT_EQ(Queue().size(), 32767);
    EXPECT_EQ(watch.Opens(world.Host(more)), 0);
}

} // namespace
} // namespace tunvera::test
