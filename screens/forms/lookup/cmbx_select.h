#pragma once
// A drop-down list filled from an SQL text: each row gives a description, shown and sorted, and a
// code kept with the item. Forms fill it once and then read or set the selection by code, as an
// integer or as a text. -1 and the empty text stand for "nothing selected".

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QStringList>

// The code an item stands for.
class TItem_object : public QObject {
    Q_OBJECT
public:
    int Int_value = 0; // the code in integer mode, 0 in text mode
    QString str_value; // the code in text mode, empty in integer mode
};

class TCMBX_Select : public QComboBox {
    Q_OBJECT
public:
    explicit TCMBX_Select(QWidget* owner = nullptr);
    ~TCMBX_Select() override;

    QStringList Sel_Sql;
    QString Loc_Sql; // kept for the form; the list does not use it
    QString Sel_DATAbaseNAME;
    QString Sel_Code_FNAME, Sel_Desc_FNAME;
    bool Sel_Str_Code = false;
    bool Sel_Accept_Not_Found = false; // kept, not used

    QString EMPTY_SELECT, NotFound_Select;

    // Fills the items from the SQL; false (a message shown, the items as they were) when it fails.
    bool Prepare_for_selection(QObject* sender);

    int read_int_val() const;
    QString read_str_val() const;
    // Selects the first item of that code; nothing stays selected when none has it.
    void set_int_val(int int_value_prm);
    // Selects the first item of that code; the first item stays selected when none has it.
    void set_str_val(const QString& str_value_prm);

private:
    const TItem_object* selectedItem() const;

    QList<QObject*> m_items; // the item records, in item order
};
