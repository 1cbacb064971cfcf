/*
 * Keeps a vector of entries and a map from upper-case identifier to position in step; a change to
 * one must be matched in the other.
 */
#include "frame_list.h"

#include <algorithm>

namespace tunvera::tagctl {

namespace {

std::string Key(std::string_view id) {
    std::string key(id);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    return key;
}

} // namespace

int FrameList::Find(std::string_view id) const {
    const auto it = index_.find(Key(id));
    return it == index_.end() ? -1 : static_cast<int>(it->second);
}

FrameEntry& FrameList::Entry(const std::string& id) {
    // The size before the append is the position the new entry will get.
    const auto [it, added] = index_.try_emplace(Key(id), entries_.size());
    if (added) entries_.push_back({id, {}});
    return entries_[it->second];
}

void FrameList::Erase(std::size_t at) {
    // The key is read from the entry, so this must come before the entry is removed.
    index_.erase(Key(entries_[at].id));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [key, position] : index_)
        if (position > at) --position;
}

void FrameList::Clear() {
    entries_.clear();
    index_.clear();
}

} // namespace tunvera::tagctl
