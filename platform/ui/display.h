#pragma once
// How the program's windows reach the display: PrepareDisplay is called before the
// QApplication is made, DisplayOpened right after. The settings below are each read by one of
// Qt's platforms alone, at its start; a value the user has set for one of them is kept.

namespace tunvera::platform::ui {

// X: the main window repaints small places ten times a second (the position slider's thumb,
// the time). With shared-memory images Qt waits for the X server before each repaint of a
// place it has sent before; such small pictures cost less sent through the X connection itself
// (QT_XCB_NO_MITSHM).
// Wayland: the windows draw no OpenGL, yet Qt's Wayland platform loads EGL (the GPU's driver or
// Mesa's software one) at its start, a third of a second, unless told to use no client buffer
// integration (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none); it then warns that it found none,
// which is kept quiet while the display opens.
void PrepareDisplay();

// Takes the settings back out of the environment once the display is open, so that the
// programs Tunvera starts (the PDF viewer, which may be a Qt program) do not inherit them, and
// lets Qt's Wayland warnings speak again.
void DisplayOpened();

} // namespace tunvera::platform::ui
