/*
 * Shows a plan as a set of tabs, one for each element of the plan's Main_List, with three stacked
 * grids per tab whose columns line up: a label column, then one column per time frame.
 * Build_Plan_View copies the legend colours into the plan, has it build its objects and then makes
 * the tabs; build_screen and Build_graph fill the grids, and resize_tab_sheet lays them out. Tabs
 * and elements are matched by index, and the cell painters keep plain pointers to the elements, so
 * a rebuilt Main_List needs build_object again before the grids are painted.
 */
#include "dispatch/forms/planning/plan_view.h"

#include "core/forms/modal.h"
#include <QColorDialog>
#include <QLineEdit>

#include "core/dispatch/dispatch_settings.h"
#include "core/forms/start_form.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "dispatch/planning/plan.h"
#include "dispatch/planning/plan_display.h"
#include "screens/forms/controls/screen_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>

namespace {

constexpr int kLabelColumnWidth = 25;
constexpr int kFixGridHeight = 85;
constexpr int kFixRowHeight = 19;
constexpr int kGridLineWidth = 1;
constexpr int kSmallRowHeight = 15;
const char* const kPlantGridProperty = "planPlantGrid";

// The row count follows the cells, but the column count must be set beforehand, because cells
// beyond it are dropped. A row shorter than the grid leaves the old text in its remaining columns.
// Items are reused between fills, so a refresh changes just their text.
void fillGrid(QTableWidget* grid, const QVector<QStringList>& cells) {
    grid->setRowCount(int(cells.size()));
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size() && c < grid->columnCount(); ++c) {
            auto* item = grid->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled);
                grid->setItem(r, c, item);
            }
            item->setText(cells[r][c]);
        }
}

// The floor of one pixel matters on a crowded tab: 80 rows in a grid 60 pixels high give 60 / 80 -
// 1 = -1, which is no usable height.
void setRowHeights(QTableWidget* grid, int height) {
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowHeight(r, std::max(1, height));
}

} // namespace

// The first character of a cell's text chooses the colour; empty text or an unlisted letter gives
// white.
QColor Plan_Code_Color(const TXq_Main_Obj& e, const QString& text) {
    const QChar code = text.isEmpty() ? QChar() : text.front();
    quint32 colour = 0xFFFFFF;
    if (code == u'A')
        colour = e.Avail_color;
    else if (code == u'U')
        colour = e.Used_color;
    else if (code == u'W')
        colour = e.will_call_color;
    else if (code == u'O')
        colour = e.over_booked_color;
    else if (code == u'B')
        colour = e.over_booked_will_call_color;
    const QColor c = Color_From_Number(int(colour & 0xFFFFFF));
    return c.isValid() ? c : QColor(Qt::white);
}

// The element is neither copied nor owned. Its colours are read at each paint, so it has to
// outlive the delegate.
TPlan_Cell_Delegate::TPlan_Cell_Delegate(const TXq_Main_Obj* element, QObject* parent)
    : QStyledItemDelegate(parent), m_element(element) {}

// Splits the cell text into a colour code and a caption: "U12" fills the cell with the element's
// used colour and writes 12 on it, while "U" alone gives a plain coloured cell. Labels in column 0
// and empty cells keep the standard painting.
void TPlan_Cell_Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QString text = index.data().toString();
    if (index.column() == 0 || text.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->fillRect(option.rect, Plan_Code_Color(*m_element, text));
    // The plant grid shows no row lines of its own: only the frame borders.
    if (option.widget && option.widget->property(kPlantGridProperty).toBool()) {
        painter->setPen(QColor(Qt::lightGray));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    }
    if (text.size() > 1) {
        QFont font = option.font;
        if (option.rect.height() < kSmallRowHeight)
            font.setPointSize(6);
        painter->setFont(font);
        painter->setPen(QColor(Qt::black));
        // Measured after the point size may have dropped to 6, so that the text is centred by the
        // font really drawn. drawText takes the baseline, hence the ascent: in a cell 20 high with
        // a font 16 high, the text starts 2 pixels down and its baseline lies one ascent lower.
        const QFontMetrics metrics(font);
        const int top = option.rect.top() + (option.rect.height() - metrics.height()) / 2;
        painter->drawText(QPoint(option.rect.left() + 2, top + metrics.ascent()), text.mid(1));
    }
    painter->restore();
}

TPlan_View::TPlan_View(TXQ_Plan_obj& plan, QTabWidget* pages, QObject* parent)
    : QObject(parent), m_plan(plan), m_pages(pages) {}

QTableWidget* TPlan_View::makeGrid(QWidget* parent, int index, bool coded) {
    auto* grid = new QTableWidget(parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Rows as low as the tab needs: a busy day has more truck levels than the font's height allows.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    Set_Control_Tag(grid, index);
    // For a coded grid the index must be valid in Main_List. The delegate is a child of the grid
    // and is deleted with it.
    if (coded)
        grid->setItemDelegate(new TPlan_Cell_Delegate(m_plan.Main_List[size_t(index)].get(), grid));
    return grid;
}

// Replaces all tabs. Deleting a sheet also deletes its grids and their delegates and takes the
// page out of the tab widget, so m_tabs is cleared at once to leave no dangling pointers.
void TPlan_View::build_object() {
    for (auto& t : m_tabs)
        delete t.Plant_Tab_sheet;
    m_tabs.clear();
    for (size_t i = 0; i < m_plan.Main_List.size(); ++i) {
        const int index = int(i);
        Tab t;
        t.Plant_Tab_sheet = new QWidget;
        t.Plant_Tab_sheet->setObjectName(QStringLiteral("Plant_Tab_sheet%1").arg(index));
        Set_Control_Tag(t.Plant_Tab_sheet, index);
        t.Trucks_stringGrid = makeGrid(t.Plant_Tab_sheet, index, true);
        t.Trucks_stringGrid->setObjectName(QStringLiteral("Trucks_stringGrid"));
        t.Plant_StringGrid = makeGrid(t.Plant_Tab_sheet, index, true);
        t.Plant_StringGrid->setObjectName(QStringLiteral("Plant_StringGrid"));
        t.Plant_StringGrid->setShowGrid(false);
        t.Plant_StringGrid->setProperty(kPlantGridProperty, true);
        t.Fix_StringGrid = makeGrid(t.Plant_Tab_sheet, index, false);
        t.Fix_StringGrid->setObjectName(QStringLiteral("Fix_StringGrid"));
        t.Fix_StringGrid->setRowCount(4);
        for (auto* grid : {t.Trucks_stringGrid, t.Plant_StringGrid})
            connect(grid, &QTableWidget::cellDoubleClicked, this,
                    [this, index, trucks = grid == t.Trucks_stringGrid](int, int column) {
                        // Column 0 holds labels, so a double-click in column 3 reports frame 2 and
                        // one in column 0 reports nothing.
                        if (column >= 1)
                            emit frameDoubleClicked(index, trucks, column - 1);
                    });
        // The grids are in no layout; the filter places them again whenever the sheet is shown or
        // resized.
        t.Plant_Tab_sheet->installEventFilter(this);
        m_pages->addTab(t.Plant_Tab_sheet, m_plan.Main_List[i]->caption);
        m_tabs.push_back(t);
    }
}

void TPlan_View::setColumns(const Tab& t, int columns) {
    for (auto* grid : {t.Trucks_stringGrid, t.Plant_StringGrid, t.Fix_StringGrid}) {
        grid->setColumnCount(columns);
        grid->setColumnWidth(0, kLabelColumnWidth);
    }
}

// Prepares the tabs with the frame start times alone, before any graph figures are filled in.
void TPlan_View::build_screen() {
    for (size_t i = 0; i < m_tabs.size() && i < m_plan.Main_List.size(); ++i) {
        const TXq_Main_Obj& e = *m_plan.Main_List[i];
        const Tab& t = m_tabs[i];
        setColumns(t, e.number_of_time_frames_main_obj + 1);
        // Filling one blank row creates the items that the loop below writes to without a null
        // check. It also cuts the grid to one row, which discards figures from an earlier graph;
        // the four rows are restored after the loop.
        fillGrid(t.Fix_StringGrid, {QStringList(QVector<QString>(t.Fix_StringGrid->columnCount()))});
        for (int k = 0; k < e.Time_frames_List_Loads.size() && k + 1 < t.Fix_StringGrid->columnCount(); ++k)
            t.Fix_StringGrid->item(0, k + 1)->setText(
                Plan_Frame_Start_Text(e.Time_frames_List_Loads.at(k)->Start_Date_Time));
        t.Fix_StringGrid->setRowCount(4);
        resize_tab_sheet(int(i));
    }
}

void TPlan_View::Build_graph() {
    const double avg = Dispatch_Settings().avarageTruckSize;
    for (size_t i = 0; i < m_tabs.size() && i < m_plan.Main_List.size(); ++i) {
        const Tab& t = m_tabs[i];
        const PlanGraphCells cells = Build_Graph_Cells(m_plan, int(i), avg);
        const int columns = m_plan.Main_List[i]->number_of_time_frames_main_obj + 1;
        // The number of frames may have changed since the columns were last set. This has to come
        // before the fills, which drop cells beyond the column count.
        if (t.Fix_StringGrid->columnCount() != columns)
            setColumns(t, columns);
        fillGrid(t.Trucks_stringGrid, cells.trucks);
        fillGrid(t.Plant_StringGrid, cells.plant);
        fillGrid(t.Fix_StringGrid, cells.fix);
        resize_tab_sheet(int(i));
    }
}

void TPlan_View::resize_tab_sheet(int index) {
    if (index < 0 || index >= tabCount())
        return;
    const Tab& t = m_tabs[size_t(index)];
    const int width = t.Plant_Tab_sheet->width(), height = t.Plant_Tab_sheet->height();
    // The bottom grid keeps its fixed height and the other two share the rest, the upper one
    // giving up 25 pixels. A sheet 485 high gives h = 200, so the trucks get 175, the plant 225,
    // and the bottom grid starts at 400. On a very low sheet both upper heights stop at zero.
    const int h = (height - kFixGridHeight) / 2;
    const int trucksHeight = std::max(0, h - 25);
    t.Trucks_stringGrid->setGeometry(0, 0, width, trucksHeight);
    t.Plant_StringGrid->setGeometry(0, trucksHeight, width,
                                    std::max(0, height - kFixGridHeight - trucksHeight));
    t.Fix_StringGrid->setGeometry(0, height - kFixGridHeight, width, kFixGridHeight);

    const int columns = t.Fix_StringGrid->columnCount();
    // One width serves all three grids, which keeps each frame in a straight line down the tab.
    const int frameWidth = Plan_Frame_Column_Width(t.Plant_StringGrid->width(), columns, kGridLineWidth);
    for (auto* grid : {t.Trucks_stringGrid, t.Plant_StringGrid, t.Fix_StringGrid})
        for (int c = 1; c < grid->columnCount(); ++c)
            grid->setColumnWidth(c, frameWidth);
    // The row count is checked because it is the divisor. A grid 225 high with 10 rows gets rows
    // of 22 - 1 = 21 pixels, the one being left for the grid line.
    for (auto* grid : {t.Trucks_stringGrid, t.Plant_StringGrid})
        if (grid->rowCount() > 0)
            setRowHeights(grid, grid->height() / grid->rowCount() - kGridLineWidth);
    setRowHeights(t.Fix_StringGrid, kFixRowHeight);
}

bool TPlan_View::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
        // The tag gives the tab's index, and the pointer comparison confirms that the sheet still
        // belongs to that tab. The event is passed on in every case.
        const int index = Control_Tag(watched);
        if (index >= 0 && index < tabCount() && m_tabs[size_t(index)].Plant_Tab_sheet == watched)
            guarded("resize_tab_sheet", [&] { resize_tab_sheet(index); });
    }
    return QObject::eventFilter(watched, event);
}

namespace {
// Stored colours keep red in the lowest byte and blue in the third, the reverse of the usual RGB
// notation: 0xFF0000 is blue and 0x0000FF is red. toStored must stay the exact inverse.
QColor fromStored(quint32 c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
quint32 toStored(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
} // namespace

QLineEdit* Make_Legend_Edit(QWidget* parent, const char* name, quint32 designed) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setMaximumWidth(40);
    // The object name is the settings key, so it has to be set before this. A missing entry reads
    // as -1, and any negative value falls back to the designed colour.
    const int stored = ini::concrete::scheduleFrmColor.valueOr(e->objectName(), -1);
    Set_Legend_Color(e, stored >= 0 ? quint32(stored) : designed);
    return e;
}

quint32 Legend_Color(const QLineEdit* edit) {
    return edit->property("legendColor").toUInt();
}

// The property holds the number that Legend_Color reads back; the palette just displays it. Change
// both together through this function.
void Set_Legend_Color(QLineEdit* edit, quint32 color) {
    edit->setProperty("legendColor", color);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, fromStored(color));
    edit->setPalette(p);
}

void Pick_Legend_Color(QLineEdit* edit, QWidget* parent) {
    QColorDialog dialog(fromStored(Legend_Color(edit)), parent);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (Show_Modal(&dialog) == QDialog::Accepted)
        Set_Legend_Color(edit, toStored(dialog.currentColor()));
    // Runs after a cancelled dialog too, and then writes the unchanged colour.
    ini::concrete::scheduleFrmColor.store(edit->objectName(), QString::number(Legend_Color(edit)));
}

// The order of edits must match the table below: used, available, over booked, will call, will
// call over booked. Each pointer is handed back through its slot, and the filter receives the
// fields' events, which Legend_Clicked can handle.
void Add_Plan_Legend(QWidget* parent, QHBoxLayout* row, QObject* filter, const char* willCaption,
                     const char* willOverCaption, std::array<QLineEdit**, 5> edits) {
    const struct {
        const char* name;
        const char* caption;
        quint32 designed;
    } kinds[] = {{"Edt_used", "Used", 0xFF0000},
                 {"Edt_Available", "Available", 0x00FF00},
                 {"Edt_Over", "Over Booked", 0x0000FF},
                 {"Edt_will", willCaption, 0x00FFFF},
                 {"edt_will_over", willOverCaption, 0xFF00FF}};
    for (size_t i = 0; i < edits.size(); ++i) {
        row->addWidget(new QLabel(QString::fromLatin1(kinds[i].caption), parent));
        QLineEdit* e = Make_Legend_Edit(parent, kinds[i].name, kinds[i].designed);
        e->installEventFilter(filter);
        row->addWidget(e);
        *edits[i] = e;
    }
}

// Meant to be called from an event filter: true says that the click was on a legend field and has
// been used up, false leaves the event to the caller.
bool Legend_Clicked(const PlanLegend& legend, QObject* watched, QEvent* event, QWidget* parent) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    for (QLineEdit* e : {legend.used, legend.available, legend.over, legend.willCall, legend.willCallOver})
        if (watched == e) {
            guarded("Edt_usedDblClick", [e, parent] { Pick_Legend_Color(e, parent); });
            return true;
        }
    return false;
}

TPlan_View* Build_Plan_View(TXQ_Plan_obj& plan, const PlanLegend& legend, QTabWidget* pages, QObject* owner,
                            std::function<void(int index, bool trucksGrid, int frame)> onFrame) {
    plan.Used_color_plan_obj = Legend_Color(legend.used);
    plan.Avail_color_plan_obj = Legend_Color(legend.available);
    plan.over_booked_color_plan_obj = Legend_Color(legend.over);
    plan.will_call_color_plan_obj = Legend_Color(legend.willCall);
    plan.over_booked_will_call_color_plan_obj = Legend_Color(legend.willCallOver);
    // The plan must build its objects first, since the view makes its tabs from Main_List.
    plan.build_object();
    auto* view = new TPlan_View(plan, pages, owner);
    view->build_object();
    QObject::connect(view, &TPlan_View::frameDoubleClicked, owner,
                     [onFrame = std::move(onFrame)](int index, bool trucks, int frame) {
                         guarded("StringGridDblClick", [&] { onFrame(index, trucks, frame); });
                     });
    // The tabs exist now but their grids have no columns yet; they stay blank until build_screen
    // or Build_graph runs.
    return view;
}
