#pragma once
// Typed settings: one accessor per ini key, grouped by section, each with its type and its default,
// read through the ini cache (ini.h). A key is spelled in this one place; code asks
// ini::concrete::plant() instead of repeating a section and a key. A value that is missing or not of
// the key's type reads as the default, without a message.

#include <QString>

struct IniInt {
    const char* section;
    const char* key;
    int defaultValue;
    int operator()() const;
};

namespace ini {

namespace concrete {
// This installation's plant; 0 at head office.
inline constexpr IniInt plant{"CONCRETE", "PLANT", 0};
// The plant the contracts list prices at when a line and the typed box name none.
inline constexpr IniInt plantDefault{"CONCRETE", "PLANT_DEFAULT", 1};
} // namespace concrete

namespace general {
// This station's branch; 0 when not set or not a number.
inline constexpr IniInt branch{"GENERAL", "BRANCH", 0};
// The plant a typed plant text means when it is not a number (item cost).
inline constexpr IniInt plantDefault{"GENERAL", "PLANT_DEFAULT", 1};
} // namespace general

} // namespace ini
