#pragma once
// The keyboard-shortcut machinery on the widgets: the hidden TFrm_Shortcuts that owns the three
// handlers the form start-up installs on every form (key-up dispatch, the design click of picture
// buttons, the double click on a status bar that saves the form's place), the search for the button
// an event names, and the assignment dialog of shortcut design mode.

#include "core/forms/start_form.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

class QLabel;
class QStatusBar;
class QToolButton;
class TXQ_PIC_BTN;

class TFrm_Shortcuts : public QObject {
    Q_OBJECT
public:
    // The one instance, made on first use.
    static TFrm_Shortcuts& instance();

    // Key-up of a started form: runs the button the released key is assigned to.
    void ShrctFormKeyDown(QWidget* form, int key, Qt::KeyboardModifiers shift);
    void Design_Shtct_Click(QObject* sender);
    void Fix_loc_on_status_bar_Click(QObject* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFrm_Shortcuts();
};

// What the form start-up installs: key preview on a form, the location saver on its StatusBar1,
// and (design mode) the design click on a picture button.
void Install_Key_Preview(QWidget* form);
void Install_Status_Bar_Location_Saver(QStatusBar* bar);
void Install_Design_Click(TXQ_PIC_BTN* btn);

// Runs the click of the first button under `control` that answers to the event; true when one ran.
bool Run_Shortcut_Event(const QString& eventName, QObject* control);
// Assigns a shortcut to a control (kind empty) or to a kind of button (global), through the dialog.
void Design_Shortcut(QWidget* control, const QString& kind);

class Tfrm_design_Shortcut : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit Tfrm_design_Shortcut(QWidget* parent = nullptr);

    QLabel* Lb_description;
    QLabel* lbl_pic_desc;
    QLabel* Lb_Instructions;
    QLabel* Lb_shortcut;
    QToolButton* btn_to_connect;
    QToolButton* btn_no_shortcut;
    QToolButton* btn_ok;
    QToolButton* btn_cancel;
    QLabel* date_panel;
    QLabel* time_panel;

    QString Old_Shortcut;
    bool Has_Shortcut = false;
    bool save_short_cut = false;

    void NoShortcutClick();
    void OkClick();
    void CancelClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    void refreshClock();
};
