#pragma once
// Setting and clearing a file's read-only, hidden, system and archive attributes. A missing
// file raises fso::Error 53; a failed write raises too.

#include <string>

namespace tunvera::app::fs {

class cls_File {
public:
    // The request is letters of R, H, S, A (any case) and blanks; false, with nothing
    // written, for any other character.
    bool Attributes_SET_Any(const std::string& file, const std::string& request);
    bool Attributes_CLR_Any(const std::string& file, const std::string& request);

    // The request (already in capitals) holds only R, A, S, H and blanks.
    static bool Check_Attribute_Letters(const std::string& request);

private:
    static bool Change(const std::string& file, const std::string& request, bool set);
};

} // namespace tunvera::app::fs
