/*
 * Turns a name into a key for comparison; TextOf comes first because g_utf8_casefold needs valid
 * UTF-8.
 */
#include "platform/drives/casefold.h"

#include "platform/drives/characters.h"

#include <glib.h>
#include <memory>

namespace tunvera::platform::drives {

std::string FoldCase(std::string_view name) {
    const std::string text = TextOf(name);
    // GLib allocates the result, so g_free must release it.
    const std::unique_ptr<gchar, decltype(&g_free)> folded(
        g_utf8_casefold(text.data(), static_cast<gssize>(text.size())), g_free);
    return folded ? std::string(folded.get()) : text;
}

} // namespace tunvera::platform::drives
