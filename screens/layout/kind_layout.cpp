/*
 * Turns a stored rectangle into an alignment and back, snaps coordinates to a grid step, and
 * splits a control's name into prefix, kind and field. The functions share no state. What
 * Get_Ctrl_Rect_For_Design stores is meant to be read again by Align_From_Rect, so the marker
 * values in the two must agree.
 */
#include "screens/layout/kind_layout.h"

#include <algorithm>
#include <limits>

KindAlign Align_From_Rect(int top, int left, int width, int height) {
    if (top == 0 && left == 0 && width == 0)
        return height != 0 ? KindAlign::Top : KindAlign::Client;
    if (top == 0 && left == 0 && height == 0)
        return KindAlign::Left;
    if (top >= 10000 && left == 0 && width == 0 && height != 0)
        return KindAlign::Bottom;
    return KindAlign::None;
}

KindRect Get_Ctrl_Rect_For_Design(KindAlign align, const KindRect& place) {
    switch (align) {
    case KindAlign::Top:
        return {0, 0, 0, place.height};
    case KindAlign::Bottom:
        // 99999 lies above the 10000 limit that Align_From_Rect tests, so the band reads back as
        // Bottom as long as its height is not 0.
        return {99999, 0, 0, place.height};
    case KindAlign::Right:
        return {0, 0, place.width, 0};
    case KindAlign::Client:
        return {0, 0, 0, 0};
    default:
        return place;
    }
}

int Snap_To_Step(int value, int step) {
    if (step < 1)
        return value;
    // Worked in 64 bits: a step above a billion doubles past the integers, and the multiple found
    // may lie beyond them; it is then kept at their ends.
    qint64 q = value / step, r = value % step;
    // Division cuts toward zero, so a negative value is moved to the multiple below: -7 with step
    // 5 gives q -2, r 3, and then rounds up to -5.
    if (r < 0) {
        r += step;
        --q;
    }
    if (2 * r > step || (2 * r == step && q % 2 != 0))
        ++q;
    return int(
        std::clamp<qint64>(q * step, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool Decode_Design_Name(const QString& name, DesignName& out) {
    // A sub-table panel's prefix holds an underscore of its own.
    static const QString subTable = QStringLiteral("PN_TBL");
    if (name.startsWith(subTable, Qt::CaseInsensitive)) {
        DesignName rest;
        // "PN_TBL12X3" is retried as "X_12X3"; the X search starts after the underscore, so the
        // added X is not taken as the separator.
        if (!Decode_Design_Name(QStringLiteral("X_") + name.mid(subTable.size()), rest))
            return false;
        out = {subTable, rest.kindId, rest.fieldId};
        return true;
    }
    const int underscore = name.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return false;
    const int x = name.indexOf(QLatin1Char('X'), underscore + 1);
    if (x < 0)
        return false;
    bool kindOk = false, fieldOk = false;
    const int kind = name.mid(underscore + 1, x - underscore - 1).toInt(&kindOk);
    const int field = name.mid(x + 1).toInt(&fieldOk);
    if (!kindOk || !fieldOk)
        return false;
    out = {name.left(underscore), kind, field};
    return true;
}
