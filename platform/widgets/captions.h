#pragma once
// Captions that fit: the windows were drawn for a narrower font than today's desktops use, so a
// control whose caption would be cut off grows to the right, and the controls to its right on
// the same row move along, keeping their order.

#include <QWidget>
#include <vector>

namespace tunvera::platform::widgets {

// The size a button, check box or label needs to show its whole caption in its font, at its
// width (a label that wraps its words needs no more width than its longest word); an empty
// size for any other control.
QSize CaptionSize(const QWidget* control);

struct Grown {
    QWidget* control;
    QSize by;
};

// Grows every control of `window` (and of its children) whose caption it cuts off: to the
// right, moving the controls to its right on the same row along, and for a label of several
// lines also downwards; what grew, and by how much.
std::vector<Grown> FitCaptions(QWidget* window);

} // namespace tunvera::platform::widgets
