#include "app/manager/formselected.h"

#include "platform/widgets/captions.h"
#include "platform/widgets/twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <cmath>

namespace tunvera::app::manager {

using platform::widgets::CaptionedButton;
using platform::widgets::Make;
using platform::widgets::NameBy;
using platform::widgets::Pixels;
using platform::widgets::Place;

namespace {

constexpr int kListLeft = 120;
constexpr int kListWidth = 12650;
constexpr int kTestWidth = 25000;

// What an entry stands for, kept with it: the text after the bar would be cut at a name's own "|".
constexpr int kPathRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;

QListWidgetItem* Item(const QString& text, form_Playlist_Selected::EntryKind kind,
                      const QString& path) {
    auto* item = new QListWidgetItem(text);
    item->setData(kKindRole, static_cast<int>(kind));
    item->setData(kPathRole, path);
    return item;
}

// The entry moves with its text and what it stands for, not its selection.
void Swap(QListWidgetItem* a, QListWidgetItem* b) {
    for (const int role : {static_cast<int>(Qt::DisplayRole), kPathRole, kKindRole}) {
        const QVariant value = a->data(role);
        a->setData(role, b->data(role));
        b->setData(role, value);
    }
}

QFont Bold(QFont font, double points) {
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// The pop-ups of the manager: fixed, without title-bar buttons, not in the task bar.
void Pop_Up(QWidget* window, const char* name, const QString& caption, int width, int height) {
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(Pixels(width), Pixels(height));
    window->setFont(Bold(window->font(), 9.75));
}

} // namespace

form_Playlist_Selected::form_Playlist_Selected(QWidget* owner) : QWidget(owner) {
    Pop_Up(this, "form_Playlist_Selected", "Tunvera - PlayList Selections", 13020, 7200);
    Label1 = Make<QLabel>(this, "Label1", "Playlist:");
    Place(Label1, 240, 120, 1000, 300);
    label_Playlist_Name = Make<QLabel>(this, "label_Playlist_Name");
    Place(label_Playlist_Name, 1300, 120, 11400, 300);
    list_Playlist = NameBy(Make<QListWidget>(this, "list_Playlist"), Label1->text());
    list_Playlist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_Playlist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_Playlist->setFont(Bold(font(), 9.75));
    Place(list_Playlist, kListLeft, 480, kListWidth, 4500);
    list_Playlist->viewport()->setMouseTracking(true);
    list_Playlist->viewport()->installEventFilter(this);
    FlatScrollBar1 = NameBy(Make<QScrollBar>(this, "FlatScrollBar1", Qt::Horizontal), Label1->text());
    Place(FlatScrollBar1, kListLeft, 5000, kListWidth, 255);
    // The strip the list slides under when it is scrolled to the left.
    Frame2 = Make<QFrame>(this, "Frame2");
    Frame2->setAutoFillBackground(true);
    Place(Frame2, 0, 480, 150, 4500);

    frame_Selected = Make<QGroupBox>(this, "frame_Selected");
    frame_Selected->setTitle("Selected Items:");
    Place(frame_Selected, 120, 5400, 10200, 1000);
    cmd_Clear = CaptionedButton(frame_Selected, "cmd_Clear", "Clear Playlist", 120, 360, 1800);
    cmd_Clear_Selected =
        CaptionedButton(frame_Selected, "cmd_Clear_Selected", "Clear Selected", 2100, 360, 1800);
    cmd_Move_Up = CaptionedButton(frame_Selected, "cmd_Move_Up", "Move Up", 4080, 360, 1800);
    cmd_Move_Down = CaptionedButton(frame_Selected, "cmd_Move_Down", "Move Down", 6060, 360, 1800);
    cmd_Remove = CaptionedButton(frame_Selected, "cmd_Remove", "Remove Selected", 8040, 360, 1980);
    cmd_Reurn = CaptionedButton(this, "cmd_Reurn", "Return", 10560, 5760, 2200);

    text_Test = Make<QPlainTextEdit>(this, "text_Test");
    text_Test->setFont(Bold(font(), 12));
    Place(text_Test, 0, 0, kTestWidth, 600);
    text_Test->setVisible(false);
    Frame2->raise();
    platform::widgets::FitCaptions(this);

    connect(cmd_Clear, &QPushButton::clicked, this, [this] { cmd_Clear_Click(); });
    connect(cmd_Clear_Selected, &QPushButton::clicked, this,
            [this] { cmd_Clear_Selected_Click(); });
    connect(cmd_Move_Up, &QPushButton::clicked, this, [this] { cmd_Move_Up_Click(); });
    connect(cmd_Move_Down, &QPushButton::clicked, this, [this] { cmd_Move_Down_Click(); });
    connect(cmd_Remove, &QPushButton::clicked, this, [this] { cmd_Remove_Click(); });
    connect(cmd_Reurn, &QPushButton::clicked, this, [this] { cmd_Reurn_Click(); });
    connect(FlatScrollBar1, &QScrollBar::valueChanged, this,
            [this](int value) { FlatScrollBar1_Change(value); });
}

bool form_Playlist_Selected::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_Playlist->viewport() && event->type() == QEvent::MouseMove)
        list_Playlist->setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}

QString form_Playlist_Selected::Widen(const QString& text) const {
    const QFontMetrics metrics(font());
    const int limit = Pixels(kTestWidth);
    // A blank adds its own advance, so the count is found at once and then checked by the
    // measure itself, as one blank at a time would find it.
    const double blank = std::max(1.0, QFontMetricsF(font()).horizontalAdvance(u' '));
    const int width = metrics.horizontalAdvance(text);
    qsizetype blanks = width > limit ? 0 : static_cast<qsizetype>((limit - width) / blank) + 1;
    QString wide = text + QString(blanks, u' ');
    while (blanks > 0 && metrics.horizontalAdvance(wide.chopped(1)) > limit) {
        wide.chop(1);
        --blanks;
    }
    while (metrics.horizontalAdvance(wide) <= limit)
        wide += u' ';
    return wide;
}

QString form_Playlist_Selected::Entry(const QString& text, const QString& folder) const {
    const QString wide = Widen(text);
    return wide + kEntryBar + folder + wide;
}

void form_Playlist_Selected::Add_Files(const QStringList& names, const QString& folder) {
    setUpdatesEnabled(false);
    for (const QString& name : names)
        list_Playlist->addItem(Item(Entry(name, folder), EntryKind::File, folder + name));
    setUpdatesEnabled(true);
}

void form_Playlist_Selected::Add_Chosen(const QString& path) {
    list_Playlist->addItem(Item(Entry(path), EntryKind::Chosen, path));
}

void form_Playlist_Selected::Add_Plain(const QStringList& lines) {
    list_Playlist->addItems(lines);
}

QStringList form_Playlist_Selected::Entries() const {
    QStringList entries;
    entries.reserve(list_Playlist->count());
    for (int i = 0; i < list_Playlist->count(); ++i)
        entries << list_Playlist->item(i)->text();
    return entries;
}

form_Playlist_Selected::EntryKind form_Playlist_Selected::Kind(int row) const {
    const QVariant kind = list_Playlist->item(row)->data(kKindRole);
    return kind.isValid() ? static_cast<EntryKind>(kind.toInt()) : EntryKind::Plain;
}

QString form_Playlist_Selected::Entry_Path(int row) const {
    const QListWidgetItem* item = list_Playlist->item(row);
    return Kind(row) == EntryKind::Plain ? item->text().trimmed()
                                          : item->data(kPathRole).toString();
}

void form_Playlist_Selected::Set_Scroll_Range(const QFont& font) {
    const QFontMetrics metrics(font);
    double widest = 0;
    for (int i = 0; i < list_Playlist->count(); ++i)
        widest =
            std::max<double>(widest, metrics.horizontalAdvance(list_Playlist->item(i)->text()) *
                                         platform::widgets::kTwipsPerPixel * 1.5);
    const int range = widest > kListWidth ? static_cast<int>(std::lround(widest - kListWidth)) : 10;
    FlatScrollBar1->setRange(0, range);
    FlatScrollBar1->setSingleStep(static_cast<int>(std::lround(range / 10.0)));
    FlatScrollBar1->setVisible(true);
}

void form_Playlist_Selected::cmd_Clear_Click() {
    list_Playlist->clear();
}

void form_Playlist_Selected::cmd_Clear_Selected_Click() {
    list_Playlist->clearSelection();
}

void form_Playlist_Selected::cmd_Move_Up_Click() {
    const int count = list_Playlist->count();
    if (count == 0) return;
    list_Playlist->item(0)->setSelected(false);
    for (int i = 1; i < count; ++i) {
        QListWidgetItem *here = list_Playlist->item(i), *above = list_Playlist->item(i - 1);
        if (!here->isSelected()) continue;
        Swap(here, above);
        here->setSelected(false);
        above->setSelected(true);
    }
}

void form_Playlist_Selected::cmd_Move_Down_Click() {
    const int count = list_Playlist->count();
    if (count == 0) return;
    list_Playlist->item(count - 1)->setSelected(false);
    for (int i = count - 2; i >= 0; --i) {
        QListWidgetItem *here = list_Playlist->item(i), *below = list_Playlist->item(i + 1);
        if (!here->isSelected()) continue;
        Swap(here, below);
        here->setSelected(false);
        below->setSelected(true);
    }
}

void form_Playlist_Selected::cmd_Remove_Click() {
    // What removing the first selected entry until none is left leaves, in one pass.
    std::vector<char> selected(static_cast<size_t>(list_Playlist->count()), 0);
    const QModelIndexList indexes = list_Playlist->selectionModel()->selectedIndexes();
    if (indexes.isEmpty()) return;
    for (const QModelIndex& index : indexes)
        selected[static_cast<size_t>(index.row())] = 1;
    std::vector<QListWidgetItem*> kept;
    for (int i = 0; i < list_Playlist->count(); ++i)
        if (!selected[static_cast<size_t>(i)]) kept.push_back(list_Playlist->item(i)->clone());
    list_Playlist->setUpdatesEnabled(false);
    list_Playlist->clear();
    for (QListWidgetItem* item : kept)
        list_Playlist->addItem(item);
    list_Playlist->setUpdatesEnabled(true);
    QCoreApplication::processEvents();
}

void form_Playlist_Selected::cmd_Reurn_Click() {
    FlatScrollBar1->setValue(0);
    if (Returned) Returned();
}

void form_Playlist_Selected::FlatScrollBar1_Change(int value) {
    Place(list_Playlist, kListLeft - value, 480, kListWidth + value, 4500);
    Frame2->raise();
    QCoreApplication::processEvents();
}

form_NEW_Playlist_name::form_NEW_Playlist_name(QWidget* owner) : QWidget(owner) {
    Pop_Up(this, "form_NEW_Playlist_name", "New Playlist Name", 6600, 3300);
    frame_Name = Make<QGroupBox>(this, "frame_Name");
    frame_Name->setTitle("Playlist Name:");
    Place(frame_Name, 120, 120, 6360, 1200);
    text_Playlist_Name =
        NameBy(Make<platform::widgets::LimitedTextEdit>(frame_Name, "text_Playlist_Name", 128),
               frame_Name->title());
    text_Playlist_Name->setFont(Bold(font(), 9.75));
    Place(text_Playlist_Name, 120, 330, 6120, 720);
    text_Playlist_Name->installEventFilter(this);
    label_Error = Make<QLabel>(this, "label_Error");
    label_Error->setWordWrap(true);
    label_Error->setStyleSheet("color: red;");
    Place(label_Error, 120, 1380, 6360, 900);
    cmd_OK = CaptionedButton(this, "cmd_OK", "O.K.", 1320, 2400, 1700);
    cmd_cancel = CaptionedButton(this, "cmd_cancel", "Cancel", 3480, 2400, 1700);
    connect(text_Playlist_Name, &QPlainTextEdit::textChanged, this,
            [this] { text_Playlist_Name_Change(); });
    connect(cmd_OK, &QPushButton::clicked, this, [this] { cmd_OK_Click(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { cmd_cancel_Click(); });
    platform::widgets::FitCaptions(this);
    Name_Valid = true;
    text_Playlist_Name->clear();
}

bool form_NEW_Playlist_name::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_Playlist_Name && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmd_OK_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void form_NEW_Playlist_name::text_Playlist_Name_Change() {
    Name_Valid = true;
    label_Error->clear();
    for (const QChar c : text_Playlist_Name->toPlainText()) {
        if (!QStringLiteral("/\\:*?<>|").contains(c)) continue;
        label_Error->setText(kInvalidNameText);
        Name_Valid = false;
    }
}

void form_NEW_Playlist_name::cmd_OK_Click() {
    if (!Name_Valid) {
        label_Error->setText(kInvalidNameText);
        return;
    }
    const QString name = text_Playlist_Name->toPlainText();
    setEnabled(false);
    hide();
    if (Accepted) Accepted(name);
}

void form_NEW_Playlist_name::cmd_cancel_Click() {
    setEnabled(false);
    hide();
    if (Cancelled) Cancelled();
}

} // namespace tunvera::app::manager
