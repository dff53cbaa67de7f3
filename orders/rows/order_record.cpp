/*
 * Converts between the stored and the working form of an order's values: status, addition code,
 * load size and contact person. The functions touch no database and keep no state. Building and
 * reading the contact remark share the same field widths, so a width changed on one side only
 * would shift every later field.
 */
#include "orders/rows/order_record.h"

#include "core/types/rounding.h"

int No_Active_Mix_Status(int defaultStatus) {
    // The usual default of 10 gives 8, which still counts as open.
    return defaultStatus - 2;
}

bool Is_Open_Order_Status(int status) {
    return status < OrderStatus::Closed;
}

OrderAdditionKind Order_Addition_Kind(int coraCode) {
    // The strict comparisons let 0 and -100000000 fall through to None, while -7 is Transport and
    // -100000012 is Technical.
    if (coraCode > 0)
        return OrderAdditionKind::Item;
    if (coraCode < 0 && coraCode > -kTechnicalAdditionBase)
        return OrderAdditionKind::Transport;
    if (coraCode < -kTechnicalAdditionBase)
        return OrderAdditionKind::Technical;
    return OrderAdditionKind::None;
}

int Order_Addition_Code(OrderAdditionKind kind, int valueLine) {
    switch (kind) {
    case OrderAdditionKind::Item:
        return valueLine;
    case OrderAdditionKind::Transport:
        return -valueLine;
    case OrderAdditionKind::Technical:
        return -valueLine - kTechnicalAdditionBase;
    case OrderAdditionKind::None:
        break;
    }
    return 0;
}

int Order_Addition_Value_Line(int coraCode) {
    // Each kind's coding is its own inverse.
    return Order_Addition_Code(Order_Addition_Kind(coraCode), coraCode);
}

qint64 Load_Size_Hundredths(double typed) {
    // Rounding has to come first: cutting 7.256 straight to hundredths would give 725, not 726.
    return Trunc_Hundredths(Round_By(QStringLiteral("R"), typed, 0.01));
}

double Load_Size_From_Hundredths(qint64 stored) {
    return double(stored) / 100.0;
}

namespace {

QString fixed(const QString& text, int width) {
    // Cuts as well as pads, because a longer text would push the following fields off their
    // positions.
    return text.left(width).leftJustified(width, u' ');
}

QString field(const QString& remark, int from, int width) {
    // A start beyond the end of the remark yields an empty string, so a short remark gives empty
    // fields.
    QString s = remark.mid(from, width);
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

OrderContact Split_Contact_Name(const QString& name) {
    OrderContact c;
    qsizetype sep = name.indexOf(u' ');
    if (sep < 0)
        sep = name.indexOf(u',');
    if (sep >= 0 && sep < name.size() - 1) {
        c.firstName = name.left(sep);
        // One character after the separator is taken for a slip, not a last name.
        if (name.size() - sep - 1 > 1)
            c.lastName = name.mid(sep + 1);
    } else {
        // A separator in last place is dropped: "Foreman," becomes "Foreman".
        c.firstName = sep >= 0 ? name.left(sep) : name;
    }
    return c;
}

QString Build_Contact_Remark(const QString& name, const QString& phone1, const QString& phone2) {
    const QString phones = fixed(phone1, kContactPhoneWidth) + fixed(phone2, kContactPhoneWidth);
    // Trimmed before the split, as a leading blank would otherwise be taken for the separator and
    // leave the first name empty.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return phones;
    const OrderContact c = Split_Contact_Name(trimmed);
    return fixed(c.firstName, kContactNameWidth) + fixed(c.lastName, kContactNameWidth) + phones;
}

OrderContact Parse_Contact_Remark(const QString& remark) {
    OrderContact c;
    c.firstName = field(remark, 0, kContactNameWidth);
    c.lastName = field(remark, kContactNameWidth, kContactNameWidth);
    // The phones start at offsets 50 and 65, counted from 0.
    c.phone1 = field(remark, 2 * kContactNameWidth, kContactPhoneWidth);
    c.phone2 = field(remark, 2 * kContactNameWidth + kContactPhoneWidth, kContactPhoneWidth);
    return c;
}
