// The desktop's own file chooser through a portal of the test's own (tests/e2e/portal_host.py)
// on a private session bus: what the program asks it, what it takes from its answer, and the
// dialog it shows when no portal's chooser answers.

#include "driveworld.h"
#include "platform/drives/characters.h"
#include "platform/ui/portalfilechooser.h"
#include "platform/ui/qtfiledialogs.h"
#include "scriptedmessageboxes.h"
#include "testsupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace tunvera::platform::ui {
namespace {

const QString kPortal = "org.freedesktop.portal.Desktop";
const QString kControl = "/org/tunvera/Test/Portal";
const QString kControlInterface = "org.tunvera.Test.Portal";

// The bus's replies and the portal's timer run between the asks.
bool WaitUntil(const std::function<bool()>& done) {
    // The wait between two asks runs the event loop, so timers and bus signals go on here. It
    // gives up after ten seconds with false.
    return test::Eventually(done, std::chrono::seconds(10), [] { QTest::qWait(10); });
}

bool PortalOwned() {
    // An error from the bus reads as false, the same as a name without an owner.
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortal);
}

// The portal, answering each request in turn from its script once the program has asked.
class PortalHost {
public:
    // Returns once the portal owns its name, so a test may call the chooser straight away. A
    // failed start is only recorded, since a constructor cannot use the ASSERT macros.
    explicit PortalHost(const QStringList& arguments = {}) {
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start("/usr/bin/python3", QStringList{TUNVERA_PORTAL_HOST} + arguments);
        EXPECT_TRUE(WaitUntil(PortalOwned)) << "the portal never took its name";
        // Runs inside the event loop of a chooser call that blocks the test. Each tick gives at
        // most one answer, and only to a request already waiting, so script entries pair with
        // requests in order.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (script.empty() || Pending() == 0) return;
            // Looked at before the answer goes out, because the answer may end the modal state.
            modalWhileAsked = modalWhileAsked && QApplication::activeModalWidget() != nullptr;
            Answer(script.front().first, script.front().second);
            script.pop_front();
        });
        // Started only after the wait above, so no tick asks the portal anything before it has its
        // name.
        timer_.start(20);
    }
    ~PortalHost() { Stop(); }
    // May be called twice: a test can stop the portal early and the destructor then finds the
    // process not running. The timer stops first, as the wait below runs the event loop and a tick
    // would call a portal that is going away.
    void Stop() {
        timer_.stop();
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        process_.waitForFinished(5000);
        // Without this wait, a portal started next could find the old owner's name still on the
        // bus and take itself for ready.
        WaitUntil([] { return !PortalOwned(); });
    }

    // The requests so far, sent as JSON text. A failed call yields an empty array, which the
    // tests' checks on its size catch.
    QJsonArray Calls() {
        const QDBusReply<QString> reply = Control("Calls");
        return QJsonDocument::fromJson(reply.value().toUtf8()).array();
    }
    // A failed call reads as 0, the same as no request waiting.
    int Pending() { return QDBusReply<int>(Control("Pending")).value(); }
    // In the portal's protocol code 0 is success and 1 is the user's cancel, which brings no
    // files.
    void Answer(uint code, const QStringList& uris) { Control("Answer", {code, uris}); }

    // Filled after construction and used up from the front. When it is empty, a request stays
    // unanswered.
    std::deque<std::pair<uint, QStringList>> script;
    // Turns false at the first answer given without a modal window and stays so. It is also true
    // when nothing was answered, so a test should count the calls as well.
    bool modalWhileAsked = true;

private:
    QDBusMessage Control(const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortal, kControl, kControlInterface, method);
        call.setArguments(arguments);
        // Blocks without running the event loop, so the timer's handler cannot be entered again
        // from within its own calls.
        return QDBusConnection::sessionBus().call(call);
    }

    QProcess process_;
    QTimer timer_;
};

// Encodes the path's raw bytes and keeps the slashes: the byte E9, a blank and "#" become
// "%E9%20%23".
QString Uri(const std::filesystem::path& host) {
    return "file://" +
           QString::fromLatin1(QByteArray::fromStdString(host.native()).toPercentEncoding("/"));
}

// A filter as the portal's protocol has it: a name and a list of pairs, where 0 marks a glob
// pattern. One pattern gives ["name", [[0, "*.mp3"]]].
QJsonArray Filter(const QString& name, const QStringList& patterns) {
    QJsonArray globs;
    for (const QString& pattern : patterns)
        globs.append(QJsonArray{0, pattern});
    return QJsonArray{name, globs};
}

// The protocol sends a folder as bytes ending in NUL, so the expected text must carry the NUL too.
QString Folder(const std::filesystem::path& host) {
    return QString::fromStdString(host.native()) + QChar(0);
}

class PortalFileChooser : public ::testing::Test {
protected:
    // C: is a folder below the root, which leaves room beside it for files that are on no drive.
    test::DriveWorld world{"C={root}/C"};
    test::ScriptedMessageBoxes boxes;
    QtFileDialogs dialogs{boxes};
};

TEST_F(PortalFileChooser, OpenAsksWithTheDialogsTextsAndTakesTheFileNamedByItsBytes) {
    // A name that is not UTF-8 (é in Latin-1) comes percent-encoded, with a blank and a "#".
    const std::string name = "caf\xe9 #1.mp3";
    world.MakeFile("C:\\Music\\" + name);
    PortalHost portal;
    portal.script = {{0, {Uri(world.Host("C:\\Music\\" + name))}}};
    const std::string chosen =
        dialogs.Open({"Open Audio File", "C:\\Music", "mp3 audio files (*.mp3)|*.mp3", "", true});
    EXPECT_EQ(chosen, "C:\\Music\\" + drives::NameToText(name));
    EXPECT_TRUE(portal.modalWhileAsked);
    const QJsonArray calls = portal.Calls();
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject call = calls[0].toObject();
    const QJsonObject options = call["options"].toObject();
    EXPECT_EQ(call["method"], "OpenFile");
    EXPECT_EQ(call["title"], "Open Audio File");
    // No window is shown on the offscreen platform to stand over.
    EXPECT_EQ(call["parent_window"], "");
    EXPECT_EQ(options["modal"], true);
    // An absent option and an explicit false both mean a single file.
    EXPECT_FALSE(options.contains("multiple") && options["multiple"].toBool());
    const QJsonArray mp3 = Filter("mp3 audio files (*.mp3)", {"*.mp3"});
    EXPECT_EQ(options["filters"], QJsonArray{mp3});
    EXPECT_EQ(options["current_filter"], mp3);
    EXPECT_EQ(options["current_folder"], Folder(world.Host("C:\\Music")));
}

TEST_F(PortalFileChooser, SaveProposesTheNameAndTellsWhetherTheChooserConfirmedAReplacement) {
    world.MakeFile("C:\\Lists\\old.m3u", "old\r\n");
    world.MakeFolder("C:\\My Playlists");
    PortalHost portal;
    portal.script = {{0, {Uri(world.Host("C:\\Lists\\old.m3u"))}},
                     {0, {Uri(world.Host("C:\\My Playlists\\new.m3u"))}}};
    const std::string filter = "m3u playlist files (*.m3u;*.m3u8)|*.m3u;*.m3u8";
    // The answer names a file that exists, so the chooser must have confirmed its replacement. The
    // next answer names a new file, and nothing was confirmed.
    const SavedFile replaced =
        dialogs.Save({" Save a Playlist ...", "C:\\My Playlists", filter, "C:\\Lists\\old.m3u"});
    const SavedFile fresh =
        dialogs.Save({" Save a Playlist ...", "C:\\My Playlists", filter, "party"});
    EXPECT_EQ(replaced.file, "C:\\Lists\\old.m3u");
    EXPECT_TRUE(replaced.overwriteConfirmed);
    EXPECT_EQ(fresh.file, "C:\\My Playlists\\new.m3u");
    EXPECT_FALSE(fresh.overwriteConfirmed);

    const QJsonArray calls = portal.Calls();
    ASSERT_EQ(calls.size(), 2);
    const QJsonObject first = calls[0].toObject()["options"].toObject();
    const QJsonObject second = calls[1].toObject()["options"].toObject();
    EXPECT_EQ(calls[0].toObject()["method"], "SaveFile");
    EXPECT_EQ(calls[0].toObject()["title"], " Save a Playlist ...");
    EXPECT_EQ(first["filters"],
              QJsonArray{Filter("m3u playlist files (*.m3u;*.m3u8)", {"*.m3u", "*.m3u8"})});
    // A proposed file on a drive brings its folder; a bare name starts in the dialog's folder.
    EXPECT_EQ(first["current_name"], "old.m3u");
    EXPECT_EQ(first["current_folder"], Folder(world.Host("C:\\Lists")));
    EXPECT_EQ(second["current_name"], "party");
    EXPECT_EQ(second["current_folder"], Folder(world.Host("C:\\My Playlists")));
}

TEST_F(PortalFileChooser, AnAnswerOffTheDrivesIsRefusedAndTheChooserComesBack) {
    world.MakeFile("C:\\Music\\a.mp3");
    // In turn: another scheme, another host, a path outside C:, a NUL in the path, and an existing
    // file spoiled only by its query.
    for (const QString& uri :
         {QString("https://example.org/a.mp3"), QString("file://elsewhere/a.mp3"),
          Uri(world.root() / "outside.mp3"), QString("file:///%00/a.mp3"),
          Uri(world.Host("C:\\Music\\a.mp3")) + "?x"}) {
        SCOPED_TRACE(uri.toStdString());
        boxes.shown.clear();
        PortalHost portal;
        // The refused answer makes the chooser ask again, and the cancel ends that second request.
        // Without it, the request would stay unanswered.
        portal.script = {{0, {uri}}, {1, {}}};
        EXPECT_EQ(
            dialogs.Open({"Open Audio File", "C:\\Music", "mp3 audio files (*.mp3)|*.mp3", ""}),
            "");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "File not on a drive");
        EXPECT_EQ(portal.Calls().size(), 2);
    }
}

TEST(PortalHostPath, OnlyAFileOfThisMachineIsTaken) {
    const struct {
        const char* uri;
        std::optional<std::string> host;
    } cases[] = {
        {"file:///home/ann/a%20b.mp3", "/home/ann/a b.mp3"},
        {"file://localhost/home/ann/a.mp3", "/home/ann/a.mp3"},
        {"file:///home/ann/caf%E9.mp3", "/home/ann/caf\xe9.mp3"},
        {"file:///home/ann/x/../../etc/a.mp3", "/home/etc/a.mp3"},
        {"file:///home/ann/%2e%2e/bob/a.mp3", "/home/bob/a.mp3"},
        {"file://otherhost/home/ann/a.mp3", std::nullopt},
        {"http:///home/ann/a.mp3", std::nullopt},
        {"sftp://host/a.mp3", std::nullopt},
        {"file:a.mp3", std::nullopt},
        {"file:///home/ann/a.mp3%00.txt", std::nullopt},
        {"file:///home/ann/a.mp3#frag", std::nullopt},
        {"", std::nullopt},
    };
    // Dots are resolved after decoding: "/home/ann/%2e%2e/bob" becomes "/home/ann/../bob", then
    // "/home/bob". In "ann/x/../../etc" the first ".." drops x and the second drops ann.
    for (const auto& c : cases)
        EXPECT_EQ(PortalHostPath(c.uri), c.host) << c.uri;
}

// Qt's dialog comes up instead: no portal at all, or one without a chooser of the desktop's.
TEST_F(PortalFileChooser, WithoutAChooserOnTheBusTheDialogOfQtsPlatformThemeShows) {
    for (const QStringList& arguments : {QStringList{"--no-chooser"}, QStringList{"--absent"}}) {
        SCOPED_TRACE(arguments.join(" ").toStdString());
        std::optional<PortalHost> portal;
        // For "--absent" no process is started, so the flag only labels the case.
        if (arguments[0] != "--absent") portal.emplace(arguments);
        QString title;
        bool native = false;
        QTimer poll;
        // Runs in the dialog's own event loop. It notes title and kind before rejecting, which
        // lets Open return with an empty name.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            title = dialog->windowTitle();
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            dialog->reject();
        });
        poll.start(20);
        EXPECT_EQ(dialogs.Open({"Open Audio File", "C:\\", "mp3 audio files (*.mp3)|*.mp3", ""}),
                  "");
        EXPECT_EQ(title, "Open Audio File");
        EXPECT_TRUE(native);
    }
}

TEST_F(PortalFileChooser, ThePortalGoingAwayEndsItsChooserAndNoOtherDialogShows) {
    PortalHost portal;
    bool otherDialog = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        otherDialog = otherDialog || qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The script is empty, so the request waits until this stops the portal in the middle of
        // Open. Ticks during or after the stop find 0 pending and do nothing more.
        if (portal.Pending() > 0) portal.Stop();
    });
    poll.start(20);
    EXPECT_EQ(dialogs.Open({"Open Audio File", "C:\\", "mp3 audio files (*.mp3)|*.mp3", ""}), "");
    EXPECT_FALSE(otherDialog);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace tunvera::platform::ui
