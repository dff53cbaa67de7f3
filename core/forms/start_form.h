#pragma once
// The one start-up every form goes through before it is first shown: translation of every visible
// text, the reading direction, mirroring, the display factor, picture buttons, status bars, grids,
// edit masks and the saved window place.
//
// Conventions the start-up reads from the widgets:
//  - objectName is the form's or control's name; a name beginning with a capital "H" means the form
//    or container was designed right-to-left.
//  - The dynamic property "Tag" (int) carries the control's tag (see Control_Tag).
//  - The dynamic property "Align" ("left", "right", "top", "bottom", "client") says how a widget no
//    layout manages fills its container; a laid-out widget counts as "client".
//  - The dynamic property "FormPart" (bool, see Mark_Form_Part) marks a widget class that holds a
//    part of its form's own controls; the start-up goes through it as through a plain container.
//  - Widgets inside Qt layouts are mirrored by the layout direction; widgets no layout manages are
//    mirrored by left = container width - left - width.

#include <QEvent>
#include <QWidget>
#include <functional>
#include <type_traits>

class QDialog;
class QMainWindow;
class QStatusBar;

// The steps of the start-up that the screen engine's controls carry out. The base forms cannot
// include those controls, so each program (and the tests' main) installs them once at start
// (screens/forms/startup/form_steps.h); a step left empty is skipped.
struct FormStartSteps {
    // Reads the keyboard shortcut file, with the translation settings on first use.
    std::function<void()> loadShortcutFile;
    // Starts a control when it is a picture button (its picture, its design click) and says whether
    // it was one; `aligning` is set for the controls of a screen built at run time, where a standard
    // button shows its kind.
    std::function<bool(QWidget* control, bool aligning)> startPictureButton;
    // The shortcut keys of a window.
    std::function<void(QWidget* form)> installKeyPreview;
    // Saves the window place when the status bar's location panel is clicked.
    std::function<void(QStatusBar* bar)> installStatusBarSaver;
    // Guards what the form's one-line fields take from the user (screens/forms/dialogs/line_entry.h).
    std::function<void(QWidget* form)> guardLineEntries;
};
FormStartSteps& formStartSteps();

int Control_Tag(const QObject* o);
void Set_Control_Tag(QObject* o, int tag);

// A form split into parts: each part, a widget class of its own, holds some of the form's controls,
// which the start-up and the shortcuts reach as they reach those of a plain container.
void Mark_Form_Part(QWidget* part);
bool Is_Form_Part(const QWidget* w);

// True when a layout of the widget's parent places it.
bool Is_Laid_Out(const QWidget* w);

// Runs the start-up and swallows every error, so a failing start-up never stops a form from showing.
void Start_Form(QWidget* form);
void Do_Start_Form(QWidget* component);
// Mirrors and scales the direct children of a container the screen engine builds.
void Allign_control(QWidget* container, bool designedRightToLeft);
void Align_Grids(QWidget* container);
// Mode "M": saved place or the whole screen; "N": normal state. Throws for saved bounds that don't parse.
void Set_Form_Location(QWidget* form, const QString& mode);
void Translate_Control(QWidget* control);
// Forgets the screen size the first form recorded; for tests.
void Reset_Form_Start_State();

// A control's caption as the start-up sees it (window title, button or label text, group title).
QString Control_Caption(const QWidget* w);
void Set_Control_Caption(QWidget* w, const QString& text);

// The installation's reading direction as a Qt layout direction.
Qt::LayoutDirection Installation_Direction();

// What every form does when the user activates it: the status bar's date and time are brought up to
// the minute and the form's name becomes the active form's.
void Form_Activated(QWidget* form);

// Base of every form: runs Start_Form when the form is first shown, and Form_Activated on activation.
template <class Base> class StartedForm : public Base {
    static_assert(std::is_base_of_v<QWidget, Base>);

public:
    using Base::Base;
    void setVisible(bool visible) override {
        if (visible && !m_started) {
            m_started = true;
            Start_Form(this);
        }
        Base::setVisible(visible);
    }
    bool started() const { return m_started; }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            Form_Activated(this);
        return Base::event(e);
    }

private:
    bool m_started = false;
};
