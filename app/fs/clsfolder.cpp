/*
 * Answers questions about a folder by turning its attribute number into letters and searching
 * those. The number is read afresh for each question, so an answer holds just for that moment.
 */
#include "app/fs/clsfolder.h"

#include "app/fs/text.h"
#include "platform/fso/fso.h"

#include <utility>

namespace tunvera::app::fs {

// The whole value must match a row; bits are not taken apart. 18 gives "DH", but 22 (16 + 4 + 2)
// has no row and gives "", as does 16 with a higher bit such as 8192 added.
std::string cls_Folder::Attribute_Letters(int value) {
    static constexpr std::pair<int, const char*> kTable[] = {
        {1, "R"},     {2, "H"},     {3, "RH"},     {4, "S"},      {5, "RS"},    {6, "HS"},
        {7, "RHS"},   {8, "V"},     {16, "D"},     {17, "DR"},    {18, "DH"},   {19, "DRH"},
        {20, "DS"},   {23, "DRHS"}, {32, "A"},     {33, "RA"},    {34, "HA"},   {35, "RHA"},
        {36, "SA"},   {48, "DA"},   {49, "DRA"},   {50, "DHA"},   {51, "DRHA"}, {52, "DSA"},
        {53, "DRSA"}, {54, "DHSA"}, {55, "DRHSA"}, {64, "Alias"},
    };
    for (const auto& [row, letters] : kTable)
        if (row == value) return letters;
    return "";
}

std::string cls_Folder::Letters_Of(const std::string& folder) {
    return text::Upper_Case(Attribute_Letters(platform::fso::FolderAttributes(folder)));
}

// True for 18, "DH", and false for 16, "D". A value without a row also gives false.
bool cls_Folder::Is_Folder_Hidden(const std::string& folder) {
    return Letters_Of(folder).find('H') != std::string::npos;
}

bool cls_Folder::Is_Folder_System(const std::string& folder) {
    return Letters_Of(folder).find('S') != std::string::npos;
}

// An ordinary folder, 16, has the letter "D" and so is not null; 0 and values outside the table
// are.
bool cls_Folder::Is_Folder_NULL(const std::string& folder) {
    return Letters_Of(folder).empty();
}

bool cls_Folder::Exists(const std::string& folder) {
    platform::fso::FolderAttributes(folder); // raises for a missing folder
    return platform::fso::FolderExists(folder);
}

} // namespace tunvera::app::fs
