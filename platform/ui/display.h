#pragma once
// How the program's windows reach the display; called before the QApplication is made.

namespace tunvera::platform::ui {

// The main window repaints small places ten times a second (the position slider's thumb, the
// time). With shared-memory images Qt waits for the X server before each repaint of a place
// it has sent before; such small pictures cost less sent through the X connection itself.
// A value the user has set for QT_XCB_NO_MITSHM is kept.
void Prepare_Display();

} // namespace tunvera::platform::ui
