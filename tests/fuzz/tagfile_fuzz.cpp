#include "tagfile_fuzz.h"

#include "tagctl/mp3tags.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace tagfuzz {

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "round trip failed: %s\n", what);
        std::abort();
    }
}

void Write(const std::string& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The input in front of 64 MB of zeros (a sparse file), read only: a size field that claims
// more than the tag holds finds room to be believed, and a read that keeps what it claims
// goes over the fuzzer's memory limit.
void ReadWithRoom(const std::string& scratchFile, const std::uint8_t* data, std::size_t size) {
    const std::string roomy = scratchFile + ".roomy";
    Write(roomy, data, size);
    if (size == 0 || ::truncate(roomy.c_str(), static_cast<off_t>(size) + (64 << 20)) != 0) {
        std::remove(roomy.c_str());
        return;
    }
    tunvera::tagctl::cMP3ID3v2 v2;
    v2.SetMP3File(roomy);
    for (std::int32_t i = 1; i <= v2.FrameCount(); ++i)
        v2.FrameValues(i);
    std::remove(roomy.c_str());
}

} // namespace

void RunOne(const std::string& scratchFile, const std::uint8_t* data, std::size_t size) {
    ReadWithRoom(scratchFile, data, size);
    Write(scratchFile, data, size);
    tunvera::tagctl::cMP3ID3v1 v1;
    tunvera::tagctl::cMP3ID3v2 v2;
    try {
        v1.SetMP3File(scratchFile);
        v2.SetMP3File(scratchFile);
    } catch (const tunvera::tagctl::Error&) {
        return; // an empty file
    }
    for (std::int32_t i = 1; i <= v2.FrameCount(); ++i)
        v2.FrameValues(i);

    v2.SetTitle("Fuzzed ☃");
    v2.SetGenre(13);
    try {
        v2.Update();
    } catch (const tunvera::tagctl::Error&) {
        return; // identifiers of the old tag that cannot be written
    }
    tunvera::tagctl::cMP3ID3v2 back;
    back.SetMP3File(scratchFile);
    Check(back.HasID3v2Tag() && back.TagVersion() == 3, "tag");
    Check(back.Title() == "Fuzzed ☃", "title");
    Check(back.Genre() == 13, "genre");

    v1.SetTitle("Fuzzed");
    v1.Update();
    tunvera::tagctl::cMP3ID3v1 back1;
    back1.SetMP3File(scratchFile);
    Check(!back1.HasID3v1Tag() || back1.Title() == "Fuzzed", "ID3v1 title");
}

} // namespace tagfuzz
