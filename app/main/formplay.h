#pragma once
// The hidden window that holds the play queue in its list box; it is never shown.

#include <QListWidget>
#include <QStringList>
#include <QWidget>

namespace tunvera::app::main {

class form_Play : public QWidget {
public:
    form_Play();
    QStringList Entries() const;
    void Set_Entries(const QStringList& entries);

    QListWidget* list_Play;
};

} // namespace tunvera::app::main
