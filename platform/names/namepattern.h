#pragma once
// How the browsing lists and the library walk match and order file names; Qt Core only, so the
// walk needs no widgets.

#include <QRegularExpression>
#include <QString>
#include <vector>

namespace tunvera::platform::names {

// A file list's pattern: wildcards joined by ";" ("*.mp3;*.m3u"), matched without regard to case.
class NamePattern {
public:
    explicit NamePattern(const QString& pattern = "*.*");
    const QString& Text() const { return text_; }
    bool Matches(const QString& name) const;

private:
    struct Wildcard {
        QString suffix; // "*.mp3": a test of the end is enough
        QRegularExpression expression;
    };
    QString text_;
    std::vector<Wildcard> wildcards_;
};

// The order of a file or folder list: by name without regard to case, then exactly.
bool LessByName(const QString& a, const QString& b);

} // namespace tunvera::platform::names
