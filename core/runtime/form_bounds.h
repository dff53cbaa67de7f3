#pragma once
// A form's saved window place, ini GENERAL/FRM_LOC_ + form name: "T" top "t" "H" height "h"
// "L" left "l" "W" width "w" in any order; height and width 99999 mean maximised; "*" means none.

#include <QString>
#include <optional>

struct SavedBounds {
    int top = 0, height = 0, left = 0, width = 0;
    bool maximised() const { return height == 99999 && width == 99999; }
};

inline constexpr int kMaximisedMark = 99999;

QString Form_Location_Key(const QString& formName);
// std::nullopt for "*" (no saved bounds); throws std::runtime_error for a value that does not parse.
std::optional<SavedBounds> Parse_Form_Location(const QString& value);
QString Format_Form_Location(const SavedBounds& b);
// Reads the entry of a form.
std::optional<SavedBounds> Saved_Form_Location(const QString& formName);
