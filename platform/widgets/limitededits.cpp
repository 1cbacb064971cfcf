/*
 * Both boxes turn a key press into the text it would insert, cut that text to the room left and
 * insert it themselves; keys that yield no text go on to Qt. Selected text counts as room, since
 * inserting replaces it. The line box handles middle-click paste in its own mouse handler, while
 * the text box receives pastes and drops through Qt's mime data hooks.
 */
#include "platform/widgets/limitededits.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tunvera::platform::widgets {
namespace {

// The text a key would put into the box; empty for keys that only move or delete.
QString Typed(const QKeyEvent* event) {
    // Tested first: Ctrl+V carries no printable text, so the key would otherwise reach QLineEdit,
    // which pastes without the limit.
    if (event->matches(QKeySequence::Paste)) return QGuiApplication::clipboard()->text();
    const QString text = event->text();
    // Backspace, Escape and the like carry control characters, which must not be inserted.
    return !text.isEmpty() && text.at(0).isPrint() ? text : QString();
}

} // namespace

LimitedLineEdit::LimitedLineEdit(int limit, QWidget* parent) : QLineEdit(parent), limit_(limit) {
    // The standard menu's Paste and QLineEdit's own drop handling would bypass Insert.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

void LimitedLineEdit::Insert(const QString& typed) {
    // With a limit of 10 and 8 characters, 3 of them selected, the room is 10 - (8 - 3) = 5. It is
    // negative when the program has put in a longer text.
    const qsizetype room = limit_ - (text().size() - selectedText().size());
    if (room > 0) insert(typed.left(room));
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = Typed(event);
    if (typed.isEmpty()) return QLineEdit::keyPressEvent(event);
    Insert(typed);
}

void LimitedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The X selection's middle-click paste, held to the limit like any other paste.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection() || isReadOnly())
        return QLineEdit::mouseReleaseEvent(event);
    // Otherwise Insert would count the selected text as room and overwrite it.
    deselect();
    Insert(clipboard->text(QClipboard::Selection));
    event->accept();
}

LimitedTextEdit::LimitedTextEdit(int limit, QWidget* parent)
    : QPlainTextEdit(parent), limit_(limit) {
    setContextMenuPolicy(Qt::NoContextMenu);
}

int LimitedTextEdit::Room() const {
    // The selection marks a line break with a different character than the plain text does, but
    // both use one, so the sizes can be subtracted.
    return limit_ - static_cast<int>(toPlainText().size() - textCursor().selectedText().size());
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    // Return's own text is a carriage return, which Typed rejects; the base class would then add
    // the line without checking the room.
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = newLine ? QString("\n") : Typed(event);
    if (typed.isEmpty()) return QPlainTextEdit::keyPressEvent(event);
    if (const int room = Room(); room > 0) insertPlainText(typed.left(room));
}

bool LimitedTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    // The test on room is needed because left() with a negative count returns the whole string.
    if (const int room = Room(); room > 0) insertPlainText(source->text().left(room));
}

} // namespace tunvera::platform::widgets
