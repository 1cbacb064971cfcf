#include "id3v2_reader.h"

#include "bytereader.h"
#include "tagctl/error.h"

#include <algorithm>

namespace tunvera::tagctl {

namespace {

constexpr std::int64_t kBlock = 4096;
constexpr std::int64_t kHeader = 10;

template <typename T> T Clamp(T v, T lo, T hi) {
    return std::max(lo, std::min(v, hi));
}

// Reads beyond what parsing asks for are at most this much, so that a size field that lies
// costs no more than the tag's real bytes.
constexpr std::int64_t kReadAhead = 1 << 20;

// The tag's bytes, read from the file only as far as parsing goes; an unsynchronised tag is
// restored as it is read. Byte 0 is the tag's "I".
class TagBytes {
public:
    // `limit`: the file's bytes the tag may span; `expected`: how much the first read takes,
    // as the size field suggests.
    TagBytes(const File& file, std::int64_t start, std::int64_t limit, std::int64_t expected,
             bool unsynchronised)
        : file_(&file), start_(start), limit_(limit), expected_(expected),
          unsynchronised_(unsynchronised) {}

    // What has been read so far.
    ByteView Loaded() const { return data_; }

    // Up to `n` bytes at `pos`; fewer where the tag or the file ends.
    ByteView Get(std::int64_t pos, std::int64_t n) {
        Load(pos + n);
        const std::int64_t end = std::min(static_cast<std::int64_t>(data_.size()), pos + n);
        if (pos >= end) return {};
        return ByteView(data_).subspan(static_cast<std::size_t>(pos),
                                       static_cast<std::size_t>(end - pos));
    }

private:
    void Load(std::int64_t end) {
        while (static_cast<std::int64_t>(data_.size()) < end && read_ < limit_) {
            const auto have = static_cast<std::int64_t>(data_.size());
            const std::int64_t ahead =
                std::min(kReadAhead, std::max(have == 0 ? expected_ : have, kBlock));
            const std::int64_t want = std::min(limit_ - read_, std::max(end - have, ahead));
            const Bytes more = file_->ReadAt(start_ + read_, static_cast<std::size_t>(want));
            // A file that shrank since its size was taken gives fewer bytes.
            const auto got = static_cast<std::int64_t>(more.size());
            if (got < want) limit_ = read_ + got;
            Append(more);
            read_ += got;
            if (got == 0) break;
        }
    }

    void Append(const Bytes& more) {
        if (!unsynchronised_) {
            data_.insert(data_.end(), more.begin(), more.end());
            return;
        }
        // The header is never unsynchronised; after it, a zero that follows FF is dropped,
        // also where a read ends between the two.
        for (std::size_t i = 0; i < more.size(); ++i) {
            const std::uint8_t c = more[i];
            const bool inHeader = read_ + static_cast<std::int64_t>(i) < kHeader;
            if (!inHeader && afterFF_ && c == 0) {
                afterFF_ = false;
                continue;
            }
            afterFF_ = !inHeader && c == 0xFF;
            data_.push_back(c);
        }
    }

    const File* file_;
    Bytes data_;
    std::int64_t start_;
    std::int64_t limit_;
    std::int64_t expected_;
    bool unsynchronised_;
    std::int64_t read_ = 0; // the file's bytes taken so far
    bool afterFF_ = false;
};

// Where the zero bytes from `from` up to `to` end: in the bytes already read (`loaded`, from
// the tag's start), then in the file, looked at a block at a time and not kept. Padding beyond
// what is read here counts as not the tag's, which is safe: it stays where it is.
std::int64_t ZeroRunEnd(const File& file, std::int64_t start, ByteView loaded, std::int64_t from,
                        std::int64_t to) {
    constexpr std::int64_t kMostPadding = 16 << 20;
    constexpr std::int64_t kScanBlock = 64 << 10;
    to = std::min(to, from + kMostPadding);
    const auto have = static_cast<std::int64_t>(loaded.size());
    if (from < std::min(have, to)) {
        const ByteView part = loaded.subspan(static_cast<std::size_t>(from),
                                             static_cast<std::size_t>(std::min(have, to) - from));
        const auto nonZero =
            std::find_if(part.begin(), part.end(), [](std::uint8_t c) { return c; });
        from += nonZero - part.begin();
        if (nonZero != part.end()) return from;
    }
    while (from < to) {
        const Bytes b =
            file.ReadAt(start + from, static_cast<std::size_t>(std::min(kScanBlock, to - from)));
        const auto nonZero = std::find_if(b.begin(), b.end(), [](std::uint8_t c) { return c; });
        from += nonZero - b.begin();
        if (nonZero != b.end() || b.empty()) break;
    }
    return from;
}

bool ValidId(ByteView id) {
    return std::all_of(id.begin(), id.end(), [](std::uint8_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool AllZero(ByteView b) {
    return std::all_of(b.begin(), b.end(), [](std::uint8_t c) { return c == 0; });
}

// Flags the standard leaves undefined must be clear in a header we trust.
bool SoundFlags(int version, std::uint8_t flags) {
    const std::uint8_t undefined = version == 2 ? 0x3F : version == 3 ? 0x1F : 0x0F;
    return (flags & undefined) == 0;
}

std::int64_t SkipExtendedHeader(TagBytes& tag, int version, std::int64_t pos) {
    const ByteView size = tag.Get(pos, 4);
    if (version == 3) return pos + 4 + BigEndian(size);
    return pos + std::max<std::int64_t>(4, Synchsafe(size));
}

} // namespace

std::int64_t FindTagStart(const File& file) {
    const std::int64_t length = file.Length();
    if (length == 0) throw InvalidArgument(file.Source());
    for (std::int64_t off = 1;; off += kBlock - 3) {
        const bool last = off + kBlock >= length;
        const std::int64_t count = last ? length - off : kBlock;
        const Bytes block = file.ReadAt(off - 1, static_cast<std::size_t>(count));
        static constexpr std::uint8_t kId3[] = {'I', 'D', '3'};
        const auto id3 = std::search(block.begin(), block.end(), std::begin(kId3), std::end(kId3));
        if (id3 != block.end()) return off + (id3 - block.begin()) + 3;
        static constexpr std::uint8_t kSync[] = {0xFF, 0xFB};
        if (last || std::search(block.begin(), block.end(), std::begin(kSync), std::end(kSync)) !=
                        block.end())
            return 0;
    }
}

TagScan ScanTag(const File& file, std::int64_t start) {
    TagScan scan;
    const std::int64_t available = std::max<std::int64_t>(0, file.Length() - start);
    TagBytes head(file, start, std::min(available, kHeader), kHeader, false);
    ByteReader header(head.Get(0, kHeader));
    header.Take(3);
    scan.version = header.Byte();
    if (scan.version < 2 || scan.version > 4) return scan;
    header.Byte();
    const std::uint8_t flags = header.Byte();
    const ByteView sizeField = header.Take(4);
    std::copy(sizeField.begin(), sizeField.end(), scan.sizeBytes.begin());
    const ByteView size(scan.sizeBytes);

    // Published tags count a synchsafe size after the header; ours counted the whole tag as
    // a plain integer. Frames are read as far as either reading allows.
    const std::int64_t plain = BigEndian(size);
    const bool safe = IsSynchsafe(size);
    const std::int64_t synchsafe = Synchsafe(size) + kHeader;
    const bool unsynchronised = (flags & 0x80) && scan.version < 4;
    const std::int64_t bound = unsynchronised ? synchsafe
                               : safe         ? std::max(plain, synchsafe)
                                              : plain;

    TagBytes tag(file, start, std::min(bound, available), synchsafe + kBlock, unsynchronised);

    const bool compressedTag = scan.version == 2 && (flags & 0x40);
    std::int64_t pos = kHeader;
    if (scan.version > 2 && (flags & 0x40)) pos = SkipExtendedHeader(tag, scan.version, pos);
    const std::int64_t idSize = scan.version == 2 ? 3 : 4;
    const std::int64_t headerSize = scan.version == 2 ? 6 : 10;
    std::int64_t framesEnd = kHeader; // how far frames were seen, not merely skipped
    while (!compressedTag && pos + headerSize <= bound) {
        // A copy: reading the body may move the tag's buffer.
        const ByteView got = tag.Get(pos, headerSize);
        if (static_cast<std::int64_t>(got.size()) < headerSize) break;
        std::array<std::uint8_t, 10> header{};
        std::copy(got.begin(), got.end(), header.begin());
        const ByteView h = ByteView(header).first(static_cast<std::size_t>(headerSize));
        const ByteView id = h.first(static_cast<std::size_t>(idSize));
        if (AllZero(id) || !ValidId(id)) break;
        const ByteView sizeBytes = h.subspan(static_cast<std::size_t>(idSize), idSize == 3 ? 3 : 4);
        const std::int64_t n = scan.version == 4 && IsSynchsafe(sizeBytes) ? Synchsafe(sizeBytes)
                                                                           : BigEndian(sizeBytes);
        if (pos + headerSize + n > bound) break;
        const ByteView body = tag.Get(pos + headerSize, n);
        const std::string_view name(reinterpret_cast<const char*>(id.data()), id.size());
        auto frame = ParseFrame(scan.version, name,
                                h.subspan(static_cast<std::size_t>(idSize) + (idSize == 3 ? 3 : 4)),
                                Bytes(body.begin(), body.end()));
        if (frame) scan.frames.push_back(std::move(*frame));
        pos += headerSize + n;
        framesEnd = pos;
    }

    if (!SoundFlags(scan.version, flags)) return scan;
    std::int64_t extent;
    if (unsynchronised) {
        extent = synchsafe;
    } else {
        // The smaller reading is always within the tag, whichever form it has; beyond it,
        // zero padding after the frames may still be taken, up to the plain reading: zero
        // bytes are never audio.
        const std::int64_t padded = ZeroRunEnd(file, start, tag.Loaded(), framesEnd, plain);
        const std::int64_t footer = scan.version == 4 && (flags & 0x10) ? kHeader : 0;
        extent = std::min(plain, std::max(safe ? synchsafe + footer : 0, padded));
    }
    scan.extent = Clamp(extent, std::min(kHeader, available), available);
    return scan;
}

} // namespace tunvera::tagctl
