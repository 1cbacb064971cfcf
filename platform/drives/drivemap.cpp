/*
 * Builds drive lists from text and mount data. ParseDriveVariable turns an explicit setting
 * straight into a list, while DefaultDrives filters and types the entries that ParseMountInfo
 * yields and then hands out letters. Letters stay stable through a LetterMemory that is parsed
 * first, changed in place by DefaultDrives and written back with LetterMemoryText. The functions
 * share no state, and what they must ask of the machine comes in through MachineVolumes. Both
 * kinds of list leave sorted, with one drive per letter.
 */
#include "platform/drives/drivemap.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace tunvera::platform::drives {
namespace {

// The parts are views into `text`, which must outlive them. There is at least one part even for
// empty text, so callers may read the first unchecked; "a::b" gives "a", "" and "b".
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::optional<DriveType> TypeByName(std::string_view name) {
    static constexpr std::pair<std::string_view, DriveType> kNames[] = {
        {"unknown", DriveType::Unknown}, {"removable", DriveType::Removable},
        {"fixed", DriveType::Fixed},     {"network", DriveType::Network},
        {"cdrom", DriveType::CdRom},     {"ramdisk", DriveType::RamDisk},
    };
    for (const auto& [text, type] : kNames)
        if (text == name) return type;
    return std::nullopt;
}

void Put(DriveList& list, Drive drive) {
    // Removing first makes the last entry for a letter win. The order in the list changes, so
    // callers sort once at the end.
    std::erase_if(list, [&](const Drive& d) { return d.letter == drive.letter; });
    list.push_back(std::move(drive));
}

void SortByLetter(DriveList& list) {
    std::sort(list.begin(), list.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

std::string Unescape(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Needs three octal digits after the backslash, else the backslash is kept as it is.
        // "\040" gives 0*64 + 4*8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

DriveType TypeOfMount(const MountInfoEntry& mount,
                      const std::function<bool(const std::string&)>& isRemovable) {
    static constexpr std::string_view kNetwork[] = {
        "nfs", "nfs4",  "cifs",       "smb3",  "smbfs",       "ncpfs",      "afs",
        "9p",  "davfs", "fuse.sshfs", "sshfs", "fuse.davfs2", "fuse.rclone"};
    static constexpr std::string_view kOptical[] = {"iso9660", "udf"};
    static constexpr std::string_view kRam[] = {"tmpfs", "ramfs"};
    const auto in = [&](const auto& names) {
        return std::find(std::begin(names), std::end(names), mount.fileSystem) != std::end(names);
    };
    // The file system's name decides before the device is asked about, so a removable device
    // holding udf still counts as CdRom.
    if (in(kNetwork)) return DriveType::Network;
    if (in(kOptical)) return DriveType::CdRom;
    if (in(kRam)) return DriveType::RamDisk;
    if (isRemovable(mount.device)) return DriveType::Removable;
    return DriveType::Fixed;
}

bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::string& text = path.native();
    const std::string& base = folder.native();
    // The character after the prefix must be a separator: "/media/a" holds "/media/a/b" but not
    // "/media/ab". A folder ending in "/", such as the root, needs no further one.
    return text.starts_with(base) &&
           (text.size() == base.size() || base.back() == '/' || text[base.size()] == '/');
}

bool UnderVolumeFolder(const std::filesystem::path& mountPoint) {
    for (const std::string_view base : {"/media/", "/run/media/", "/mnt/"}) {
        const std::string& text = mountPoint.native();
        if (text.size() > base.size() && text.starts_with(base)) return true;
    }
    return false;
}

} // namespace

DriveList ParseDriveVariable(std::string_view value) {
    DriveList list;
    for (std::string_view entry : Split(value, ';')) {
        entry = Trim(entry);
        // Three characters are the least that leave something after "X=".
        if (entry.size() < 3 || entry[1] != '=' ||
            !std::isalpha(static_cast<unsigned char>(entry[0])))
            continue;
        const auto fields = Split(entry.substr(2), ':');
        Drive drive;
        drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
        drive.root = std::filesystem::path(std::string(Trim(fields[0]))).lexically_normal();
        drive.type = DriveType::Fixed;
        // Skipping before Put leaves an earlier valid entry for the same letter in place.
        if (!drive.root.is_absolute()) continue;
        // Normalizing keeps a trailing "/", and parent_path takes off just that: "/home/ann/"
        // becomes "/home/ann". The root itself stays "/".
        if (drive.root.native().size() > 1 && drive.root.native().back() == '/')
            drive.root = drive.root.parent_path();
        for (size_t i = 1; i < fields.size(); ++i) {
            const std::string_view option = Trim(fields[i]);
            if (const auto type = TypeByName(option))
                drive.type = *type;
            else if (option == "notready")
                drive.hasMedium = false;
            else if (option.starts_with("fs="))
                drive.fileSystem = option.substr(3);
            else if (option.starts_with("label="))
                drive.volumeName = option.substr(6);
        }
        // Waits for all options, since a later one can still change the type.
        if (drive.type == DriveType::Network) drive.shareName = drive.root.native();
        Put(list, std::move(drive));
    }
    SortByLetter(list);
    return list;
}

std::vector<MountInfoEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountInfoEntry> mounts;
    for (std::string_view line : Split(text, '\n')) {
        std::vector<std::string_view> fields;
        for (std::string_view field : Split(line, ' '))
            if (!field.empty()) fields.push_back(field);
        // The number of optional fields before "-" varies, so type and source are counted from the
        // dash. In "41 29 8:17 / /media/a rw shared:5 - ext4 /dev/sdb1 rw" the device is 8:17, the
        // mount point /media/a, the type ext4 and the source /dev/sdb1.
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 3) continue;
        mounts.push_back(
            {std::string(fields[2]), Unescape(fields[4]), std::string(dash[1]), Unescape(dash[2])});
    }
    return mounts;
}

LetterMemory ParseLetterMemory(std::string_view text) {
    LetterMemory memory;
    std::set<std::string_view> keys;
    for (std::string_view line : Split(text, '\n')) {
        if (line.size() < 3 || line[1] != ' ' || line[0] < 'D' || line[0] > 'Z') continue;
        const std::string_view key = line.substr(2);
        // The first line for a letter or key wins. A line refused for its letter does not use up
        // its key: after "D a", "D b" is dropped but "E b" is still accepted.
        if (memory.contains(line[0]) || !keys.insert(key).second) continue;
        memory[line[0]] = key;
    }
    return memory;
}

std::string LetterMemoryText(const LetterMemory& memory) {
    std::string text;
    for (const auto& [letter, key] : memory)
        text += std::string{letter, ' '} + key + '\n';
    return text;
}

DriveList DefaultDrives(const std::vector<MountInfoEntry>& mounts,
                        const std::filesystem::path& home, const MachineVolumes& machine,
                        LetterMemory& memory) {
    DriveList list;
    // C: is there whatever the mount table says; its file system stays empty unless a mount sits
    // exactly on the home folder.
    list.push_back({'C', home, DriveType::Fixed, true, {}, {}, {}});
    for (const auto& mount : mounts)
        if (mount.mountPoint == home) list.back().fileSystem = mount.fileSystem;

    std::vector<const MountInfoEntry*> mounted;
    for (const auto& mount : mounts) {
        // A later mount on the same folder or on a folder above hides the earlier ones.
        std::erase_if(mounted, [&](const MountInfoEntry* m) {
            return IsWithin(m->mountPoint, mount.mountPoint);
        });
        // Tested only after the hiding step, because a mount on "/media" itself gets no letter yet
        // still hides "/media/a".
        if (UnderVolumeFolder(mount.mountPoint)) mounted.push_back(&mount);
    }
    // Makes new letters follow the folder names instead of the order of mounting.
    std::sort(mounted.begin(), mounted.end(),
              [](const auto* a, const auto* b) { return a->mountPoint < b->mountPoint; });

    struct Volume {
        Drive drive;
        std::string key;
    };
    std::vector<Volume> volumes;
    std::set<std::string> opticalWithDisc;
    for (const auto* mount : mounted) {
        // Letter 0 marks a volume that has no letter yet.
        Drive drive{0,    mount->mountPoint, TypeOfMount(*mount, machine.isRemovable),
                    true, mount->fileSystem, mount->mountPoint.filename().string(),
                    {}};
        if (drive.type == DriveType::Network) drive.shareName = mount->source;
        const bool optical = drive.type == DriveType::CdRom;
        if (optical) opticalWithDisc.insert(mount->device);
        volumes.push_back(
            {std::move(drive), optical ? "optical:" + mount->device : machine.key(*mount)});
    }
    // A device already seen with a disc is passed over, so one optical drive does not appear
    // twice.
    for (const auto& device : machine.emptyOpticalDrives)
        if (!opticalWithDisc.contains(device))
            volumes.push_back({{0, {}, DriveType::CdRom, false, {}, {}, {}}, "optical:" + device});

    std::set<char> taken{'C'};
    // Letters first to the volumes that had one, then the lowest free ones to the others.
    for (auto& volume : volumes) {
        for (const auto& [letter, key] : memory) {
            // When two volumes share a key, the first keeps the remembered letter and the second
            // goes on to the next pass.
            if (key != volume.key || taken.contains(letter)) continue;
            volume.drive.letter = letter;
            taken.insert(letter);
            break;
        }
    }
    const auto remembered = [&](char letter) { return memory.contains(letter); };
    for (auto& volume : volumes) {
        if (volume.drive.letter) continue;
        char letter = 0;
        // With D: in use and E: remembered for an absent volume, a new volume gets F:, so the
        // absent one finds E: free on its return.
        for (char c = 'D'; c <= 'Z' && !letter; ++c)
            if (!taken.contains(c) && !remembered(c)) letter = c;
        for (char c = 'D'; c <= 'Z' && !letter; ++c)
            if (!taken.contains(c)) letter = c;
        if (!letter) continue; // more volumes than letters
        volume.drive.letter = letter;
        taken.insert(letter);
        // Must come before the new entry is stored, or it would erase that too; it keeps each key
        // under one letter.
        std::erase_if(memory,
                      [&](const auto& remembered) { return remembered.second == volume.key; });
        // A key that could not be read back is not remembered.
        if (volume.key.find('\n') == std::string::npos) memory[letter] = volume.key;
    }
    for (auto& volume : volumes)
        if (volume.drive.letter) list.push_back(std::move(volume.drive));
    SortByLetter(list);
    return list;
}

} // namespace tunvera::platform::drives
