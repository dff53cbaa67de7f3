/*
 * Checks typed sub-sample texts, converts them to numbers, averages those and formats the average.
 * The field kind picks the rule at each step, and no state is kept between calls.
 */
#include "production/lab/sub_sample.h"

#include "core/runtime/text_clean.h"
#include "core/types/rounding.h"

#include <cmath>

double Sub_Sample_Average(const std::array<double, kMaxSubSamples>& values) {
    double sum = 0;
    int count = 0;
    for (double v : values) {
        // A 0 stands for no entry: 30, 0, 34, 0 averages to 32, not 16.
        if (v != 0) {
            sum += v;
            ++count;
        }
    }
    return count == 0 ? 0 : sum / count;
}

double Round_Sub_Sample_Average(double x) {
    if (x > 1000000)
        return double(Delphi_Round(x));
    if (x >= 1) {
        // The scale grows with the integer digits: 42.37 gives scale 10, so 423.7 rounds to 424
        // and comes back as 42.4.
        const double scale = std::pow(10.0, std::floor(std::log10(x)));
        return double(Delphi_Round(x * scale)) / scale;
    }
    return double(Delphi_Round(x * 1000000)) / 1000000;
}

QString Sub_Sample_Field_Text(int fieldType, double average) {
    if (fieldType == 1)
        return QString::number(Delphi_Round(average));
    return QString::number(Round_Sub_Sample_Average(average), 'g', 15);
}

bool Sub_Sample_Values_Valid(int fieldType, const QStringList& texts) {
    for (const QString& t : texts) {
        if (fieldType == 1) {
            bool ok = false;
            const int v = t.trimmed().toInt(&ok);
            if (!ok || v < 0)
                return false;
        } else if (fieldType == 2) {
            // The default of -1 makes unreadable text fail like a negative number.
            if (Str_To_Float_Def(t, -1) < 0)
                return false;
        }
    }
    return true;
}

double Sub_Sample_Value(int fieldType, const QString& text) {
    if (fieldType == 1)
        return text.trimmed().toInt();
    return Str_To_Float_Def(text, 0);
}
