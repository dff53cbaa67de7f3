#pragma once
// The base of the main window and the look shared by its screens: the main menu replaced by a bar
// of buttons whose clicks open pop-up lists, the modernised grid look, and the grid column sizing.

#include "core/forms/start_form.h"

#include <QMainWindow>

class QAction;
class QPushButton;
class QTableView;

class TGlobalForm : public StartedForm<QMainWindow> {
    Q_OBJECT
public:
    using StartedForm<QMainWindow>::StartedForm;
    // Runs the command a menu item stands for; the main window implements it.
    virtual void Main_Do_Operation(QAction* item) = 0;

protected:
    // Coming back to the window closes the menu's lists that were open when it was left. A list the
    // click that brings the window back opened stays: the window system may tell of the activation
    // only after that click, and closing every list then made the first click on the bar open nothing.
    bool event(QEvent* e) override;

private:
    int m_popupsWhenLeft = 0; // the last list opened when the window was last left
};

// Hides the form's main menu and puts a bar of buttons named `name` in its place: at the top, or on
// the right side when GENERAL/MAIN_MENU_VERTICAL is true. Each button opens its item's pop-up list
// and shows the icon of its item's index in the form's property "ImageListCmd" (a QList<QIcon>).
void Build_New_Main_Menu(QWidget* form, const QString& name);

struct TMenuPopupHelper {
    static void Btn_ShowSimulatedPopupClick(QPushButton* button);
    static void ShowSimulatedPopup(QPushButton* button, QAction* item);
    static void Destroy_All_Open_Menu_Popups_Forms();
};
inline void Destroy_All_Open_Menu_Popups_Forms() {
    TMenuPopupHelper::Destroy_All_Open_Menu_Popups_Forms();
}

void Modernize_Form(QWidget* form);
void Modernize_Controls(QWidget* container);
void Set_Grid_Font(QTableView* grid, const QString& name, int size);
void Auto_Size_Grid_Columns(QTableView* grid, int rows);
