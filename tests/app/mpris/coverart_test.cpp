// The covers the desktop is given: which picture a file's tag or folder yields, and how the
// cache folder keeps them (once, by hash, never through a link, within its bounds).

#include "app/mpris/coverart.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace tunvera::app::mpris {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s;
const std::string kJpeg = "\xff\xd8\xff\xe0\0\x10JFIF\0"s;

std::string BigEndian(std::uint32_t v, bool synchsafe = false) {
    std::string out(4, '\0');
    for (int i = 3; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(synchsafe ? v & 0x7F : v & 0xFF);
        v >>= synchsafe ? 7 : 8;
    }
    return out;
}

std::string Apic(int type, const std::string& mime, const std::string& data) {
    return "\0"s + mime + '\0' + static_cast<char>(type) + "d\0"s + data;
}

// An ID3v2.3 tag of APIC frames in front of a little audio.
void Mp3(const fs::path& path, const std::vector<std::string>& pictures) {
    std::string frames;
    for (const std::string& body : pictures)
        frames += "APIC" + BigEndian(static_cast<std::uint32_t>(body.size())) + "\0\0"s + body;
    std::ofstream out(path, std::ios::binary);
    if (!frames.empty())
        out << "ID3\x03\0\0"s << BigEndian(static_cast<std::uint32_t>(frames.size()), true)
            << frames;
    for (int i = 0; i < 500; ++i)
        out << "\xff\xfb\x90\x00"s;
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Hashed(const std::string& bytes, const std::string& extension) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
               .toHex()
               .toStdString() +
           "." + extension;
}

TEST(FindCover, TheFrontCoverThenTheFirstPictureThenTheFolders) {
    const std::string big = kJpeg + std::string(kMostPictureBytes, 'x');
    const struct {
        const char* what;
        std::vector<std::string> pictures;
        std::vector<std::string> folderFiles; // the folder's files, each holding its own name
        std::optional<std::string> expected;  // bytes, or a folder file's name
    } cases[] = {
        {"the front cover though another comes first",
         {Apic(0, "image/png", kPng), Apic(3, "image/jpeg", kJpeg)},
         {"cover.jpg"},
         kJpeg},
        {"the first picture without a front cover",
         {Apic(4, "image/png", kPng), Apic(0, "image/jpeg", kJpeg)},
         {},
         kPng},
        {"a link to a picture is no picture",
         {Apic(3, "-->", "http://example.org/a.jpg")},
         {"COVER.JPG"},
         "COVER.JPG"},
        {"a picture over 16 MB is passed over",
         {Apic(3, "image/jpeg", big)},
         {"front.jpg"},
         "front.jpg"},
        {"cover before folder before front",
         {},
         {"Front.jpg", "folder.JPG", "Cover.Jpg"},
         "Cover.Jpg"},
        {"folder before front", {}, {"front.jpg", "Folder.jpg"}, "Folder.jpg"},
        {"none", {}, {"back.jpg", "cover.png"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        Mp3(dir / "a.mp3", c.pictures);
        for (const std::string& name : c.folderFiles)
            Write(dir / name, kJpeg + name);
        const auto cover = Find_Cover(dir / "a.mp3");
        ASSERT_EQ(cover.has_value(), c.expected.has_value());
        if (!cover) continue;
        const bool fromFolder = std::find(c.folderFiles.begin(), c.folderFiles.end(),
                                          *c.expected) != c.folderFiles.end();
        EXPECT_EQ(cover->bytes, fromFolder ? kJpeg + *c.expected : *c.expected);
        EXPECT_EQ(cover->extension, cover->bytes == kPng ? "png" : "jpg");
    }
}

TEST(FindCover, AFolderCoverThatIsNoRegularFileIsPassedOver) {
    test::TempDir dir;
    Mp3(dir / "a.mp3", {});
    // Opened, a named pipe would wait for a writer that never comes.
    ASSERT_EQ(::mkfifo((dir / "cover.jpg").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.jpg");
    Write(dir / "picture", kJpeg + "front");
    fs::create_symlink(dir / "picture", dir / "front.jpg");
    const auto cover = Find_Cover(dir / "a.mp3");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->bytes, kJpeg + "front");
}

TEST(StoreCover, WrittenOnceByItsHashAndNeverThroughALink) {
    test::TempDir cache;
    const Cover cover{kPng + "one", "png"};
    const fs::path folder = cache / "tunvera" / "covers";
    const auto stored = Store_Cover(cache.path(), cover);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, folder / Hashed(cover.bytes, "png"));
    EXPECT_EQ(Read(*stored), cover.bytes);
    struct stat first {};
    ASSERT_EQ(::stat(stored->c_str(), &first), 0);
    EXPECT_EQ(first.st_mode & 0777, 0600u);
    struct stat again {};
    ASSERT_EQ(Store_Cover(cache.path(), cover), stored);
    ASSERT_EQ(::stat(stored->c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, first.st_ino);

    // A link at the cover's name is replaced; its target stays as it was.
    Write(cache / "target", "mine");
    fs::remove(*stored);
    fs::create_symlink(cache / "target", *stored);
    ASSERT_EQ(Store_Cover(cache.path(), cover), stored);
    EXPECT_FALSE(fs::is_symlink(*stored));
    EXPECT_EQ(Read(*stored), cover.bytes);
    EXPECT_EQ(Read(cache / "target"), "mine");

    // A link for the folder itself: nothing is written.
    test::TempDir other, elsewhere;
    fs::create_directory(other / "tunvera");
    fs::create_directory_symlink(elsewhere.path(), other / "tunvera" / "covers");
    EXPECT_FALSE(Store_Cover(other.path(), cover));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(StoreCover, TheLeastRecentlyUsedGoWithinTheBounds) {
    test::TempDir cache;
    const fs::path folder = cache / "tunvera" / "covers";
    // The file times the folder is ordered by move on in steps: each store waits until a file
    // touched now, beside the folder, is later than everything in it.
    const fs::path clock = cache / "clock";
    Write(clock, "");
    const auto time = [](const fs::path& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
               status.st_mtim.tv_nsec;
    };
    const auto clockPassed = [&] {
        ::utimensat(AT_FDCWD, clock.c_str(), nullptr, 0);
        const std::int64_t now = time(clock);
        if (!fs::is_directory(folder)) return true;
        for (const auto& entry : fs::directory_iterator(folder))
            if (time(entry.path()) >= now) return false;
        return true;
    };
    const auto store = [&](int n, CoverLimits limits) {
        EXPECT_TRUE(test::Eventually(clockPassed));
        return Store_Cover(cache.path(), {kPng + std::to_string(n), "png"}, limits);
    };
    const auto kept = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(Read(entry.path()).substr(kPng.size()));
        return names;
    };
    const CoverLimits three{3, 1 << 20};
    for (int n = 1; n <= 5; ++n)
        ASSERT_TRUE(store(n, three));
    Write(folder / "notes.txt", kPng + "notes");
    // What a write cut short left: the next write removes it.
    Write(folder / ".tunvera-cover-a1b2c3", kPng + "left over");
    EXPECT_EQ(kept(), (std::set<std::string>{"3", "4", "5", "left over", "notes"}));
    // One used again is kept before those used since.
    ASSERT_TRUE(store(3, three));
    ASSERT_TRUE(store(6, three));
    EXPECT_EQ(kept(), (std::set<std::string>{"3", "5", "6", "notes"}));
    // The bound on bytes too: room for two.
    const CoverLimits two{10, 2 * (kPng.size() + 1) + 1};
    ASSERT_TRUE(store(7, two));
    EXPECT_EQ(kept(), (std::set<std::string>{"6", "7", "notes"}));
}

} // namespace
} // namespace tunvera::app::mpris
