#pragma once
// Small helpers the quotes screen's tabs share: control makers of the screen's own kinds, the city
// fields' steps, and the caption a quote's tabs carry at their top.

#include <QString>

class CodeEditBase;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;
class QueryTableModel;
class TCMBX_Select;
class TQZRZQQuery;
class TSlctAdo;

namespace QuoteTabs {

QString str(const char* s);
// The text translated for the screen.
QString tr_(const char* s);

QDateEdit* dateEdit(QWidget* parent, const char* name);
CodeEditBase* codeEdit(QWidget* parent, const char* name);
// A chooser of the states.
TCMBX_Select* stateChooser(QWidget* parent, const char* name);
// A picker over a query of its own, with its description label.
TSlctAdo* sqlPicker(QWidget* parent, const char* name, const QString& sql, const char* locate,
                    const char* code, const char* desc);
// A picker over a value table, with its description label.
TSlctAdo* valuePicker(QWidget* parent, const char* name, int table);
// A double click picks from the list, leaving translates the code.
void wirePicker(TSlctAdo* p);
// A picker set to a code and its label translated.
void setCode(TSlctAdo* p, const QString& code);
// The edit with its label beside it, as one row of a form layout.
QWidget* labelled(QWidget* edit, QLabel* label);
QWidget* pickerRow(TSlctAdo* p);
// A tab of the screen: a caption label over a panel holding a record grid of the query. Returns the tab.
QWidget* gridTab(QWidget*& tab, const char* tabName, QLabel*& top, const char* topName, QWidget*& gridPanel,
                 QTableView*& grid, const char* gridName, TQZRZQQuery* query, QueryTableModel*& model);

// A city that translates names itself (read-only); otherwise the typed name stays editable.
void setCityName(TSlctAdo* city, QLineEdit* cityName, const QString& storedName);
// Entering a city picker: its list holds the cities of the chosen state.
void cityEnter(TSlctAdo* city, TCMBX_Select* state);
// Leaving a city picker: a code that does not translate is dropped and the name may be typed.
void cityExit(TSlctAdo* city, QLineEdit* cityName);

// "Quote:" + number, then the customer and the project when the quote names them.
QString quoteTopCaption(int quote);

} // namespace QuoteTabs
