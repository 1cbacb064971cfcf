#pragma once
// The play queue's rules over a list of entries: unplayed entries first, then the played ones,
// each with a leading "*", in the order they were played. Entry 0 plays.

#include <QStringList>

namespace tunvera::app::model {

// The queue holds at most this many entries (it was addressed with 16-bit signed indices).
inline constexpr qsizetype kMaxQueueEntries = 32767;

bool Is_Played(const QString& entry);
// Entry 0 moves to the end, marked as played.
void Rotate(QStringList& queue);
// Every entry loses its first character: all are unplayed again.
void Unmark(QStringList& queue);
// Entry 0 is exchanged with entry floor(n x random), n = the number of unplayed entries,
// random in [0, 1).
void Shuffle(QStringList& queue, double random);
// Skip back from the first file with repeat on: the last entry comes to the head and every
// other entry counts as played.
void Wrap_To_Last(QStringList& queue);
// Skip back: a played entry at the end becomes the head again, unmarked.
void Step_Back(QStringList& queue);

} // namespace tunvera::app::model
