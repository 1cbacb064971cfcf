/*
 * Reorders a play queue in place: each function assumes unplayed entries stand before the
 * "*"-marked ones and keeps that order.
 */
#include "app/model/playqueue.h"

#include <cmath>

namespace tunvera::app::model {

bool Is_Played(const QString& entry) {
    return entry.startsWith('*');
}

void Rotate(QStringList& queue) {
    if (queue.isEmpty()) return;
    queue.append("*" + queue.takeFirst());
}

// Only right when every entry carries its mark: an unmarked one would lose a character of its
// path.
void Unmark(QStringList& queue) {
    for (QString& entry : queue)
        entry.remove(0, 1);
}

void Shuffle(QStringList& queue, double random) {
    qsizetype unplayed = 0;
    for (const QString& entry : queue)
        unplayed += Is_Played(entry) ? 0 : 1;
    if (unplayed == 0) return;
    // With 3 unplayed entries and random 0.7, floor(2.1) swaps entries 0 and 2.
    const auto r = static_cast<qsizetype>(std::floor(static_cast<double>(unplayed) * random));
    queue.swapItemsAt(0, std::min(r, unplayed - 1));
}

void Wrap_To_Last(QStringList& queue) {
    if (queue.isEmpty()) return;
    const QString last = queue.takeLast();
    for (QString& entry : queue)
        entry.prepend('*');
    queue.prepend(last);
}

void Step_Back(QStringList& queue) {
    if (queue.isEmpty() || !Is_Played(queue.last())) return;
    queue.prepend(queue.takeLast().mid(1));
}

} // namespace tunvera::app::model
