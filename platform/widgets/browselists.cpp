/*
 * Fills list widgets with drives, folders and file names asked of a ListSource, and reports the
 * user's choices through optional callbacks. Folder and file rows show converted text, while the
 * paths and names handed back come from separate unconverted lists, so rows and lists must keep
 * the same order. New contents are gathered before the old ones are replaced, since a call to the
 * source may throw. The drive list also polls the source, on a timer that runs between its show
 * and hide events.
 */
#include "platform/widgets/browselists.h"

#include "platform/drives/characters.h"

#include <algorithm>

namespace tunvera::platform::widgets {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A name as a person reads it: one that is not UTF-8 on the disk read as Windows-1252.
QString Shown(const QString& name) {
    return Q(drives::ShownName(name.toStdString()));
}

QString LastName(const QString& path) {
    // A trailing backslash is left out of the search, so "C:\" finds none and comes back whole,
    // while "C:\Music" gives "Music".
    const qsizetype slash = path.lastIndexOf('\\', path.endsWith('\\') ? -2 : -1);
    return slash < 0 ? path : path.mid(slash + 1);
}

// How often a shown drive list looks for volumes that came or went.
constexpr int kFollowMilliseconds = 1000;

} // namespace

DriveListBox::DriveListBox(ListSource& source, QWidget* parent)
    : QComboBox(parent), source_(source) {
    connect(this, &QComboBox::activated, this, [this] {
        if (Change) Change();
    });
    follow_.setInterval(kFollowMilliseconds);
    connect(&follow_, &QTimer::timeout, this, [this] { Refresh(); });
    Refresh();
}

void DriveListBox::Refresh() {
    QStringList entries;
    for (const auto& entry : source_.DriveEntries())
        entries << Q(entry);
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown << itemText(i);
    // Without this, each tick of the timer would clear and refill an unchanged list.
    if (entries == shown) return;
    const QString current = Drive().left(2);
    int at = -1;
    {
        // Holds back the combo box's own index signals while the list is empty or half filled.
        const QSignalBlocker quiet(this);
        clear();
        addItems(entries);
        // Only letter and colon are compared, so a drive whose description changed stays current.
        for (int i = 0; i < entries.size() && !current.isEmpty() && at < 0; ++i)
            if (entries[i].left(2).compare(current, Qt::CaseInsensitive) == 0) at = i;
        setCurrentIndex(at >= 0 ? at : (entries.isEmpty() ? -1 : 0));
    }
    // Runs after the blocker is gone and the new index is set, so a handler sees the finished
    // list. The first fill has no previous drive and stays silent.
    if (at < 0 && !current.isEmpty() && Change) Change();
}

bool DriveListBox::SetDrive(const QString& drive) {
    const QString letter = drive.left(2);
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).left(2).compare(letter, Qt::CaseInsensitive) != 0) continue;
        if (i == currentIndex()) return true;
        // Setting the index from code does not emit activated, hence the direct call of Change.
        setCurrentIndex(i);
        if (Change) Change();
        return true;
    }
    return false;
}

void DriveListBox::showEvent(QShowEvent* event) {
    Refresh();
    follow_.start();
    QComboBox::showEvent(event);
}

void DriveListBox::hideEvent(QHideEvent* event) {
    follow_.stop();
    QComboBox::hideEvent(event);
}

DirListBox::DirListBox(ListSource& source, QWidget* parent) : QListWidget(parent), source_(source) {
    // One line of text each: measuring one item lays out the list, not measuring every one.
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // With three parent lines, row 2 is the current folder (-1), row 0 the root (-3) and row 3
        // the first sub-folder (0).
        if (Click) Click(row(item) - static_cast<int>(parents_.size()));
    });
}

void DirListBox::SetPath(const QString& path) {
    const QString full = Q(source_.FolderPath(path.toStdString()));
    QStringList parents;
    for (QString at = full;;) {
        parents.push_front(at);
        if (at.size() <= 3) break;
        const qsizetype slash = at.lastIndexOf('\\');
        // "C:\Music\Rock" is cut to "C:\Music", then to "C:\", whose backslash is kept; three
        // characters or fewer end the loop.
        at = slash <= 2 ? at.left(3) : at.left(slash);
    }
    QStringList subFolders;
    for (const auto& folder : source_.SubFolders(full.toStdString()))
        subFolders.push_back(Q(folder));
    std::sort(subFolders.begin(), subFolders.end(), [](const QString& a, const QString& b) {
        return names::LessByName(LastName(a), LastName(b));
    });
    // The source is not asked again from here on, so a throw above leaves members and rows
    // untouched.
    path_ = full;
    parents_ = parents;
    subFolders_ = subFolders;
    setUpdatesEnabled(false);
    clear();
    for (int level = 0; level < parents_.size(); ++level)
        addItem(QString(level * 2, ' ') +
                Shown(level == 0 ? parents_[0] : LastName(parents_[level])));
    const QString indent(parents_.size() * 2, ' ');
    for (const QString& folder : subFolders_)
        addItem(indent + Shown(LastName(folder)));
    setCurrentRow(static_cast<int>(parents_.size()) - 1);
    setUpdatesEnabled(true);
}

QString DirListBox::List(int index) const {
    if (index < 0) {
        // With three parents, -1 gives element 2 and -3 the root; -4 falls below zero and gives an
        // empty string.
        const qsizetype at = parents_.size() + index;
        return at >= 0 ? parents_[at] : QString();
    }
    return subFolders_.value(index);
}

FileListBox::FileListBox(ListSource& source, QWidget* parent)
    : QListWidget(parent), source_(source) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Takes the name from names_, since the row's text may have been converted for display.
        if (DblClick) DblClick(List(row(item)));
    });
}

void FileListBox::SetPattern(const QString& pattern) {
    if (pattern == pattern_.Text()) return;
    pattern_ = names::NamePattern(pattern);
    // With no folder yet, the pattern is just kept for the first SetPath.
    if (path_.isEmpty()) return;
    try {
        Refresh();
    } catch (...) {
        // The folder went away since it was shown: the list keeps what it had.
    }
}

void FileListBox::SetPath(const QString& path) {
    const QString previous = path_;
    // Refresh reads path_, so it is set beforehand and put back if the listing throws.
    path_ = Q(source_.FolderPath(path.toStdString()));
    try {
        Refresh();
    } catch (...) {
        path_ = previous;
        throw;
    }
}

void FileListBox::Refresh() {
    QStringList names;
    for (const auto& name : source_.FileNames(path_.toStdString())) {
        const QString text = Q(name);
        if (pattern_.Matches(text)) names.push_back(text);
    }
    std::sort(names.begin(), names.end(), names::LessByName);
    names_ = std::move(names);
    setUpdatesEnabled(false);
    clear();
    for (const QString& name : names_)
        addItem(Shown(name));
    setUpdatesEnabled(true);
}

} // namespace tunvera::platform::widgets
