#include "screens/layout/font_file.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"

#include <QFile>
#include <QTextStream>

namespace {
constexpr qint64 kMaxFontPixels = 4096;
} // namespace

QFont TFontItem::font() const {
    QFont f(family);
    f.setFixedPitch(pitch == 3);
    if (pitch == 2)
        f.setStyleHint(QFont::AnyStyle);
    else if (pitch == 3)
        f.setStyleHint(QFont::TypeWriter);
    // A height is negative for a character height, positive for a cell height; either way its size.
    // Kept within what a screen can show, so a damaged file's extreme number is a big font, not an
    // overflow.
    if (height != 0)
        f.setPixelSize(int(std::min<qint64>(std::abs(qint64(height)), kMaxFontPixels)));
    if (size > 0)
        f.setPointSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    return f;
}

QColor Stored_Colour(int number) {
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

QColor TFontItem::color() const {
    return Stored_Colour(colour);
}

bool TFontItem::sameLook(const TFontItem& o) const {
    return colour == o.colour && size == o.size && pitch == o.pitch && bold == o.bold && italic == o.italic &&
           underline == o.underline && strikeOut == o.strikeOut && charset == o.charset &&
           orientation == o.orientation;
}

std::optional<TFontItem> Parse_Font_Line(const QString& line) {
    const QStringList parts = line.split(QLatin1Char(','));
    // A field counts only when its comma follows it: the last piece never does.
    const auto field = [&](int n) { return n < parts.size() - 1 ? parts[n] : QString(); };
    TFontItem f;
    f.subCaption = field(0);
    f.caption = field(1);
    f.family = field(2);
    int* numbers[] = {&f.colour, &f.pitch, &f.pixelsPerInch, &f.charset, &f.height, &f.size};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        *numbers[i] = field(3 + i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QString style = field(9);
    f.bold = style.size() > 0 && style[0] == u'1';
    f.italic = style.size() > 1 && style[1] == u'1';
    f.underline = style.size() > 2 && style[2] == u'1';
    f.strikeOut = style.size() > 3 && style[3] == u'1';
    return f;
}

bool Load_Font_File(const QString& fileName, TFontList& fonts) {
    QFile file(fileName);
    bool ok = !fileName.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (ok) {
        QTextStream in(&file);
        while (ok && !in.atEnd()) {
            const std::optional<TFontItem> font = Parse_Font_Line(in.readLine());
            if (font)
                fonts.push_back(*font);
            ok = font.has_value();
        }
    }
    if (!ok)
        Show_Msg(QStringLiteral(" No Font file !!"));
    return ok;
}

int Find_Font_In_List(const TFontItem& font, const TFontList& fonts) {
    for (int i = int(fonts.size()) - 1; i >= 0; --i)
        if (fonts[i].sameLook(font))
            return i;
    return 0;
}

namespace {
struct ProgramFonts {
    bool loaded = false;
    TFontList fonts;
};
ProgramFonts& programFonts() {
    static ProgramFonts fonts;
    static const ResetStep reset([] { fonts = ProgramFonts(); });
    return fonts;
}
} // namespace

const TFontList& Program_Font_List() {
    ProgramFonts& p = programFonts();
    if (!p.loaded) {
        p.loaded = true;
        const QString name = ini::general::fontFile();

        // An installation that names no font file has none to report; a named one that is missing does.
        if (name != QLatin1String("*") && !name.trimmed().isEmpty())
            Load_Font_File(name, p.fonts);
    }
    return p.fonts;
}

const TFontItem* Font_Of_Number(int number) {
    if (number < 0)
        return nullptr;
    const TFontList& fonts = Program_Font_List();
    return number < int(fonts.size()) ? &fonts[size_t(number)] : nullptr;
}
