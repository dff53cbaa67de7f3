#pragma once
// What the quotes screen's tabs share: the screen's values (QuotesState), control makers of the
// screen's own kinds, the city fields' steps, and the caption a quote's tabs carry at their top.

#include <QString>

#include <functional>

class CodeEditBase;
class QDateEdit;
class QObject;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;
class QueryTableModel;
class TCMBX_Select;
class TQZRZQQuery;
class TSlctAdo;

// What the tabs read of the screen as a whole: the quote the list stands on, the entry's mode and the
// number it works under, the view tables named in the ini, and whether the screen is shown yet. The
// form owns it and hands it to each tab. It holds values only: each tab owns its controls and queries
// and asks the form for a step of the form's own (showing the list, reopening it) by a signal, so no
// tab calls back into the form.
class QuotesState {
public:
    // The form's list of quotes, which outlives this state.
    explicit QuotesState(TQZRZQQuery* quotes);
    QuotesState(const QuotesState&) = delete;
    QuotesState& operator=(const QuotesState&) = delete;

    // "N" new, "U" update, "R" revise.
    QString Update_Mode = QStringLiteral("U");
    // The quote the entry works on; a new quote has 0 until a number is reserved for its persons.
    int Qt_Id_public = 0;
    bool Quotes_In_Show = false;
    int Quotes_View_TBL = 0, Quote_Lines_View_TBL = 0, Quote_Cust_View_TBL = 0, Quote_Trailer_View_TBL = 0;

    // The quote the list stands on, 0 when the list is empty.
    int Current_Quote() const;
    bool List_Has_Rows() const;
    bool quoteOpen() const;
    int quoteStatus() const;

private:
    TQZRZQQuery* m_quotes;
};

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
// A tab of the screen: a caption label over a panel holding a record grid of the query.
void gridTab(QWidget* tab, const char* tabName, QLabel*& top, const char* topName, QWidget*& gridPanel,
             QTableView*& grid, const char* gridName, TQZRZQQuery* query, QueryTableModel*& model);

// Each row change of the grid runs the step guarded under the given name, while context lives. The
// grid's model stays for the screen's life, so its selection model does too.
void onRowChange(QTableView* grid, QObject* context, const char* where, std::function<void()> step);

// A city that translates names itself (read-only); otherwise the typed name stays editable.
void setCityName(TSlctAdo* city, QLineEdit* cityName, const QString& storedName);
// Entering a city picker: its list holds the cities of the chosen state.
void cityEnter(TSlctAdo* city, TCMBX_Select* state);
// Leaving a city picker: a code that does not translate is dropped and the name may be typed.
void cityExit(TSlctAdo* city, QLineEdit* cityName);

// "Quote:" + number, then the customer and the project when the quote names them.
QString quoteTopCaption(int quote);

} // namespace QuoteTabs
