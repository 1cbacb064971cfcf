#pragma once
// Edit boxes with a limit on what the user types; text put in by the program may be longer.
// Typing, pasting (also the X selection's middle click) and dropping are the user's ways in:
// each is held to the limit.

#include <QLineEdit>
#include <QPlainTextEdit>

namespace tunvera::platform::widgets {

class LimitedLineEdit : public QLineEdit {
public:
    LimitedLineEdit(int limit, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Inserts at the cursor as much of `typed` as the limit leaves room for.
    void Insert(const QString& typed);
    int limit_;
};

class LimitedTextEdit : public QPlainTextEdit {
public:
    LimitedTextEdit(int limit, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    int Room() const;
    int limit_;
};

} // namespace tunvera::platform::widgets
