#pragma once
// Keyboard shortcuts: the assignments of the shortcut file (ini General/Shortcut_file), one per line
//   <form name or Global_keys> ">" <shortcut text> "=" <event name>
// where the shortcut text is written as "Shift+Ctrl+A" and the event is a button's name (form
// assignments) or a kind of button (global ones). Lookups go by the text before "=" without case.
// Main thread only.

#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

struct TXq_SHORTCUT_OBJ {
    QString Shrct;
    QString Form_Name;
    QString Ctrl_Event_Name;
};

struct ShortcutEntry {
    QString key; // form name + ">" + shortcut text
    TXq_SHORTCUT_OBJ obj;
};

inline const QString kGlobalKeys = QStringLiteral("Global_keys");
inline const QString kEventMark = QStringLiteral("_XQ11_");

struct ShortcutState {
    bool loaded = false;
    QString fileName;
    std::vector<ShortcutEntry> list;
    // "@" + form name for every form whose shortcut event is running.
    QString runningMarker;
    // ini general/Design_Key_Mode, read once at start.
    bool designMode = false;
};

ShortcutState& shortcutState();
void Reset_Shortcuts(); // for tests

// Reads the file into the list once per run; a missing or unreadable file leaves it empty.
void Load_Shortcut_File();
// One line of the file as the list holds it.
ShortcutEntry Parse_Shortcut_Line(const QString& line);
// Index of the entry with the key (without case), or -1.
int Shortcut_Index(const QString& key);
QString Find_Shortcut(const QString& formName, const QString& eventName);
bool Shortcut_Conflicts(const QString& formName, const QString& eventName, const QString& shortcut);
// Rewrites the remembered file from the list; throws std::runtime_error when it can't be written.
void Save_Shortcut_File(const std::vector<ShortcutEntry>& list);
// The event an assignment stores for a control name: the name cut before "_XQ11_".
QString Shortcut_Event_Name(const QString& controlName);

// The shortcut text of a key with the modifiers held ("Shift+Ctrl+A", "F5", "Ctrl+Enter"); empty for
// a modifier key on its own or a key without a name.
QString Shortcut_Text(int qtKey, Qt::KeyboardModifiers modifiers);

// Reads ini general/Design_Key_Mode ("TRUE" in any case turns shortcut design mode on).
void Read_Design_Key_Mode();
