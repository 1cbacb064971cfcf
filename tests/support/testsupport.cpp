/*
 * Gives the tests scoped folders and environment variables, child processes whose output or peak
 * memory is collected, inotify counts of opens, and MP3 files made on the spot. MakeMp3 joins
 * several of these: Run has sox synthesise a WAV and lame encode it, then ReadBytes and WriteBytes
 * put tags built here byte by byte around the audio. Making a fixture throws std::runtime_error on
 * failure, whereas Run, RunInChild and MountSmallFolder report failure in what they return.
 */
#include "testsupport.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tunvera::test {

TempDir::TempDir(std::string_view tag) {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / (std::string(tag) + "-" + std::to_string(rd()));
        // False means that the name is already taken, so another number is drawn; other errors,
        // such as a missing parent folder, throw from here.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests make files read-only; give write back so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The walk steps into a folder only at the increment after this, so a folder without read
        // or search permission is opened up before its entries are listed.
        std::error_code ignored;
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ec);
}

ScopedVariable::ScopedVariable(const char* name, const std::optional<std::string>& value)
    : name_(name) {
    // Copied into a string at once, since the pointer from getenv may not survive the setenv
    // below. An unset variable leaves previous_ without a value, which differs from one set to an
    // empty text.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    // At its size, in one piece: a byte at a time, the kill loops' files of megabytes take
    // seconds each in the sanitizer build. A file that is not regular is read to its end.
    std::error_code error;
    const auto size =
        std::filesystem::is_regular_file(file, error) ? std::filesystem::file_size(file, error) : 0;
    // On failure file_size gives the largest value of its type, so error has to be looked at
    // before size is used as a length.
    Bytes bytes(error ? 0 : size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Picks up what lies beyond the measured size: the whole of a pipe or device, or the growth of
    // a regular file. After a short read the stream has already failed and the loop ends at once.
    for (char c; in.get(c);)
        bytes.push_back(static_cast<unsigned char>(c));
    if (in.bad()) throw std::runtime_error("cannot read " + file.string());
    return bytes;
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

RunResult Run(const std::vector<std::string>& argv) {
    RunResult result;
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the reading starts, or read would wait for an end of
    // file that its own descriptor holds back.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        result.output = "cannot start " + argv.front();
        return result;
    }
    std::array<char, 4096> buf{};
    // Read to the end before waitpid: a child with more output than the pipe holds would block in
    // write and not exit.
    for (ssize_t n; (n = read(pipefd[0], buf.data(), buf.size())) > 0;)
        result.output.append(buf.data(), static_cast<size_t>(n));
    close(pipefd[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    return result;
}

bool MountSmallFolder(const std::filesystem::path& folder, const char* size) {
    // The new namespace stays with the process after this call, and private propagation keeps the
    // mount below from reaching the namespace it was copied from.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

ChildResult RunInChild(const std::function<int()>& work) {
    const pid_t pid = fork();
    if (pid < 0) return {};
    // _exit skips exit handlers and stdio flushing, so output buffered before the fork is not
    // written twice. Only the low 8 bits of the result get through: 256 arrives as 0 and -1 as
    // 255.
    if (pid == 0) _exit(work());
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return {};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// Non-blocking, because Drain reads until the queue is empty and would otherwise wait there for
// the next open.
OpenWatch::OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("inotify_init1 failed");
}

OpenWatch::~OpenWatch() {
    close(fd_);
}

void OpenWatch::Add(const std::filesystem::path& path) {
    const int wd = inotify_add_watch(fd_, path.c_str(), IN_OPEN);
    if (wd < 0) throw std::runtime_error("cannot watch " + path.string());
    // inotify returns the same descriptor for the same file, so a second path to it takes over the
    // counting from the first.
    watched_[wd] = path;
    opens_[path] = 0;
}

int OpenWatch::Opens(const std::filesystem::path& path) {
    Drain();
    const auto it = opens_.find(path);
    return it == opens_.end() ? 0 : it->second;
}

void OpenWatch::Drain() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event with a name is of a file inside a watched folder.
            if ((event->mask & IN_OPEN) && event->len == 0) {
                const auto it = watched_.find(event->wd);
                if (it != watched_.end()) ++opens_[it->second];
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

namespace {

// Writes four groups of shift bits, highest first. With 8 this is a plain 32-bit number, 300
// becoming 0 0 1 44; with 7 the top bit of each byte stays clear, 300 becoming 0 0 2 44, which
// holds values below 2^28.
void AppendBigEndian(Bytes& bytes, std::uint32_t value, int shift = 8) {
    for (int i = 3; i >= 0; --i)
        bytes.push_back(static_cast<unsigned char>((value >> (shift * i)) & ((1u << shift) - 1)));
}

// Bytes that look like a run of MPEG frames (a header every 417 bytes, the length of the one it
// names), so that only a reader that skips the tag holding them gets the audio's length right.
void AppendLikeFrames(Bytes& bytes, std::size_t count, unsigned filler) {
    constexpr unsigned char kFrameHeader[] = {0xFF, 0xFB, 0x90, 0x64};
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(i % 417 < 4 ? kFrameHeader[i % 417]
                                    : static_cast<unsigned char>(i % filler));
}

// An ID3v2.3 tag with one APIC frame, whose picture looks like a run of MPEG frames.
Bytes PictureTag(std::size_t pictureBytes) {
    // The length is given because the text holds zero bytes: encoding 0, the MIME type and its
    // end, picture type 3, and an empty description, 14 bytes in all.
    Bytes body = ToBytes(std::string_view("\0image/jpeg\0\3\0", 14));
    AppendLikeFrames(body, pictureBytes, 7);
    Bytes tag = {'I', 'D', '3', 3, 0, 0};
    // The tag's size is in 7-bit groups and leaves out its own 10-byte header but counts the
    // frame's; the frame's size is plain in ID3v2.3. A picture of 300000 bytes makes a body of
    // 300014, so the tag says 300024 as 0 18 39 120 and the frame 300014 as 0 4 147 238.
    AppendBigEndian(tag, static_cast<std::uint32_t>(body.size() + 10), 7);
    tag.insert(tag.end(), {'A', 'P', 'I', 'C'});
    AppendBigEndian(tag, static_cast<std::uint32_t>(body.size()));
    tag.insert(tag.end(), {0, 0});
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

void AppendLittleEndian(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// An APEv2 tag as foobar2000 and Mp3tag leave it at a file's end: one binary item, then the
// footer. The value looks like a run of MPEG frames, like the picture in PictureTag.
Bytes ApeTag(std::size_t valueBytes) {
    Bytes item;
    AppendLittleEndian(item, static_cast<std::uint32_t>(valueBytes));
    AppendLittleEndian(item, 1u << 1);                                    // binary
    const Bytes key = ToBytes(std::string_view("Cover Art (Front)", 18)); // with its end
    item.insert(item.end(), key.begin(), key.end());
    AppendLikeFrames(item, valueBytes, 5);
    Bytes tag = item;
    const Bytes footer = ToBytes("APETAGEX");
    tag.insert(tag.end(), footer.begin(), footer.end());
    AppendLittleEndian(tag, 2000);
    // Items and footer together: a value of 20000 bytes makes an item of 4 + 4 + 18 + 20000 =
    // 20026, so 20058 is written here.
    AppendLittleEndian(tag, static_cast<std::uint32_t>(item.size() + 32));
    AppendLittleEndian(tag, 1);
    AppendLittleEndian(tag, 0);
    tag.insert(tag.end(), 8, 0);
    return tag;
}

} // namespace

void MakeMp3(const std::filesystem::path& out, const Mp3Shape& shape) {
    const auto wav = out.string() + ".source.wav";
    const std::string seconds = std::to_string(shape.seconds);
    std::vector<std::string> sox = {"sox",  "-n",
                                    "-r",   std::to_string(shape.rate),
                                    "-c",   std::to_string(shape.channels),
                                    "-b",   "16",
                                    wav,    "synth",
                                    seconds};
    if (shape.kbps > 0)
        sox.insert(sox.end(), {"sine", std::to_string(shape.hertz), "vol", "0.3"});
    else
        sox.insert(sox.end(), {"whitenoise", "vol", "0.5", "fade", "q", seconds});
    auto made = Run(sox);
    if (made.status != 0) throw std::runtime_error("sox failed: " + made.output);
    std::vector<std::string> lame = {"lame", "--silent", "--noreplaygain"};
    if (shape.kbps > 0)
        lame.insert(lame.end(), {"--cbr", "-b", std::to_string(shape.kbps)});
    else
        lame.insert(lame.end(), {"-V", "4"});
    if (!shape.infoFrame) lame.push_back("-t");
    if (shape.crc) lame.push_back("-p");
    lame.insert(lame.end(), {wav, out.string()});
    made = Run(lame);
    // Removed before the status is looked at, so that a failed encoding leaves no WAV behind.
    std::filesystem::remove(wav);
    if (made.status != 0) throw std::runtime_error("lame failed: " + made.output);
    if (shape.pictureBytes == 0 && !shape.id3v1 && shape.apeBytes == 0) return;
    // Order matters from here: the ID3v2 tag must open the file, and the ID3v1 record must be its
    // last 128 bytes, so the APEv2 tag goes between the audio and the record.
    Bytes file = shape.pictureBytes > 0 ? PictureTag(shape.pictureBytes) : Bytes{};
    const Bytes audio = ReadBytes(out);
    file.insert(file.end(), audio.begin(), audio.end());
    if (shape.apeBytes > 0) {
        const Bytes ape = ApeTag(shape.apeBytes);
        file.insert(file.end(), ape.begin(), ape.end());
    }
    if (shape.id3v1) {
        Bytes record = ToBytes("TAGA fixture");
        record.resize(128, 0);
        record.back() = 255; // no genre
        file.insert(file.end(), record.begin(), record.end());
    }
    WriteBytes(out, file);
}

const std::vector<std::pair<std::string, Mp3Shape>>& KindsOfMp3() {
    // Fields not named keep the defaults of Mp3Shape, so vbr-xing has its info frame.
    static const std::vector<std::pair<std::string, Mp3Shape>> kinds = {
        {"cbr-headerless", {.seconds = 2, .kbps = 128, .infoFrame = false}},
        {"vbr-headerless", {.seconds = 2, .kbps = 0, .infoFrame = false}},
        {"vbr-xing", {.seconds = 2, .kbps = 0}},
        {"large-id3v2",
         {.seconds = 2, .kbps = 0, .infoFrame = false, .pictureBytes = 300000, .id3v1 = true}},
        {"mono-22050", {.seconds = 2, .rate = 22050, .channels = 1, .kbps = 0}},
        {"mpeg2-16000-headerless", {.seconds = 2, .rate = 16000, .kbps = 48, .infoFrame = false}},
        {"ape-at-end", {.seconds = 2, .kbps = 0, .apeBytes = 20000}},
    };
    return kinds;
}

void MakeMp3(const std::filesystem::path& out, double seconds, int kbps) {
    MakeMp3(out, Mp3Shape{.seconds = seconds, .kbps = kbps});
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds within,
                const std::function<void()>& meanwhile) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        // The pause between the asks: `done` is asked, never told.
        if (meanwhile)
            meanwhile();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One more ask after the deadline, so a condition met during the last pause counts and a limit
    // of 0 still gets an answer.
    return done();
}

} // namespace tunvera::test
