#include "platform/widgets/browselists.h"

#include <algorithm>

namespace tunvera::platform::widgets {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

bool LessByName(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

QString LastName(const QString& path) {
    const qsizetype slash = path.lastIndexOf('\\', path.endsWith('\\') ? -2 : -1);
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

DriveListBox::DriveListBox(ListSource& source, QWidget* parent)
    : QComboBox(parent), source_(source) {
    connect(this, &QComboBox::activated, this, [this] {
        if (Change) Change();
    });
    Refresh();
}

void DriveListBox::Refresh() {
    const QString current = Drive().left(2);
    const QSignalBlocker quiet(this);
    clear();
    for (const auto& entry : source_.Drive_Entries())
        addItem(Q(entry));
    if (!current.isEmpty()) {
        const int at = findText(current, Qt::MatchStartsWith);
        if (at >= 0) setCurrentIndex(at);
    }
}

bool DriveListBox::Set_Drive(const QString& drive) {
    const QString letter = drive.left(2);
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).left(2).compare(letter, Qt::CaseInsensitive) != 0) continue;
        if (i == currentIndex()) return true;
        setCurrentIndex(i);
        if (Change) Change();
        return true;
    }
    return false;
}

DirListBox::DirListBox(ListSource& source, QWidget* parent) : QListWidget(parent), source_(source) {
    // One line of text each: measuring one item lays out the list, not measuring every one.
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (Click) Click(row(item) - static_cast<int>(parents_.size()));
    });
}

void DirListBox::Set_Path(const QString& path) {
    const QString full = Q(source_.Folder_Path(path.toStdString()));
    QStringList parents;
    for (QString at = full;;) {
        parents.push_front(at);
        if (at.size() <= 3) break;
        const qsizetype slash = at.lastIndexOf('\\');
        at = slash <= 2 ? at.left(3) : at.left(slash);
    }
    if (!updatesEnabled()) {
        // A walk shows thousands of folders between two paints: only the painted are read.
        path_ = full;
        parents_ = parents;
        subFolders_.clear();
        deferred_ = true;
        return;
    }
    Fill(full, parents, Read_Sub_Folders(full));
}

QStringList DirListBox::Read_Sub_Folders(const QString& full) const {
    QStringList subFolders;
    for (const auto& folder : source_.Sub_Folders(full.toStdString()))
        subFolders.push_back(Q(folder));
    std::sort(subFolders.begin(), subFolders.end(), [](const QString& a, const QString& b) {
        return LessByName(LastName(a), LastName(b));
    });
    return subFolders;
}

void DirListBox::Fill(const QString& full, const QStringList& parents,
                      const QStringList& subFolders) {
    path_ = full;
    parents_ = parents;
    subFolders_ = subFolders;
    deferred_ = false;
    const bool painting = updatesEnabled();
    setUpdatesEnabled(false);
    clear();
    for (int level = 0; level < parents_.size(); ++level)
        addItem(QString(level * 2, ' ') + (level == 0 ? parents_[0] : LastName(parents_[level])));
    const QString indent(parents_.size() * 2, ' ');
    for (const QString& folder : subFolders_)
        addItem(indent + LastName(folder));
    setCurrentRow(static_cast<int>(parents_.size()) - 1);
    setUpdatesEnabled(painting);
}

void DirListBox::Fill_Deferred() const {
    if (!deferred_) return;
    auto& self = const_cast<DirListBox&>(*this);
    QStringList subFolders;
    try {
        subFolders = Read_Sub_Folders(path_);
    } catch (...) {
        // The folder went away or shut its door since it was set: it shows no sub-folders.
    }
    self.Fill(path_, parents_, subFolders);
}

void DirListBox::paintEvent(QPaintEvent* event) {
    if (deferred_) {
        Fill_Deferred();
        doItemsLayout();
    }
    QListWidget::paintEvent(event);
}

int DirListBox::List_Count() const {
    Fill_Deferred();
    return static_cast<int>(subFolders_.size());
}

int DirListBox::List_Index() const {
    Fill_Deferred();
    return currentRow() - static_cast<int>(parents_.size());
}

QString DirListBox::List(int index) const {
    Fill_Deferred();
    if (index < 0) {
        const qsizetype at = parents_.size() + index;
        return at >= 0 ? parents_[at] : QString();
    }
    return index < subFolders_.size() ? subFolders_[index] : QString();
}

FileListBox::FileListBox(ListSource& source, QWidget* parent)
    : QListWidget(parent), source_(source) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    Set_Pattern("*.*");
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (DblClick) DblClick(item->text());
    });
}

void FileListBox::Set_Pattern(const QString& pattern) {
    if (pattern == pattern_) return;
    pattern_ = pattern;
    patterns_.clear();
    for (QString one : pattern_.split(';', Qt::SkipEmptyParts)) {
        one = one.trimmed();
        const QString rest = one.mid(1);
        if (one.startsWith(u'*') && !rest.contains(u'*') && !rest.contains(u'?') &&
            !rest.contains(u'['))
            patterns_.push_back({rest, {}});
        else
            patterns_.push_back(
                {{},
                 QRegularExpression(QRegularExpression::wildcardToRegularExpression(one),
                                    QRegularExpression::CaseInsensitiveOption)});
    }
    if (!path_.isEmpty()) {
        try {
            Refresh();
        } catch (...) {
            // The folder went away since it was shown: the list keeps what it had.
        }
    }
}

void FileListBox::Set_Path(const QString& path) {
    const QString previous = path_;
    path_ = Q(source_.Folder_Path(path.toStdString()));
    try {
        Refresh();
    } catch (...) {
        path_ = previous;
        throw;
    }
}

void FileListBox::Refresh() {
    QStringList names;
    for (const auto& name : source_.File_Names(path_.toStdString())) {
        const QString shown = Q(name);
        if (std::any_of(patterns_.begin(), patterns_.end(), [&](const Wildcard& pattern) {
                return pattern.suffix.isEmpty()
                           ? pattern.expression.match(shown).hasMatch()
                           : shown.endsWith(pattern.suffix, Qt::CaseInsensitive);
            }))
            names.push_back(shown);
    }
    // Sorted when its order is first needed: a walk asks most folders only for their count.
    names_ = std::move(names);
    sorted_ = false;
    deferred_ = true;
    // A walk shows thousands of folders between two paints: only the painted get lines.
    if (updatesEnabled()) Fill();
}

void FileListBox::Fill() {
    deferred_ = false;
    const bool painting = updatesEnabled();
    setUpdatesEnabled(false);
    clear();
    addItems(Sorted());
    setUpdatesEnabled(painting);
}

const QStringList& FileListBox::Sorted() const {
    if (!sorted_) std::sort(names_.begin(), names_.end(), LessByName);
    sorted_ = true;
    return names_;
}

QString FileListBox::List(int index) const {
    return Sorted().value(index);
}

void FileListBox::paintEvent(QPaintEvent* event) {
    if (deferred_) {
        Fill();
        doItemsLayout();
    }
    QListWidget::paintEvent(event);
}

} // namespace tunvera::platform::widgets
