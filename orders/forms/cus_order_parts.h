#pragma once
// Small helpers shared by the customer order form and its tab classes.

#include <QString>

class TSlctAdo;

// The value tables the order form's parts read.
inline constexpr int kCustomerStatuses = 102, kOrderStatuses = 3220;

// A typed number, or the fallback when the text is not one.
int intOr(const QString& text, int fallback);

// The number as text, or empty for 0 (an edit left blank).
QString numberOrEmpty(int value);

// Points a picker at its list query and the locate clause its typed code is checked by.
void pickList(TSlctAdo* edit, const QString& sql, const QString& locate, const char* code, const char* desc);
