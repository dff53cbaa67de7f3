/*
 * Keeps one settings object for the process, holding a word dictionary and the display settings,
 * and answers translations from it. Load_General_Settings fills it once from the ini and the
 * translation file; until then texts come back untranslated. Both translators go through
 * translate(), which on a miss may add the word and rewrite the file through
 * Save_Translation_File, so a plain lookup can change state, write to disk and throw. Loading
 * clears the dictionary, so words learned earlier are lost and the load belongs before the first
 * visible text.
 */
#include "core/runtime/translate.h"

#include "core/runtime/app_context.h"
#include "core/runtime/keyboard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/types/format_settings.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdlib>
#include <stdexcept>

namespace {

GeneralSettings& state() {
    static GeneralSettings s;
    static const ResetStep reset(Reset_General_Settings);
    return s;
}

const QString kTranFileKey = QStringLiteral("tranfile");

// The two lists grow together, so one position serves both. For a repeated word the index keeps
// the first position; later translations are not looked up but stay in the lists and are written
// back on a save.
void addEntry(GeneralSettings& s, const QString& word, const QString& translation) {
    const QString key = word.toUpper();
    s.words << word;
    s.translations << translation;
    if (!s.index.contains(key))
        s.index.insert(key, s.words.size() - 1);
}

// Looks a text up as the dictionary does: trimmed, without regard to case. -1 when unknown.
int lookup(const GeneralSettings& s, const QString& text) {
    return s.index.value(text.trimmed().toUpper(), -1);
}

bool isTrue(const QString& v) {
    return v.trimmed().compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
}

// One entry as the translation file holds it.
QString translationLine(const QString& word, const QString& translation) {
    return word.isEmpty() ? translation : word + QStringLiteral("==") + translation;
}

} // namespace

GeneralSettings& generalSettings() {
    return state();
}

void Reset_General_Settings() {
    // The whole object is replaced, endProcess included, so a test sets its own after the reset.
    // The layout direction belongs to the process and is put back separately, which needs a GUI
    // application.
    state() = GeneralSettings();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

bool Is_Right_To_Left_File(const QString& path) {
    // Installations moved from Windows keep backslashes in the ini; the name follows either separator.
    const qsizetype cut = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    // Without a separator cut is -1 and the whole path is the name. "C:\LANG\HE.TXT" gives
    // "HE.TXT" and true; a small "h" gives false.
    const QString name = path.mid(cut + 1);
    return name.startsWith(u'H');
}

void Parse_Translation_Line(const QString& line, QStringList& words, QStringList& translations) {
    const QString l = line.trimmed();
    // The first "==" divides the line: "A==B==C" gives the word "A" and the translation "B==C".
    // The trimming above also removes the carriage return of a Windows line end. A skipped line
    // adds to neither list, which keeps them equal in length.
    const qsizetype p = l.indexOf(QStringLiteral("=="));
    if (p < 0)
        return;
    const QString translation = l.mid(p + 2);
    if (translation.isEmpty())
        return;
    words << l.left(p);
    translations << translation;
}

void Load_General_Settings(const QString& iniKey) {
    GeneralSettings& s = state();
    // A second run would translate the already translated title again.
    if (s.loaded)
        return;

    s.picDir = ini::general::picDir.text();
    s.emptySelect = ini::general::emptySelect.text();
    s.notFoundSelect = ini::general::notFoundSelect.text();
    // The ini holds a percentage: 125 becomes 1.25.
    const int factor = ini::general::displayFactor();
    // A factor of 0 or less would shrink every form to nothing; such a value counts as not set.
    s.displayFactor = factor > 0 ? factor / 100.0 : 1.0;
    s.msgConfirmation = ini::general::msgConfirmation();
    // The report formats become the process's formats; not set, the fixed defaults stay.
    const QString timeFmt = ini::general::repDescTimeFormat.text();
    if (timeFmt != QLatin1String("*") && !timeFmt.trimmed().isEmpty())
        mutableFormats().longTimeFormat = timeFmt;
    const QString dateFmt = ini::general::repDescDateFormat.text();
    if (dateFmt != QLatin1String("*") && !dateFmt.trimmed().isEmpty())
        mutableFormats().shortDateFormat = dateFmt;

    s.words.clear();
    s.translations.clear();
    s.index.clear();
    s.saveNewWord = isTrue(ini::general::saveNewWord.text());
    s.saveNewGenWord = isTrue(ini::general::saveNewGenWord.text());

    const QString iniPath = ini::general::translationFile.text(iniKey);
    // One character or none, such as "*", counts as not configured. If endProcess is set and
    // returns, the load stops here with loaded still false, so a later call starts over.
    if (iniPath.size() <= 1) {
        Show_Msg_When_Free(Translate_Word(QStringLiteral("translation file is not defined in INI files !")));
        if (s.endProcess)
            s.endProcess(0);
        else
            std::exit(0);
        return;
    }
    s.rightToLeft = Is_Right_To_Left_File(iniPath);
    const QString path = Local_Path(iniPath);

    QFile f(path);
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        bool codePage = false;
        const QString text = Decode_Text_File(f.readAll(), &codePage);
        s.fileInCodePage = codePage;
        QStringList words, translations;
        for (const QString& line : text.split(u'\n'))
            Parse_Translation_Line(line, words, translations);
        for (int i = 0; i < words.size(); ++i)
            addEntry(s, words[i], translations[i]);
    } else {
        // The load goes on without the file's words, and since loaded is set below, the file is
        // not tried again.
        Show_Msg_When_Free(Translate_Word(QStringLiteral("Translation file not found")) +
                           QStringLiteral("-") + iniPath);
    }
    s.loaded = true;

    appContext().title = Translate_Word(appContext().title);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setApplicationDisplayName(appContext().title);

    if (s.rightToLeft) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        QString lang = ini::general::keyboardLang.text();
        if (lang == QLatin1String("*"))
            lang = QStringLiteral("0000040D");
        s.keyboardLang = lang;
        if (lang.size() > 1) {
            // A layout that cannot be set costs only a log line; the masks and pictures below are
            // still loaded.
            try {
                Set_Keyboard_Layout(lang);
            } catch (const std::exception& e) {
                Write_Log(QStringLiteral("Keyboard layout %1 not set: %2")
                              .arg(lang, QString::fromLocal8Bit(e.what())));
            } catch (...) {
                Write_Log(QStringLiteral("Keyboard layout %1 not set").arg(lang));
            }
        }
    }

    const IniString* masks[3] = {&ini::maskDef::phoneNum, &ini::maskDef::zipCode, &ini::maskDef::truckNum};
    for (int i = 0; i < 10; ++i) {
        s.editMasks[i].clear();
        // Only the first three masks have an ini entry. A text under three characters, such as
        // "*", leaves its mask empty.
        if (i < 3) {
            const QString m = masks[i]->text();
            if (m.size() >= 3)
                s.editMasks[i] = m;
        }
    }
    const QDir pics(Local_Path(s.picDir));
    s.msgPic = QImage();
    s.noMsgPic = QImage();
    if (s.picDir.size() > 1) {
        if (QFileInfo::exists(pics.filePath(QStringLiteral("MSG_PIC.BMP"))))
            s.msgPic.load(pics.filePath(QStringLiteral("MSG_PIC.BMP")));
        if (QFileInfo::exists(pics.filePath(QStringLiteral("NO_MSG_PIC.BMP"))))
            s.noMsgPic.load(pics.filePath(QStringLiteral("NO_MSG_PIC.BMP")));
    }
}

namespace {

// The file gives the word back as itself, with nothing else read from its line.
bool canHold(const QString& word) {
    // A trial line goes through the real parser, so both always agree on what is readable. "A="
    // would be written as "A===*" and read back as "A" with "=*", so it is refused; an empty word
    // is refused because its line has no "==".
    const QString line = translationLine(word, QStringLiteral("*"));
    QStringList words, translations;
    if (!line.contains(u'\n') && !line.contains(u'\r'))
        Parse_Translation_Line(line, words, translations);
    return words == QStringList{word} && translations == QStringList{QStringLiteral("*")};
}

// The one lookup of both translators; `learn` adds a missed word, `save` rewrites the file on a miss.
QString translate(const QString& text, bool learn, bool save) {
    if (text.isEmpty())
        return text;
    GeneralSettings& s = state();
    const int i = lookup(s, text);
    if (i < 0) {
        // A word with "==" or a line break in it would read back as another word, or as none and be
        // learned again on every run: it stays untranslated and unlearned.
        const QString word = text.trimmed().toUpper();
        if (learn && !canHold(word))
            return text;
        // Must come before the save: the file then includes the new word, and the save may itself
        // translate a message through here. That message is found on its second lookup, which ends
        // the recursion.
        if (learn)
            addEntry(s, word, QStringLiteral("*"));
        if (save)
            Save_Translation_File(kTranFileKey);
        return text;
    }
    const QString& t = s.translations[i];
    // "*" marks a word still waiting for its translation; the caller's text then goes back with
    // its own case and blanks.
    return t == QLatin1String("*") ? text : t;
}

} // namespace

QString Translate_Word(const QString& text) {
    return translate(text, true, state().saveNewWord);
}

// A miss adds nothing, so the same text misses again unless Translate_Word learns it.
QString Translate_Gen_Word(const QString& text) {
    return translate(text, false, state().saveNewGenWord);
}

QString Translate_Words(const QStringList& words) {
    QStringList out;
    for (const QString& w : words)
        out << Translate_Word(w);
    return out.join(QStringLiteral(", "));
}

void Save_Translation_File(const QString& iniKey) {
    const GeneralSettings& s = state();
    const QString iniPath = ini::general::translationFile.text(iniKey);
    if (iniPath == QLatin1String("*")) {
        Show_Msg_When_Free(Translate_Word(QStringLiteral("Trans File Not defined")));
        return;
    }
    // The file is rebuilt from the lists alone, in their order, repeated words included. Lines
    // that Parse_Translation_Line skipped do not come back.
    QString text;
    for (int i = 0; i < s.words.size(); ++i)
        text += translationLine(s.words[i], s.translations[i]) + u'\n';
    QByteArray bytes;
    bool encoded = false;
    if (s.fileInCodePage)
        bytes = Encode_Code_Page(text, kDefaultCodePage, &encoded);
    // Reached with encoded still false when the file was not in the code page, or when the
    // conversion did not report success; UTF-8 is written in both cases.
    if (!encoded)
        bytes = text.toUtf8();
    // Written whole or not at all: a dictionary cut off half way would lose every later word.
    const QString path = Local_Path(iniPath);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the translation file %1: %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
}

// "!999-9999999;1;_" becomes "000-0000000;_": the "!" goes, each 9 turns into 0, and the third
// part supplies the blank character. The second part has no effect.
QString Qt_Input_Mask(const QString& mask) {
    if (mask.isEmpty())
        return {};
    const QStringList parts = mask.split(u';');
    QString body = parts.value(0);
    if (body.startsWith(u'!'))
        body.remove(0, 1);
    // The stored masks read digits and letters the other way round from QLineEdit's masks.
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // An escaped character is copied with its backslash, past the switch; otherwise "\9" would
        // become "\0".
        if (c == u'\\' && i + 1 < body.size()) {
            out += c;
            out += body[++i];
            continue;
        }
        switch (c.unicode()) {
        case '0':
            out += u'9';
            break;
        case '9':
            out += u'0';
            break;
        case 'L':
            out += u'A';
            break;
        case 'l':
            out += u'a';
            break;
        case 'A':
            out += u'N';
            break;
        case 'a':
            out += u'n';
            break;
        case 'C':
            out += u'X';
            break;
        case 'c':
            out += u'x';
            break;
        case '_':
            out += u' ';
            break;
        // These are plain characters in a stored mask but carry a meaning in a QLineEdit mask, so
        // a backslash keeps them literal.
        case 'N':
        case 'n':
        case 'X':
        case 'x':
        case 'H':
        case 'h':
        case 'B':
        case 'b':
        case 'D':
        case 'd':
        case '[':
        case ']':
        case '{':
        case '}':
            out += u'\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
    const QString blank = parts.size() > 2 ? parts[2] : QString();
    if (!blank.isEmpty())
        out += u';' + blank.left(1);
    return out;
}

QString Edit_Mask(int n) {
    if (n < 1 || n > 10)
        return {};
    return Qt_Input_Mask(state().editMasks[n - 1]);
}
