#pragma once
// Codes of the item tree. A group's or item's code is its father's code followed by a local code of
// the length the father fixes, so every code begins with the codes of all its ancestors; a code has
// at most 16 characters. These are the pure rules; the screens and generation apply them.

#include <QString>
#include <optional>

inline constexpr int Max_Item_Code_Len = 16;

// What happens to a local code longer than its level's length: the screens keep its first characters;
// generation from a value table keeps a longer line number whole.
enum class LocalCodeFit { Cut, KeepLonger };

// The local code brought to `length` characters: surrounding blanks removed, "0"s put in front of a
// shorter one, a longer one cut to its first `length` characters (or kept whole with KeepLonger).
QString Compose_Local_Code(const QString& raw, int length, LocalCodeFit fit = LocalCodeFit::Cut);

// The raw local code of a value-table line: its LOCAL_CODE field trimmed, or the line number when
// that field is empty.
QString Local_Code_Of_Line(const QString& localCodeField, int lineId);

// A new or changed group at a level whose father's code is `lenCount` characters long: its own local
// code takes `fatherNextKeyLen`, its children's `nextKeyLen`. Refused when the three pass 16; the
// value is then the largest "Next code len" that fits.
std::optional<int> Group_Next_Len_Refused(int lenCount, int fatherNextKeyLen, int nextKeyLen);

// A new item of a group whose code path counts `lenCount` characters and whose items' local codes
// take `localCodeLen`: refused when 16 - localCodeLen is below lenCount; the value is 16 - lenCount.
std::optional<int> Item_Code_Len_Refused(int lenCount, int localCodeLen);

// "next code LEN is limited to <n> digits", translated.
QString Code_Len_Message(int limit);
