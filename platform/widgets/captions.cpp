#include "platform/widgets/captions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

namespace tunvera::platform::widgets {
namespace {

// The caption as drawn: "&&" shows one ampersand, a single one marks the shortcut.
QString Drawn(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    return shown;
}

int TextWidth(const QWidget* control, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, control->fontMetrics().horizontalAdvance(line));
    return widest;
}

bool Overlap(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom() && a.left() <= b.right() &&
           b.left() <= a.right();
}

// Moves the siblings that stood to the right of `before` on its row out of `after`'s way, and
// those in their way in turn.
void MakeRoom(QWidget* control, const QRect& before) {
    QWidget* parent = control->parentWidget();
    if (!parent) return;
    const QRect after = control->geometry();
    for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling == control || sibling->isWindow()) continue;
        const QRect other = sibling->geometry();
        const bool onTheRow = other.top() <= before.bottom() && before.top() <= other.bottom();
        if (!onTheRow || other.left() <= before.left() || Overlap(before, other) ||
            !Overlap(after, other))
            continue;
        const QRect was = other;
        sibling->move(after.right() + 1 + (other.left() - before.right() - 1), other.top());
        MakeRoom(sibling, was);
    }
}

} // namespace

QSize CaptionSize(const QWidget* control) {
    const QStyle* style = control->style();
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty()) return {};
        // The frame on both sides, and the margin that keeps the text off it.
        return {TextWidth(button, Drawn(button->text())) +
                    2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) +
                    style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button),
                button->height()};
    }
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
        const auto* box = static_cast<const QAbstractButton*>(control);
        if (box->text().isEmpty()) return {};
        return {box->sizeHint().width(), box->height()};
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText) return {};
        // As the label draws its text: at its width, its words wrapped if it wraps them.
        const QRect inside = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect text = label->fontMetrics().boundingRect(
            QRect(0, 0, std::max(1, inside.width()), 1 << 20), flags, label->text());
        return {std::max(text.width(), inside.width()) + label->width() - inside.width(),
                text.height() + label->height() - inside.height()};
    }
    return {};
}

std::vector<Grown> FitCaptions(QWidget* window) {
    std::vector<Grown> grown;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QRect before = control->geometry();
        const QSize needed = CaptionSize(control);
        if (needed.width() > before.width()) {
            control->resize(needed.width(), before.height());
            MakeRoom(control, before);
        }
        // Lines that no longer fit the label's height, now that it is as wide as it gets.
        const int height = CaptionSize(control).height();
        if (height > control->height()) control->resize(control->width(), height);
        const QSize added = control->size() - before.size();
        if (!added.isNull()) grown.push_back({control, added});
    }
    return grown;
}

} // namespace tunvera::platform::widgets
