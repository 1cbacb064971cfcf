#pragma once
// The frame list of an ID3v2 tag: entries in the order their identifiers first appeared,
// found by identifier in any letter case without a scan, so that a tag of many frames is
// read and written in time linear in its size.

#include "id3v2_frame.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tunvera::tagctl {

struct FrameEntry {
    std::string id;
    std::vector<FrameValue> values;
};

class FrameList {
public:
    const std::vector<FrameEntry>& Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }
    FrameEntry& At(std::size_t at) { return entries_[at]; }
    const FrameEntry& At(std::size_t at) const { return entries_[at]; }

    // The position of the entry of `id`, or -1.
    int Find(std::string_view id) const;
    // The entry of `id`, appended without values when there is none.
    FrameEntry& Entry(const std::string& id);
    void Erase(std::size_t at);
    void Clear();

private:
    std::vector<FrameEntry> entries_;
    std::unordered_map<std::string, std::size_t> index_; // upper-case identifier -> position
};

} // namespace tunvera::tagctl
