#pragma once
// The three addresses shown to the user, fixed when the program is built.

#include <string>

namespace tunvera::app::about {

// Where to get a PDF viewer, in the viewer-missing message.
std::string Reader_Download_Address();
// The e-mail address in the About window's contact frame.
std::string Contact_Address();
// The e-mail address for beta testers in the Features window.
std::string Beta_Tester_Address();

} // namespace tunvera::app::about
