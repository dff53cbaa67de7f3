/*
 * Keeps the shortcut assignments in one shared state, reads and writes them as text lines, and
 * builds the shortcut text for a pressed key. Load_Shortcut_File sets the file name and fills the
 * list through Parse_Shortcut_Line; the lookups then scan that list. Save_Shortcut_File writes to
 * the remembered name, so a load must come first. Shortcut texts are compared as whole strings, so
 * Shortcut_Text and the file must spell them alike.
 */
#include "screens/layout/shortcuts.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "platform/paths.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

ShortcutState& shortcutState() {
    static ShortcutState s;
    static const ResetStep reset(Reset_Shortcuts);
    return s;
}

// Assigns a fresh value into the same object, so references to the state stay valid while the
// list, file name and both flags return to their defaults.
void Reset_Shortcuts() {
    shortcutState() = ShortcutState();
}

ShortcutEntry Parse_Shortcut_Line(const QString& raw) {
    const QString line = raw.trimmed();
    // Positions counted from 1, 0 when the separator is missing: no ">" gives an empty form name,
    // no "=" an empty key that no lookup finds.
    const qsizetype p = line.indexOf(u'>') + 1;
    // For "Form1>Ctrl+A=Save" p is 6 and q is 13: the shortcut is the 6 characters from position
    // 6, the key is "Form1>Ctrl+A" and the event "Save". Without "=" the whole line becomes the
    // event name.
    const qsizetype q = line.indexOf(u'=') + 1;
    ShortcutEntry e;
    e.obj.Form_Name = p > 0 ? line.left(p - 1) : QString();
    e.obj.Shrct = q - p - 1 > 0 ? line.mid(p, q - p - 1).trimmed() : QString();
    e.obj.Ctrl_Event_Name = line.mid(q).trimmed();
    e.key = q > 0 ? line.left(q - 1).trimmed() : QString();
    return e;
}

void Load_Shortcut_File() {
    ShortcutState& s = shortcutState();
    // Set before the file is opened, so a missing file also counts as loaded.
    s.loaded = true;
    s.list.clear();
    s.fileName = ini::general::shortcutFile();
    // Read with the file, once per run, before the first form shows its picture buttons.
    Read_Design_Key_Mode();
    QFile f(Local_Path(s.fileName));
    // A name of one character or less counts as no file. The name stays in the state even when
    // opening fails, so a later save can still create the file.
    if (s.fileName.size() <= 1 || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // The break after the last line leaves an empty piece that is no line of the file.
    if (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    // A blank line in the middle stays as an entry with an empty key, which keeps list positions
    // equal to line positions.
    for (const QString& line : lines)
        s.list.push_back(Parse_Shortcut_Line(line));
}

int Shortcut_Index(const QString& key) {
    const auto& list = shortcutState().list;
    // The first entry wins when a key occurs twice, whereas Find_Shortcut keeps the last match.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QString Find_Shortcut(const QString& formName, const QString& eventName) {
    QString found;
    for (const ShortcutEntry& e : shortcutState().list)
        if (e.obj.Form_Name == formName && e.obj.Ctrl_Event_Name == eventName)
            found = e.obj.Shrct;
    return found;
}

bool Shortcut_Conflicts(const QString& formName, const QString& eventName, const QString& shortcut) {
    // An entry for the same event is no conflict, so an event may be given the shortcut it already
    // has. The comparisons respect case.
    for (const ShortcutEntry& e : shortcutState().list)
        if (e.obj.Form_Name == formName && e.obj.Shrct == shortcut && e.obj.Ctrl_Event_Name != eventName)
            return true;
    return false;
}

void Save_Shortcut_File(const std::vector<ShortcutEntry>& list) {
    const QString& path = shortcutState().fileName;
    QString text;
    // Only key and event are written. An entry whose form or shortcut was changed needs its key
    // rebuilt too, or the old assignment is saved.
    for (const ShortcutEntry& e : list)
        text += e.key + u'=' + e.obj.Ctrl_Event_Name + u'\n';
    QSaveFile f(Local_Path(path));
    const QByteArray bytes = text.toUtf8();
    // QSaveFile replaces the target only on commit, so a failed open or a short write leaves the
    // previous file as it was.
    if (path.size() <= 1 || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the shortcut file %1").arg(path).toStdString());
}

QString Shortcut_Event_Name(const QString& controlName) {
    const qsizetype p = controlName.indexOf(kEventMark);
    // "Save_XQ11_7" gives "Save"; a name without the mark is returned whole.
    return p < 0 ? controlName : controlName.left(p);
}

namespace {

QString keyName(int key) {
    // Qt numbers these keys by their character codes, so the key converts directly to its letter
    // or digit.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return QString(QChar(key));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    switch (key) {
    case Qt::Key_Backspace:
        return QStringLiteral("BkSp");
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; with the Shift modifier added by the caller it reads
    // "Shift+Tab".
    case Qt::Key_Backtab:
        return QStringLiteral("Tab");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Space:
        return QStringLiteral("Space");
    case Qt::Key_PageUp:
        return QStringLiteral("PgUp");
    case Qt::Key_PageDown:
        return QStringLiteral("PgDn");
    case Qt::Key_End:
        return QStringLiteral("End");
    case Qt::Key_Home:
        return QStringLiteral("Home");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_Insert:
        return QStringLiteral("Ins");
    case Qt::Key_Delete:
        return QStringLiteral("Del");
    case Qt::Key_Plus:
        return QStringLiteral("+");
    case Qt::Key_Minus:
        return QStringLiteral("-");
    case Qt::Key_Asterisk:
        return QStringLiteral("*");
    case Qt::Key_Slash:
        return QStringLiteral("/");
    case Qt::Key_Period:
        return QStringLiteral(".");
    case Qt::Key_Comma:
        return QStringLiteral(",");
    default:
        return {};
    }
}

} // namespace

QString Shortcut_Text(int qtKey, Qt::KeyboardModifiers modifiers) {
    const QString name = keyName(qtKey);
    if (name.isEmpty())
        return {};
    // The order Shift, Ctrl, Alt is fixed because "Ctrl+Shift+A" would not match a stored
    // "Shift+Ctrl+A". Other modifiers, such as the keypad flag, are ignored.
    QString out;
    if (modifiers & Qt::ShiftModifier)
        out += QStringLiteral("Shift+");
    if (modifiers & Qt::ControlModifier)
        out += QStringLiteral("Ctrl+");
    if (modifiers & Qt::AltModifier)
        out += QStringLiteral("Alt+");
    return out + name;
}

void Read_Design_Key_Mode() {
    shortcutState().designMode =
        ini::general::designKeyMode().compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
}
