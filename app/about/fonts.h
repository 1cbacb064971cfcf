#pragma once
// The About and Features windows draw every text in bold MS Sans Serif, or the desktop's sans
// serif where that font is missing.

#include <QFont>

namespace tunvera::app::about {

inline QFont Sans_Serif_Bold(double points) {
    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace tunvera::app::about
