/*
 * Wraps the compile-time address macros, each handed out as a new string by its own function.
 */
#include "app/about/addresses.h"

namespace tunvera::app::about {

std::string Reader_Download_Address() {
    return TUNVERA_READER_DOWNLOAD_ADDRESS;
}
std::string Contact_Address() {
    return TUNVERA_CONTACT_ADDRESS;
}
std::string Beta_Tester_Address() {
    return TUNVERA_BETA_TESTER_ADDRESS;
}

} // namespace tunvera::app::about
