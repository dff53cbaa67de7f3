/*
 * Shows one table's XQVALUES lines in a grid and edits the chosen line through controls generated
 * from kind definitions. The constructor builds the columns and only then opens the query, so the
 * calculated fields are registered before rows are read. A row change leads through showCurrent to
 * showLine, which rebuilds the detail panel from the line's packed DATA; saving packs the entries
 * back and reopens the query. m_existing and m_oldLineId carry the choice between insert and
 * update from showing a line to saving it.
 */
#include "screens/forms/grids/value_list_screen.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/forms/controls/design_mode.h"
#include "screens/forms/controls/record_panel.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/query/calc_fields.h"
#include "screens/query/screen_registry.h"
#include "screens/records/record_panel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The grid places of the kind's line number and description, and the kind's direction rule.
struct KindPlaces {
    int codePos = 0, codeWidth = 0, descPos = 0, descWidth = 0;
};

// Without an XQKIND row every place stays 0, which Build_Tran_Grid_Columns takes as no column,
// since it adds one only for a place above 0.
KindPlaces kindPlaces(int kindId) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select * from XQKIND where KINDID = ") + QString::number(kindId));
    q.Open();
    KindPlaces p;
    if (q.IsEmpty())
        return p;
    const auto num = [&](const char* name) { return int(q.FieldByName(QLatin1String(name)).AsInteger()); };
    p.codePos = num("CODEGREEDP");
    p.codeWidth = num("CODEWIDTH");
    p.descPos = num("DESCRIPTIONGREEDP");
    p.descWidth = num("DESCRIPTIONWIDTH");
    return p;
}

// The read-only control of a grid kind's field that has no column, on the bottom panel.
void makeBottomCtrls(QWidget* panel, TQZRZQQuery* lines, const KindFieldDef& def) {
    switch (def.FIELDTYPEID) {
    case FieldTypeCode::DateAndTime:
        Make_Date_And_Time_Ctrl(panel, lines, def);
        break;
    case FieldTypeCode::Date:
    case FieldTypeCode::Time:
        Make_Date_Or_Time_Ctrl(panel, lines, def, def.FIELDTYPEID == FieldTypeCode::Date);
        break;
    // The check box and radio group return before the shared Make_Field_Label call; the other
    // controls break and get their label there.
    case FieldTypeCode::CheckBox:
        Make_Check_Ctrl(panel, lines, def);
        return;
    case FieldTypeCode::TwoChoices:
        Make_Radio_Ctrl(panel, lines, def);
        return;
    default:
        Make_Data_Edit_Ctrl(panel, lines, def);
        break;
    }
    Make_Field_Label(panel, def);
}

} // namespace

// Returns the widget that holds the new controls: the panel itself or, in design, a scroll box on
// it. The entries come back through code and data, which the form reads on saving.
QWidget* Build_Tran_Line_Panel(QWidget* panel, int detailKind, const QString& langDirection,
                               const TranLine& line, bool design, TInfoList& code, TInfoList& data) {
    screenBuildState().langDirection = langDirection;
    if (Tdm_Kind* kinds = dm_Kind())
        kinds->ExecQryKind(detailKind);
    Layout_Form_Panel(panel);
    QWidget* owner = design ? Make_Design_Scroll_Box(panel, false) : panel;
    Build_Tran_Code_Entries(detailKind, owner, line.lineId, code, line.description);
    Build_Record_Panel_Aligned(detailKind, line.data, owner, design, true, data);
    panel->raise();
    panel->show();
    // The code is compared exactly, so it must come trimmed, as buildGrid stores it; any other
    // value leaves the panel's direction unchanged.
    if (langDirection == QLatin1String("H"))
        panel->setLayoutDirection(Qt::RightToLeft);
    else if (langDirection == QLatin1String("E"))
        panel->setLayoutDirection(Qt::LeftToRight);
    return owner;
}

TFrmValueList::TFrmValueList(int tableId, QWidget* parent)
    : StartedForm<QWidget>(parent), m_tableId(tableId), m_gridKind(Get_Tran_Grid_Kind(tableId)),
      m_detailKind(Get_Tran_Detail_Kind(tableId)), m_lines(std::make_unique<TQZRZQQuery>()) {
    setObjectName(QStringLiteral("FrmValueList"));
    m_lines->setSqlText(Tran_Lines_Sql(tableId));
    // The kinds place the panels inside these two areas, which the form's layout keeps apart.
    auto* gridArea = new QWidget(this);
    gridArea->setObjectName(QStringLiteral("Pn_Grid_Area"));
    auto* detailArea = new QWidget(this);
    detailArea->setObjectName(QStringLiteral("Pn_Detail_Area"));
    detailArea->setMinimumHeight(200);
    Pn1 = new QWidget(gridArea);
    Pn1->setObjectName(QStringLiteral("Pn1"));
    Pn3 = new QWidget(Pn1);
    Pn3->setObjectName(QStringLiteral("Pn3"));
    DBGrid1 = Make_Record_Grid(Pn1, m_lines.get(), m_model);
    Pn_Detail = new QWidget(detailArea);
    Pn_Detail->setObjectName(QStringLiteral("Pn_Detail"));
    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_Save = Make_Named_Button(this, "Btn_Save", "Save");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Delete");
    Btn_Close = Make_Named_Button(this, "Btn_Close", "Close");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(gridArea, 1);
    lay->addWidget(detailArea, 1);
    lay->addLayout(Button_Row({Btn_New, Btn_Save, Btn_Delete, Btn_Close}));
    // The detail controls are placed, and mirrored, against the panel's size when they are built.
    resize(800, 600);
    // Qt would otherwise apply the layout only later, through events or on showing the window;
    // forcing it gives both areas their sizes before buildGrid and Reopen place controls in them.
    lay->activate();
    connect(Btn_New, &QPushButton::clicked, this,
            [this] { guarded("TFrmValueList::Btn_NewClick", [this] { newClick(); }); });
    connect(Btn_Save, &QPushButton::clicked, this,
            [this] { guarded("TFrmValueList::Btn_SaveClick", [this] { saveClick(); }); });
    connect(Btn_Delete, &QPushButton::clicked, this,
            [this] { guarded("TFrmValueList::Btn_DeleteClick", [this] { deleteClick(); }); });
    connect(Btn_Close, &QPushButton::clicked, this, &QWidget::close);
    // A reopened query (a sort by a title click) resets the grid's columns.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        guarded("TFrmValueList::ColumnsReset",
                [this] { Arrange_Grid_Columns(DBGrid1, m_model, m_lines.get(), m_shown, m_columns); });
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guarded("TFrmValueList::DBGrid1RowChange", [this] { showCurrent(); }); });
    buildGrid();
    Reopen();
}

void TFrmValueList::buildGrid() {
    TblDef table;
    Read_Tbl_Def(m_tableId, table);
    m_langDirection = table.LANG_DIRECTION.trimmed();
    screenBuildState().langDirection = m_langDirection;
    DBGrid1->setTabKeyNavigation(false);
    Layout_Screen(m_gridKind, Pn1, Pn3, DBGrid1);
    // Also puts controls on Pn3, so it has to run before the test for an empty bottom panel.
    buildColumns();
    Show_Panels_And_Ctrl(Pn1, Pn3, DBGrid1);
    // A bottom panel without controls would only cover the grid.
    if (Pn3->findChildren<QWidget*>().isEmpty())
        Pn3->hide();
    Sync_Check_Radio_Ctrls(Pn3);
    Enable_Data_Ctrls(Pn3, false);
}

QString Tran_Lines_Sql(int tableId) {
    return QStringLiteral("select * from XQVALUES where TABLEID = ") + QString::number(tableId) +
           QStringLiteral(" order by TABLEID, LINEID");
}

// Prepares a query that is still to be opened: registers its calculated fields and their decoder,
// then sends each definition either to a grid place in the result or to a control on the bottom
// panel.
TranGridPlaces Build_Tran_Grid_Columns(int gridKind, TQZRZQQuery* lines, QWidget* bottomPanel) {
    TranGridPlaces out;
    // A kind whose first definition has no field name shows no fields at all.
    std::vector<KindFieldDef> all = Read_Kind_Field_Defs(gridKind);
    // Taken before the list may be cleared. Three definitions give 3 * 2 + 4 = 10, so inGrid
    // accepts positions 1 to 10, and a GRIDP of 0 or 11 sends the field to the bottom panel.
    out.columns = int(all.size()) * 2 + 4;
    if (all.empty() || all.front().FIELDNAME.isEmpty())
        all.clear();
    // Sorted only after the first-definition test, which goes by the order as read; the stable
    // sort keeps that order among equal GRIDP values.
    std::stable_sort(all.begin(), all.end(),
                     [](const KindFieldDef& a, const KindFieldDef& b) { return a.GRIDP < b.GRIDP; });
    // The fields decoded from each line's DATA.
    std::vector<KindFieldDef> defs;
    for (const KindFieldDef& def : all)
        if (!def.FIELDNAME.isEmpty() && !Field_Has_No_Value(def.FIELDTYPEID))
            defs.push_back(def);
    for (const KindFieldDef& def : defs) {
        lines->addCalcField(def.FIELDNAME, FieldType::String, def.XQDATA_SIZE);
        if (const QString desc = Description_Field(def); !desc.isEmpty())
            lines->addCalcField(desc, FieldType::String, def.SELECTSIZE);
    }
    // The handler runs after this function has returned, so it holds its own copy of defs; a
    // reference would dangle.
    lines->OnCalcFields = [defs](TQZRZQQuery& row) {
        Decode_Packed_Fields(row, row.FieldByName(QStringLiteral("DATA")).AsStringAscii(), defs);
    };

    // Columns: the line number and description where the grid kind places them, then the fields.
    std::vector<GridPlace>& shown = out.shown;
    const KindPlaces places = kindPlaces(gridKind);
    if (places.codePos > 0)
        shown.push_back({places.codePos, QStringLiteral("LINEID"), Translate_Word(QStringLiteral("Code")),
                         places.codeWidth});
    if (places.descPos > 0)
        shown.push_back({places.descPos, QStringLiteral("DESCRIPTION"),
                         Translate_Word(QStringLiteral("DESCRIPTION")), places.descWidth});
    const auto inGrid = [&out](int pos) { return pos >= 1 && pos <= out.columns; };
    for (const KindFieldDef& def : all) {
        // Tested before the blank-name check, so a sub-table definition gets its button even
        // without a field name of its own.
        if (def.FIELDTYPEID == FieldTypeCode::SubTable || def.FIELDTYPEID == FieldTypeCode::SubTablePanel) {
            Make_Button_Ctrl(bottomPanel, def);
            continue;
        }
        if (def.FIELDNAME.isEmpty() || def.FIELDTYPEID == FieldTypeCode::None)
            continue;
        const QString label = Translate_Gen_Word(def.FIELDDISPLAYLABEL);
        if (inGrid(def.GRIDP))
            shown.push_back({def.GRIDP, def.FIELDNAME, label, def.DATAWIDTH});
        else
            makeBottomCtrls(bottomPanel, lines, def);
        const QString desc = Description_Field(def);
        if (desc.isEmpty())
            continue;
        // The description goes by its own SELECTGRIDP, so a code can stand in the grid while its
        // description sits on the bottom panel, or the reverse.
        if (inGrid(def.SELECTGRIDP)) {
            const QString title = def.SELECTFIELDDISPLAYLABEL.isEmpty()
                                      ? label + Translate_Word(QStringLiteral(" - Description"))
                                      : Translate_Gen_Word(def.SELECTFIELDDISPLAYLABEL);
            shown.push_back({def.SELECTGRIDP, desc, title, def.SELECTWIDTH});
        } else {
            Make_Select_Desc_Edit(bottomPanel, lines, def);
            Make_Select_Label(bottomPanel, def);
        }
    }
    return out;
}

void TFrmValueList::buildColumns() {
    TranGridPlaces places = Build_Tran_Grid_Columns(m_gridKind, m_lines.get(), Pn3);
    m_shown = std::move(places.shown);
    m_columns = places.columns;
}

TFrmValueList::~TFrmValueList() {
    // The entries are freed while the form's child widgets still exist; Qt deletes those later, in
    // the base destructor.
    Free_Info_List(m_code);
    Free_Info_List(m_data);
}

// Rereads the table and shows the line numbered lineId, or the first row when no line has that
// number; an empty table goes straight to a new line.
void TFrmValueList::Reopen(int lineId) {
    m_lines->Close();
    m_lines->Open();
    Arrange_Grid_Columns(DBGrid1, m_model, m_lines.get(), m_shown, m_columns);
    int row = 0;
    for (m_lines->First(); !m_lines->Eof(); m_lines->Next())
        if (m_lines->FieldByName(QStringLiteral("LINEID")).AsInteger() == lineId) {
            // RecNo counts from 1 and grid rows from 0: a match on the third record gives row 2,
            // and setRecNo below adds the 1 back.
            row = m_lines->RecNo() - 1;
            break;
        }
    if (m_lines->IsEmpty()) {
        newClick();
        return;
    }
    m_lines->setRecNo(row + 1);
    DBGrid1->selectRow(row);
    // Selecting a row that is already current emits no row change, so the detail panel is
    // refreshed explicitly.
    showCurrent();
}

// Reads the query's current record, not the grid's selection, which is why Reopen moves the query
// before it selects the row.
void TFrmValueList::showCurrent() {
    if (m_lines->IsEmpty())
        return;
    m_existing = true;
    // Keeps the number the line was stored under, because the user may edit the number entry;
    // update and delete still address the stored line.
    m_oldLineId = int(m_lines->FieldByName(QStringLiteral("LINEID")).AsInteger());
    showLine(m_oldLineId, m_lines->FieldByName(QStringLiteral("DESCRIPTION")).AsString(),
             m_lines->FieldByName(QStringLiteral("DATA")).AsStringAscii());
}

void TFrmValueList::showLine(int lineId, const QString& description, const QString& data) {
    Free_Info_List(m_data);
    Free_Child_Ctrls(Pn_Detail);
    // Kept as the base for saveClick, which packs the entries into it; empty data, as newClick
    // passes, starts from a fresh packed record.
    m_record = data.isEmpty() ? New_Packed_Record() : data;
    Build_Tran_Line_Panel(Pn_Detail, m_detailKind, m_langDirection, {lineId, description, m_record}, false,
                          m_code, m_data);
}

void TFrmValueList::newClick() {
    // The next free line number.
    int next = 1;
    for (m_lines->First(); !m_lines->Eof(); m_lines->Next())
        next = std::max(next, int(m_lines->FieldByName(QStringLiteral("LINEID")).AsInteger()) + 1);
    // Until a stored line is shown again, Save inserts and Delete does nothing.
    m_existing = false;
    showLine(next, QString(), QString());
}

void TFrmValueList::saveClick() {
    if (!Check_Info_List_Key(m_code))
        return;
    Take_Entry_Values(m_code);
    Take_Entry_Values(m_data);
    // Packing works on a copy, so a failed pack leaves m_record as it was and the user can correct
    // the entry and save again.
    QString record = m_record;
    if (!Pack_Info_List_To_Data(record, m_data))
        return;
    const QStringList code = {m_code[0]->text.trimmed(), m_code.size() > 1 ? m_code[1]->text : QString()};
    // An empty line number passes the key check but names no line.
    if (code[0].isEmpty()) {
        Report_Field_Check(QStringLiteral("InvalID Integer DATA...!..!!..!!!"));
        return;
    }
    if (m_existing)
        Update_Values_Line(m_tableId, m_oldLineId, code, record);
    else
        Insert_Values_Line(m_tableId, code, record);
    Reopen(code[0].toInt());
}

void TFrmValueList::deleteClick() {
    // A new line that was not saved has no stored row to delete.
    if (!m_existing)
        return;
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Delete The Record?!")),
                                MessageSink::Yes | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Yes)
        return;
    Delete_Values_Line(m_tableId, m_oldLineId);
    Reopen();
}
