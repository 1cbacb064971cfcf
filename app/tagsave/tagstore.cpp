/*
 * Reads and saves a file's tags through the tag objects that one tag control hands out.
 */
#include "app/tagsave/tagstore.h"

#include <exception>

namespace tunvera::app::tagsave {

void LibraryTagStore::Init() {
    tags_.Init();
}

std::optional<FileTag> LibraryTagStore::Read(const std::string& hostPath) {
    const auto tag = tags_.cID3v2();
    if (!tag) return std::nullopt;
    try {
        tag->SetMP3File(hostPath);
    } catch (const std::exception&) {
        // A file that exists but cannot be read is as good as missing for playing it.
        return std::nullopt;
    }
    // The values fill FileTag by position, so this order must match the order of its fields. The
    // eleven texts share one type: two of them swapped would still compile and show under the
    // wrong names.
    return FileTag{tag->Artist(),    tag->Title(),     tag->Album(),          tag->Year(),
                   tag->Track(),     tag->Comment(),   tag->OriginalArtist(), tag->Composer(),
                   tag->Copyright(), tag->EncodedBy(), tag->LinkTo(),         tag->Genre()};
}

SaveResult LibraryTagStore::Save(const std::string& hostPath, const TagValues& values,
                                 const SaveHooks& hooks) {
    // These locals keep hold of the tag objects while Save_Tags works on their bare pointers.
    const auto v1 = tags_.cID3v1();
    const auto v2 = tags_.cID3v2();
    return Save_Tags(v1.get(), v2.get(), hostPath, values, hooks);
}

} // namespace tunvera::app::tagsave
