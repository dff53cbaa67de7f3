/*
 * Replaces a form's menu bar with a bar of buttons, opens an item's sub-items as a pop-up list,
 * and gives grids a common font and fitted columns. Build_New_Main_Menu stores the menu action in
 * each button; a click goes through TMenuPopupHelper, which closes open lists and hands the new
 * one the form's Main_Do_Operation. In a horizontal bar BarLayout wraps the buttons into rows and
 * BarFit sets the scroll area's height to match. Modernize_Form is a separate path that walks the
 * form's child widgets when its setting is on.
 */
#include "core/forms/global_form.h"

#include "core/forms/popup_menu.h"
#include "core/forms/wrap_row.h"
#include "core/runtime/settings.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

namespace {

// Dynamic property that ties a bar button to its menu action: written in Build_New_Main_Menu, read
// in itemOf.
const char* kMenuItem = "MenuItem";

// A button without the property gives null, which hasSubItems accepts.
QAction* itemOf(const QPushButton* b) {
    return qobject_cast<QAction*>(b->property(kMenuItem).value<QObject*>());
}

bool hasSubItems(const QAction* item) {
    return item && item->menu() && !item->menu()->actions().isEmpty();
}

constexpr int kBarButtonWidth = 170;
constexpr int kBarRowHeight = 32;
constexpr int kBarMargin = 4;
constexpr int kBarSpacing = 8;

// The top bar's buttons, from the right as the menu reads. They are 170 wide while a row holds
// them all; otherwise each is as wide as its caption needs, and what the window's width cannot hold
// goes to a further row: every item stays in reach and no caption is cut.
class BarLayout : public ItemListLayout {
public:
    explicit BarLayout(QWidget* parent) : ItemListLayout(parent) {
        setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);
        setSpacing(kBarSpacing);
    }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override {
        // As narrow as the widest single button; the height follows the width.
        int widest = 0;
        for (const QLayoutItem* item : items())
            widest = std::max(widest, captionWidth(item));
        return {widest + 2 * kBarMargin, kBarRowHeight + 2 * kBarMargin};
    }

private:
    static int captionWidth(const QLayoutItem* item) { return item->widget()->sizeHint().width(); }
    // Lays the buttons out in rect (when apply) and returns the height they need.
    int place(const QRect& rect, bool apply) const override {
        // Three buttons with short captions need 3 * 170 + 2 * 8 = 526, so a bar at least 534 wide
        // keeps them in one row at full width.
        const int room = rect.width() - 2 * kBarMargin;
        int oneRow = 0;
        for (const QLayoutItem* item : items())
            oneRow += std::max(kBarButtonWidth, captionWidth(item));
        oneRow += kBarSpacing * std::max(0, int(items().size()) - 1);
        const bool fixed = oneRow <= room;
        // QRect::right() is the last pixel inside, so the + 1 makes this an exclusive edge. In a
        // bar 534 wide starting at 0 it is 530, and a 170 wide button covers 360 to 529.
        int right = rect.right() - kBarMargin + 1;
        int top = rect.top() + kBarMargin;
        bool rowEmpty = true;
        for (QLayoutItem* item : items()) {
            const int w = fixed ? std::max(kBarButtonWidth, captionWidth(item)) : captionWidth(item);
            // Only a row that already holds a button can wrap, so a caption wider than the bar
            // gets a row of its own instead of leaving an empty one above it.
            if (!rowEmpty && right - w < rect.left() + kBarMargin) {
                right = rect.right() - kBarMargin + 1;
                top += kBarRowHeight + kBarSpacing;
            }
            // Measuring and placing share this walk, so the height asked for matches the rows laid
            // out.
            if (apply)
                item->setGeometry(QRect(right - w, top, w, kBarRowHeight));
            right -= w + kBarSpacing;
            rowEmpty = false;
        }
        // One row gives 4 + 32 + 4 = 40, two rows give 80.
        return top + kBarRowHeight + kBarMargin - rect.top();
    }
};

// The top bar is as high as its rows need at the width it has.
class BarFit : public QObject {
public:
    explicit BarFit(QScrollArea* box) : QObject(box) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
            event->type() == QEvent::LayoutRequest)
            fit(static_cast<QScrollArea*>(watched));
        // The event is only observed; the box still handles it itself.
        return false;
    }

private:
    static void fit(QScrollArea* box) {
        const QWidget* content = box->widget();
        if (!content || !content->layout())
            return;
        const int height = std::max(40, content->layout()->heightForWidth(box->width()));
        // Setting the height brings another Resize and so another call of fit; the comparison ends
        // that round once the height is right.
        if (box->height() != height)
            box->setFixedHeight(height);
    }
};

} // namespace

void Build_New_Main_Menu(QWidget* form, const QString& name) {
    // A missing setting is stored as FALSE, and this happens even when form is null.
    if (!ini::general::mainMenuVertical.isSet())
        ini::general::mainMenuVertical.store(QStringLiteral("FALSE"));
    const bool vertical = ini::general::mainMenuVertical();
    if (!form)
        return;

    QMenuBar* menu = form->findChild<QMenuBar*>();
    if (menu)
        menu->hide();
    // The holder goes first because on a main window it owns the scroll area and takes it along;
    // the next search then finds nothing, and deleting null does nothing. On other forms there is
    // no holder, and the second line removes the bar. This lets the function be called again for
    // the same name.
    delete form->findChild<QToolBar*>(name + QStringLiteral("_Holder"));
    delete form->findChild<QScrollArea*>(name);
    if (!menu)
        return;

    auto* box = new QScrollArea;
    box->setObjectName(name);
    box->setFrameShape(QFrame::NoFrame);
    box->setBackgroundRole(QPalette::Button);
    box->setAutoFillBackground(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the box's width, which is what BarLayout wraps to.
    box->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(name + QStringLiteral("_Content"));
    QLayout* lay;
    if (vertical) {
        box->setFixedWidth(180);
        lay = new QVBoxLayout(content);
        lay->setSpacing(0);
        lay->setContentsMargins(0, 0, 0, 0);
    } else {
        box->setFixedHeight(40);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lay = new BarLayout(content);
    }
    // Pictures of the bar buttons: the form's "ImageListCmd" property, one icon per top-level item.
    const QList<QIcon> images = form->property("ImageListCmd").value<QList<QIcon>>();
    int index = -1;
    for (QAction* item : menu->actions()) {
        // Separators are counted before they are skipped, so icons keep to menu positions: with an
        // item, a separator and an item, the last one takes images[2].
        ++index;
        if (item->isSeparator())
            continue;
        auto* btn = new QPushButton(item->text(), content);
        btn->setObjectName(QStringLiteral("Btn_") +
                           (item->objectName().isEmpty() ? item->text() : item->objectName()));
        // Puts the icon to the right of the caption.
        btn->setLayoutDirection(Qt::RightToLeft);
        btn->setProperty(kMenuItem, QVariant::fromValue<QObject*>(item));
        if (index < images.size())
            btn->setIcon(images[index]);
        if (vertical) {
            btn->setFixedHeight(40);
            btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            // The bar's layout gives the sizes; a fixed policy would clamp them to the caption's.
            btn->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        }
        // The item's own list, on the right mouse button as a context menu.
        auto* popup = new QMenu(btn);
        popup->setObjectName(btn->objectName() + QStringLiteral("_Popup"));
        if (item->menu())
            for (QAction* sub : item->menu()->actions()) {
                QAction* entry = popup->addAction(sub->text());
                // The entry is a copy that only passes the click on to the real action. With sub
                // as context, the connection ends if that action is deleted.
                QObject::connect(entry, &QAction::triggered, sub, [sub] { sub->trigger(); });
            }
        btn->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(btn, &QWidget::customContextMenuRequested, popup,
                         [btn, popup](const QPoint& at) { popup->popup(btn->mapToGlobal(at)); });
        QObject::connect(btn, &QPushButton::clicked, btn,
                         [btn] { TMenuPopupHelper::Btn_ShowSimulatedPopupClick(btn); });
        lay->addWidget(btn);
    }
    // The stretch takes up the spare height, keeping the buttons together at the top.
    if (vertical)
        static_cast<QVBoxLayout*>(lay)->addStretch(1);
    box->setWidget(content);
    // The filter is a child of the box and goes with it.
    if (!vertical)
        box->installEventFilter(new BarFit(box));

    if (auto* mw = qobject_cast<QMainWindow*>(form)) {
        auto* holder = new QToolBar(mw);
        holder->setObjectName(name + QStringLiteral("_Holder"));
        holder->setMovable(false);
        holder->setFloatable(false);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->addWidget(box);
        mw->addToolBar(vertical ? Qt::RightToolBarArea : Qt::TopToolBarArea, holder);
    } else {
        box->setParent(form);
        if (vertical)
            box->setGeometry(form->width() - 180, 0, 180, form->height());
        else
            box->setGeometry(0, 0, form->width(), 40);
        // A child added to a form that is already visible stays hidden until it is shown.
        box->show();
    }
}

bool TGlobalForm::event(QEvent* e) {
    // If list 7 was the last one opened when the window was left and the returning click opened
    // list 8, closing up to 7 spares list 8.
    if (e->type() == QEvent::WindowDeactivate)
        m_popupsWhenLeft = TFrm_PopupMenu::Last_Serial();
    else if (e->type() == QEvent::WindowActivate)
        TFrm_PopupMenu::Close_Up_To(m_popupsWhenLeft);
    return StartedForm<QMainWindow>::event(e);
}

void TMenuPopupHelper::Btn_ShowSimulatedPopupClick(QPushButton* button) {
    // Closing comes first, so the new list is not closed with the old ones, and a button without
    // sub-items still dismisses an open list.
    Destroy_All_Open_Menu_Popups_Forms();
    ShowSimulatedPopup(button, itemOf(button));
}

void TMenuPopupHelper::ShowSimulatedPopup(QPushButton* button, QAction* item) {
    if (!hasSubItems(item))
        return;
    auto* popup = new TFrm_PopupMenu(nullptr);
    QWidget* active = QApplication::activeWindow();
    // The button's own window serves when the application has no active window.
    popup->ParentForm = active ? active : button->window();
    if (auto* form = qobject_cast<TGlobalForm*>(popup->ParentForm.data())) {
        // The pointer turns null if the form is deleted while the list still exists, and a choice
        // then does nothing.
        QPointer<TGlobalForm> target(form);
        popup->runOperation = [target](QAction* action) {
            if (target)
                target->Main_Do_Operation(action);
        };
    }
    popup->PopulateFromMenuItem(item);
    popup->ShowNear(button);
}

void TMenuPopupHelper::Destroy_All_Open_Menu_Popups_Forms() {
    TFrm_PopupMenu::Close_All();
}

void Modernize_Form(QWidget* form) {
    // A missing setting is stored as TRUE, so the look is on by default. Modernize_Controls called
    // directly does not ask this setting.
    if (!ini::general::modernize.isSet())
        ini::general::modernize.store(QStringLiteral("TRUE"));
    if (ini::general::modernize())
        Modernize_Controls(form);
}

void Modernize_Controls(QWidget* container) {
    QString name = ini::general::fontName();

    // A font name of one character or none counts as not set.
    if (name.size() <= 1)
        name = QStringLiteral("Segoe UI Semibold");
    const int size = ini::general::fontSize();
    try {
        for (QObject* o : container->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            // Child windows, such as dialogs owned by the form, are not restyled.
            if (!c || c->isWindow())
                continue;
            // A QTableWidget is a QTableView too and has to be excluded by name; it falls to the
            // next branch and is only walked as a container.
            if (auto* grid = qobject_cast<QTableView*>(c); grid && !qobject_cast<QTableWidget*>(c)) {
                Set_Grid_Font(grid, name, size);
                Auto_Size_Grid_Columns(grid, 10);
            } else if (!c->children().isEmpty()) {
                // The nested call has its own catch, so a failure inside one container does not
                // stop its siblings here.
                Modernize_Controls(c);
            }
        }
    } catch (...) {
        // The look is a nicety: a control that refuses it ends the walk at this level.
    }
}

void Set_Grid_Font(QTableView* grid, const QString& name, int size) {
    QFont f = grid->font();
    f.setFamily(name);
    // Qt wants a point size above zero, so zero or less becomes 10.
    f.setPointSize(size > 0 ? size : 10);
    grid->setFont(f);
    grid->horizontalHeader()->setFont(f);
}

// Fits columns to their title and the cells of the first rows only, so longer text further down
// does not count. A grid without model, rows or columns is left alone.
void Auto_Size_Grid_Columns(QTableView* grid, int rows) {
    QAbstractItemModel* m = grid->model();
    if (!m || m->rowCount() == 0 || m->columnCount() == 0)
        return;
    try {
        const QModelIndex current = grid->currentIndex();
        grid->setUpdatesEnabled(false);
        const QFontMetrics titleFm(grid->horizontalHeader()->font());
        const QFontMetrics cellFm(grid->font());
        const int n = qMin(rows, m->rowCount());
        for (int c = 0; c < m->columnCount(); ++c) {
            // Hidden columns and those at most 9 pixels wide keep their width, so a column shrunk
            // to almost nothing is not widened again.
            if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 9)
                continue;
            int widest = titleFm.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString().trimmed());
            for (int r = 0; r < n; ++r)
                widest = qMax(widest, cellFm.horizontalAdvance(m->index(r, c).data().toString().trimmed()));
            // Text 17 wide gives 30, 18 gives 30 and 50 gives 62, so a fitted column is at least
            // 30 wide.
            grid->setColumnWidth(c, widest < 18 ? 30 : widest + 12);
        }
        grid->setCurrentIndex(current);
        grid->setUpdatesEnabled(true);
    } catch (...) {
        // Without this a failure halfway would leave the grid no longer repainting.
        grid->setUpdatesEnabled(true);
    }
}
