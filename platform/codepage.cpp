/*
 * Converts text between code pages and Qt strings, with UTF-16LE as the form on the Qt side of
 * iconv. Decoding and encoding share one loop and differ in the replacement and in how many bytes
 * a bad character skips. File text is first tested as UTF-8 and goes through the code page only
 * when that test fails.
 */
#include "platform/codepage.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace {

// Runs iconv over the whole input; an unconvertible sequence is replaced by `replacement` and
// skipped by `skip` input bytes, so one bad character never loses the rest of the text.
QByteArray convert(const char* to, const char* from, const QByteArray& in, const QByteArray& replacement,
                   int skip, bool* ok) {
    bool good = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    QByteArray src = in;
    char* inPtr = src.data();
    size_t inLeft = static_cast<size_t>(src.size());
    char buf[4096];
    while (inLeft > 0) {
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, static_cast<qsizetype>(outPtr - buf));
        if (r == static_cast<size_t>(-1)) {
            // The output buffer is full; iconv has moved the input pointer on, so the next round
            // resumes there.
            if (errno == E2BIG)
                continue;
            good = false;
            // The replacement is appended unconverted, so the caller must pass it in the target
            // encoding.
            out.append(replacement);
            // The limit keeps inLeft from wrapping below zero when fewer than skip bytes remain.
            const size_t step = qMin(inLeft, static_cast<size_t>(skip));
            inPtr += step;
            inLeft -= step;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Flush: the windows-1255 decoder holds the last letter back in case a vowel point follows it.
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, static_cast<qsizetype>(outPtr - buf));
    iconv_close(cd);
    if (ok)
        *ok = good;
    return out;
}

} // namespace

bool Is_Valid_Utf8(const QByteArray& bytes) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts lazily; assigning to a QString makes it run, so hasError() has a result to
    // report. Stateless makes a sequence cut off at the end an error.
    const QString s = dec.decode(bytes);
    Q_UNUSED(s);
    return !dec.hasError();
}

QString Decode_Code_Page(const QByteArray& bytes, const char* codePage, bool* ok) {
    const QByteArray utf16 = convert("UTF-16LE", codePage, bytes, QByteArray("\xFD\xFF", 2), 1, ok);
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray Encode_Code_Page(const QString& text, const char* codePage, bool* ok) {
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return convert(codePage, "UTF-16LE", utf16, QByteArray("?"), 2, ok);
}

QString Decode_Text_File(const QByteArray& bytes, bool* usedCodePage, const char* codePage) {
    // Plain ASCII passes as UTF-8. A lone byte E0, a letter in windows-1255, starts an unfinished
    // UTF-8 sequence and so selects the code page.
    if (Is_Valid_Utf8(bytes)) {
        if (usedCodePage)
            *usedCodePage = false;
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        return QString::fromUtf8(bom ? bytes.mid(3) : bytes);
    }
    if (usedCodePage)
        *usedCodePage = true;
    return Decode_Code_Page(bytes, codePage);
}
