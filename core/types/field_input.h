#pragma once
// What a user typed into a number or text field, checked before any save writes it: a number must be
// finite and inside the field's range, a text must fit its column and hold no NUL. The messages name
// the field, so the same refusal reads the same on every database kind and every save path.

#include <QString>
#include <optional>

struct NumberRange {
    double min = -1e15;
    double max = 1e15;
    bool whole = false; // an integer column or a code
};

// The number a field's text stands for ("." or "," as decimal separator), or none with *error set.
// An empty text is none too; callers that allow an empty field decide before.
std::optional<double> Field_Number_Value(const QString& field, const QString& text, NumberRange range,
                                         QString* error);
// The message for a typed amount as the program's boxes show amounts: the setting's decimal separator,
// the other separator grouping thousands (dropped); empty when it is a number in the range. The
// message quotes the text as typed.
QString Field_Amount_Error(const QString& field, const QString& text, NumberRange range);
// The message for a number value outside the field's range (or not finite); empty when it fits.
QString Field_Number_Error(const QString& field, double value, NumberRange range);
// The message for a text longer than width (0: no limit) or holding a NUL; empty when it fits.
QString Field_Text_Error(const QString& field, const QString& text, int width);
