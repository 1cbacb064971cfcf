// Tag library benchmarks; see README.md for what each pair compares.

#include "tagbytes.h"
#include "tagctl/mp3tags.h"
#include "testsupport.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tunvera::test::Bytes;

constexpr int kLibraryFiles = 2000;

// Everything lives in one folder made once per run and removed at exit.
tunvera::test::TempDir& World() {
    static tunvera::test::TempDir dir("tagctl-bench");
    return dir;
}

// A real MP3 with both tags (as the player's tag editor writes them) and a picture-sized
// private frame, copied to 2000 files.
const std::vector<std::string>& LibraryFiles() {
    static const std::vector<std::string> files = [] {
        const auto base = World() / "base.mp3";
        tunvera::test::MakeMp3(base, 5.0);
        tunvera::tagctl::cMP3ID3v2 v2;
        v2.SetMP3File(base.string());
        v2.AddTag("PRIV", std::string(20000, 'p'));
        v2.SetArtist("Ärtist");
        v2.SetTitle("Title ☃");
        v2.SetAlbum("Album");
        v2.SetComment("A comment");
        v2.SetGenre(17);
        v2.Update();
        tunvera::tagctl::cMP3ID3v1 v1;
        v1.SetMP3File(base.string());
        v1.SetTitle("Title");
        v1.Update();
        fs::create_directory(World() / "library");
        std::vector<std::string> out;
        for (int i = 0; i < kLibraryFiles; ++i) {
            const auto file = World() / "library" / (std::to_string(i) + ".mp3");
            fs::copy_file(base, file);
            out.push_back(file.string());
        }
        return out;
    }();
    return files;
}

void BM_ReadTags_Brevimark(benchmark::State& state) {
    const auto& files = LibraryFiles();
    for (auto _ : state) {
        for (const auto& file : files) {
            tunvera::tagctl::cMP3ID3v2 v2;
            v2.SetMP3File(file);
            tunvera::tagctl::cMP3ID3v1 v1;
            v1.SetMP3File(file);
            benchmark::DoNotOptimize(v2.Title().size() + v1.Title().size());
        }
    }
}

void BM_ReadTags_TagLib(benchmark::State& state) {
    const auto& files = LibraryFiles();
    for (auto _ : state) {
        for (const auto& file : files) {
            TagLib::MPEG::File f(file.c_str(), false);
            benchmark::DoNotOptimize(f.ID3v2Tag()->title().size() + f.ID3v1Tag()->title().size());
        }
    }
}

// A file of `megabytes` of audio behind a tag with room to spare.
std::string FileOf(int megabytes, const std::string& name) {
    const auto file = World() / name;
    if (!fs::exists(file)) {
        Bytes audio = tunvera::test::ReadBytes(LibraryFiles().front());
        const std::size_t unit = audio.size();
        while (audio.size() < static_cast<std::size_t>(megabytes) << 20)
            audio.insert(audio.end(), audio.begin(),
                         audio.begin() + static_cast<std::ptrdiff_t>(unit));
        tunvera::test::WriteBytes(file, audio);
    }
    return file.string();
}

void InPlaceWrite(benchmark::State& state, int megabytes) {
    const std::string file = FileOf(megabytes, std::to_string(megabytes) + "mb.mp3");
    int n = 0;
    for (auto _ : state) {
        tunvera::tagctl::cMP3ID3v2 v2;
        v2.SetMP3File(file);
        v2.SetTitle("Title " + std::to_string(++n % 10));
        v2.Update();
    }
}
void BM_InPlaceWrite_1MB(benchmark::State& state) {
    InPlaceWrite(state, 1);
}
void BM_InPlaceWrite_100MB(benchmark::State& state) {
    InPlaceWrite(state, 100);
}

// Each round starts from a fresh copy of the 50 MB file and writes a tag longer than its
// room; only the write itself is timed.
void BM_Rewrite_50MB(benchmark::State& state) {
    const std::string source = FileOf(50, "50mb.mp3");
    const auto target = World() / "rewrite.mp3";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(target);
        fs::copy_file(source, target);
        tunvera::tagctl::cMP3ID3v2 v2;
        v2.SetMP3File(target.string());
        v2.SetLyrics(std::string(30000, 'l')); // longer than the room the file has
        state.ResumeTiming();
        v2.Update();
    }
}

// `cp` of the 50 MB file; with `sync`, the copy is on the disk when it returns, as a
// rewrite's is.
void Copy50MB(benchmark::State& state, bool sync) {
    const std::string source = FileOf(50, "50mb.mp3");
    const auto target = World() / "copy.mp3";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
        bool ok = tunvera::test::Run({"cp", source, target.string()}).status == 0;
        if (ok && sync) {
            const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
            ok = fd >= 0 && fsync(fd) == 0;
            if (fd >= 0) close(fd);
        }
        if (!ok) state.SkipWithError("cp failed");
    }
}
void BM_Cp_50MB(benchmark::State& state) {
    Copy50MB(state, false);
}
void BM_CpSync_50MB(benchmark::State& state) {
    Copy50MB(state, true);
}

// Peak memory of a child process that rewrites a file of the given size.
long RewritePeakKb(const std::string& source) {
    const auto target = World() / "peak.mp3";
    fs::remove(target);
    fs::copy_file(source, target);
    return tunvera::test::RunInChild([&] {
               tunvera::tagctl::cMP3ID3v2 v2;
               v2.SetMP3File(target.string());
               v2.SetLyrics(std::string(30000, 'l'));
               v2.Update();
               return 0;
           })
        .peakKb;
}

void BM_RewritePeakMemory(benchmark::State& state) {
    long small = 0, large = 0;
    for (auto _ : state) {
        small = RewritePeakKb(FileOf(1, "1mb.mp3"));
        large = RewritePeakKb(FileOf(100, "100mb.mp3"));
    }
    state.counters["peak_kb_1MB"] = static_cast<double>(small);
    state.counters["peak_kb_100MB"] = static_cast<double>(large);
}

// What reading a tag costs above a child that reads nothing: a real tag (a 1 MB picture-sized
// frame) and the same tag behind a header that claims the largest size, in front of 300 MB of
// zeros (a sparse file), as a hostile file would.
void BM_HostileTagPeakMemory(benchmark::State& state) {
    const Bytes frames = tagtest::Cat(
        {tagtest::Frame3("TIT2", {0, 'T'}), tagtest::Frame3("PRIV", Bytes(1 << 20, 'p'))});
    const Bytes real = tagtest::Tag(3, frames);
    Bytes lying = real;
    std::copy_n(tagtest::Synchsafe32((1u << 28) - 1).begin(), 4, lying.begin() + 6);
    const auto honest = World() / "honest.mp3", hostile = World() / "hostile.mp3";
    tunvera::test::WriteBytes(honest, tagtest::Cat({real, tagtest::RealMp3()}));
    tunvera::test::WriteBytes(hostile, lying);
    fs::resize_file(hostile, 300 << 20);
    const auto peak = [](const fs::path& file) {
        return tunvera::test::RunInChild([&] {
                   tunvera::tagctl::cMP3ID3v2 v2;
                   v2.SetMP3File(file.string());
                   return v2.Title() == "T" ? 0 : 1;
               })
            .peakKb;
    };
    long idle = 0, honestKb = 0, hostileKb = 0;
    for (auto _ : state) {
        idle = tunvera::test::RunInChild([] { return 0; }).peakKb;
        honestKb = peak(honest) - idle;
        hostileKb = peak(hostile) - idle;
    }
    state.counters["tag_kb"] = static_cast<double>(real.size()) / 1024;
    state.counters["peak_kb_real"] = static_cast<double>(honestKb);
    state.counters["peak_kb_lying"] = static_cast<double>(hostileKb);
}

// A valid version-3 tag of 100,000 small frames: nine in ten under identifiers of their
// own, every tenth a comment, so both the frame lookup and the comment join are exercised.
constexpr int kManyFrames = 100000;

std::string ManyFramesFile() {
    static const std::string file = [] {
        tagtest::Bytes frames;
        for (int i = 0; i < kManyFrames; ++i) {
            std::string id = "COMM";
            if (i % 10 != 0) {
                static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
                id = {static_cast<char>('Q' + i / 46656), kDigits[i / 1296 % 36],
                      kDigits[i / 36 % 36], kDigits[i % 36]};
            }
            const tagtest::Bytes body = {0, static_cast<std::uint8_t>('a' + i % 26)};
            const tagtest::Bytes frame = tagtest::Frame3(id, body);
            frames.insert(frames.end(), frame.begin(), frame.end());
        }
        const auto path = World() / "many-frames.mp3";
        tunvera::test::WriteBytes(
            path, tagtest::Cat({tagtest::Tag(3, frames, 4096), tagtest::RealMp3()}));
        return path.string();
    }();
    return file;
}

void BM_ReadManyFrames(benchmark::State& state) {
    const std::string file = ManyFramesFile();
    for (auto _ : state) {
        tunvera::tagctl::cMP3ID3v2 v2;
        v2.SetMP3File(file);
        if (v2.FrameCount() != kManyFrames * 9 / 10 + 1) state.SkipWithError("frames lost");
    }
}

// Load untimed, then a title set and the tag written in place (on a copy: identifiers that
// hold "ID3" are not written back).
void BM_WriteManyFrames(benchmark::State& state) {
    const auto file = World() / "many-frames-write.mp3";
    fs::copy_file(ManyFramesFile(), file, fs::copy_options::overwrite_existing);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tunvera::tagctl::cMP3ID3v2 v2;
        v2.SetMP3File(file.string());
        state.ResumeTiming();
        v2.SetTitle("Title " + std::to_string(++n % 10));
        v2.Update();
    }
}

} // namespace

BENCHMARK(BM_ReadTags_Brevimark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTags_TagLib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InPlaceWrite_1MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InPlaceWrite_100MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rewrite_50MB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Cp_50MB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CpSync_50MB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadManyFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteManyFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewritePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostileTagPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
