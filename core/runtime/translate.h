#pragma once
// The translation dictionary every visible text passes, and the general display settings loaded with
// it (picture folder, display factor, date and time formats, edit masks, reading direction).
//
// The dictionary learns: a text it does not know is added, upper-cased and trimmed, with "*" as its
// translation, so a translator can fill it in later; with general/Save_new_word on, the file is
// rewritten at once. A text the file could not give back as itself (blank, or with "==" or a line
// break in it) is not learned. The reading direction of the whole installation follows the
// translation file's name: a name beginning with a capital "H" means right-to-left.
//
// Main thread only: the dictionary takes no lock.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

struct GeneralSettings {
    bool loaded = false;
    QString picDir = QStringLiteral("*");
    QString emptySelect = QStringLiteral("*");
    QString notFoundSelect = QStringLiteral("*");
    double displayFactor = 1.0;
    int msgConfirmation = 0;
    bool saveNewWord = false;
    bool saveNewGenWord = false;
    bool rightToLeft = false;
    QString keyboardLang;
    // Edit masks 1 to 10 as the ini writes them; 4 to 10 are always empty.
    QString editMasks[10];
    QImage msgPic, noMsgPic;

    // The dictionary: equal-length lists in matching order.
    QStringList words, translations;
    // Upper-cased word -> first index, so lookups need not scan.
    QHash<QString, int> index;
    // The translation file was in the Windows code page; a rewrite keeps it so.
    bool fileInCodePage = false;

    // How the process ends when the translation file is not configured; tests replace it.
    std::function<void(int)> endProcess;
};

GeneralSettings& generalSettings();
// Back to a process that has loaded nothing; for tests.
void Reset_General_Settings();

void Load_General_Settings(const QString& iniKey);
QString Translate_Word(const QString& text);
QString Translate_Gen_Word(const QString& text);
// Each word translated, joined with ", ": the fields a refusal names.
QString Translate_Words(const QStringList& words);
void Save_Translation_File(const QString& iniKey); // throws std::runtime_error when the file can't be written
void Parse_Translation_Line(const QString& line, QStringList& words, QStringList& translations);

// True when a translation file name means a right-to-left installation.
bool Is_Right_To_Left_File(const QString& path);

// An edit mask as the ini writes it ("!999-9999999;1;_") as a QLineEdit input mask; empty stays empty.
QString Qt_Input_Mask(const QString& mask);
// Edit mask n (1 to 10) as an input mask.
QString Edit_Mask(int n);
