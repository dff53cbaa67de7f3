/*
 * Builds the table grid of a screen: its query, its columns and the controls of fields that have
 * no column. Build_GrID_Sql_API runs the whole sequence: Start_Screen_Build finds the grid kind,
 * the screen is laid out, Build_Grid_Columns registers the query and sets the columns, an optional
 * range step may change or stop the query, and then it is opened and shown. Start_Screen_Build
 * also resets the shared build state, from which later steps take the language direction, so it
 * has to come first. Several functions here also serve the control-grid builder.
 */
#include "screens/forms/grids/grid_builder.h"

#include "core/db/db_query.h"
#include "core/db/debug_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/start_form.h"
#include "core/runtime/error_words.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "screens/data/data_modules.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/query/calc_fields.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

#include <QHeaderView>
#include <QTableView>

namespace {
// The controls of a field that has no grid column.
void makeDetailCtrls(QWidget* c, TQZRZQQuery* q, const KindFieldDef& d) {
    // Unlike Build_Kind_Ctrls, this makes buttons for sub-tables and gives a field of type None a
    // label.
    switch (d.FIELDTYPEID) {
    case FieldTypeCode::DateAndTime:
        Make_Date_And_Time_Ctrl(c, q, d);
        Make_Field_Label(c, d);
        break;
    case FieldTypeCode::Date:
    case FieldTypeCode::Time:
        Make_Date_Or_Time_Ctrl(c, q, d, d.FIELDTYPEID == FieldTypeCode::Date);
        Make_Field_Label(c, d);
        break;
    case FieldTypeCode::SubTable:
    case FieldTypeCode::SubTablePanel:
        Make_Button_Ctrl(c, d);
        break;
    case FieldTypeCode::CheckBox:
        Make_Check_Ctrl(c, q, d);
        break;
    case FieldTypeCode::TwoChoices:
        Make_Radio_Ctrl(c, q, d);
        break;
    case FieldTypeCode::None:
        Make_Field_Label(c, d);
        break;
    default:
        // Any other type above 0 gets a plain edit; the rest get nothing.
        if (d.FIELDTYPEID > 0) {
            Make_Data_Edit_Ctrl(c, q, d);
            Make_Field_Label(c, d);
        }
        break;
    }
}

void makeDescriptionCtrls(QWidget* c, TQZRZQQuery* q, const KindFieldDef& d) {
    switch (d.FIELDTYPEID) {
    case FieldTypeCode::ValueCode:
        Make_Select_Desc_Edit(c, q, d);
        break;
    case FieldTypeCode::LookupKey:
        Make_Lookup_Combo_Ctrl(c, q, d, QStringLiteral("XQLookUp"));
        break;
    case FieldTypeCode::CodeLookup:
        Make_Db_Select_Desc_Edit(c, q, d);
        break;
    default:
        // A type without description controls leaves here, before a label is made for it.
        return;
    }
    Make_Select_Label(c, d);
}

void tagAll(int tag, QueryTableModel* ds, QTableView* grid) {
    Set_Object_Tag(ds, tag);
    Set_Object_Tag(grid, tag);
}

// The columns of the kind's definitions; a field without one gets its controls on the detail container
// (in design too, where the user places them).
QList<GridColumn> kindColumns(TQZRZQQuery& defs, int count, QWidget* detail, TQZRZQQuery* q) {
    // Positions that no definition claims stay empty columns, which Build_Grid_Columns hides.
    QList<GridColumn> columns(count);
    for (defs.First(); !defs.Eof(); defs.Next()) {
        KindFieldDef d;
        try {
            d = Kind_Field_Def_From_Row(defs, false);
            // GRIDP counts from 1, so 3 fills index 2. A position of 0 or beyond the count sends
            // the field to the detail container. If two definitions name the same position, the
            // later one replaces the earlier.
            if (d.GRIDP >= 1 && d.GRIDP <= count)
                columns[d.GRIDP - 1] = {Grid_Column_Field(d),
                                        Translate_Gen_Word(Trim_Right(d.FIELDDISPLAYLABEL)),
                                        d.DATAWIDTH > 0 ? d.DATAWIDTH : 0};
            else if (detail)
                makeDetailCtrls(detail, q, d);
            const QString desc = Description_Field(d);
            if (desc.isEmpty())
                continue;
            // The description is placed on its own: a field can be a column while its description
            // stands on the detail container, or the other way round.
            if (d.SELECTGRIDP >= 1 && d.SELECTGRIDP <= count) {
                // Without a label of its own the description borrows the field's: "Customer" is
                // titled "Customer - Description", in the words of the translation.
                const QString title = d.SELECTFIELDDISPLAYLABEL.trimmed().isEmpty()
                                          ? Translate_Gen_Word(Trim_Right(d.FIELDDISPLAYLABEL)) +
                                                Translate_Word(QStringLiteral(" - Description"))
                                          : Translate_Gen_Word(Trim_Right(d.SELECTFIELDDISPLAYLABEL));
                columns[d.SELECTGRIDP - 1] = {desc, title, d.SELECTWIDTH > 0 ? d.SELECTWIDTH : 0};
            } else if (detail) {
                makeDescriptionCtrls(detail, q, d);
            }
        } catch (const std::exception&) {
            Show_Msg(QStringLiteral("Error on Field:") + d.FIELDNAME);
        }
    }
    return columns;
}
} // namespace

void Table_Not_Found(int tableId) {
    const QString text =
        QStringLiteral("Table #") + QString::number(tableId) + QStringLiteral(", Table not found");
    Log_Err(text, 0);
    Show_Msg(text);
}

// Returns the grid kind, or -1 after telling the user. The defaults and mandatory controls of the
// previous screen are cleared first, so they cannot mix with those of this one.
int Start_Screen_Build(int tableId) {
    ScreenBuildState& state = screenBuildState();
    state.defaults.clear();
    state.mandatory.clear();
    Dm_Values()->Filter_Queries(tableId);
    // No definitions at all and no definition with MAIN_CODE 1 both end as -1 and get the same
    // message.
    const int gridKind = Dm_Values()->QryObjDef->IsEmpty() ? -1 : Current_Grid_Kind();
    if (gridKind < 0) {
        Table_Not_Found(tableId);
        return -1;
    }
    TblDef table;
    Read_Tbl_Def(tableId, table);
    state.langDirection = table.LANG_DIRECTION.trimmed();
    return gridKind;
}

// "H" sets right to left and "E" left to right, both over the general setting. With any other
// value the widgets change only if that setting is right to left; otherwise they keep their
// direction.
void Apply_Screen_Direction(std::initializer_list<QWidget*> widgets) {
    const QString dir = screenBuildState().langDirection;
    const bool rtl =
        dir == QLatin1String("H") || (dir != QLatin1String("E") && generalSettings().rightToLeft);
    if (rtl || dir == QLatin1String("E"))
        for (QWidget* w : widgets)
            w->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

// Takes the first definition with MAIN_CODE 1 among those Filter_Queries left for the current
// table, and moves their cursor in doing so.
int Current_Grid_Kind() {
    TQZRZQQuery& obj = *Dm_Values()->QryObjDef;
    for (obj.First(); !obj.Eof(); obj.Next())
        if (obj.FieldByName(QStringLiteral("MAIN_CODE")).AsInteger() == 1)
            return int(obj.FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_G")).AsInteger());
    return -1;
}

// Returns a reference to one shared slot, so the range step can be assigned through it from
// elsewhere. The slot starts empty, and calling an empty std::function throws, so callers test it
// first.
std::function<bool(TQZRZQQuery&, int, bool)>& Qbf_Range_Step() {
    static std::function<bool(TQZRZQQuery&, int, bool)> step;
    return step;
}

// Runs a query of its own at each call; the builders test useQbf first, which spares it when no
// range is wanted.
bool Has_Table_Qbf(int tableId) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("Select * from XQ_QBF WHERE QBF_OBJ_NO=") + QString::number(tableId) +
                 QStringLiteral(" AND QBF_TYPE='T'"));
    q.Open();
    return !q.IsEmpty();
}

bool Build_Grid_Columns(QTableView* grid, QWidget* /*gridPanel*/, QWidget* detailContainer, bool design,
                        const QString& extraText, QVariantList& values, bool keepSql, int tableId,
                        QueryTableModel* dataSource, TQZRZQQuery* query, int gridKind) {
    Free_Tbl_Object(*query); // a build registers the query anew
    TTblObject& entry = Register_Tbl_Qry(*query, tableId);
    entry.Grd_KindId = gridKind;
    entry.DataCtrl_Obj.Dts = dataSource;
    entry.DataCtrl_Obj.DbGrid = grid;
    // The tag is read after the registration, and on a failed build it is cleared again together
    // with the entry.
    tagAll(query->Tag, dataSource, grid);
    query->Close();
    if (grid->model() != dataSource)
        grid->setModel(dataSource);
    if (!BuildSqlTable(*query, tableId, keepSql, extraText, values)) {
        Rollback_Tbl_Registration(*query);
        tagAll(0, dataSource, grid);
        return false;
    }
    Tdm_Kind* kinds = dm_Kind();
    kinds->ExecQryKind(gridKind);
    TQZRZQQuery& kind = *kinds->QryKind;
    ScreenBuildState& state = screenBuildState();
    if (!kind.IsEmpty()) {
        state.grdColorTbl = int(kind.FieldByName(QStringLiteral("GRD_COLOR_TBL")).AsInteger());
        state.grdColorFld = kind.FieldByName(QStringLiteral("GRD_COLOR_FLD")).AsString();
        state.grdPanelHeight = int(kind.FieldByName(QStringLiteral("GRD_PANEL_HEIGHT")).AsInteger());
        // Looked up again by tag instead of through the reference taken before the SQL build; if
        // no entry is found, only the build state gets the colours.
        if (TTblObject* e = Find_Tbl_Object(query->Tag)) {
            e->Color_Tbl = state.grdColorTbl;
            e->Color_Fld = state.grdColorFld;
        }
    }
    TQZRZQQuery& defs = *kinds->QryKnFld;
    Show_Debug_Qry(&defs);
    // Each definition can claim two columns, its own and its description's, with 4 to spare: 10
    // definitions allow positions 1 to 24, and a GRIDP of 25 goes to the detail container.
    QList<GridColumn> columns = kindColumns(defs, 2 * defs.RecordCount() + 4, detailContainer, query);
    // Outside design mode a column whose field the query lacks shows nothing and is hidden.
    if (!design)
        for (GridColumn& c : columns)
            if (!c.field.isEmpty() && !query->hasField(c.field))
                c.field.clear();
    // Columns emptied above keep their place in the list, so the others stay at their defined
    // positions. The model needs its columns before widths and hiding are set by index below.
    dataSource->setColumns(columns);
    // A listing of the grid's rows prints what the grid shows.
    QList<TQZRZQQuery::ShownField> shown;
    for (const GridColumn& c : columns)
        if (!c.field.isEmpty())
            shown.append({c.field, c.title});
    query->setShownFields(shown);
    for (int i = 0; i < columns.size(); ++i) {
        // Set both ways, so a column hidden by an earlier build shows again when this one fills
        // it.
        grid->setColumnHidden(i, columns[i].field.isEmpty());
        // A width of 0 means none was defined, and the column keeps the width it has.
        if (columns[i].width > 0)
            grid->setColumnWidth(i, columns[i].width);
    }
    if (!design && detailContainer)
        Allign_control(detailContainer, state.langDirection == QLatin1String("H"));
    return true;
}

bool Build_GrID_Sql_API(QTableView* grid, QWidget* gridPanel, QWidget* detailPanel, bool skipQbf, bool useQbf,
                        const QString& description, const QString& extraText, QVariantList& values,
                        int tableId, bool keepSql, QueryTableModel* dataSource, TQZRZQQuery* query) {
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setTabKeyNavigation(false);
    const int gridKind = Start_Screen_Build(tableId);
    if (gridKind < 0)
        return false;
    // Freed before the build, because the fields without a column put their new controls on this
    // same panel.
    if (detailPanel)
        Free_Child_Ctrls(detailPanel);
    Layout_Screen(gridKind, gridPanel, detailPanel, grid);
    if (!Build_Grid_Columns(grid, gridPanel, detailPanel, false, extraText, values, keepSql, tableId,
                            dataSource, query, gridKind))
        return false;
    if (!description.isEmpty())
        query->setSqlText(query->sqlText() + QStringLiteral(" /*O_") + description + QStringLiteral("_O*/"));
    // Turns false only through the range step. The query then stays closed and the panels are not
    // shown, though the direction is still applied.
    bool result = true;
    if (useQbf && Has_Table_Qbf(tableId) && Qbf_Range_Step())
        result = Qbf_Range_Step()(*query, tableId, skipQbf);
    // Written after the range step, so the log has the statement as it will be opened. The masked
    // text goes to the log only; the query keeps its own.
    Write_Log(QString::number(tableId) + QStringLiteral(" (Build_GrID_Sql_API): ") +
                  Masked_Tbl_Sql(tableId, values, query->sqlText()),
              QStringLiteral("DebugSQL"));
    if (result) {
        try {
            query->Open();
        } catch (const std::exception& e) {
            // The statement goes to the log; the user reads which table failed and why.
            Write_Log(QStringLiteral("Table #") + QString::number(tableId) +
                          QStringLiteral(", Sql Error on:") +
                          Masked_Tbl_Sql(tableId, values, query->sqlText()),
                      QStringLiteral("DebugSQL"));
            Show_Msg(QStringLiteral("Table #") + QString::number(tableId) + QStringLiteral(", Message :") +
                     User_Error_Text(e));
        }
    }
    Apply_Screen_Direction({gridPanel, grid});
    Show_Debug_Qry(query);
    if (!result)
        return false;
    // Comes after the opening, so the panels appear only for a build that the range step let
    // through.
    Show_Panels_And_Ctrl(gridPanel, detailPanel, grid);
    if (TFrmManagScreen* host = FrmManagScreen())
        host->Attach_Grid(grid);
    // These passes wait for the opening, as the columns and their detail controls were made while
    // the query was closed.
    if (detailPanel) {
        Sync_Check_Radio_Ctrls(detailPanel);
        Enable_Data_Ctrls(detailPanel, false);
        Sync_Date_Pickers(detailPanel);
        Sync_DateTime_Mask_Ctrls(detailPanel);
    }
    return true;
}
