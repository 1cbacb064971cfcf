#pragma once
// Folder questions. The folder must exist: for a missing one fso::Error 76 reaches the caller.

#include <string>

namespace tunvera::app::fs {

class cls_Folder {
public:
    bool Is_Folder_Hidden(const std::string& folder);
    bool Is_Folder_System(const std::string& folder);
    // The folder's attribute value has no letters (see Attribute_Letters).
    bool Is_Folder_NULL(const std::string& folder);
    bool Exists(const std::string& folder);

    // The letters of an attribute value by the program's fixed table; "" for values not in it.
    static std::string Attribute_Letters(int value);
    // The folder's letters, upper case: one look answers the three questions above.
    static std::string Letters_Of(const std::string& folder);
};

} // namespace tunvera::app::fs
