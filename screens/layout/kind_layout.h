#pragma once
// The four layout numbers of a kind (top, left, width, height) as a place or an alignment, and back.
// Top 0, left 0, width 0 with a height is a top band; all four 0 fills the container; top 0, left 0
// with a width and no height is a left band; top 10000 or more with only a height is a bottom band;
// anything else is a place. Saving writes a bottom band's top as 99999. Also the designer's snapping
// of positions to its grid steps and the names that tie a designed control to its kind and field.

#include <QString>

enum class KindAlign { None, Top, Bottom, Left, Right, Client };

KindAlign Align_From_Rect(int top, int left, int width, int height);

struct KindRect {
    int top = 0, left = 0, width = 0, height = 0;
    bool operator==(const KindRect&) const = default;
};
// The numbers the designer stores for a control with the given alignment and place. A right band is
// stored as its width alone and so loads as a left band.
KindRect Get_Ctrl_Rect_For_Design(KindAlign align, const KindRect& place);

// The nearest multiple of step; an exact half goes to the even multiple. A step below 1 leaves the
// value as it is.
int Snap_To_Step(int value, int step);

// A designed control's name: prefix "_" kind "X" field ("Val_12X3"). False when it does not follow.
struct DesignName {
    QString prefix;
    int kindId = 0, fieldId = 0;
};
bool Decode_Design_Name(const QString& name, DesignName& out);
