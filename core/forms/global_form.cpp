#include "core/forms/global_form.h"

#include "core/forms/popup_menu.h"
#include "core/runtime/ini.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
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

const char* kMenuItem = "MenuItem";

QAction* itemOf(const QPushButton* b) {
    return qobject_cast<QAction*>(b->property(kMenuItem).value<QObject*>());
}

bool hasSubItems(const QAction* item) {
    return item && item->menu() && !item->menu()->actions().isEmpty();
}

// Keeps a horizontal bar usable when its buttons are wider than the window: the bar grows by a scroll
// bar's height (the buttons keep theirs) and shows the first item, which stands at the far end.
class BarFit : public QObject {
public:
    BarFit(QScrollArea* box, QPushButton* first) : QObject(box), m_first(first) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            fit(static_cast<QScrollArea*>(watched));
        return false;
    }

private:
    void fit(QScrollArea* box) {
        const QWidget* content = box->widget();
        if (!content)
            return;
        const bool overflow = content->minimumSizeHint().width() > box->width();
        const int height =
            40 + (overflow ? box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box) : 0);
        if (box->height() != height)
            box->setFixedHeight(height);
        if (overflow && m_first)
            box->ensureWidgetVisible(m_first, 0, 0);
    }
    QPointer<QPushButton> m_first;
};

} // namespace

void Build_New_Main_Menu(QWidget* form, const QString& name) {
    if (Get_INI(QStringLiteral("GENERAL"), QStringLiteral("MAIN_MENU_VERTICAL")) == QLatin1String("*"))
        Put_INI(QStringLiteral("GENERAL"), QStringLiteral("MAIN_MENU_VERTICAL"), QStringLiteral("FALSE"));
    const bool vertical =
        Get_INI_Bool(QStringLiteral("GENERAL"), QStringLiteral("MAIN_MENU_VERTICAL"), false, true);
    if (!form)
        return;

    QMenuBar* menu = form->findChild<QMenuBar*>();
    if (menu)
        menu->hide();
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
    box->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(name + QStringLiteral("_Content"));
    QBoxLayout* lay;
    if (vertical) {
        box->setFixedWidth(180);
        lay = new QVBoxLayout(content);
        lay->setSpacing(0);
        lay->setContentsMargins(0, 0, 0, 0);
    } else {
        box->setFixedHeight(40);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The bar fills from the right: the first item stands rightmost.
        lay = new QBoxLayout(QBoxLayout::RightToLeft, content);
        lay->setSpacing(8);
        lay->setContentsMargins(4, 4, 4, 4);
    }
    // Pictures of the bar buttons: the form's "ImageListCmd" property, one icon per top-level item.
    const QList<QIcon> images = form->property("ImageListCmd").value<QList<QIcon>>();
    int index = -1;
    QPushButton* first = nullptr;
    for (QAction* item : menu->actions()) {
        ++index;
        if (item->isSeparator())
            continue;
        auto* btn = new QPushButton(item->text(), content);
        btn->setObjectName(QStringLiteral("Btn_") +
                           (item->objectName().isEmpty() ? item->text() : item->objectName()));
        btn->setLayoutDirection(Qt::RightToLeft);
        btn->setProperty(kMenuItem, QVariant::fromValue<QObject*>(item));
        if (index < images.size())
            btn->setIcon(images[index]);
        if (vertical)
            btn->setFixedHeight(40);
        else
            btn->setFixedWidth(170);
        btn->setSizePolicy(vertical ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                           vertical ? QSizePolicy::Fixed : QSizePolicy::Expanding);
        // The item's own list, on the right mouse button as a context menu.
        auto* popup = new QMenu(btn);
        popup->setObjectName(btn->objectName() + QStringLiteral("_Popup"));
        if (item->menu())
            for (QAction* sub : item->menu()->actions()) {
                QAction* entry = popup->addAction(sub->text());
                QObject::connect(entry, &QAction::triggered, sub, [sub] { sub->trigger(); });
            }
        btn->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(btn, &QWidget::customContextMenuRequested, popup,
                         [btn, popup](const QPoint& at) { popup->popup(btn->mapToGlobal(at)); });
        QObject::connect(btn, &QPushButton::clicked, btn,
                         [btn] { TMenuPopupHelper::Btn_ShowSimulatedPopupClick(btn); });
        lay->addWidget(btn);
        if (!first)
            first = btn;
    }
    lay->addStretch(1);
    box->setWidget(content);
    if (!vertical)
        box->installEventFilter(new BarFit(box, first));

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
        box->show();
    }
}

void TMenuPopupHelper::Btn_ShowSimulatedPopupClick(QPushButton* button) {
    Destroy_All_Open_Menu_Popups_Forms();
    ShowSimulatedPopup(button, itemOf(button));
}

void TMenuPopupHelper::ShowSimulatedPopup(QPushButton* button, QAction* item) {
    if (!hasSubItems(item))
        return;
    auto* popup = new TFrm_PopupMenu(nullptr);
    QWidget* active = QApplication::activeWindow();
    popup->ParentForm = active ? active : button->window();
    if (auto* form = qobject_cast<TGlobalForm*>(popup->ParentForm.data())) {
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
    if (Get_INI(QStringLiteral("GENERAL"), QStringLiteral("MODERNIZE")) == QLatin1String("*"))
        Put_INI(QStringLiteral("GENERAL"), QStringLiteral("MODERNIZE"), QStringLiteral("TRUE"));
    if (Get_INI_Bool(QStringLiteral("GENERAL"), QStringLiteral("MODERNIZE"), false, true))
        Modernize_Controls(form);
}

void Modernize_Controls(QWidget* container) {
    QString name = Get_INI(QStringLiteral("GENERAL"), QStringLiteral("FONT_NAME")).trimmed();
    if (name.size() <= 1)
        name = QStringLiteral("Segoe UI Semibold");
    const int size = Get_INI_Int(QStringLiteral("GENERAL"), QStringLiteral("FONT_SIZE"), 10, true);
    try {
        for (QObject* o : container->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow())
                continue;
            if (auto* grid = qobject_cast<QTableView*>(c); grid && !qobject_cast<QTableWidget*>(c)) {
                Set_Grid_Font(grid, name, size);
                Auto_Size_Grid_Columns(grid, 10);
            } else if (!c->children().isEmpty()) {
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
    f.setPointSize(size > 0 ? size : 10);
    grid->setFont(f);
    grid->horizontalHeader()->setFont(f);
}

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
            if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 9)
                continue;
            int widest = titleFm.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString().trimmed());
            for (int r = 0; r < n; ++r)
                widest = qMax(widest, cellFm.horizontalAdvance(m->index(r, c).data().toString().trimmed()));
            grid->setColumnWidth(c, widest < 18 ? 30 : widest + 12);
        }
        grid->setCurrentIndex(current);
        grid->setUpdatesEnabled(true);
    } catch (...) {
        grid->setUpdatesEnabled(true);
    }
}
