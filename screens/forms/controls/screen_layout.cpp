/*
 * Numbers in the current row of the kind query decide where each panel and grid goes. Four of them
 * become either a fixed rectangle or an alignment, which is stored on the widget itself as dynamic
 * properties. Realign_Children then hands out the container's rectangle band by band, and an event
 * filter on the container repeats this at each resize. The layout functions read whichever kind is
 * open at that moment, so the kind must be opened first, as Layout_Screen does.
 */
#include "screens/forms/controls/screen_layout.h"

#include "screens/forms/controls/font_targets.h"

#include "core/db/db_query.h"
#include "core/forms/start_form.h"
#include "screens/data/data_modules.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
const char* const kAlign = "Align";
const char* const kInset = "AlignInset";
const char* const kWatched = "AlignWatched";

// None gives an empty string, which Ctrl_Align matches to no band and so reads back as None. The
// names must stay lower case, because Ctrl_Align lowers the stored text before comparing.
QString alignName(KindAlign a) {
    switch (a) {
    case KindAlign::Top:
        return QStringLiteral("top");
    case KindAlign::Bottom:
        return QStringLiteral("bottom");
    case KindAlign::Left:
        return QStringLiteral("left");
    case KindAlign::Right:
        return QStringLiteral("right");
    case KindAlign::Client:
        return QStringLiteral("client");
    default:
        return QString();
    }
}

// Re-places the aligned children of the container it watches whenever the container resizes.
class AlignWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            Realign_Children(static_cast<QWidget*>(o));
        // The event is passed on, so the container still handles its own resize after its children
        // have been placed.
        return false;
    }
};

// The property keeps a container from getting a second filter, however many of its children are
// aligned. The watcher is the container's child and is deleted with it.
void watch(QWidget* container) {
    if (!container || container->property(kWatched).toBool())
        return;
    container->setProperty(kWatched, true);
    container->installEventFilter(new AlignWatcher(container));
}

// A missing module, a closed or empty query and an unknown column all read as 0, so a caller can't
// tell them from a stored 0.
int kindValue(const char* column) {
    Tdm_Kind* k = dm_Kind();
    if (!k || !k->QryKind->Active() || k->QryKind->IsEmpty())
        return 0;
    const TField f = k->QryKind->FindField(QString::fromLatin1(column));
    return f.index() < 0 ? 0 : int(f.AsInteger());
}

// A colour the definition leaves empty keeps the window's colours; read as 0 it would paint black.
int kindColour(const char* column) {
    Tdm_Kind* k = dm_Kind();
    if (!k || !k->QryKind->Active() || k->QryKind->IsEmpty())
        return -1;
    const TField f = k->QryKind->FindField(QString::fromLatin1(column));
    // -1 lies outside the range Color_From_Number accepts, so setColour returns before touching
    // the palette.
    return f.index() < 0 || f.IsNull() ? -1 : int(f.AsInteger());
}

void setColour(QWidget* w, int number) {
    const QColor c = Color_From_Number(number);
    if (!c.isValid())
        return;
    QPalette p = w->palette();
    // Window is the background of plain panels, Base that of item views and text entries; setting
    // both lets one function serve panels and grids.
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Places a panel by its four numbers; top, client and bottom bands are 5 narrower than the parent.
void placeBy(QWidget* w, int top, int left, int width, int height, int inset) {
    const KindAlign a = Align_From_Rect(top, left, width, height);
    switch (a) {
    case KindAlign::None:
        // Recorded even for None, so that a band left from an earlier kind is cleared and the next
        // resize doesn't move the widget off its numbers.
        Set_Ctrl_Align(w, a);
        if (!Is_Laid_Out(w))
            w->setGeometry(left, top, width, height);
        break;
    case KindAlign::Top:
    case KindAlign::Bottom:
        // The height must be set before the alignment: Set_Ctrl_Align realigns at once, and the
        // band's thickness is taken from the widget's current size.
        w->resize(w->width(), height);
        Set_Ctrl_Align(w, a, inset);
        break;
    case KindAlign::Left:
        w->resize(width, w->height());
        Set_Ctrl_Align(w, a);
        break;
    default:
        Set_Ctrl_Align(w, a, inset);
        break;
    }
}
} // namespace

// Red is the low byte: 255 gives pure red and 16711680 (0xFF0000) pure blue.
QColor Color_From_Number(int number) {
    if (number < 0 || number > 0xFFFFFF)
        return QColor();
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

// The widget needs its parent first; without one the properties are stored but nothing is watched
// or placed.
void Set_Ctrl_Align(QWidget* w, KindAlign align, int inset) {
    w->setProperty(kAlign, alignName(align));
    w->setProperty(kInset, inset);
    if (align != KindAlign::None && w->parentWidget()) {
        watch(w->parentWidget());
        Realign_Children(w->parentWidget());
    }
}

KindAlign Ctrl_Align(const QWidget* w) {
    const QString a = w->property(kAlign).toString().toLower();
    for (KindAlign k :
         {KindAlign::Top, KindAlign::Bottom, KindAlign::Left, KindAlign::Right, KindAlign::Client})
        if (a == alignName(k))
            return k;
    return KindAlign::None;
}

namespace {

// A band its container's layout places keeps the layout's place, which the bands after it go around:
// placed again by the numbers it would lie over the layout's other widgets (the buttons under a grid)
// and take their mouse clicks while the keyboard still reached them.
void takeLaidOutBand(const QWidget* w, KindAlign pass, QRect& r) {
    const QRect g = w->geometry();
    switch (pass) {
    case KindAlign::Top:
        // bottom() is the last row inside the band: one at y 0 and 30 high ends at 29, so the
        // space left starts at 30. The max keeps a shorter band beside it from giving space back.
        r.setTop(std::max(r.top(), g.bottom() + 1));
        break;
    case KindAlign::Bottom:
        r.setBottom(std::min(r.bottom(), g.top() - 1));
        break;
    case KindAlign::Left:
        r.setLeft(std::max(r.left(), g.right() + 1));
        break;
    case KindAlign::Right:
        r.setRight(std::min(r.right(), g.left() - 1));
        break;
    default:
        break;
    }
}

} // namespace

void Realign_Children(QWidget* container) {
    // r is the space not yet taken. In a 200 by 100 container, a top band of 20 and a bottom band
    // of 10 leave rows 20 to 89, so a left band is 70 high. Bands on the same side stack inwards
    // in child order.
    QRect r = container->rect();
    QList<QWidget*> kids;
    for (QObject* o : container->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            kids << w;
    for (KindAlign pass :
         {KindAlign::Top, KindAlign::Bottom, KindAlign::Left, KindAlign::Right, KindAlign::Client}) {
        for (QWidget* w : kids) {
            if (Ctrl_Align(w) != pass)
                continue;
            if (Is_Laid_Out(w)) {
                takeLaidOutBand(w, pass, r);
                continue;
            }
            const int inset = w->property(kInset).toInt();
            switch (pass) {
            case KindAlign::Top:
                // The inset narrows only the widget; r keeps its full width for the bands that
                // follow.
                w->setGeometry(r.left(), r.top(), r.width() - inset, w->height());
                r.setTop(r.top() + w->height());
                break;
            case KindAlign::Bottom:
                w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width() - inset, w->height());
                r.setBottom(r.bottom() - w->height());
                break;
            case KindAlign::Left:
                w->setGeometry(r.left(), r.top(), w->width(), r.height());
                r.setLeft(r.left() + w->width());
                break;
            case KindAlign::Right:
                w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), r.height());
                r.setRight(r.right() - w->width());
                break;
            default:
                // Bands larger than the container can leave a negative rest, which is clamped to
                // an empty size.
                w->setGeometry(r.left(), r.top(), std::max(0, r.width() - inset), std::max(0, r.height()));
                break;
            }
        }
    }
}

// The minimum only grows, and is measured from the panel's origin: a control at left 10 and 100
// wide asks for 118. Hidden is tested rather than not visible, because controls on a panel not yet
// shown are not visible either.
void Fit_Panel_To_Controls(QWidget* panel) {
    constexpr int kMargin = 8;
    QRect used;
    // A band or a filling control follows the panel's size; only controls placed by their numbers
    // say how large it must be.
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && !w->size().isEmpty() && Ctrl_Align(w) == KindAlign::None)
            used |= w->geometry();
    if (used.isEmpty())
        return;
    panel->setMinimumSize(
        panel->minimumSize().expandedTo(QSize(used.right() + 1 + kMargin, used.bottom() + 1 + kMargin)));
}

void Layout_Form_Panel(QWidget* panel) {
    placeBy(panel, kindValue("FORMTOP"), kindValue("FORMLEFT"), kindValue("FORMWIDTH"),
            kindValue("FORMHEIGHT"), 5);
    setColour(panel, kindColour("FORMCOLOR"));
}

void Layout_Add_Data_Panel(QWidget* panel) {
    placeBy(panel, kindValue("ADDDATAPANELTOP"), kindValue("ADDDATAPANELLEFT"),
            kindValue("ADDDATAPANELWIDTH"), kindValue("ADDDATAPANELHEIGHT"), 5);
    setColour(panel, kindColour("ADDDATAPANELCOLOR"));
}

void Layout_Grid(QWidget* grid, QWidget* panel) {
    // The parent comes first because the alignment works on it. Qt hides a widget when its parent
    // changes, so the grid has to be shown afterwards.
    grid->setParent(panel);
    const int font = kindValue("CODECFONT");
    Apply_Font_Number(grid, font < 1 ? 0 : font);
    setColour(grid, kindColour("FORMCOLOR"));
    Place_By_Grid_Numbers(grid, 0);
}

void Layout_Detail_Pages(QWidget* pages, QWidget* panel) {
    if (pages->parentWidget() != panel)
        pages->setParent(panel);
    placeBy(pages, kindValue("ADDDATAPANELTOP"), kindValue("ADDDATAPANELLEFT"),
            kindValue("ADDDATAPANELWIDTH"), kindValue("ADDDATAPANELHEIGHT"), 5);
}

void Place_By_Grid_Numbers(QWidget* w, int inset) {
    placeBy(w, kindValue("GRIDTOP"), kindValue("GRIDLEFT"), kindValue("GRIDWIDTH"), kindValue("GRIDHEIGHT"),
            inset);
}

int Kind_Layout_Value(const char* column) {
    return kindValue(column);
}

// The grid and the additional data panel are optional, the form panel is not. When both are newly
// put on the panel, the grid comes first in child order and takes the outer place if they share a
// side.
void Layout_Screen(int kindId, QWidget* formPanel, QWidget* addDataPanel, QWidget* grid) {
    if (Tdm_Kind* k = dm_Kind())
        k->ExecQryKind(kindId);
    Layout_Form_Panel(formPanel);
    if (grid)
        Layout_Grid(grid, formPanel);
    if (addDataPanel) {
        addDataPanel->setParent(formPanel);
        Layout_Add_Data_Panel(addDataPanel);
    }
}

// Either pointer may be null and is then skipped.
void Show_Panel_And_Ctrl(QWidget* panel, QWidget* control) {
    for (QWidget* w : {panel, control})
        if (w) {
            w->setVisible(true);
            w->setEnabled(true);
        }
}

void Show_Panels_And_Ctrl(QWidget* panel, QWidget* panel2, QWidget* control) {
    Show_Panel_And_Ctrl(panel, control);
    if (panel2) {
        Show_Panel_And_Ctrl(panel2, nullptr);
        // Raising also moves the panel to the end of its parent's child list, so at the next
        // realign it comes after other bands of the same side.
        panel2->raise();
    }
}
