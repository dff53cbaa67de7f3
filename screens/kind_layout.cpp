/*
 * Translates between an alignment and the rectangle that stands for it, where zeros mark the sides
 * that alignment decides.
 */
#include "screens/kind_layout.h"

KindAlign Align_From_Rect(int top, int left, int width, int height) {
    // Height 40 with the rest 0 is Top, and all zeros is Client, which is why this test precedes
    // the one for Left.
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
        // The large top marks the bottom edge: Align_From_Rect reads 10000 or more that way.
        return {99999, 0, 0, place.height};
    case KindAlign::Right:
        return {0, 0, place.width, 0};
    case KindAlign::Client:
        return {0, 0, 0, 0};
    default:
        return place;
    }
}
