/*
 * Builds local codes of a fixed length and checks lengths against the 16-character limit, without
 * touching the database. The two checks return nothing when the length is accepted and the limit
 * when it is refused, a number Code_Len_Message can put into words.
 */
#include "masterdata/items/item_codes.h"

#include "core/runtime/translate.h"

// With length 3, "7" becomes "007", a blank code "000", and "12345" becomes "123", or stays whole
// with KeepLonger.
QString Compose_Local_Code(const QString& raw, int length, LocalCodeFit fit) {
    const QString code = raw.trimmed();
    if (length <= 0)
        return fit == LocalCodeFit::KeepLonger ? code : QString();
    if (code.size() >= length)
        return fit == LocalCodeFit::Cut ? code.left(length) : code;
    return QString(length - code.size(), u'0') + code;
}

QString Local_Code_Of_Line(const QString& localCodeField, int lineId) {
    const QString field = localCodeField.trimmed();
    return field.isEmpty() ? QString::number(lineId) : field;
}

std::optional<int> Group_Next_Len_Refused(int lenCount, int fatherNextKeyLen, int nextKeyLen) {
    if (lenCount + fatherNextKeyLen + nextKeyLen <= Max_Item_Code_Len)
        return std::nullopt;
    // For 6 + 4 + 8 = 18 the limit returned is 16 - 6 - 4 = 6.
    return Max_Item_Code_Len - lenCount - fatherNextKeyLen;
}

std::optional<int> Item_Code_Len_Refused(int lenCount, int localCodeLen) {
    if (Max_Item_Code_Len - localCodeLen >= lenCount)
        return std::nullopt;
    // For a path of 12 and a local code of 5, 11 is below 12, so the limit returned is 4.
    return Max_Item_Code_Len - lenCount;
}

QString Code_Len_Message(int limit) {
    return Translate_Word(QStringLiteral("next code LEN is limited to")) + QLatin1Char(' ') +
           QString::number(limit) + QStringLiteral(" digits");
}
