/*
 * Turns a list box's rows into a string list in row order and back, a write replacing whatever
 * rows stood there, so an empty list empties the box.
 */
#include "app/main/formplay.h"

namespace tunvera::app::main {

form_Play::form_Play() : list_Play(new QListWidget(this)) {
    setObjectName("form_Play");
    list_Play->setObjectName("list_Play");
}

QStringList form_Play::Entries() const {
    QStringList entries;
    entries.reserve(list_Play->count());
    for (int i = 0; i < list_Play->count(); ++i)
        entries << list_Play->item(i)->text();
    return entries;
}

void form_Play::Set_Entries(const QStringList& entries) {
    list_Play->clear();
    list_Play->addItems(entries);
}

} // namespace tunvera::app::main
