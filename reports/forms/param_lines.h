#pragma once
// The lines of the parameter dialogs (a batch operation's and a user table's): one line per parameter,
// its control chosen by the parameter's entry type, and the text each control holds. The two dialogs
// differ in a few ways users know, kept by the dialog's kind:
//  - batch: labels set to the right, yes/no types (8, 9, 13) as True/False buttons, a read-only
//    format hides the line, the pick SQL runs as written on the main database;
//  - table: yes/no types 8 and 9 as a check box, a read-only format only locks the edit, the pick SQL
//    has its macros expanded and runs on the parameter's database, "(Empty)" names an empty pick, and a
//    pick whose SQL waits for other lines' values is not looked up on building.

#include "reports/tables/tbl_params.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class TXQ_DATETIMEPICKER;

struct TParam_Line_Obj {
    TblParamDef def;
    int Param_No = 0;
    int FieldTYPE = 0;
    bool Is_String = false;
    QString Val;
    bool readOnly = false;
    QLabel* Param_Label = nullptr;
    QLineEdit* Ed_Val = nullptr;
    QDateEdit* Dt_Val = nullptr;
    QTimeEdit* Tm_Val = nullptr;
    TXQ_DATETIMEPICKER* Dt_DateTime_Val = nullptr;
    TSlctAdo* Select_Val = nullptr;
    QLabel* Lb_Select = nullptr;
    QRadioButton* GRP_RADIO = nullptr; // the "True" button of the line's radio group
    QCheckBox* Check_box = nullptr;
};

enum class ParamDialogKind { Batch, Table };

// Runs a pick's look-up or selection (the action); the table dialog fills the placeholders of the
// pick's SQL from the other lines around it.
using ParamPickRunner = std::function<void(TSlctAdo*, const std::function<void()>&)>;

// Builds the line of one parameter in the box: its controls, laid out in the returned row.
QHBoxLayout* Make_Param_Line(TParam_Line_Obj& line, const TblParamDef& def, QWidget* box,
                             ParamDialogKind kind, const ParamPickRunner& runPick = {});

// The text a line's control holds (dates in the SQL form of the database); nothing for a line
// without a control.
std::optional<QString> Param_Line_Text(const TParam_Line_Obj& line, int dbNumber);

// Values that go into the SQL text unquoted must be numbers, never empty: false, with the message
// naming the first line that holds another text or none, and that line's entry focused.
bool Param_Lines_Ok(const QList<TParam_Line_Obj>& lines, int dbNumber);

// Deletes the widgets of a line.
void Delete_Param_Line(TParam_Line_Obj& line);

// The OK and Cancel buttons of a parameter dialog, in a row set to the right.
QHBoxLayout* Param_Dialog_Buttons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel,
                                  const std::function<void()>& onOk, const std::function<void()>& onCancel);
