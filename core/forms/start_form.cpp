#include "core/forms/start_form.h"

#include "core/forms/leave_check.h"
#include "core/runtime/app_context.h"
#include "core/runtime/form_bounds.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/runtime/version.h"
#include "core/types/format_settings.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

namespace {

const char* kTag = "Tag";
const char* kAlign = "Align";
const char* kFormPart = "FormPart";

struct StartState {
    bool screenRecorded = false;
    QSize screen;
};

StartState& startState() {
    static StartState s;
    static const ResetStep reset(Reset_Form_Start_State);
    return s;
}

void formsLog(const QString& text) {
    Write_Log(text, QStringLiteral("FORMS"));
}

// The alignment a widget no layout manages was given ("left", "right", "top", "bottom", "client");
// a laid-out widget counts as filling its cell.
QString alignOf(const QWidget* w) {
    const QString a = w->property(kAlign).toString().toLower();
    if (!a.isEmpty())
        return a;
    return Is_Laid_Out(w) ? QStringLiteral("client") : QString();
}

bool takesDirectionFromParent(const QWidget* w) {
    return !w->isWindow() && !w->testAttribute(Qt::WA_SetLayoutDirection);
}

bool designedRightToLeft(const QWidget* w) {
    const QString name = w->objectName();
    if (name.isEmpty())
        return generalSettings().rightToLeft;
    return name.startsWith(u'H');
}

bool isContainer(const QWidget* w) {
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QScrollArea*>(w) ||
        qobject_cast<const QSplitter*>(w) || qobject_cast<const QStackedWidget*>(w))
        return true;
    const QMetaObject* mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject || Is_Form_Part(w);
}

QList<QWidget*> directChildren(QWidget* w) {
    QList<QWidget*> out;
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
            out << c;
    return out;
}

bool layoutHolds(const QLayout* layout, const QWidget* w) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (item->layout() && layoutHolds(item->layout(), w))
            return true;
    }
    return false;
}

// Mirrors the direct children no layout places: left = width - left - width, from the last to the first.
void mirrorChildren(QWidget* container, bool labelsSwapText, const char* errorTag) {
    const QList<QWidget*> kids = directChildren(container);
    const int width = container->width();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        QWidget* c = *it;
        try {
            if (Is_Laid_Out(c))
                continue;
            const QString a = c->property(kAlign).toString().toLower();
            if (a == QLatin1String("left")) {
                c->setProperty(kAlign, QStringLiteral("right"));
                c->move(width - c->width(), c->y());
                continue;
            }
            if (a == QLatin1String("right")) {
                c->setProperty(kAlign, QStringLiteral("left"));
                c->move(0, c->y());
                continue;
            }
            if (!a.isEmpty())
                continue;
            auto* label = qobject_cast<QLabel*>(c);
            const int tag = Control_Tag(c);
            if (label && !labelsSwapText && tag > 0) {
                // The label's tag holds its designed distance from the right edge; once used it reads
                // 10001, and a second start-up places the label by plain mirroring.
                if (tag < 10000) {
                    label->setText(Translate_Word(label->text()));
                    Set_Control_Tag(label, 10001);
                    label->adjustSize();
                    label->move(width - tag - label->width(), label->y());
                    continue;
                }
            }
            if (label && labelsSwapText) {
                Qt::Alignment al = label->alignment();
                if (al & Qt::AlignLeft)
                    al = (al & ~Qt::AlignLeft) | Qt::AlignRight;
                else if (al & Qt::AlignRight)
                    al = (al & ~Qt::AlignRight) | Qt::AlignLeft;
                label->setAlignment(al);
            }
            c->move(width - c->x() - c->width(), c->y());
        } catch (const std::exception& e) {
            Show_Msg(QString::fromLatin1(errorTag) + c->objectName() + QStringLiteral(",Error:") +
                     QString::fromLocal8Bit(e.what()));
        }
    }
}

void scaleControl(QWidget* c, double f) {
    if (qobject_cast<QLabel*>(c))
        return;
    if (f < 1 && (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)) && c->font().pointSize() > 8) {
        QFont font = c->font();
        font.setPointSize(8);
        c->setFont(font);
    }
    if (f == 1)
        return;
    const QString a = alignOf(c);
    const bool keepWidth =
        a == QLatin1String("client") || a == QLatin1String("top") || a == QLatin1String("bottom");
    const bool keepHeight =
        a == QLatin1String("client") || a == QLatin1String("left") || a == QLatin1String("right");
    if (Is_Laid_Out(c)) {
        // A layout sizes the control; what it was designed with are its size limits.
        if (!keepWidth && c->minimumWidth() > 0)
            c->setMinimumWidth(int(c->minimumWidth() * f));
        if (!keepWidth && c->maximumWidth() < QWIDGETSIZE_MAX)
            c->setMaximumWidth(int(c->maximumWidth() * f));
        if (!keepHeight && c->minimumHeight() > 0)
            c->setMinimumHeight(int(c->minimumHeight() * f));
        if (!keepHeight && c->maximumHeight() < QWIDGETSIZE_MAX)
            c->setMaximumHeight(int(c->maximumHeight() * f));
        return;
    }
    c->resize(keepWidth ? c->width() : int(c->width() * f), keepHeight ? c->height() : int(c->height() * f));
}

void showClock(QLabel* date, QLabel* time) {
    const QDateTime now = appContext().clock().now();
    date->setText(Format_Short_Date(now.date()));
    time->setText(formatDateTime(QStringLiteral("hh:nn"), DateTime::fromQDateTime(now)));
}

void setupStatusBar1(QStatusBar* bar) {
    // The four standard panels take the place of whatever the form put there.
    qDeleteAll(bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly));
    delete bar->findChild<QTimer*>(QStringLiteral("StatusClock"), Qt::FindDirectChildrenOnly);
    QLabel* panels[4];
    for (int i = 0; i < 4; ++i) {
        panels[i] = new QLabel(bar);
        panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        Set_Control_Tag(panels[i], 10000);
    }
    panels[0]->setText(appContext().companyCaption);
    panels[1]->setFixedWidth(80);
    panels[2]->setFixedWidth(80);
    panels[3]->setText(Version_Text());
    bar->addWidget(panels[0], 1);
    bar->addPermanentWidget(panels[1]);
    bar->addPermanentWidget(panels[2]);
    bar->addPermanentWidget(panels[3]);
    auto tick = [date = panels[1], time = panels[2]] { showClock(date, time); };
    tick();
    auto* clock = new QTimer(bar);
    clock->setObjectName(QStringLiteral("StatusClock"));
    clock->setInterval(6000);
    QObject::connect(clock, &QTimer::timeout, bar, tick);
    clock->start();
    if (formStartSteps().installStatusBarSaver)
        formStartSteps().installStatusBarSaver(bar);
}

void setCaptionFont(QWidget* c) {
    QFont f = c->font();
    f.setFamilies(
        {QStringLiteral("Segoe UI Semibold"), QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    if (f.weight() < QFont::DemiBold)
        f.setWeight(QFont::DemiBold);
    f.setPointSize(10);
    c->setFont(f);
}

void translateHeaders(QTableView* grid) {
    QAbstractItemModel* m = grid->model();
    if (!m)
        return;
    for (int i = 0; i < m->columnCount(); ++i) {
        const QString title = m->headerData(i, Qt::Horizontal).toString();
        if (!title.isEmpty())
            m->setHeaderData(i, Qt::Horizontal, Translate_Word(title));
    }
}

// Widens the columns of a grid that fills its place so they take its whole width.
void fitDataGrid(QTableView* grid) {
    QAbstractItemModel* m = grid->model();
    if (!m || m->columnCount() == 0)
        return;
    int total = 0;
    for (int i = 0; i < m->columnCount(); ++i)
        total += grid->columnWidth(i);
    const int room = grid->width() - 40;
    if (total > 0 && total < room) {
        for (int i = 0; i < m->columnCount(); ++i)
            grid->setColumnWidth(i, int(double(grid->columnWidth(i)) * room / total));
    } else {
        Set_Control_Tag(grid, -Control_Tag(grid));
    }
}

// A container's contents get the full start-up when `decider` (the container, or the page control
// of a page) takes its direction from its parent; otherwise only its caption and direction are set.
void startOrTranslate(QWidget* w, const QWidget* decider = nullptr) {
    if (takesDirectionFromParent(decider ? decider : w))
        Do_Start_Form(w);
    else
        Translate_Control(w);
}

void startChild(QWidget* c) {
    const GeneralSettings& s = generalSettings();
    const double f = s.displayFactor;

    if (auto* bar = qobject_cast<QStatusBar*>(c)) {
        if (bar->objectName() == QLatin1String("StatusBar1")) {
            setupStatusBar1(bar);
        } else {
            for (QLabel* p : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                if (Control_Tag(p) < 10000)
                    p->setText(Translate_Word(p->text()));
        }
    }
    const bool picBtn = formStartSteps().startPictureButton && formStartSteps().startPictureButton(c, false);

    scaleControl(c, f);

    if (auto* edit = qobject_cast<QLineEdit*>(c)) {
        const int tag = Control_Tag(edit);
        if (tag >= 1001 && tag <= 1010)
            edit->setInputMask(Edit_Mask(tag - 1000));
    }
    if (f != 1 && !Is_Laid_Out(c) && alignOf(c).isEmpty())
        c->move(int(c->x() * f), int(c->y() * f));
    if (!c->toolTip().isEmpty())
        c->setToolTip(Translate_Word(c->toolTip()));

    const bool captioned =
        qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c) || qobject_cast<QGroupBox*>(c);
    const QString caption = Control_Caption(c);
    if (captioned && !caption.isEmpty()) {
        // A picture button's caption was translated from its kind above.
        if (Control_Tag(c) < 10000 && !picBtn)
            Set_Control_Caption(c, Translate_Word(caption));
        if (Control_Caption(c).contains(u'*')) {
            QPalette p = c->palette();
            p.setColor(QPalette::WindowText, QColor(128, 0, 0));
            p.setColor(QPalette::ButtonText, QColor(128, 0, 0));
            c->setPalette(p);
        }
        setCaptionFont(c);
    }
    if (auto* list = qobject_cast<QListWidget*>(c))
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(Translate_Word(list->item(i)->text()));

    if (auto* grid = qobject_cast<QTableView*>(c); grid && !qobject_cast<QTableWidget*>(c)) {
        grid->horizontalHeader()->setSectionsClickable(true);
        grid->setTabKeyNavigation(false);
        const int tag = Control_Tag(grid);
        if (tag >= 0)
            grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        if (tag < 1)
            translateHeaders(grid);
        if (alignOf(grid) == QLatin1String("client"))
            fitDataGrid(grid);
    }
    if (auto* pages = qobject_cast<QTabWidget*>(c)) {
        const int active = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setTabText(i, Translate_Word(pages->tabText(i)));
            startOrTranslate(pages->widget(i), pages);
        }
        pages->setCurrentIndex(active);
    } else if (auto* tabs = qobject_cast<QTabBar*>(c)) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, Translate_Word(tabs->tabText(i)));
    } else if (auto* area = qobject_cast<QScrollArea*>(c)) {
        if (area->widget())
            startOrTranslate(area->widget());
    } else if (isContainer(c)) {
        startOrTranslate(c);
    }
}

void translateMenus(QWidget* component) {
    for (QMenuBar* bar : component->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        bar->setLayoutDirection(Installation_Direction());
        const bool learn = Control_Tag(bar) != 1991;
        auto tr = [learn](QAction* a) {
            if (!a->text().isEmpty())
                a->setText(learn ? Translate_Word(a->text()) : Translate_Gen_Word(a->text()));
        };
        for (QAction* top : bar->actions()) {
            tr(top);
            if (QMenu* m = top->menu()) {
                m->setLayoutDirection(Installation_Direction());
                for (QAction* sub : m->actions())
                    tr(sub);
            }
        }
    }
}

// What a window's layout needs now. A part hidden or shown by the window's own show reaches the
// window's layout only through the widgets and layouts between them, not all of which have taken it in
// yet (a tab control keeps the sizes its pages had): every control's size counts again.
QSize freshMinimum(QWidget* form) {
    for (QWidget* w : form->findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* layout : form->findChildren<QLayout*>())
        layout->invalidate();
    if (QLayout* layout = form->layout())
        layout->activate();
    return form->minimumSizeHint().expandedTo(form->minimumSize());
}

// A window whose layout needs more height than the screen has cannot shrink to it, and its Ok and Exit
// would lie below the screen's edge: only then its content goes into a scroll area. A window wider
// than the screen keeps its width, since the board and the plan lay out what they show by it.
bool scrollWhenTooBig(QWidget* form, QSize screen) {
    if (screen.isEmpty() || form->findChild<QScrollArea*>(QStringLiteral("Form_Scroll")))
        return false;
    const QSize needed = freshMinimum(form);
    if (needed.height() <= screen.height())
        return false;
    auto* main = qobject_cast<QMainWindow*>(form);
    if (main ? !main->centralWidget() : !form->layout())
        return false;
    // Moving the widgets into the scroll area rebuilds the focus chain; the designed tab order is kept.
    QList<QWidget*> tabOrder;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy())
            tabOrder << w;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("Form_Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    if (main) {
        scroll->setWidget(main->takeCentralWidget());
        main->setCentralWidget(scroll);
    } else {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("Form_Content"));
        content->setLayout(form->layout()); // takes the layout with the widgets it places
        scroll->setWidget(content);
        auto* outer = new QVBoxLayout(form);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
    }
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    form->setMinimumHeight(std::min(form->minimumHeight(), screen.height()));
    // Moved into the scroll area of a window already on the screen, the content shows again (what its
    // show hid stays hidden).
    if (form->isVisible()) {
        scroll->widget()->show();
        scroll->show();
    }
    return true;
}

// A window is sized before its own show runs, so what that show hides (panels and buttons of another
// mode) may have held it wider than the screen: once shown, a window still at that held width narrows
// to the screen, never below what its layout still needs. A window made wider on purpose meanwhile
// keeps its width.
void fitWidth(QWidget* form, QSize screen, int heldWidth) {
    if (screen.isEmpty() || form->width() <= screen.width() || form->width() > heldWidth ||
        (form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    if (QLayout* layout = form->layout())
        layout->activate(); // the minimum still counts what the show hid
    const int width = std::max({screen.width(), form->minimumSizeHint().width(), form->minimumWidth()});
    if (width >= form->width())
        return;
    form->resize(width, form->height());
    form->move(std::clamp(form->x(), 0, std::max(0, screen.width() - width)), form->y());
}

// Likewise a window that grew on its show past the height it was placed at, to the screen's height or
// more, held there by what its show then hid, takes the height its layout still needs (never less than
// the height it was placed at) when its content fits the screen after all.
void fitHeight(QWidget* form, QSize screen, int placedHeight) {
    if (screen.isEmpty() || form->height() <= placedHeight || form->height() < screen.height() ||
        (form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // Within the screen's free area with the window's frame, where its content allows.
    const QScreen* shownOn = form->screen();
    const int room = (shownOn ? shownOn->availableGeometry().height() : screen.height()) -
                     (form->frameGeometry().height() - form->height());
    const int height = std::max(freshMinimum(form).height(), std::min(placedHeight, room));
    if (height < form->height())
        form->resize(form->width(), height);
}

// A window is centred by its size when the start-up places it; what its show fills in afterwards (lists
// of choices, captions) may make its layout grow it past the screen's edge from there. Whenever its own
// layout resizes it, it moves back onto the screen's free area, as far as it fits there; a size the user
// gives it through the window's frame is left alone.
class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget* form) : QObject(form) {
        setObjectName(QStringLiteral("Form_On_Screen"));
        form->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Resize && !event->spontaneous()) || event->type() == QEvent::Show)
            keepOnScreen(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void keepOnScreen(QWidget* form) {
        const QScreen* screen = form->screen();
        if (!form->isVisible() || !screen ||
            (form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        const QRect free = screen->availableGeometry();
        const QRect frame = form->frameGeometry();
        const int x = std::clamp(frame.x(), free.left(),
                                 std::max(free.left(), free.left() + free.width() - frame.width()));
        const int y = std::clamp(frame.y(), free.top(),
                                 std::max(free.top(), free.top() + free.height() - frame.height()));
        if (x != frame.x() || y != frame.y())
            form->move(x, y);
    }
};

// A form's own show may add to what it shows (buttons by the user's rights, captions by the
// translation) or hide some of it: once it is on the screen, a window wider or higher than the screen
// is narrowed where it can be, and one whose minimum has outgrown the screen's height scrolls. `held` is
// what the layout needed when the window was placed, `placedHeight` the height it was placed at.
void fitOnceShown(QWidget* form, QSize screen, QSize held, int placedHeight) {
    QTimer::singleShot(0, form, [form, screen, held, placedHeight] {
        fitWidth(form, screen, held.width());
        if (!scrollWhenTooBig(form, screen))
            return fitHeight(form, screen, placedHeight);
        form->resize(form->width(), std::min(form->height(), screen.height()));
        form->move(form->x(), std::clamp(form->y(), 0, screen.height() - form->height()));
    });
    if (form->isWindow() &&
        !form->findChild<QObject*>(QStringLiteral("Form_On_Screen"), Qt::FindDirectChildrenOnly))
        new OnScreenKeeper(form);
}

// The saved place, the whole screen, or the designed size (cut to the screen) centred on it. Gives the
// height the window is placed at (its layout may hold it higher).
int placeByDesign(QWidget* form, QSize designed, QSize screen) {
    if (form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return form->height();
    const std::optional<SavedBounds> saved = Saved_Form_Location(form->objectName());
    if (saved) {
        if (saved->maximised()) {
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
        } else {
            form->move(saved->left, saved->top);
            form->resize(saved->width, saved->height);
        }
        return saved->height;
    }
    const double f = generalSettings().displayFactor;
    const int sw = screen.width(), sh = screen.height();
    int w = int(designed.width() * f);
    int h = int(designed.height() * f);
    if (sw > 0 && w >= sw)
        w = sw;
    if (sh > 0 && h >= sh)
        h = sh;
    form->resize(w, h);
    form->move((sw - w) / 2, (sh - h) / 2);
    return h;
}

void placeForm(QWidget* form) {
    StartState& st = startState();
    if (!st.screenRecorded) {
        st.screenRecorded = true;
        if (QScreen* scr = QGuiApplication::primaryScreen())
            st.screen = scr->geometry().size();
    }
    // The window keeps its designed size, cut to the screen. Whether its content needs a scroll area is
    // decided once it is shown: its own show may hide the parts of another mode that would have held it
    // taller than the screen.
    const QSize designed = form->testAttribute(Qt::WA_Resized) ? form->size() : form->sizeHint();
    const QSize held = form->minimumSizeHint().expandedTo(form->minimumSize());
    if (formStartSteps().installKeyPreview)
        formStartSteps().installKeyPreview(form);
    Install_Escape_Leaves(form);
    const int placedHeight = placeByDesign(form, designed, st.screen);
    fitOnceShown(form, st.screen, held, placedHeight);
}

} // namespace

int Control_Tag(const QObject* o) {
    return o ? o->property(kTag).toInt() : 0;
}
void Set_Control_Tag(QObject* o, int tag) {
    o->setProperty(kTag, tag);
}

void Form_Activated(QWidget* form) {
    appContext().Active_Form_Name = form->objectName();
    auto* bar = form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    if (!bar)
        return;
    auto* date = bar->findChild<QLabel*>(QStringLiteral("Panel2"), Qt::FindDirectChildrenOnly);
    auto* time = bar->findChild<QLabel*>(QStringLiteral("Panel3"), Qt::FindDirectChildrenOnly);
    if (date && time)
        showClock(date, time);
}

void Mark_Form_Part(QWidget* part) {
    part->setProperty(kFormPart, true);
}
bool Is_Form_Part(const QWidget* w) {
    return w->property(kFormPart).toBool();
}

bool Is_Laid_Out(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow())
        return false;
    if (qobject_cast<const QMainWindow*>(parent))
        return true;
    return parent->layout() && layoutHolds(parent->layout(), w);
}

Qt::LayoutDirection Installation_Direction() {
    return generalSettings().rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

QString Control_Caption(const QWidget* w) {
    if (w->isWindow())
        return w->windowTitle();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

void Set_Control_Caption(QWidget* w, const QString& text) {
    if (w->isWindow())
        w->setWindowTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
}

void Translate_Control(QWidget* control) {
    const QString caption = Control_Caption(control);
    if (!caption.isEmpty() && Control_Tag(control) < 10000)
        Set_Control_Caption(control, Translate_Word(caption));
    if (!takesDirectionFromParent(control))
        control->setLayoutDirection(Installation_Direction());
}

FormStartSteps& formStartSteps() {
    static FormStartSteps steps;
    return steps;
}

void Start_Form(QWidget* form) {
    try {
        Do_Start_Form(form);
    } catch (const std::exception& e) {
        formsLog(QStringLiteral("Start Form failed for %1: %2")
                     .arg(form->objectName(), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        formsLog(QStringLiteral("Start Form failed for ") + form->objectName());
    }
}

void Do_Start_Form(QWidget* component) {
    GeneralSettings& s = generalSettings();
    if (!s.loaded) {
        Load_General_Settings(QStringLiteral("tranfile"));
        if (formStartSteps().loadShortcutFile)
            formStartSteps().loadShortcutFile();
    }
    const QString name = component->objectName();
    formsLog(QStringLiteral("Start Form:") + name);
    const bool designedRtl = designedRightToLeft(component);

    const QString caption = Control_Caption(component);
    if (!caption.isEmpty() && Control_Tag(component) < 10000)
        Set_Control_Caption(component, Translate_Word(caption));

    formsLog(QStringLiteral("Before Set bidimode For:") + name);
    if (!takesDirectionFromParent(component)) {
        formsLog(QStringLiteral("Set bidimode For:") + name);
        component->setLayoutDirection(Installation_Direction());
    }

    // Controls in layouts get their designed places only when the layout first runs; run it now, so
    // the mirroring and the grid fitting below see the sizes a user will see.
    if (component->isWindow() && component->layout())
        component->layout()->activate();

    formsLog(QStringLiteral("Before Allign :") + name);
    if (designedRtl != s.rightToLeft)
        mirrorChildren(component, false, "E1:");

    for (QWidget* c : directChildren(component))
        startChild(c);
    if (formStartSteps().guardLineEntries)
        formStartSteps().guardLineEntries(component);

    translateMenus(component);

    if (component->isWindow())
        placeForm(component);
}

void Allign_control(QWidget* container, bool designedRtl) {
    GeneralSettings& s = generalSettings();
    const int factor = ini::general::displayFactor();
    const double f = factor > 0 ? factor / 100.0 : 1.0;
    formsLog(QStringLiteral("Before Allign_control For:") + container->objectName());
    if (designedRtl != s.rightToLeft)
        mirrorChildren(container, true, "E2:");
    for (QWidget* c : directChildren(container)) {
        if (formStartSteps().startPictureButton)
            formStartSteps().startPictureButton(c, true);
        if (f != 1) {
            scaleControl(c, f);
            if (!Is_Laid_Out(c) && alignOf(c).isEmpty())
                c->move(int(c->x() * f), int(c->y() * f));
        }
        if (auto* grid = qobject_cast<QTableView*>(c);
            grid && !qobject_cast<QTableWidget*>(c) && alignOf(grid) == QLatin1String("client"))
            fitDataGrid(grid);
    }
}

void Align_Grids(QWidget* container) {
    for (QWidget* c : directChildren(container)) {
        if (auto* sg = qobject_cast<QTableWidget*>(c)) {
            if (alignOf(sg) != QLatin1String("client") || Control_Tag(sg) >= 1000)
                continue;
            const int line = sg->showGrid() ? 1 : 0;
            int total = 0;
            for (int i = 0; i < sg->columnCount(); ++i)
                total += sg->columnWidth(i) + line;
            if (total <= 0)
                continue;
            const int room = sg->width() - 40;
            for (int i = 0; i < sg->columnCount(); ++i)
                if (sg->columnWidth(i) > 0)
                    sg->setColumnWidth(i, int(double(sg->columnWidth(i)) * room / total) - line);
        } else if (auto* grid = qobject_cast<QTableView*>(c)) {
            if (alignOf(grid) != QLatin1String("client")) {
                Set_Control_Tag(grid, -Control_Tag(grid));
                const QWidget* p = grid->parentWidget();
                if (grid->x() + grid->width() > p->width() || grid->y() + grid->height() > p->height()) {
                    grid->setProperty(kAlign, QStringLiteral("client"));
                    grid->setGeometry(p->contentsRect());
                }
            } else if (Control_Tag(grid) >= 0 && grid->model()) {
                int total = 0;
                for (int i = 0; i < grid->model()->columnCount(); ++i)
                    total += grid->columnWidth(i) + 1;
                const int room = grid->width() - 40;
                if (total > 0)
                    for (int i = 0; i < grid->model()->columnCount(); ++i)
                        grid->setColumnWidth(i, int(double(grid->columnWidth(i)) * room / total));
            }
        } else if (auto* pages = qobject_cast<QTabWidget*>(c)) {
            const int active = pages->currentIndex();
            for (int i = 0; i < pages->count(); ++i)
                Align_Grids(pages->widget(i));
            pages->setCurrentIndex(active);
        } else if (auto* tabs = qobject_cast<QTabBar*>(c)) {
            for (int i = 0; i < tabs->count(); ++i)
                tabs->setTabText(i, Translate_Word(tabs->tabText(i)));
        } else if (qobject_cast<QGroupBox*>(c) || isContainer(c)) {
            Align_Grids(c);
        }
    }
}

void Set_Form_Location(QWidget* form, const QString& mode) {
    if (!form->isWindow())
        return;
    if (mode.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0) {
        const std::optional<SavedBounds> saved = Saved_Form_Location(form->objectName());
        if (saved) {
            if (saved->maximised()) {
                form->setWindowState(form->windowState() | Qt::WindowMaximized);
            } else {
                form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
                form->move(saved->left, saved->top);
                form->resize(saved->width, saved->height);
            }
        } else if (startState().screenRecorded) {
            form->move(0, 0);
            form->resize(startState().screen);
        } else {
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
        }
    } else if (mode.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) {
        form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    }
    Align_Grids(form);
}

void Reset_Form_Start_State() {
    startState() = StartState();
}
