#pragma once
// What the customer order form shares with its parts: what the opener and the form set
// (CusOrderState) and small helpers: the pick lists, the value tables, the list tabs' grid filling and a
// field's editability.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

class QTableWidget;
class QWidget;
class TSlctAdo;

// The value tables the order form's parts read.
namespace CusOrderValues {
inline constexpr int kCustomerStatuses = 102, kOrderStatuses = 3220, kOrderUsages = 3206, kDispatchers = 3208,
                     kSiteTypes = 3209;
} // namespace CusOrderValues

// check_cust_data results.
namespace CustCheck {
inline constexpr int Ok = 0;
inline constexpr int CreditExceeded = 1;
inline constexpr int StatusNotOk = 9;
inline constexpr int NotFound = 10;
} // namespace CustCheck

// What the opener sets and what the form itself decides of the order: the form derives from it, so
// openers and tests read and set these fields on the form. The form alone writes it (and "Ok" its
// create_load); each part is handed it read-only by its setup() and keeps its own fields itself,
// private behind getters: the customer, site, item and dispatcher parts their values, the list tabs
// their lists.
class CusOrderState {
public:
    CusOrderState();
    virtual ~CusOrderState();
    CusOrderState(const CusOrderState&) = delete;
    CusOrderState& operator=(const CusOrderState&) = delete;

    // Set by the opener.
    int COR_PLANT = 0;
    int COR_NUMBER = 0;         // 0: a new order
    int create_like_option = 0; // 1: copy the shown order; 2: copy what is not yet supplied
    bool is_local = false;
    int Local_Dispatcher = 0;
    int Local_Plant = 0;
    int Regional_Dispatcher = 0;
    QVariant Dispatchers_Lst; // the opener's lists, handed on to the plan
    QVariant Plants_Lst;
    bool Update_Permission = false;
    bool Disp_Update_Permission = false;
    bool Qnt_Not_Supplied = false;
    bool The_Same_Plant = false;
    bool From_Plan = false;
    bool From_Cus_Order = false;
    bool From_Orders_Msg = false;
    bool allow_create_load = true;
    bool create_load = false;
    bool FORCE_CHANGE_STATUS = false;
    QString Wait_and_Update_ItemID;

    // The form's own: the order is new until saved, the stored order's active flag and start, and
    // whether the form is shown (false while it loads: what the load sets runs no user's step).
    bool New_Order = true;
    bool Prev_active = false;
    DateTime Req_DateTime;
    bool In_Show = false;
};

// A typed number, or the fallback when the text is not one.
int intOr(const QString& text, int fallback);

// The number as text, or empty for 0 (an edit left blank).
QString numberOrEmpty(int value);
// The value rounded half away from zero to the step, as text.
QString rounded(double value, double step);

// Points a picker at its list query and the locate clause its typed code is checked by.
void pickList(TSlctAdo* edit, const QString& sql, const QString& locate, const char* code, const char* desc);

// The contracts the customer may order under: its own and those of every customer.
QStringList contractPickSql(int account);
// The pick list of an account's sites (a walk-in's sites are kept under its branch).
QString sitePickSql(int walkinBranch, int account);

// Sets a picker's code and shows its description.
void setTranslated(TSlctAdo* edit, const QString& text);

// A value table line's description, empty when there is none.
QString valueDesc(int table, int line);
// A flag of a value-table line, or none when the installation has no such line or field.
std::optional<bool> optionalFlag(int table, int line, const char* field);
// Lines of a value table in line order; a read error leaves the list empty (logged).
QList<std::pair<int, QString>> valueLines(int table);
// A list tab's grid carries the titles in row 0; its data rows start below.
inline constexpr int kListFirstRow = 1;
// Fills a list tab's grid: titles in row 0, the rows numbered in column 0, the current row (an index
// into rows, or -1) selected. Column 0 is 50 pixels wide, the others take their shares of the rest.
void fillListGrid(QTableWidget* grid, const QStringList& titles, const QList<double>& shares,
                  const QList<QStringList>& rows, int current);
// A field the user may type in (and tab to), or one that only shows its value.
void setEditable(QWidget* edit, bool editable);
