/*
 * Stores typed field values as text at fixed, 1-based character positions in one record string,
 * and long SQL as a series of such records. Pack_Info_List_To_Data turns each TInfo into text,
 * checks its position and value, and writes it with Put_Packed_Field; the Read_ functions turn
 * text back into numbers. Split_Sql_To_Stored_Lines and Join_Stored_Sql are the two directions for
 * SQL, with ** marking where a record's usable part ends.
 */
#include "core/values/packed_record.h"

#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"

#include <QLocale>
#include <cmath>
#include <limits>

QString New_Packed_Record() {
    return QString(kPackedRecordUsable, QLatin1Char(' ')) + QLatin1String("**");
}

QString Packed_Field_Text(const QString& record, int from, int size) {
    if (from < 1 || size <= 0 || from > record.size())
        return QString();
    return record.mid(from - 1, size);
}

bool Packed_Field_Fits(qint64 from, qint64 size) {
    // The last character is from + size - 1: a one-character field at kPackedRecordUsable fits,
    // while a two-character one there would run into the end mark.
    return from >= 1 && size >= 1 && from + size - 1 <= kPackedRecordUsable;
}

bool Check_Field_Position(const QString& fieldName, qint64 from, qint64 size) {
    if (Packed_Field_Fits(from, size))
        return true;
    const QString span = QStringLiteral("From=%1 Size=%2").arg(from).arg(size);
    Report_Field_Check(QStringLiteral("InvalID Field Position...!..!!..!!!"),
                       fieldName.isEmpty() ? span : fieldName + u' ' + span);
    return false;
}

bool Put_Packed_Field(QString& record, int from, int size, const QString& text) {
    if (!Check_Field_Position(QString(), from, size))
        return false;
    // Cut or padded to exactly size, so later fields keep their positions: AB in a field of size 4
    // is stored with two blanks, which also wipe the rest of a longer old value.
    QString piece = text.left(size);
    piece = piece.leftJustified(size, QLatin1Char(' '));
    if (record.size() < from - 1)
        record = record.leftJustified(from - 1, QLatin1Char(' '));
    record.remove(from - 1, size);
    record.insert(from - 1, piece);
    return true;
}

QString Packed_Number_Text(double value) {
    if (value == 0.0)
        return QStringLiteral("0"); // no "-0"
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written 0.3. Very large or
    // small values come out with an exponent, which Read_Packed_Number accepts.
    return QString::number(value, 'g', 15);
}

std::optional<double> Read_Packed_Number(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // 1,5 therefore reads as 1.5, and 1,234.5 is refused because it ends up with two points.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> Read_Packed_Integer(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

QString Packed_Date_Text(DateTime date) {
    return QString::number(date.dayNumber());
}

QString Packed_Date_Time_Text(DateTime dateTime) {
    // With a five-digit day count, 15 digits leave ten decimals, finer than a millisecond (about
    // 0.0000000116 of a day).
    return Packed_Number_Text(dateTime.roundedToMSec().days());
}

QString Packed_Time_Text(DateTime time) {
    return Packed_Number_Text(time.timeFraction());
}

// The first match in list order wins. The list keeps ownership, so the pointer is dead after
// Free_Info_List.
TInfo* Find_Info(const TInfoList& list, const QString& fieldName) {
    for (const auto& info : list)
        if (info->FIELDNAME.compare(fieldName, Qt::CaseInsensitive) == 0)
            return info.get();
    return nullptr;
}

QString Info_Packed_Text(const TInfo& info) {
    switch (info.FIELDTYPEID) {
    case FieldTypeCode::Date:
        return Packed_Date_Text(info.dateTime);
    case FieldTypeCode::DateAndTime:
        return Packed_Date_Time_Text(info.dateTime);
    case FieldTypeCode::Time:
        return Packed_Time_Text(info.dateTime);
    case FieldTypeCode::CheckBox:
    case FieldTypeCode::TwoChoices:
        return info.checked ? QStringLiteral("T") : QStringLiteral("F");
    case FieldTypeCode::Colour:
        return QString::number(info.colour);
    default:
        return info.text;
    }
}

bool Check_Field_Value(int fieldType, const QString& value) {
    QString text = value;
    // Trailing blanks are padding in a packed field, so T followed by blanks still counts as T.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    QString message;
    switch (fieldType) {
    case FieldTypeCode::Integer:
    case FieldTypeCode::ValueCode:
    case FieldTypeCode::Colour:
        // An empty integer passes, while an empty Real or Date is refused below, since
        // Read_Packed_Number gives nothing for it.
        if (!text.isEmpty() && !Read_Packed_Integer(text))
            message = QStringLiteral("InvalID Integer DATA...!..!!..!!!");
        break;
    case FieldTypeCode::Real:
        if (!Read_Packed_Number(text))
            message = QStringLiteral("InvalID Float DATA...!..!!..!!!");
        break;
    case FieldTypeCode::Date:
        if (!Read_Packed_Number(text))
            message = QStringLiteral("InvalID Date...!..!!..!!!");
        break;
    case FieldTypeCode::CheckBox:
    case FieldTypeCode::TwoChoices:
        if (text != QLatin1String("T") && text != QLatin1String("F"))
            message = QStringLiteral("InvalID Logical...!..!!..!!!");
        break;
    default:
        break;
    }
    if (message.isEmpty())
        return true;
    Report_Field_Check(message);
    return false;
}

void Report_Field_Check(const QString& message, const QString& detail) {
    Show_Msg(detail.isEmpty() ? Translate_Word(message) : Translate_Word(message) + u' ' + detail);
}

bool Pack_Info_List_To_Data(QString& record, const TInfoList& list, QObject* /*panel*/) {
    const QString kept = record;
    // Writes go to a copy, so when a later field is refused the caller's record does not show the
    // fields already placed.
    QString work = record.isEmpty() ? New_Packed_Record() : record;
    for (const auto& info : list) {
        if (Field_Has_No_Value(info->FIELDTYPEID))
            continue;
        const QString text = Info_Packed_Text(*info);
        if (!Check_Field_Position(info->FIELDNAME, info->From, info->Size) ||
            !Check_Field_Value(info->FIELDTYPEID, text)) {
            record = kept;
            return false;
        }
        Put_Packed_Field(work, info->From, info->Size, text);
    }
    record = work;
    return true;
}

void Free_Info_List(TInfoList& list) {
    while (!list.empty()) {
        TInfo& info = *list.back();
        // A QPointer turns null once its object is destroyed, so a control already deleted by its
        // parent or by an earlier turn of this loop is passed over: deleting null does nothing.
        for (QPointer<QObject>* control : {&info.ME, &info.LB, &info.Cb, &info.My_select})
            delete control->data();
        list.pop_back();
    }
}

QString Stored_Sql_Piece(const QString& data) {
    QString piece = data.left(kPackedRecordUsable);
    const int stop = piece.indexOf(QLatin1String("**"));
    if (stop >= 0)
        piece.truncate(stop);
    return piece.trimmed();
}

QString Join_Stored_Sql(const QStringList& datas) {
    QString sql;
    // The blanks around each piece keep the last word of one from fusing with the first word of
    // the next.
    for (const QString& data : datas)
        sql += QLatin1Char(' ') + Stored_Sql_Piece(data) + QLatin1Char(' ');
    return sql;
}

namespace {
// Positions where a piece may end: blanks and line ends outside quoted literals, where the last line
// of the piece does not hold a "--" comment (the join would run the next piece into it).
bool mayBreakAt(const QString& sql, int pos, int pieceStart) {
    if (!sql.at(pos).isSpace())
        return false;
    const int lineStart = sql.lastIndexOf(QLatin1Char('\n'), pos - 1) + 1;
    const int from = std::max(lineStart, pieceStart);
    return !QStringView(sql).mid(from, pos - from).contains(QLatin1String("--"));
}
} // namespace

bool Split_Sql_To_Stored_Lines(const QString& sql, QStringList& datas) {
    datas.clear();
    // Stored_Sql_Piece would take ** inside the text for the end mark and drop what follows it.
    if (sql.contains(QLatin1String("**")))
        return false;
    // Quoted literals must stay whole: the join would change the blanks inside them.
    std::vector<bool> inQuote(sql.size() + 1, false);
    bool quoted = false;
    for (int i = 0; i < sql.size(); ++i) {
        if (sql.at(i) == QLatin1Char('\''))
            quoted = !quoted;
        inQuote[i] = quoted && sql.at(i) != QLatin1Char('\'');
    }
    int start = 0;
    const int n = sql.size();
    while (start < n) {
        while (start < n && sql.at(start).isSpace())
            ++start;
        if (start >= n)
            break;
        int end = start + kPackedRecordUsable; // piece is [start, end)
        if (end >= n) {
            end = n;
        } else {
            int cut = -1;
            // Searches backwards for the longest piece. Position end itself may be the break,
            // since the blank there is not part of the piece, so a piece can fill all
            // kPackedRecordUsable characters.
            for (int pos = end; pos > start; --pos)
                if (!inQuote[pos] && mayBreakAt(sql, pos, start)) {
                    cut = pos;
                    break;
                }
            // No allowed break in the whole stretch. datas may already hold earlier pieces, so its
            // content counts only when the result is true.
            if (cut < 0)
                return false;
            end = cut;
        }
        const QString piece = sql.mid(start, end - start).trimmed();
        datas << piece.leftJustified(kPackedRecordUsable, QLatin1Char(' ')) + QLatin1String("**");
        start = end;
    }
    return true;
}
