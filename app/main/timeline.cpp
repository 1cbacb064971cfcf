/*
 * Turns a file's length in milliseconds into the text under the slider: Build_Time_Line finds the
 * bars in the caption and puts a stamp from Format_Time_Stamp before each.
 */
#include "app/main/timeline.h"

#include <cmath>

namespace tunvera::app::main {

const QString kTimeLineCaption =
    "    0    0:00:00|    0:00:00|    0:00:00|     0:00:00|    0:00:00|    0:00:00|     0:00:00|"
    "    0:00:00|     0:00:00|    0:00:00|";
const QString kRulerCaption =
    "    0%            10%           20%         30%           40%           50%          60%"
    "           70%          80%           90%        100%";

int Ms_To_Seconds(double milliseconds) {
    // The default rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(milliseconds / 1000.0));
}

QString Format_Time_Stamp(int t) {
    // The zeros already in place serve as padding: 3725 splits into 1, 2 and 5 and gives
    // "1:02:05".
    QString stamp = "0:00:00";
    const int h = t / 3600;
    if (h > 0) stamp[0] = QString::number(h)[0];
    t -= 3600 * h;
    const int m = t / 60;
    if (m < 10)
        stamp.replace(3, 1, QString::number(m));
    else
        stamp.replace(2, 2, QString::number(m));
    const int s = t - 60 * m;
    if (s < 10)
        stamp.replace(6, 1, QString::number(s));
    else
        stamp.replace(5, 2, QString::number(s));
    return stamp;
}

QString Build_Time_Line(const QString& caption, int length) {
    QString line = caption;
    for (int i = 1; i <= 10; ++i) {
        const qsizetype bar = line.indexOf('|');
        // Also ends the loop when no bar is left, since indexOf then gives -1.
        if (bar < 7) break;
        // For 200000 ms and i = 3 this is 60 seconds, shown as "0:01:00".
        const int t = static_cast<int>(std::nearbyint(i * static_cast<double>(length) / 10000.0));
        // The caret keeps this bar from being found again.
        line.replace(bar - 7, 8, Format_Time_Stamp(t) + "^");
    }
    line.replace('^', '|');
    return line;
}

} // namespace tunvera::app::main
