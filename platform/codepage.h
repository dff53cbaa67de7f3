#pragma once
// Single-byte code pages (windows-1255 and the like) for the files the office machines still write
// in "ANSI": decoded and encoded through iconv, the one place the program does so.

#include <QByteArray>
#include <QString>

inline constexpr const char* kDefaultCodePage = "WINDOWS-1255";

// True when the bytes are well-formed UTF-8 (an empty text is).
bool Is_Valid_Utf8(const QByteArray& bytes);

// Decodes bytes of the given code page; ok is false when iconv does not know the code page or a
// byte has no character in it (such bytes become U+FFFD).
QString Decode_Code_Page(const QByteArray& bytes, const char* codePage = kDefaultCodePage,
                         bool* ok = nullptr);

// Encodes text in the given code page; ok is false when a character has no byte there (it becomes "?").
QByteArray Encode_Code_Page(const QString& text, const char* codePage = kDefaultCodePage, bool* ok = nullptr);

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), else the code page.
// usedCodePage tells the caller which one it was, so a rewrite can keep the file's encoding.
QString Decode_Text_File(const QByteArray& bytes, bool* usedCodePage = nullptr,
                         const char* codePage = kDefaultCodePage);
