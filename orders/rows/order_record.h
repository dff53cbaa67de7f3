#pragma once
// The customer order's codes and the small records kept with it, one vocabulary for both programs:
// the order statuses the programs set themselves, the three kinds of order additions that share one
// code column, the maximum load size in whole hundredths of the order's unit, and the contact person
// kept as a fixed-position remark row of the order.

#include <QString>
#include <QtGlobal>

// Order statuses are lines of value table 3220; these are the ones the programs set themselves.
namespace OrderStatus {
inline constexpr int Waiting = 2;        // the board has shown the order to its plant
inline constexpr int NewWebOrder = 3;    // written from outside, not yet shown
inline constexpr int DefaultNew = 10;    // new order without a customer default; reopened; accepted app order
inline constexpr int Closed = 100;       // closed by hand or fully supplied
inline constexpr int ServedByHand = 101; // requested in the past and served by hand
} // namespace OrderStatus

// A new order whose item has no active mix in the plant's batch book, saved anyway.
int No_Active_Mix_Status(int defaultStatus);
// Statuses below Closed are open orders for the plans and views.
bool Is_Open_Order_Status(int status);

// XQ_ORD_ADDITION.CORA_CODE holds three kinds of additions: item additions keep the line of value
// table 3203 as it is, transport additions its negation (line of 3604), technical additions minus
// the line of 3205 minus kTechnicalAdditionBase. 0 and -kTechnicalAdditionBase are no addition.
enum class OrderAdditionKind { None, Item, Transport, Technical };
inline constexpr int kTechnicalAdditionBase = 100000000;

OrderAdditionKind Order_Addition_Kind(int coraCode);
// The stored code of a value line of the given kind, and back; None gives 0.
int Order_Addition_Code(OrderAdditionKind kind, int valueLine);
int Order_Addition_Value_Line(int coraCode);

// The maximum load size as stored: the typed value rounded to 0.01 (a half up), in whole hundredths;
// 7.256 is stored as 726. Shown divided by 100.
qint64 Load_Size_Hundredths(double typed);
double Load_Size_From_Hundredths(qint64 stored);

// The order's contact person, kept in XQ_CUS_ORDER_REMARKS (CORR_ACTIVE "C") as one remark of fixed
// positions: first name 1-25, last name 26-50, first phone 51-65, second phone 66-80, each padded
// with blanks. Without a name only the two phone fields are written (30 characters).
struct OrderContact {
    QString firstName;
    QString lastName;
    QString phone1;
    QString phone2;
    friend bool operator==(const OrderContact&, const OrderContact&) = default;
};

inline constexpr int kContactNameWidth = 25;
inline constexpr int kContactPhoneWidth = 15;

// Splits a typed name at its first blank, else its first comma: the text before is the first name,
// the text after the last name, except that a single character after the separator is dropped; a
// name without a separator before its last character is the first name alone.
OrderContact Split_Contact_Name(const QString& name);
QString Build_Contact_Remark(const QString& name, const QString& phone1, const QString& phone2);
// Reads the fields by position, each without its padding; a stored remark is right-trimmed, so the
// later fields may be short or absent.
OrderContact Parse_Contact_Remark(const QString& remark);
