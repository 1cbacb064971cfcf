#pragma once
// Text rules of the tag display and the tag editor.

#include "app/tagsave/tagsave.h"

#include <QString>

namespace tunvera::app::main {

// Capitals at the start and after each blank, "&" spelled " and ", runs of blanks shrunk to
// one (a "|" in such a text goes too), leading blanks dropped. Only A-Z and a-z are letters.
// Returns t unchanged when `enabled` is false.
QString Auto_Capitals(const QString& t, bool enabled);

// The first genre number 0-255 whose trimmed name equals the trimmed text; 256 when none does.
int Find_Genre_Number(const QString& t);

// The leading digits of a track text: "3/12" -> "3", "07" -> "07", "A1" -> "".
QString Track_Digits(const QString& track);

// A text converted to a byte as the tag editor does it (app::tagsave::To_Byte).
using app::tagsave::ByteConversion;
ByteConversion To_Byte(const QString& text);
ByteConversion To_Byte(int number);

} // namespace tunvera::app::main
