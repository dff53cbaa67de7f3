#pragma once
// Small parts the site, destination, distance and relation screens share: value-table and plant
// pickers with their labels and the view-table key every grid screen needs. Reopening a grid's query
// on a row is Reopen_On (screens/forms/dialogs/form_parts.h).

#include "core/runtime/settings.h"
#include "screens/forms/controls/forms_fwd.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <initializer_list>
#include <optional>

// A named edit (maxLength 0: no limit), a named label, and a row of an edit with its label.
QLineEdit* Named_Edit(QWidget* parent, const char* name, int maxLength = 0);
QLabel* Named_Label(QWidget* parent, const char* name, const QString& text = {});
QHBoxLayout* With_Label(QWidget* edit, QLabel* label);

// A picker over the lines of a value table, its description in the label.
TSlctAdo* Make_Value_Picker(QWidget* parent, const char* name, int table, QLabel* label);
// A picker over the plants and companies (B_P_NUM above -1); extraCondition starts with " and ".
TSlctAdo* Make_Plant_Picker(QWidget* parent, const char* name, QLabel* label,
                            const QString& extraCondition = {});
// A picker over the mirror sites (owner 0, 0).
TSlctAdo* Make_Mirror_Picker(QWidget* parent, const char* name, QLabel* label);
// On entering a city picker: the cities of the state's range of city codes (all without a state, -1).
void Limit_City_Picker(TSlctAdo* city, int state);
// On entering a mirror-site picker: the mirror sites of the city (and those of no city), unless the
// city itself has put its mirror site there.
void Limit_Mirror_Picker(TSlctAdo* mirror, int city);
// A city's mirror site goes into the picker, which remembers it came from the city. False when the
// city names none.
bool Take_City_Mirror(TSlctAdo* mirror, int city);

// A picker over a distance field: a line of value table 3211 or any number, which the label then
// names as notListed.
TSlctAdo* Make_Distance_Picker(QWidget* parent, const char* name, QLabel* label, const QString& notListed);

// The view table of a CONCRETE setting. When it is missing or not a number the user is told, naming the key,
// and 0 is returned.
int Required_View_Table(const IniInt& setting);

// Builds the grid from the view table with the parameters and opens it; false when it fails.
bool Build_View_Grid(QTableView* grid, QWidget* gridPanel, int viewTable, const QVariantList& params,
                     QueryTableModel* model, TQZRZQQuery* query);
// Binds the query and print buttons to the grid's view table and shows them; 0 or less hides them.
void Bind_View_Buttons(TXQQBF* qbf, Txqprint* print, TQZRZQQuery* query, int viewTable);

// A locked edit shows its text and takes no focus.
void Set_Locked(QLineEdit* e, bool locked);

// The hidden "Select" button, the closing button, and the hidden query and print buttons a view
// table's grid binds, made in that order.
void Make_List_Closing_Buttons(QWidget* parent, const char* closeCaption, QPushButton*& select,
                               QPushButton*& close, TXQQBF*& qbf, Txqprint*& print);
// The states of value table 3 in the state box, by description.
void Fill_State_Choices(QComboBox* states);
// The truck features dialog over the site's stored features; the features ticked there become
// `chosen`, to be stored with the site's next save. Nothing when the features cannot be read.
void Pick_Site_Truck_Features(QWidget* parent, int walkin, int account, int site,
                              std::optional<QStringList>& chosen);
// The tax exemptions of the site: the tax code's text as typed (blank: none chosen), the owner and
// the site with their names.
void Open_Site_Tax_Exemptions(QWidget* parent, const QString& taxCode, int account, int walkin, int site,
                              const QString& accountName, const QString& walkinName, const QString& siteName);
