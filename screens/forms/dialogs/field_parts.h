#pragma once
// The small builders record forms repeat when they lay out their controls: a control named as the
// form's control is named, an edit, a page of a page control, a code picker with its description
// label, a row of widgets, a grid of captioned fields and a grid panel; the asking before a line of a
// string grid goes; and buttons and pickers whose clicks and exits run the form's handlers guarded.
//
// Names given here are the controls' object names: tests and the screen walk find controls by them.

#include "core/runtime/guard.h"

#include <QAbstractButton>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <initializer_list>
#include <tuple>

class QGridLayout;
class QLineEdit;
class QTabWidget;
class QTableView;
class QTableWidget;
class QWidget;
class TSlctAdo;

// The word translated, from a caption written in the source.
QString Translated_Caption(const char* text);

template <class Object, class Parent> Object* Make_Named(Parent* parent, const char* name) {
    auto* w = new Object(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The same with its caption: a button or label the form shows with a fixed text.
template <class Object, class Parent>
Object* Make_Named_Captioned(Parent* parent, const char* name, const QString& caption) {
    Object* w = Make_Named<Object>(parent, name);
    w->setText(caption);
    return w;
}

QLineEdit* Make_Named_Edit(QWidget* parent, const char* name, bool readOnly = false);

// A page named name added to the page control under the translated caption.
QWidget* Add_Named_Page(QTabWidget* pages, const char* name, const char* caption);

// A code picker over sql's code and description columns, locating by the code; its description
// label ("<name>_Desc") is made beside it and shows "(Empty)" for no code. A double click opens the
// list and leaving the box shows the description.
TSlctAdo* Make_Code_Picker(QWidget* parent, const char* name, const QString& sql, const QString& code,
                           const QString& desc);
// The same over the lines of a value table.
TSlctAdo* Make_Value_Code_Picker(QWidget* parent, const char* name, int table);

// The widgets side by side, left-aligned, without margins.
QWidget* Widget_Row(QWidget* parent, std::initializer_list<QWidget*> widgets);
// A picker with its description label beside it.
QWidget* Picker_Row(QWidget* parent, TSlctAdo* picker);

// A panel on parent holding a grid named gridName above a strip (named bottomName when given) that
// the grid's screen definition may fill.
void Make_Grid_Panel(QWidget* parent, const char* gridName, QWidget*& panel, QTableView*& grid,
                     QWidget*& bottom, const char* bottomName = nullptr);

// Caption and field pairs, columns pairs to a line.
QGridLayout* Caption_Grid(QWidget* parent, const QList<QPair<const char*, QWidget*>>& fields,
                          int columns = 1);

// The grid's current line once the user agreed to delete it; -1 when no line is current (the user
// is told the title cannot go) or the user declined.
int Confirmed_Row_To_Delete(const QTableWidget* grid);

// Each button's click runs the form's handler guarded under the given name.
template <class Form>
void Guarded_Clicks(
    Form* form, std::initializer_list<std::tuple<QAbstractButton*, const char*, void (Form::*)()>> clicks) {
    for (const auto& [button, where, slot] : clicks)
        QObject::connect(button, &QAbstractButton::clicked, form, [form, where = where, slot = slot] {
            guarded(where, [form, slot] { (form->*slot)(); });
        });
}

// The picker's list opens on a double click; leaving the picker runs the given step guarded.
void Pick_Then_Run(TSlctAdo* picker, const char* where, std::function<void()> step);

// Each picker's list opens on a double click, and leaving it runs the form's handler guarded.
template <class Form>
void Guarded_Picker_Exits(Form* form,
                          std::initializer_list<std::tuple<TSlctAdo*, const char*, void (Form::*)()>> exits) {
    for (const auto& [picker, where, slot] : exits)
        Pick_Then_Run(picker, where, [form, slot = slot] { (form->*slot)(); });
}
