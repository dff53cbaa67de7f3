#pragma once
// Small helpers shared by the customer order form and its tab classes.

#include <QString>
#include <QStringList>

class TSlctAdo;

// The value tables the order form's parts read.
inline constexpr int kCustomerStatuses = 102, kOrderStatuses = 3220, kOrderUsages = 3206, kDispatchers = 3208;

// A typed number, or the fallback when the text is not one.
int intOr(const QString& text, int fallback);

// The number as text, or empty for 0 (an edit left blank).
QString numberOrEmpty(int value);

// Points a picker at its list query and the locate clause its typed code is checked by.
void pickList(TSlctAdo* edit, const QString& sql, const QString& locate, const char* code, const char* desc);

// The contracts the customer may order under: its own and those of every customer.
QStringList contractPickSql(int account);
// The pick list of an account's sites (a walk-in's sites are kept under its branch).
QString sitePickSql(int walkinBranch, int account);

// Sets a picker's code and shows its description.
void setTranslated(TSlctAdo* edit, const QString& text);
