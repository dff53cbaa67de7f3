/*
 * Reads an addition kind in steps that depend on MULTIPLY_BY: the factors only when it is above 0,
 * the raw-material range only for 31.
 */
#include "engines/pricing/addition_kinds.h"

#include "core/values/value_readers.h"

#include <QString>

bool AdditionKind::priced() const {
    switch (multiplyBy) {
    case 12:
    case 13:
    case 14:
    case 15:
    case 22:
    case 23:
    case 24:
    case 25:
        return false;
    default:
        return true;
    }
}

bool Read_Addition_Kind(int table, int line, AdditionKind& k, bool* allRead) {
    bool all = Get_Val_Fld_Int(table, line, QStringLiteral("MULTIPLY_BY"), k.multiplyBy);
    if (allRead)
        *allRead = all;
    if (!all)
        return false;
    if (k.multiplyBy > 0) {
        double mult = 0;
        double div = 0;
        all = Get_Val_Fld_Real(table, line, QStringLiteral("MULT_FACTOR"), mult) && all;
        all = Get_Val_Fld_Real(table, line, QStringLiteral("DIV_FACTOR"), div) && all;
        // A zero on either side counts as 1, so nothing is divided by 0: 3 over 0 gives 3, and 0
        // over 4 gives 0.25.
        k.factor = (mult == 0 ? 1 : mult) / (div == 0 ? 1 : div);
    }
    if (k.multiplyBy == 31) {
        all = Get_Val_Fld_Int(table, line, QStringLiteral("RM_CODE_FROM"), k.rawFrom) && all;
        all = Get_Val_Fld_Int(table, line, QStringLiteral("RM_CODE_TO"), k.rawTo) && all;
    }
    if (allRead)
        *allRead = all;
    // A factor or range field that failed shows only in allRead; the result is still true.
    return true;
}
