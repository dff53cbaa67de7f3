/*
 * Turns key releases on a form into clicks of its buttons, and lets the user assign those keys.
 * One event filter on the application watches for forms and status bars marked by a property. A
 * key passes from eventFilter to ShrctFormKeyDown, which looks it up for the form and then
 * globally, and Run_Shortcut_Event searches the form for the matching button. In the other
 * direction Design_Shortcut shows the dialog, checks for conflicts and saves the list. Both
 * directions share shortcutState, which holds the list and the marks of forms with an event
 * running.
 */
#include "screens/forms/buttons/shortcuts_form.h"

#include "core/forms/modal.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/form_bounds.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/layout/shortcuts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Dynamic properties set by the Install functions. A widget without them reads as false, so the
// filter passes it by.
const char* kKeyPreview = "Sovrane_KeyPreview";
const char* kLocationSaver = "Sovrane_LocationSaver";

// The object name is the identity here, so two open forms of the same name share one mark.
QString mark(const QWidget* form) {
    return QStringLiteral("@") + form->objectName();
}

// The marks are kept as one text, as "@Form1@Form2"; a mark counts only as a whole, so a running
// "@Frm_X" does not stop a form named "Frm".
bool markerHolds(const QString& marker, const QString& m) {
    return marker.split(u'@', Qt::SkipEmptyParts).contains(m.mid(1));
}

// Takes away one occurrence and leaves the rest: "@A@B@A" without "@A" becomes "@B@A".
void removeFirstMark(QString& marker, const QString& m) {
    QStringList marks = marker.split(u'@', Qt::SkipEmptyParts);
    marks.removeOne(m.mid(1));
    marker = marks.isEmpty() ? QString() : QStringLiteral("@") + marks.join(u'@');
}

// The meta-object is compared exactly, so a plain QWidget or QFrame is searched but a class
// derived from them is not, unless an earlier test or Is_Form_Part lets it in. A QLabel, for
// example, derives from QFrame and is not entered for being one.
bool isSearchedContainer(const QWidget* w) {
    if (w->isWindow() || qobject_cast<const QGroupBox*>(w) || qobject_cast<const QScrollArea*>(w))
        return true;
    const QMetaObject* mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject || Is_Form_Part(w);
}

} // namespace

TFrm_Shortcuts::TFrm_Shortcuts() {
    setObjectName(QStringLiteral("Frm_Shortcuts"));
    // A filter on the application sees events before their receivers do. qApp must exist by now,
    // so the first call of instance() has to come after the application object is made.
    qApp->installEventFilter(this);
}

TFrm_Shortcuts& TFrm_Shortcuts::instance() {
    static TFrm_Shortcuts* s = new TFrm_Shortcuts; // lives as long as the application
    return *s;
}

bool TFrm_Shortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* ke = static_cast<QKeyEvent*>(event);
        // A held key sends releases marked as auto-repeat; skipping them makes a shortcut run
        // once, on the real release.
        if (!w || ke->isAutoRepeat() || !w->window()->property(kKeyPreview).toBool())
            return false;
        // A key event travels from the focus widget up to the form; take it once, where it starts.
        QWidget* focus = QApplication::focusWidget();
        // With the focus in an edit of this form, the edit's own event counts and the copies
        // passed to its parents do not. Without a focus widget in this window, the window itself
        // is the starting point.
        QWidget* first = focus && focus->window() == w->window() ? focus : w->window();
        if (w != first)
            return false;
        QWidget* form = w->window();
        const int key = ke->key();
        const Qt::KeyboardModifiers mods = ke->modifiers();
        guarded("ShrctFormKeyDown", [&] { ShrctFormKeyDown(form, key, mods); });
        return false; // the key goes on to the focused control as usual
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        QObject* bar = watched;
        // The click may land on a widget placed in the bar, such as a panel label, so the direct
        // parent is tried too, but nothing higher.
        if (!bar->property(kLocationSaver).toBool() && bar->parent())
            bar = bar->parent();
        if (!bar->property(kLocationSaver).toBool())
            return false;
        guarded("Fix_loc_on_status_bar_Click", [&] { Fix_loc_on_status_bar_Click(bar); });
        return true;
    }
    return false;
}

void TFrm_Shortcuts::ShrctFormKeyDown(QWidget* form, int key, Qt::KeyboardModifiers shift) {
    // Drops the other modifiers, above all the keypad one. Without this the Enter key of the
    // keypad would not equal NoModifier below and would be looked up as a shortcut.
    shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift == Qt::NoModifier)
        return;
    const QString text = Shortcut_Text(key, shift);
    ShortcutState& s = shortcutState();
    // A form whose event is still running takes no second shortcut, for instance while that event
    // shows a dialog and keys are still being delivered.
    if (text.isEmpty() || QApplication::activeWindow() != form || markerHolds(s.runningMarker, mark(form)))
        return;
    // The form's own assignment is tried first, so it wins over a global one on the same key.
    int i = Shortcut_Index(form->objectName() + u'>' + text);
    if (i < 0)
        i = Shortcut_Index(kGlobalKeys + u'>' + text);
    if (i < 0)
        return;
    // Copied out of the list because the event may lead to Design_Shortcut, which erases and adds
    // entries and would leave a reference dangling.
    const QString event = s.list[static_cast<size_t>(i)].obj.Ctrl_Event_Name;
    const QString m = mark(form);
    s.runningMarker += m;
    // The mark goes again even when the event fails, or the form would never take a shortcut again.
    struct Unmark {
        // Holds the mark's text, not the form, because the event may destroy the form before this
        // runs.
        QString m;
        ~Unmark() { removeFirstMark(shortcutState().runningMarker, m); }
    } unmark{m};
    Run_Shortcut_Event(event, form);
}

void TFrm_Shortcuts::Design_Shtct_Click(QObject* sender) {
    auto* btn = qobject_cast<TXQ_PIC_BTN*>(sender);
    if (!btn)
        return;
    // Standard buttons are assigned by their kind, which applies to all forms; an empty kind makes
    // Design_Shortcut use the form and control names.
    if (btn->BTN_STANDART && !btn->Btn_Kind.isEmpty())
        Design_Shortcut(btn, btn->Btn_Kind);
    else
        Design_Shortcut(btn, QString());
    // Install_Design_Click moved the button's original click here, so that click still runs once
    // the dialog is closed, whether or not a shortcut was saved.
    if (btn->OnDblClick)
        btn->OnDblClick(btn);
}

void TFrm_Shortcuts::Fix_loc_on_status_bar_Click(QObject* sender) {
    auto* bar = qobject_cast<QWidget*>(sender);
    if (!bar)
        return;
    QWidget* form = bar->window();
    const int answer =
        appContext().sink().ask(QStringLiteral("Save New Location?"),
                                MessageSink::Yes | MessageSink::No | MessageSink::Cancel, MessageSink::No);
    const QString name = form->objectName();
    if (answer == MessageSink::Yes) {
        // The order is y, height, x, width: a form at x 10, y 20 that is 400 wide and 300 high
        // gives 20, 300, 10, 400. A maximised form has the mark in both size places.
        SavedBounds b;
        if (form->isMaximized())
            b = SavedBounds{0, kMaximisedMark, 0, kMaximisedMark};
        else
            b = SavedBounds{form->y(), form->height(), form->x(), form->width()};
        ini::general::formLocation.store(name, Format_Form_Location(b));
    } else if (answer == MessageSink::Cancel) {
        // Cancel is not the same as No: it overwrites the stored location with "*", while No
        // leaves it as it was.
        ini::general::formLocation.store(name, QStringLiteral("*"));
    }
}

void Install_Key_Preview(QWidget* form) {
    // Called for its side effect: the first call creates the object whose constructor installs the
    // filter that reads the property.
    TFrm_Shortcuts::instance();
    form->setProperty(kKeyPreview, true);
}

void Install_Status_Bar_Location_Saver(QStatusBar* bar) {
    TFrm_Shortcuts::instance();
    bar->setProperty(kLocationSaver, true);
}

void Install_Design_Click(TXQ_PIC_BTN* btn) {
    // A second start-up of the form must not move the design click into the double-click slot.
    if (btn->property("Sovrane_DesignClick").toBool())
        return;
    btn->setProperty("Sovrane_DesignClick", true);
    // The old click is moved before it is replaced below; in the other order it would be lost. A
    // button without a click keeps the double-click handler it has.
    if (btn->OnClick)
        btn->OnDblClick = btn->OnClick;
    btn->OnClick = [](QObject* sender) { TFrm_Shortcuts::instance().Design_Shtct_Click(sender); };
}

// Returns true as soon as a control answers to the event, which ends the search. A container hands
// the question to its children, so the first match in depth-first order gets the click.
bool Run_Shortcut_Event(const QString& e, QObject* c) {
    if (auto* btn = qobject_cast<TXQ_PIC_BTN*>(c)) {
        bool match;
        const QString name = btn->objectName();
        // Standard buttons match by kind alone. For others, event "Save" matches the name "Save"
        // and names that go on with kEventMark after it, but not "SaveAll".
        if (btn->BTN_STANDART)
            match = btn->Btn_Kind == e;
        else if (!name.startsWith(e))
            match = false;
        else if (name.contains(kEventMark))
            match = name.startsWith(e + kEventMark);
        else
            match = name == e;
        // A matching button without a handler still reports true, so no later button is tried in
        // its place.
        if (match && btn->OnClick)
            btn->OnClick(btn);
        return match;
    }
    // Print buttons by class name: they live beside the query class, which this file does not need.
    if (c->inherits("Txqprint")) {
        if (e != QLatin1String("XQPRINT"))
            return false;
        // The click handler, whether or not the button is enabled.
        emit static_cast<QAbstractButton*>(c)->clicked(false);
        return true;
    }
    if (c->inherits("TXQQBF")) {
        if (e != QLatin1String("XQQBF"))
            return false;
        // This class is known here by name only, so the signal is called through the meta-object.
        // The result of the call is not looked at, so a renamed signal would fail without notice.
        QMetaObject::invokeMethod(c, "clicked", Q_ARG(bool, false));
        return true;
    }
    auto* w = qobject_cast<QWidget*>(c);
    // Buttons on the pages of a page control are not searched: a shortcut there is not found.
    if (!w || qobject_cast<QTabWidget*>(w) || !isSearchedContainer(w))
        return false;
    if (auto* area = qobject_cast<QScrollArea*>(w))
        return area->widget() && Run_Shortcut_Event(e, area->widget());
    // A handler may change this child list. That does no harm, because the loop is left at once
    // after a click; it goes on only when nothing was run. Child windows are skipped, so a dialog
    // owned by the form is not searched.
    for (QObject* child : w->children()) {
        auto* cw = qobject_cast<QWidget*>(child);
        if (cw && !cw->isWindow() && Run_Shortcut_Event(e, cw))
            return true;
    }
    return false;
}

void Design_Shortcut(QWidget* control, const QString& kind) {
    QString formName, event;
    if (!kind.isEmpty()) {
        formName = kGlobalKeys;
        event = kind;
    } else {
        formName = control->window()->objectName();
        event = control->objectName();
    }
    // The name is converted before the lookup, so the search, the conflict check and the new entry
    // all use the same form of it.
    event = Shortcut_Event_Name(event);
    const QString old = Find_Shortcut(formName, event);

    Tfrm_design_Shortcut dlg(control->window());
    dlg.Lb_description->setText(formName + QStringLiteral("->") + event);
    if (auto* btn = qobject_cast<TXQ_PIC_BTN*>(control))
        dlg.lbl_pic_desc->setText(QStringLiteral("Pic:") + btn->Btn_Kind);
    else
        dlg.lbl_pic_desc->setText(QStringLiteral("Pic:") + kind);
    dlg.btn_to_connect->setText(Control_Caption(control));
    dlg.Old_Shortcut = old;
    dlg.Has_Shortcut = !old.isEmpty();
    Show_Modal(&dlg);

    const QString now = dlg.Lb_shortcut->text();
    // Leaves the list and the file alone when the dialog was not confirmed with Ok or the text is
    // unchanged.
    if (!dlg.save_short_cut || now == old)
        return;
    if (Shortcut_Conflicts(formName, event, now)) {
        appContext().sink().message(
            formName == kGlobalKeys
                ? QStringLiteral("Global Shortcut Allredy Assigned To Another Global Button")
                : QStringLiteral("Shortcut Allredy Assigned To Another Button"));
        return;
    }
    auto& list = shortcutState().list;
    // Entries are keyed by form and key text, so a change from F5 to F6 has to remove the entry
    // under the old text before it adds one under the new.
    const int i = Shortcut_Index(formName + u'>' + old);
    if (i >= 0)
        list.erase(list.begin() + i);
    // After "No Shortcut" the flag is false and only the removal above takes effect, which is how
    // an assignment is deleted.
    if (dlg.Has_Shortcut)
        list.push_back(ShortcutEntry{formName + u'>' + now, TXq_SHORTCUT_OBJ{now, formName, event}});
    Save_Shortcut_File(list);
}

// ---------------------------------------------------------------------------------------------

Tfrm_design_Shortcut::Tfrm_design_Shortcut(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_design_Shortcut"));
    setWindowTitle(QStringLiteral("Design Shortcut"));
    auto make = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto makeBtn = [this](const char* name, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(text));
        b->setFocusPolicy(Qt::NoFocus); // every key belongs to the shortcut being typed
        return b;
    };
    Lb_description = make("Lb_description");
    lbl_pic_desc = make("lbl_pic_desc");
    Lb_Instructions = make("Lb_Instructions");
    Lb_shortcut = make("Lb_shortcut");
    QFont big = Lb_shortcut->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Lb_shortcut->setFont(big);
    btn_to_connect = makeBtn("btn_to_connect", "");
    btn_no_shortcut = makeBtn("btn_no_shortcut", "No Shortcut");
    btn_ok = makeBtn("btn_ok", "Ok");
    btn_cancel = makeBtn("btn_cancel", "Cancel");
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    date_panel = make("date_panel");
    time_panel = make("time_panel");
    status->addWidget(date_panel);
    status->addWidget(time_panel);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Lb_description);
    lay->addWidget(lbl_pic_desc);
    lay->addWidget(btn_to_connect);
    lay->addWidget(Lb_Instructions);
    lay->addWidget(Lb_shortcut);
    auto* row = new QHBoxLayout;
    row->addWidget(btn_no_shortcut);
    row->addStretch();
    row->addWidget(btn_ok);
    row->addWidget(btn_cancel);
    lay->addLayout(row);
    lay->addWidget(status);
    // Texts that carry names and keys, not words: never translated or learned.
    for (QWidget* w : std::initializer_list<QWidget*>{Lb_description, lbl_pic_desc, Lb_shortcut,
                                                      btn_to_connect, date_panel, time_panel})
        Set_Control_Tag(w, 10000);

    connect(btn_no_shortcut, &QToolButton::clicked, this, [this] { NoShortcutClick(); });
    connect(btn_ok, &QToolButton::clicked, this, [this] { OkClick(); });
    connect(btn_cancel, &QToolButton::clicked, this, [this] { CancelClick(); });
    auto* timer = new QTimer(this);
    // The time is shown without seconds, so a refresh every 6 seconds keeps it close enough.
    timer->setInterval(6000);
    connect(timer, &QTimer::timeout, this, [this] { refreshClock(); });
    timer->start();
}

void Tfrm_design_Shortcut::refreshClock() {
    const QDateTime now = appContext().clock().now();
    date_panel->setText(Format_Short_Date(now.date()));
    time_panel->setText(formatDateTime(QStringLiteral("hh:nn"), DateTime::fromQDateTime(now)));
}

// Old_Shortcut must be set before the dialog is shown, since its text is taken here. Resetting the
// flag means that closing the window without Ok counts as not saving.
void Tfrm_design_Shortcut::showEvent(QShowEvent* e) {
    Lb_Instructions->setText(Translate_Word(QStringLiteral("Please Type A Shortcut")));
    Lb_shortcut->setText(Old_Shortcut);
    save_short_cut = false;
    refreshClock();
    StartedForm<QDialog>::showEvent(e);
}

bool Tfrm_design_Shortcut::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        refreshClock();
    return StartedForm<QDialog>::event(e);
}

// The base class is not called, so Escape and Enter do not close the dialog as they would in a
// plain QDialog; they can be typed as shortcuts instead.
void Tfrm_design_Shortcut::keyPressEvent(QKeyEvent* e) {
    const QString text = Shortcut_Text(e->key(), e->modifiers());
    if (text.isEmpty())
        return; // a modifier on its own: wait for the key
    Lb_shortcut->setText(text);
    Has_Shortcut = true;
}

// The label now holds words, not a key, so Design_Shortcut relies on Has_Shortcut to tell. Typing
// a key afterwards sets the flag again.
void Tfrm_design_Shortcut::NoShortcutClick() {
    Has_Shortcut = false;
    Lb_shortcut->setText(Translate_Word(QStringLiteral("No Shortcut")));
}

void Tfrm_design_Shortcut::OkClick() {
    // Design_Shortcut reads this flag and not the dialog's result, so it must be set before
    // accept() ends the modal run.
    save_short_cut = true;
    accept();
}

void Tfrm_design_Shortcut::CancelClick() {
    save_short_cut = false;
    reject();
}
