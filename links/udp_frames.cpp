/*
 * Builds and checks the comma-text frames of the UDP links. Sending joins the fields, appends the
 * CRC and turns the text into bytes; receiving splits the body, looks up fields by name and
 * compares the CRC. The checks compute that CRC over the fields joined again, not over the
 * characters received, so Comma_Text_Join and Comma_Text_Split have to stay exact counterparts and
 * a peer's spacing and quoting must match what the join produces. The functions keep no state;
 * only Tcommon_msg holds a message's fields and its finished text.
 */
#include "links/udp_frames.h"

namespace {

// Zero is left out on purpose: it ends the text in Comma_Text_Split and is not a separator.
bool isBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

bool needsQuotes(const QString& field) {
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || isBlank(c))
            return true;
    }
    return false;
}

// Strict hex: digits only, so "0x", signs and blanks are refused as the peer's CRC.
bool readHex(const QString& text, int& value) {
    // Eight digits at most keep v below 2^32, so the sum cannot overflow; the later test refuses
    // what does not fit a positive int.
    if (text.isEmpty() || text.size() > 8)
        return false;
    qint64 v = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int d = -1;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        if (d < 0)
            return false;
        v = v * 16 + d;
    }
    if (v > 0x7FFFFFFF)
        return false;
    value = int(v);
    return true;
}

int readInt(const QString& text, bool& ok) {
    return text.trimmed().toInt(&ok);
}

// The shared part of both checks: the CRC field's value against the CRC of the other fields.
int checkCrc(const QStringList& all, QStringList& rest) {
    int expected = 0;
    if (!readHex(Field_Value(all, QStringLiteral("CRC")), expected))
        return kFrameMalformed;
    // The last field is dropped by position, whatever its name, so the CRC field has to come last
    // in the body.
    rest = all.mid(0, all.size() - 1);
    return Calc_Msg_CRC(Comma_Text_Join(rest)) == expected ? kFrameGood : kFrameBadCrc;
}

} // namespace

// Starts from 0 and feeds each data bit into the top bit of the register, then shifts left and
// applies 0x8005 when that bit was set. The single character 0x01 gives 0x8005 after its first bit
// and 0x8303 after all eight. An empty text gives 0.
int Calc_Msg_CRC(const QString& text) {
    quint16 reg = 0;
    for (const QChar c : text) {
        int byte = c.unicode() & 0xFF;
        for (int bit = 0; bit < 8; ++bit) {
            if (byte & 1)
                reg ^= 0x8000;
            reg = (reg & 0x8000) ? quint16((reg << 1) ^ 0x8005) : quint16(reg << 1);
            byte >>= 1;
        }
    }
    return reg;
}

// Padding keeps the width fixed: a CRC of 0x1A becomes "001A".
QString Crc_Digits(const QString& text) {
    return QStringLiteral("%1").arg(Calc_Msg_CRC(text), 4, 16, QLatin1Char('0')).toUpper();
}

QString Comma_Text_Join(const QStringList& fields) {
    // A single empty field needs the quotes, since an empty text splits into no fields at all.
    // Among several fields the commas already show an empty one.
    if (fields.size() == 1 && fields.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields) {
        if (needsQuotes(f)) {
            QString q = f;
            q.replace(QLatin1Char('"'), QLatin1String("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << f;
        }
    }
    return out.join(QLatin1Char(','));
}

// Blanks separate fields just as commas do, so an unquoted "a b" gives two fields. A quote counts
// only at the start of a field; an unclosed one runs to the end of the text. For example, A=1,"x
// ""y""", gives A=1, then x "y", then an empty field.
QStringList Comma_Text_Split(const QString& text) {
    QStringList out;
    // A zero character ends the text, as the receive buffer marks its end with one.
    const int end = text.indexOf(QChar(0)) >= 0 ? text.indexOf(QChar(0)) : text.size();
    int p = 0;
    auto skipBlanks = [&] {
        while (p < end && isBlank(text.at(p)))
            ++p;
    };
    skipBlanks();
    while (p < end) {
        QString field;
        if (text.at(p) == QLatin1Char('"')) {
            ++p;
            while (p < end) {
                if (text.at(p) == QLatin1Char('"')) {
                    if (p + 1 < end && text.at(p + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += text.at(p++);
            }
        } else {
            const int start = p;
            while (p < end && !isBlank(text.at(p)) && text.at(p) != QLatin1Char(','))
                ++p;
            field = text.mid(start, p - start);
        }
        out << field;
        skipBlanks();
        if (p < end && text.at(p) == QLatin1Char(',')) {
            ++p;
            // A comma as the very last character stands for one more empty field, which the loop
            // would otherwise end without adding.
            if (p >= end)
                out << QString();
            skipBlanks();
        }
    }
    return out;
}

// A missing field and an empty value look the same here; Has_Field tells them apart. Fields
// without "=" are passed over.
QString Field_Value(const QStringList& fields, const QString& name) {
    for (const QString& f : fields) {
        const int eq = f.indexOf(QLatin1Char('='));
        if (eq >= 0 && f.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return f.mid(eq + 1);
    }
    return QString();
}

bool Has_Field(const QStringList& fields, const QString& name) {
    for (const QString& f : fields) {
        const int eq = f.indexOf(QLatin1Char('='));
        if (eq >= 0 && f.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString With_Crc(const QString& body) {
    return body + QStringLiteral(",CRC=") + Crc_Digits(body);
}

QByteArray Frame_Bytes(const QString& frameText) {
    QByteArray out;
    out.reserve(frameText.size() + 1);
    // The CRC still counts the original character: U+00E9 enters it as 0xE9 but leaves as "?",
    // which is 0x3F.
    for (const QChar c : frameText)
        out.append(c.unicode() > 127 ? '?' : char(c.unicode()));
    out.append('\r');
    return out;
}

int Check_Rcvd_Frame(const QString& body, QStringList& fields, int& number) {
    const QStringList all = Comma_Text_Split(body);
    bool ok = false;
    // The MSGID is judged before the CRC, so a frame with both wrong is reported as malformed.
    const int msgId = readInt(Field_Value(all, QStringLiteral("MSGID")), ok);
    if (all.size() < 2 || !ok || msgId <= 0)
        return kFrameMalformed;
    QStringList rest;
    const int result = checkCrc(all, rest);
    if (result == kFrameGood) {
        fields = rest;
        number = msgId;
    }
    return result;
}

int Check_Connect_Frame(const QString& body, QStringList& fields) {
    const QStringList all = Comma_Text_Split(body);
    if (all.size() < 2)
        return kFrameMalformed;
    QStringList rest;
    const int result = checkCrc(all, rest);
    if (result == kFrameGood)
        fields = rest;
    return result;
}

// With number 7 and the field CMD=3 the body is "MSGID=7,CMD=3"; the "M:" in front is outside the
// CRC. Xmt_str is a snapshot, so a change of number or fields needs another call.
void Tcommon_msg::Build_xmt_str() {
    const QString body = QStringLiteral("MSGID=") + QString::number(msg_number) + QLatin1Char(',') +
                         Comma_Text_Join(Msg_Fields);
    Xmt_str = QStringLiteral("M:") + With_Crc(body);
}

// Expects the fields with the CRC still last, unlike the lists the frame checks return. A
// malformed message leaves Msg_Fields as it was.
int Tcommon_msg::check_msg(const QStringList& fields, int& number) {
    bool cmdOk = false;
    const int cmd = readInt(Field_Value(fields, QStringLiteral("CMD")), cmdOk);
    int crc = 0;
    if (!cmdOk || cmd <= 0 || fields.size() < 3 || !readHex(Field_Value(fields, QStringLiteral("CRC")), crc))
        return kFrameMalformed;
    Msg_Fields = fields.mid(0, fields.size() - 1);
    if (Calc_Msg_CRC(Comma_Text_Join(Msg_Fields)) != crc) {
        Msg_Fields.clear();
        return kFrameBadCrc;
    }
    bool ok = false;
    number = readInt(Field_Value(Msg_Fields, QStringLiteral("MSGID")), ok);
    return kFrameGood;
}
