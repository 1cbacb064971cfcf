#pragma once
// Placing controls by the twips their windows were drawn in, 15 to a pixel. Object names are for
// the code; what a screen reader says is what a person reads: a caption or a label's text
// (Qt's own accessible name, which follows the text), or for a slider, list or edit box the
// label it stands under (`NameBy`).

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QWidget>
#include <type_traits>
#include <utility>

namespace tunvera::platform::widgets {

inline constexpr int kTwipsPerPixel = 15;

constexpr int Pixels(int twips) {
    return twips / kTwipsPerPixel;
}

inline void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

// A control of `parent` with its object name. A label shows its text as it is: the text of a
// tag, a file name or a playlist is never read as markup (which would draw it, or load the file
// an <img> names).
template <class Control, class... Args>
Control* Make(QWidget* parent, const char* name, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    if constexpr (std::is_base_of_v<QLabel, Control>) control->setTextFormat(Qt::PlainText);
    return control;
}

// A control that shows no caption of its own is known by its label's words, without the colon.
template <class Control> Control* NameBy(Control* control, QString label) {
    label = label.trimmed();
    if (label.endsWith(u':')) label.chop(1);
    control->setAccessibleName(label.trimmed());
    return control;
}

// A caption as the user reads it: a doubled ampersand shows as one.
inline QString Shown(QString caption) {
    return caption.replace("&&", "&");
}

inline QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left,
                           int top, int width, int height = 480) {
    auto* button = Make<QPushButton>(parent, name, caption);
    Place(button, left, top, width, height);
    return button;
}

// The playlist manager's windows draw their buttons a little lower.
inline QPushButton* CaptionedButton(QWidget* parent, const char* name, const QString& caption,
                                    int left, int top, int width, int height = 420) {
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

// The text's colour in every state, by the palette: a style sheet would put the widget under a
// style sheet style, which parses and looks up its rules whenever the widget is polished or
// drawn.
inline void TextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

inline QLabel* GreyLabel(QWidget* parent, const char* caption, int left, int top,
                         int width = 1000) {
    QLabel* label = Label(parent, "", caption, left, top, width);
    TextColour(label, QColor(0x80, 0x80, 0x80)); // CSS grey
    return label;
}

inline QSlider* Slider(QWidget* parent, const char* name, int left, int top, int width,
                       int height) {
    auto* slider = Make<QSlider>(parent, name, Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    Place(slider, left, top, width, height);
    return slider;
}

} // namespace tunvera::platform::widgets
