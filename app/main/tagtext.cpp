/*
 * Capitalises and tidies tag text and cuts out track digits here, while genre lookup and byte
 * conversion are handed to app::tagsave, with texts passed as UTF-8.
 */
#include "app/main/tagtext.h"

namespace tunvera::app::main {
namespace {

bool Is_Lower(QChar c) {
    return c >= 'a' && c <= 'z';
}
bool Is_Upper(QChar c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

QString Auto_Capitals(const QString& t, bool enabled) {
    if (!enabled || t.isEmpty()) return t;
    QString s = t + " ";
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (Is_Lower(s[i])) s[i] = s[i].toUpper();
        if (Is_Lower(s[i]) || Is_Upper(s[i])) break;
    }
    bool afterBlank = false;
    // Only a letter ends the wait after a blank, so digits and signs are passed over: "a 2nd"
    // becomes "A 2Nd".
    for (qsizetype i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == ' ') {
            afterBlank = true;
        } else if (Is_Upper(s[i])) {
            afterBlank = false;
        } else if (Is_Lower(s[i]) && afterBlank) {
            s[i] = s[i].toUpper();
            afterBlank = false;
        }
    }
    s.chop(1);
    // Done after the capitals, so the inserted word stays lower case: "r&b" becomes "R and b".
    s.replace("&", " and ");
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

ByteConversion To_Byte(const QString& text) {
    return app::tagsave::To_Byte(text.toStdString());
}

ByteConversion To_Byte(int number) {
    return app::tagsave::To_Byte(number);
}

} // namespace tunvera::app::main
