/*
 * Tidies tag text on a copy and cuts track texts to their leading digits; genre lookup and byte
 * conversion are handed on to tagsave, texts going over as UTF-8.
 */
#include "app/main/tagtext.h"

namespace tunvera::app::main {
namespace {

bool IsLower(QChar c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpper(QChar c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

QString Auto_Capitals(const QString& t, bool enabled) {
    if (!enabled || t.isEmpty()) return t;
    QString s = t + " ";
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (IsLower(s[i])) s[i] = s[i].toUpper();
        if (IsLower(s[i]) || IsUpper(s[i])) break;
    }
    bool afterBlank = false;
    // Only a letter clears afterBlank, so digits and brackets do not use it up: after a blank,
    // "(live" becomes "(Live" and "2nd" becomes "2Nd".
    for (qsizetype i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == ' ') {
            afterBlank = true;
        } else if (IsUpper(s[i])) {
            afterBlank = false;
        } else if (IsLower(s[i]) && afterBlank) {
            s[i] = s[i].toUpper();
            afterBlank = false;
        }
    }
    s.chop(1);
    // Done after the capitals, so the inserted word stays lower case: "R&B" gives "R and B".
    s.replace("&", " and ");
    // One blank of a pair goes per pass; the search starts afresh, since removing a bar can bring
    // two blanks together.
    for (qsizetype pair; (pair = s.indexOf("  ")) >= 0;) {
        s[pair] = '|';
        s.remove('|');
    }
    qsizetype lead = 0;
    while (lead < s.size() && s[lead] == ' ')
        ++lead;
    return s.mid(lead);
}

int Find_Genre_Number(const QString& t) {
    return app::tagsave::Find_Genre_Number(t.toStdString());
}

QString Track_Digits(const QString& track) {
    qsizetype n = 0;
    while (n < track.size() && track[n] >= '0' && track[n] <= '9')
        ++n;
    return track.left(n);
}

ByteConversion ToByte(const QString& text) {
    return app::tagsave::ToByte(text.toStdString());
}

ByteConversion ToByte(int number) {
    return app::tagsave::ToByte(number);
}

} // namespace tunvera::app::main
