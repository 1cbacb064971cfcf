/*
 * Turns a wildcard list into tests, of which one must accept a name, and defines the order of
 * names.
 */
#include "platform/names/namepattern.h"

#include <algorithm>

namespace tunvera::platform::names {

NamePattern::NamePattern(const QString& pattern) : text_(pattern) {
    for (QString one : pattern.split(';', Qt::SkipEmptyParts)) {
        one = one.trimmed();
        const QString rest = one.mid(1);
        // "*.mp3" keeps just ".mp3"; "*.*" has a second star, so it becomes an expression and
        // needs a dot in the name.
        if (one.startsWith(u'*') && !rest.contains(u'*') && !rest.contains(u'?') &&
            !rest.contains(u'['))
            wildcards_.push_back({rest, {}});
        else
            wildcards_.push_back(
                {{},
                 QRegularExpression(QRegularExpression::wildcardToRegularExpression(one),
                                    QRegularExpression::CaseInsensitiveOption)});
    }
}

bool NamePattern::Matches(const QString& name) const {
    return std::any_of(wildcards_.begin(), wildcards_.end(), [&](const Wildcard& wildcard) {
        // A bare "*" also has an empty suffix; its default expression is empty and matches every
        // name.
        return wildcard.suffix.isEmpty() ? wildcard.expression.match(name).hasMatch()
                                         : name.endsWith(wildcard.suffix, Qt::CaseInsensitive);
    });
}

bool LessByName(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // "A.mp3" and "a.mp3" tie when folded; the exact comparison puts "A.mp3" first.
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace tunvera::platform::names
