#pragma once
// Placing controls by the twips their windows were drawn in, 15 to a pixel, and naming them
// so that tests and assistive tools find each control by its name.

#include <QString>
#include <QWidget>
#include <utility>

namespace tunvera::layout {

inline constexpr int kTwipsPerPixel = 15;

constexpr int Pixels(int twips) {
    return twips / kTwipsPerPixel;
}

inline void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

// A control of `parent` with its object name; its accessible name is that name until a
// caption gives it another.
template <class Control, class... Args>
Control* Make(QWidget* parent, const char* name, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    control->setAccessibleName(name);
    return control;
}

// A caption as the user reads it: a doubled ampersand shows as one.
inline QString Shown(QString caption) {
    return caption.replace("&&", "&");
}

} // namespace tunvera::layout
