#include "id3v2_writer.h"

#include "atomicfile/atomicfile.h"
#include "bytereader.h"
#include "id3v2_reader.h"
#include "mpeg_audio.h"
#include "tagctl/error.h"

#include <algorithm>

namespace tunvera::tagctl {

namespace {

constexpr std::int64_t kRoomStep = 2048;
constexpr std::int64_t kLargestTag = (std::int64_t{1} << 28) + 10; // what a synchsafe size holds

// A rewrite replaces the file a link names, so that the link stays a link.
const tunvera::atomicfile::Rules kRewrite{.prefix = ".brevimark-", .followLink = true};

} // namespace

Bytes BuildTag(const std::vector<FrameEntry>& frames, const std::string& source) {
    Bytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    for (const FrameEntry& entry : frames) {
        if (entry.id.find("ID3") != std::string::npos) continue;
        if (text::CharCount(entry.id) < 4) throw InvalidArgument(source);
        const Bytes id = text::ToCp1252(entry.id);
        for (const FrameValue& value : entry.values)
            RenderFrame(tag, ByteView(id).first(4), value);
    }
    tag.insert(tag.end(), {0, 0, 0, 0});
    return tag;
}

void WriteTag(const std::string& path, Bytes tag, const std::string& source) {
    File file(path, File::Mode::Write, source);
    const std::int64_t p = FindTagStart(file);
    TagScan old = p > 0 ? ScanTag(file, p - 4) : TagScan();
    // A header we cannot vouch for, or one that MPEG audio runs into, may be bytes inside the
    // audio: leave it, and put the new tag at the start, where readers look first.
    if (old.extent > 0 && AudioBefore(file, p - 4)) old = TagScan();
    const std::int64_t start = old.extent > 0 ? p - 4 : 0;
    const auto size = static_cast<std::int64_t>(tag.size());

    if (old.extent > 0 && size < old.extent) {
        // The old size field stays: every reader then sees the same room as before.
        std::copy(old.sizeBytes.begin(), old.sizeBytes.end(), tag.begin() + 6);
        file.WriteAt(start, tag);
        file.Sync();
        return;
    }
    const std::int64_t room = (size / kRoomStep + 1) * kRoomStep;
    if (room > kLargestTag) throw InvalidArgument(source);
    Bytes field;
    // The published synchsafe form, so that other readers see the whole tag.
    PutSynchsafe(field, static_cast<std::uint32_t>(room - 10));
    std::copy(field.begin(), field.end(), tag.begin() + 6);
    tag.resize(static_cast<std::size_t>(room), 0);
    // The whole file anew beside the old one, which stays untouched whatever fails.
    tunvera::atomicfile::Replacement rewrite(file.Path(), kRewrite);
    rewrite.Copy(file.Descriptor(), 0, start);
    rewrite.Write({reinterpret_cast<const char*>(tag.data()), tag.size()});
    const std::int64_t audio = start + old.extent;
    rewrite.Copy(file.Descriptor(), audio, file.Length() - audio);
    if (!rewrite.Commit()) file.Fail(rewrite.Error());
}

} // namespace tunvera::tagctl
