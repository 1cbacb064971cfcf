/*
 * Finds drives by the leading letter of a text and reports the figures that need the mounted file
 * system. DriveExists and GetDrive share one lookup, so they accept the same texts. The
 * DriveObject keeps a shared pointer to its drive, and Properties asks statfs afresh on each call.
 */
#include "platform/fso/fso.h"

#include <cctype>
#include <cstring>
#include <sys/statfs.h>

namespace tunvera::platform::fso {
namespace {

std::shared_ptr<const drives::Drive> DriveOfText(std::string_view text) {
    // The cast keeps isalpha defined for bytes above 127, which can be negative as char.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return nullptr;
    // Nothing after the second character is checked: "C" and "C:\a" pass, "CD" does not.
    if (text.size() > 1 && text[1] != ':') return nullptr;
    return drives::FindDrive(text[0]);
}

std::string FileSystemName(unsigned long magic) {
    static constexpr std::pair<unsigned long, const char*> kNames[] = {
        {0xEF53, "ext4"},        {0x01021994, "tmpfs"}, {0x9123683E, "btrfs"}, {0x58465342, "xfs"},
        {0x6969, "nfs"},         {0xFF534D42, "cifs"},  {0xFE534D42, "smb3"},  {0x9660, "iso9660"},
        {0x15013346, "udf"},     {0x4D44, "vfat"},      {0x2011BAB0, "exfat"}, {0x5346544E, "ntfs"},
        {0x794C7630, "overlay"}, {0x65735546, "fuse"},  {0x858458F6, "ramfs"}, {0x01021997, "9p"},
        {0x2FC12FC1, "zfs"},     {0xF2F52010, "f2fs"},
    };
    for (const auto& [value, name] : kNames)
        if (value == magic) return name;
    // An unlisted number gives an empty name, not a failure.
    return "";
}

} // namespace

DriveProperties DriveObject::Properties() const {
    struct statfs info {};
    if (!drive_->hasMedium || drive_->root.empty() || statfs(drive_->root.c_str(), &info) != 0)
        throw Error(kDeviceUnavailable);
    // Block counts are in units of f_frsize, with f_bsize standing in when that is zero: 1000
    // blocks of 4096 bytes give 4096000.
    const auto unit = static_cast<std::uint64_t>(info.f_frsize ? info.f_frsize : info.f_bsize);
    std::uint32_t serial = 0;
    static_assert(sizeof info.f_fsid >= sizeof serial);
    // The first four bytes of the id are copied as raw memory, since the fields of fsid_t have no
    // portable name. The later signed cast turns 0xFFFFFFFF into -1.
    std::memcpy(&serial, &info.f_fsid, sizeof serial);
    return {drive_->volumeName,
            drive_->fileSystem.empty() ? FileSystemName(static_cast<unsigned long>(info.f_type))
                                       : drive_->fileSystem,
            // A 32-bit value, as Windows gives it.
            static_cast<std::int32_t>(serial), info.f_blocks * unit, info.f_bavail * unit,
            info.f_bfree * unit};
}

bool DriveExists(std::string_view drive) {
    return DriveOfText(drive) != nullptr;
}

DriveObject GetDrive(std::string_view drive) {
    auto found = DriveOfText(drive);
    if (!found) throw Error(kDeviceUnavailable);
    return DriveObject(std::move(found));
}

} // namespace tunvera::platform::fso
