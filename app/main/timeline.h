#pragma once
// The position display's text: seconds from milliseconds, the seven-character stamps and the
// time line of ten stamps under the position slider.

#include <QString>

namespace tunvera::app::main {

// The design captions of the time line and of the percentage ruler above the slider.
extern const QString kTimeLineCaption;
extern const QString kRulerCaption;

// Milliseconds as whole seconds, rounded to nearest with halves to even.
int Ms_To_Seconds(double milliseconds);

// "H:MM:SS" for t >= 0 whole seconds; hours of two digits or more show their first digit only.
QString Format_Time_Stamp(int t);

// The caption with the seven characters before each of its first ten bars replaced by the time
// at i tenths of a file of `length` milliseconds.
QString Build_Time_Line(const QString& caption, int length);

} // namespace tunvera::app::main
