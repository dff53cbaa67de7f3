/*
 * Reads the geometry, fonts, captions, directions and colours of live designer widgets and stages
 * them as column values through TDM_TABLES. Controls in a scroll box are matched by object name:
 * the decoded prefix picks a row of kPrefixes, which says what columns to set and whether they
 * belong to the kind row or to a field definition. Containers go through stageRect, which builds
 * its column names from a prefix. Grid columns go through forEachShownColumn, which numbers the
 * visible ones for both grid writers. Snapping only moves widgets, so it has to come before the
 * staging that should pick up the new places.
 */
#include "screens/forms/design/design_writers.h"

#include "core/db/query_table_model.h"
#include "core/values/definition_reads.h"
#include "screens/data/data_modules.h"
#include "screens/forms/controls/design_mode.h"
#include "screens/forms/controls/font_targets.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/layout/kind_layout.h"
#include "screens/query/calc_fields.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace {
// The columns one kind of designed control writes: place, size, font, and the caption column with
// whether an empty caption is stored too.
struct PrefixColumns {
    const char* prefix;
    // Decides how columnsOf compares: "val" finds the VAL row, but "cval" finds nothing because
    // CVAL is an exact row.
    bool exact;   // compared as written; the others in upper case
    // Also decides which ids of the decoded name count: a kind row needs the kind id alone, a
    // field definition needs the field id as well.
    bool kindRow; // the kind row, else the field definition
    const char *top, *left, *width, *height, *font;
    // Null for the rows that write to the kind row; Save_Design_Panel then stages no caption at
    // all.
    const char* caption;
    bool emptyCaption;
    // Whether HEBREW_ENABLED is staged too, with the value from directionOf.
    bool direction;
};

// clang-format off
constexpr PrefixColumns kPrefixes[] = {
    {"VAL", false, false, "DATATOP", "DATALEFT", "DATAWIDTH", "DATAHEIGHT", "DATACFONT", "FIELDDISPLAYLABEL", false, true},
    {"BTN", false, false, "DATATOP", "DATALEFT", "DATAWIDTH", "DATAHEIGHT", "DATACFONT", "FIELDDISPLAYLABEL", false, false},
    {"PN_TBL", false, false, "DATATOP", "DATALEFT", "DATAWIDTH", "DATAHEIGHT", "DATACFONT", "FIELDDISPLAYLABEL", false, false},
    {"LB", false, false, "LABELTOP", "LABELLEFT", "LABELWIDTH", "LABELHEIGHT", "LABELCFONT", "FIELDDISPLAYLABEL", true, false},
    {"SVAL", false, false, "SELECTTOP", "SELECTLEFT", "SELECTWIDTH", "SELECTHEIGHT", "SELECTCFONT", "SELECTFIELDDISPLAYLABEL", false, false},
    {"SLB", false, false, "SELECTLABELTOP", "SELECTLABELLEFT", "SELECTLABELWIDTH", "SELECTLABELHEIGHT", "SELECTCLABELFONT", "SELECTFIELDDISPLAYLABEL", true, false},
    {"CVAL", true, true, "CODETOP", "CODELEFT", "CODEWIDTH", "CODEHEIGHT", "CODECFONT", nullptr, false, false},
    {"CLB", true, true, "CODELABELTOP", "CODELABELLEFT", "CODELABELWIDTH", "CODELABELHEIGHT", "CODECLABELFONT", nullptr, false, false},
    {"DVAL", true, true, "DESCRIPTIONTOP", "DESCRIPTIONLEFT", "DESCRIPTIONWIDTH", "DESCRIPTIONHEIGHT", "DESCRIPTIONCFONT", nullptr, false, true},
    {"DLB", true, true, "DESCLABELTOP", "DESCLABELLEFT", "DESCLABELWIDTH", "DESCLABELHEIGHT", "DESCRIPTIONCLABELFONT", nullptr, false, false},
};
// clang-format on

const PrefixColumns* columnsOf(const QString& prefix) {
    // The whole prefix has to be equal, not just its start, so "SLB" cannot be taken for "LB" and
    // the order of the table does not matter.
    for (const PrefixColumns& p : kPrefixes)
        if (p.exact ? prefix == QLatin1String(p.prefix) : prefix.toUpper() == QLatin1String(p.prefix))
            return &p;
    return nullptr;
}

// " " follows the parent's direction, "T" right to left, "F" left to right.
QString directionOf(const QWidget* w) {
    // Qt sets this attribute only when a direction was given to the widget itself. Without the
    // test, layoutDirection() would return the inherited direction and the control would be stored
    // with a fixed one.
    if (!w->testAttribute(Qt::WA_SetLayoutDirection))
        return QStringLiteral(" ");
    return w->layoutDirection() == Qt::RightToLeft ? QStringLiteral("T") : QStringLiteral("F");
}

// Stages four kind columns named prefix plus TOP, LEFT, WIDTH and HEIGHT, so "FORM" fills FORMTOP
// to FORMHEIGHT. The braces are positional: y comes before x. The bounds pass through
// Get_Ctrl_Rect_For_Design together with the widget's alignment, so the staged numbers are that
// function's result and not necessarily the raw geometry.
void stageRect(TDM_TABLES& t, int kind, const char* prefix, const QWidget* w) {
    const KindRect r = Get_Ctrl_Rect_For_Design(Ctrl_Align(w), {w->y(), w->x(), w->width(), w->height()});
    const QString p = QString::fromLatin1(prefix);
    t.Set_Kind_Value(kind, p + QStringLiteral("TOP"), r.top);
    t.Set_Kind_Value(kind, p + QStringLiteral("LEFT"), r.left);
    t.Set_Kind_Value(kind, p + QStringLiteral("WIDTH"), r.width);
    t.Set_Kind_Value(kind, p + QStringLiteral("HEIGHT"), r.height);
}
// Each shown column of a grid over a query, in the order shown, with its position from 1.
void forEachShownColumn(QTableView* grid, const std::function<void(int, int, const QString&)>& visit) {
    // A grid without a model, or with one of another class, visits nothing, so its callers stage
    // no column values.
    auto* model = qobject_cast<QueryTableModel*>(grid->model());
    if (!model)
        return;
    const QHeaderView* header = grid->horizontalHeader();
    const QList<GridColumn>& columns = model->columns();
    int position = 0;
    // Walks visual places and maps each to its logical column, because dragging a header changes
    // only the visual order. Position grows only for visited columns, so hidden ones leave no gap:
    // with A, B, C shown as C, A, B and A hidden, C gets 1 and B gets 2.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= columns.size() || grid->isColumnHidden(logical))
            continue;
        visit(++position, logical, columns[logical].field);
    }
}
} // namespace

// Packs the window colour as red + green * 256 + blue * 65536 and drops alpha. Red 255, green 128,
// blue 0 gives 255 + 32768 = 33023.
int Color_To_Number(const QWidget* w) {
    const QColor c = w->palette().color(QPalette::Window);
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Stages each direct child under the kind and field ids in its own name, so one box may hold
// controls of several kinds. Children whose name does not decode, or whose prefix is not in
// kPrefixes, are passed over. Unlike stageRect, it takes x, y, width and height as they are,
// without regard to alignment.
void Save_Design_Panel(QWidget* scrollBox, TDM_TABLES& tables) {
    for (QWidget* w : scrollBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        DesignName name;
        if (!Decode_Design_Name(w->objectName(), name))
            continue;
        const PrefixColumns* cols = columnsOf(name.prefix);
        if (!cols)
            continue;
        const auto set = [&](const char* column, const QVariant& v) {
            if (cols->kindRow)
                tables.Set_Kind_Value(name.kindId, QString::fromLatin1(column), v);
            else
                tables.Set_Field_Value(name.kindId, name.fieldId, QString::fromLatin1(column), v);
        };
        set(cols->top, w->y());
        set(cols->left, w->x());
        set(cols->width, w->width());
        set(cols->height, w->height());
        set(cols->font, Font_Number_Of(w));
        if (cols->direction)
            set("HEBREW_ENABLED", directionOf(w));
        // VAL, BTN, PN_TBL and LB share FIELDDISPLAYLABEL, as SVAL and SLB share the SELECT one.
        // An empty caption on a value control is therefore not staged, since it could blank the
        // text taken from its label; an empty label is staged, which lets the user clear it.
        if (cols->caption) {
            const QString caption = Design_Caption(w);
            if (cols->emptyCaption || !caption.isEmpty())
                set(cols->caption, caption);
        }
    }
}

// The form panel and the grid must exist, while a null addDataPanel or ctrlGrid just leaves its
// columns unstaged. The grid's font goes into CODECFONT of the kind row.
void Save_Grid_Layout(int gridKind, QWidget* grid, QWidget* formPanel, QWidget* addDataPanel,
                      TDM_TABLES& tables, const CtrlGridSettings* ctrlGrid) {
    if (addDataPanel) {
        stageRect(tables, gridKind, "ADDDATAPANEL", addDataPanel);
        tables.Set_Kind_Value(gridKind, QStringLiteral("ADDDATAPANELCOLOR"), Color_To_Number(addDataPanel));
    }
    stageRect(tables, gridKind, "FORM", formPanel);
    tables.Set_Kind_Value(gridKind, QStringLiteral("FORMCOLOR"), Color_To_Number(formPanel));
    stageRect(tables, gridKind, "GRID", grid);
    tables.Set_Kind_Value(gridKind, QStringLiteral("CODECFONT"), Font_Number_Of(grid));
    if (ctrlGrid) {
        tables.Set_Kind_Value(gridKind, QStringLiteral("GRD_PANEL_HEIGHT"), ctrlGrid->panelHeight);
        tables.Set_Kind_Value(gridKind, QStringLiteral("GRD_COLOR_TBL"), ctrlGrid->colorTable);
        tables.Set_Kind_Value(gridKind, QStringLiteral("GRD_COLOR_FLD"), ctrlGrid->colorField);
    }
}

// Compares each shown column with every definition of the kind by field name, ignoring case.
// Hidden columns are not visited, so nothing is staged for them.
void Save_Grid_Columns(int gridKind, QTableView* grid, TDM_TABLES& tables) {
    const std::vector<KindFieldDef> defs = Read_Kind_Field_Defs(gridKind, false);
    forEachShownColumn(grid, [&](int position, int logical, const QString& field) {
        const QString title = grid->model()->headerData(logical, Qt::Horizontal).toString();
        for (const KindFieldDef& d : defs) {
            const auto set = [&](const char* column, const QVariant& v) {
                tables.Set_Field_Value(gridKind, d.FIELDID, QString::fromLatin1(column), v);
            };
            // The empty test keeps a column without a field from matching a definition whose field
            // name is empty too. A definition's own field is tried before its description field,
            // so one column never stages both sets for the same definition.
            if (!field.isEmpty() && field.compare(Grid_Column_Field(d), Qt::CaseInsensitive) == 0) {
                set("GRIDP", position);
                set("DATAWIDTH", grid->columnWidth(logical));
                set("FIELDDISPLAYLABEL", title);
            } else if (!field.isEmpty() && field.compare(Description_Field(d), Qt::CaseInsensitive) == 0) {
                set("SELECTGRIDP", position);
                set("SELECTWIDTH", grid->columnWidth(logical));
                set("SELECTFIELDDISPLAYLABEL", title);
            }
        }
    });
}

// Uses the stored positions to find the definitions, so it stages widths without changing GRIDP or
// SELECTGRIDP. LINEID and DESCRIPTION belong to the kind row but still count as positions: with
// LINEID shown first, the next column is looked up as position 2.
void Save_Tran_Grid_Layout(int gridKind, QTableView* grid, QWidget* formPanel, QWidget* addDataPanel,
                           TDM_TABLES& tables) {
    Save_Grid_Layout(gridKind, grid, formPanel, addDataPanel, tables);
    const std::vector<KindFieldDef> defs = Read_Kind_Field_Defs(gridKind, false);
    forEachShownColumn(grid, [&](int position, int logical, const QString& field) {
        const int width = grid->columnWidth(logical);
        if (field.compare(QLatin1String("LINEID"), Qt::CaseInsensitive) == 0) {
            tables.Set_Kind_Value(gridKind, QStringLiteral("CODEWIDTH"), width);
            return;
        }
        if (field.compare(QLatin1String("DESCRIPTION"), Qt::CaseInsensitive) == 0) {
            tables.Set_Kind_Value(gridKind, QStringLiteral("DESCRIPTIONWIDTH"), width);
            return;
        }
        // The definition placed at this position, else the one whose description column is.
        const auto at = [&](auto place) {
            return std::find_if(defs.begin(), defs.end(),
                                [&](const KindFieldDef& d) { return place(d) == position; });
        };
        // GRIDP is searched through all definitions before SELECTGRIDP, and the first match wins.
        // When neither holds the position, the width is not staged.
        if (auto d = at([](const KindFieldDef& k) { return k.GRIDP; }); d != defs.end())
            tables.Set_Field_Value(gridKind, d->FIELDID, QStringLiteral("DATAWIDTH"), width);
        else if (auto s = at([](const KindFieldDef& k) { return k.SELECTGRIDP; }); s != defs.end())
            tables.Set_Field_Value(gridKind, s->FIELDID, QStringLiteral("SELECTWIDTH"), width);
    });
}

void Save_Tran_Form_Layout(int detailKind, QWidget* panel, TDM_TABLES& tables) {
    stageRect(tables, detailKind, "FORM", panel);
    tables.Set_Kind_Value(detailKind, QStringLiteral("FORMCOLOR"), Color_To_Number(panel));
}

// The page control's bounds go into the ADDDATAPANEL columns of the detail kind, and are staged
// even when pages is not a tab widget; only the page colours need one.
void Save_Details_Layout(int detailKind, QWidget* formPanel, QWidget* pages, TDM_TABLES& tables) {
    stageRect(tables, detailKind, "ADDDATAPANEL", pages);
    stageRect(tables, detailKind, "FORM", formPanel);
    tables.Set_Kind_Value(detailKind, QStringLiteral("FORMCOLOR"), Color_To_Number(formPanel));
    auto* tabs = qobject_cast<QTabWidget*>(pages);
    if (!tabs)
        return;
    // A page "TAB" + kind holds the panel whose colour is its kind's.
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* sheet = tabs->widget(i);
        bool ok = false;
        // Drops the first three characters and reads the rest as the kind, so "TAB12" gives 12. If
        // the rest is not a number, ok is false and the page is skipped, as is a page without a
        // direct child named "Page".
        const int kind = sheet->objectName().mid(3).toInt(&ok);
        QWidget* panel = sheet->findChild<QWidget*>(QStringLiteral("Page"), Qt::FindDirectChildrenOnly);
        if (ok && panel)
            tables.Set_Kind_Value(kind, QStringLiteral("ADDDATAPANELCOLOR"), Color_To_Number(panel));
    }
}

// Moves every direct child, including those whose names Save_Design_Panel would not decode.
// Nothing is staged here; the new places are read from the widgets when the panel is saved.
void Snap_Design_Panel(QWidget* scrollBox, int horizontalStep, int verticalStep) {
    for (QWidget* w : scrollBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->move(Snap_To_Step(w->x(), horizontalStep), Snap_To_Step(w->y(), verticalStep));
    scrollBox->update();
}
