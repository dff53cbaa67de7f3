#pragma once
// The run-time controls of screens built from definitions, and the factory that makes the controls
// of one field definition bound to a screen query. A visible control that shows a field through its
// own widget (check box, radio group, pickers, mask edit, colour panel) keeps a hidden data edit in
// Brother, and that hidden edit is the only thing bound to the field: the row's value reaches the
// visible control through the hidden edit's change, and the visible control writes the field.
//
// Controls are named by a role prefix, the kind, "X" and the field id ("Val_12X3"); the designer and
// the screens find them by these names.

#include "core/values/definitions.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>

class TQZRZQQuery;
class TDBLookupComboBox;
class TXQ_DATETIMEPICKER;
class TDbSelect;
class DbEditBinding;
class QRadioButton;

// A line edit bound to one field of a query.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    TDBEdit(QWidget* parent, TQZRZQQuery* query, const QString& fieldName);
    TQZRZQQuery* query() const { return m_query; }
    QString fieldName() const { return m_field; }
    // The bound field's current text (empty when the query is closed or empty).
    QString fieldText() const;
    void writeField(const QVariant& value);
    // Run by a double click (the file-name edits of entry panels).
    std::function<void(TDBEdit*)> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QPointer<TQZRZQQuery> m_query;
    QString m_field;
    DbEditBinding* m_binding;
};

// The hidden data edit; Brother is the control that shows the field.
class TMyDbEdit : public TDBEdit {
    Q_OBJECT
public:
    using TDBEdit::TDBEdit;
    QPointer<QWidget> Brother;
};

class TMyCheck : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    QPointer<TMyDbEdit> Brother;

signals:
    // The focus has left the box.
    void exited();

protected:
    void focusOutEvent(QFocusEvent* e) override;
};

// Two items: 0 the FALSEVALUE caption, 1 the TRUEVALUE caption.
class TMyRadio : public QGroupBox {
    Q_OBJECT
public:
    explicit TMyRadio(QWidget* parent = nullptr);
    void setItems(const QString& falseCaption, const QString& trueCaption);
    int itemIndex() const;
    void setItemIndex(int index);
    QPointer<TMyDbEdit> Brother;

signals:
    void itemChosen(int index);

private:
    QRadioButton* m_items[2];
};

class TMyMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    QPointer<TMyDbEdit> Brother;
};

class TMyDate_Or_Time : public QDateTimeEdit {
    Q_OBJECT
public:
    using QDateTimeEdit::QDateTimeEdit;
    QPointer<TMyDbEdit> Brother;
};

class TMyColorPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
    QPointer<TMyDbEdit> Brother;
    void setColourNumber(int number);

signals:
    void released();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

struct TPn_Information {
    int Tableid = 0, KindId = 0, FieldId = 0, Refresh_Rate = 0, Refresh_Counter = 0;
    QString Vars;
};

// The holder of an embedded sub-table grid with its own query.
class TPn_Tbl : public QFrame {
    Q_OBJECT
public:
    explicit TPn_Tbl(QWidget* parent = nullptr);
    ~TPn_Tbl() override;
    TPn_Information Information;
    TQZRZQQuery* Pnl_Qry;
};

// The date-and-time control keeps its hidden edit beside it.
TMyDbEdit* Date_And_Time_Brother(const TXQ_DATETIMEPICKER* control);

// --- the rules every factory member applies
// The direction a control takes from HEBREW_ENABLED; fromParent when it follows its container.
Qt::LayoutDirection Bidi_From_Attr(const QWidget* container, const QString& hebrewEnabled, bool& fromParent);
// HIDDEN, VIEW or MUST (any case); records the default value and the mandatory label of the screen.
void Set_Field_Attr(QWidget* control, const QString& behave, const QString& defaultValue,
                    const QString& displayLabel);
// The colour of a field's cell by its rule in the query's registry entry; white when none applies.
int Get_Field_Color(TQZRZQQuery* query, const QString& fieldName);

// --- the factory; each reads the definition and places the control on the container
TDBEdit* Make_Data_Edit_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def);
TMyMaskEdit* Make_Mask_Edit_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def);
TMyCheck* Make_Check_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def);
TMyRadio* Make_Radio_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def);
TMyDate_Or_Time* Make_Date_Or_Time_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def,
                                        bool date);
TXQ_DATETIMEPICKER* Make_Date_And_Time_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def);
TMyColorPanel* Make_Color_Panel_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def);
QPushButton* Make_Button_Ctrl(QWidget* container, const KindFieldDef& def);
QLabel* Make_Field_Label(QWidget* container, const KindFieldDef& def);
QLabel* Make_Select_Label(QWidget* container, const KindFieldDef& def);
TDBEdit* Make_Select_Desc_Edit(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def);
TDBEdit* Make_Db_Select_Desc_Edit(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def);
TDBEdit* Make_Value_Desc_Edit(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def,
                              const QString& prefix);
// The drop-down of a lookup field, bound to prefix + "_" + FIELDNAME: it shows the lookup's result and
// a choice writes the key into FIELDNAME.
TDBLookupComboBox* Make_Lookup_Combo_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def,
                                          const QString& prefix);
TPn_Tbl* Make_Sub_Table_Panel(QWidget* container, const KindFieldDef& def);
// The code-lookup edit of a type-25 field on database SELECTID, read-only unless editable.
TDbSelect* Make_Db_Select_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& def,
                               bool editable);

// --- refreshing the controls of a container from the current row
void Sync_Check_Radio_Ctrls(QWidget* container);
void Sync_Color_Panels(QWidget* container);
void Sync_Date_Pickers(QWidget* container);
void Sync_DateTime_Mask_Ctrls(QWidget* container);
void Enable_Data_Ctrls(QWidget* container, bool enabled);
void Refresh_Data_Ctrls(QWidget* container, bool enabled);
// Deletes the controls on the container, but not those marked by Keep_Through_Free.
void Free_Child_Ctrls(QWidget* container);
// Marks a widget that a build places on a panel but its screen owns and builds into again (the
// screen's detail page control): freeing the panel's controls hides it and leaves it.
void Keep_Through_Free(QWidget* w);
bool Ctrls_Overlap(const QWidget* a, const QWidget* b);
