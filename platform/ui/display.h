#pragma once
// How the program's windows reach the display: Prepare_Display is called before the
// QApplication is made, Display_Opened right after.

namespace tunvera::platform::ui {

// The main window repaints small places ten times a second (the position slider's thumb, the
// time). With shared-memory images Qt waits for the X server before each repaint of a place
// it has sent before; such small pictures cost less sent through the X connection itself.
// QT_XCB_NO_MITSHM says so to Qt's X platform, the only one that reads it (Wayland's and the
// others do not); a value the user has set is kept.
void Prepare_Display();

// Takes the setting back out of the environment once the display is open, so that the programs
// Tunvera starts (the PDF viewer, which may be a Qt program on X) do not inherit it.
void Display_Opened();

} // namespace tunvera::platform::ui
