/*
 * Builds named child widgets at fixed pixel places worked out from twips: the button, label and
 * slider helpers create through Make, then set the geometry through Place.
 */
#pragma once
// Controls placed in twips (15 to a pixel), as the windows' designs give them, and named after
// the design's controls.

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <utility>

namespace tunvera::mainwindow {

inline constexpr int kTwipsPerPixel = 15;

// Position and size are divided separately and remainders dropped, so neighbours can end up a
// pixel apart: left 100 with width 100 covers pixels 6 to 11, while a control at 200 starts at 13.
inline void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                        height / kTwipsPerPixel);
}

// The parent is passed last, where Qt's widget constructors take it. A parent given here owns the
// control and deletes it with itself, so callers need not delete the returned pointer.
template <class Control, class... Args>
Control* Make(QWidget* parent, const char* name, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    return control;
}

inline QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left,
                           int top, int width, int height = 480) {
    auto* button = Make<QPushButton>(parent, name, caption);
    Place(button, left, top, width, height);
    return button;
}

inline QLabel* Label(QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width, int height = 255) {
    auto* label = Make<QLabel>(parent, name, caption);
    Place(label, left, top, width, height);
    return label;
}

// The default width comes to 66 pixels, the height to 17 from Label's 255.
inline QLabel* GreyLabel(QWidget* parent, const char* caption, int left, int top,
                         int width = 1000) {
    QLabel* label = Label(parent, "", caption, left, top, width);
    label->setStyleSheet("color: grey;");
    return label;
}

inline QSlider* Slider(QWidget* parent, const char* name, int left, int top, int width,
                       int height) {
    auto* slider = Make<QSlider>(parent, name, Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    Place(slider, left, top, width, height);
    return slider;
}

} // namespace tunvera::mainwindow
