/*
 * Keeps one hidden host form whose methods serve the grids that screens hand to it. Attach_Grid
 * hooks a grid's title click, key release and cell painting; each handler goes from the grid to
 * its model, from there to the query, and by the query's Tag to the registry entry that holds
 * table number and colour rules. A title click first tries a reordered SQL and falls back to a
 * sort in memory. The colour functions at the end are free functions, shared by the cell delegate
 * and the control grid painter. The constructor fills the engine's shared state and the destructor
 * empties it again.
 */
#include "screens/forms/grids/manag_screen.h"

#include "core/app/dm_qzr.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/grid_sort.h"
#include "core/db/query_table_model.h"
#include "core/forms/db_lookup_combo.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "core/values/definitions.h"
#include "core/values/value_readers.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/forms/grids/value_list_screen.h"
#include "screens/forms/lookup/db_select.h"
#include "screens/query/calc_handler.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {
constexpr int kWhite = 0xFFFFFF;
// Set by Create_Manag_Screen and cleared both by Free_Manag_Screen and by the destructor, so
// deleting the form by another route leaves no stale pointer for FrmManagScreen to hand out.
TFrmManagScreen* g_form = nullptr;

// Gives nullptr for a null grid and for a grid over another kind of model; the handlers below test
// for it before they touch the query.
QueryTableModel* modelOf(QTableView* grid) {
    return grid ? qobject_cast<QueryTableModel*>(grid->model()) : nullptr;
}

// The cells of a registered grid in the colours of their rules.
class ColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class must run first, since it fills the option from the model and would overwrite
    // the colours set here. The highlighted text gets the same colour as the plain text, so a
    // selected cell keeps the rule's text colour too.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        auto* model = qobject_cast<const QueryTableModel*>(index.model());
        if (!model || !model->query() || index.column() >= model->columns().size())
            return;
        int colour = 0;
        if (!Grid_Cell_Colour(*model->query(), index.row(), model->columns()[index.column()].field, colour))
            return;
        option->backgroundBrush = Color_From_Number(colour);
        const QColor text = Color_From_Number(Text_Colour_For(colour));
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
    }
};

// Whether the logged-in user may see the table's SQL and design it; nobody logged in may not.
bool inDesignGroup(int designGroup) {
    // The user number is tested first, so with nobody logged in the group is not even asked for.
    return Current_User_Id() != 0 && Is_User_In_Group(designGroup);
}

// Gives -1 when the table has no definition row, and then leaves kind as the caller set it;
// callers test for a negative group before using either value.
int designGroupOf(int tableId, int* kind = nullptr) {
    auto q = Open_Sql(QStringLiteral("select TBD_DESIGN_GRP, KINDID from XQTBLDEF where TABLEID = :T"),
                      {{"T", tableId}});
    if (q->IsEmpty())
        return -1;
    if (kind)
        *kind = int(q->FieldByName(QStringLiteral("KINDID")).AsInteger());
    return int(q->FieldByName(QStringLiteral("TBD_DESIGN_GRP")).AsInteger());
}

void reportUnsortable(const QString& field, const QString& mapped) {
    const QString nl = QStringLiteral("\r\n");
    Show_Msg(Translate_Word(QStringLiteral("Can not sort by the required field")) + nl + nl +
             QStringLiteral("Possible reasons:") + nl +
             QStringLiteral("• This column is calculated or display-only.") + nl +
             QStringLiteral("• The underlying field is not sortable.") + nl +
             QStringLiteral("• Sorting is not supported for this view.") + nl + nl +
             QStringLiteral("Details:") + nl + QStringLiteral("Field: ") + field + nl +
             QStringLiteral("Mapped field: ") + mapped);
}
} // namespace

TFrmManagScreen::TFrmManagScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmManagScreen"));
    setWindowTitle(QStringLiteral("xxx"));
    TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
    if (!db || !db->Connections_are_open)
        return;
    // Without open connections the constructor has already returned: the form exists, but the
    // handler, the pricing and the registry reset are left out.
    Screen_Calc_Handler() = MyRealCalcFields;
    Load_Screen_Pricing();
    Reset_Screen_Registry();
}

TFrmManagScreen::~TFrmManagScreen() {
    // Takes the handler away before the state it could work on is emptied.
    Screen_Calc_Handler() = nullptr;
    Reset_Screen_Registry();
    Clear_Tbl_Sql_Cache();
    screenPricing() = ScreenPricing();
    if (g_form == this)
        g_form = nullptr;
}

void TFrmManagScreen::Attach_Grid(QTableView* grid) {
    // A screen built again over the same grid keeps its one set of handlers.
    if (grid->property("hostAttached").toBool())
        return;
    // The mark is a dynamic property of the grid itself, so it goes when the grid goes and a new
    // grid starts unmarked.
    grid->setProperty("hostAttached", true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [this, grid](int column) {
        guarded("DBGrid1TitleClick", [&] { DBGrid1TitleClick(grid, column); });
    });
    grid->installEventFilter(this);
    // ColourDelegate has no Q_OBJECT, so qobject_cast cannot tell it apart and dynamic_cast is
    // needed. The grid is made its parent because setItemDelegate takes no ownership.
    if (!dynamic_cast<ColourDelegate*>(grid->itemDelegate()))
        grid->setItemDelegate(new ColourDelegate(grid));
}

// Returning true stops the key release here. The flag starts false and changes when DBGrid1KeyUp
// returns, so a handler that does not finish lets the event go on to the grid.
bool TFrmManagScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease)
        if (auto* grid = qobject_cast<QTableView*>(watched)) {
            bool handled = false;
            guarded("DBGrid1KeyUp", [&] { handled = DBGrid1KeyUp(grid, static_cast<QKeyEvent&>(*event)); });
            return handled;
        }
    return QWidget::eventFilter(watched, event);
}

// Runs in two stages. The query is reopened with the SQL from Sort_By_Column; if anything in that
// stage throws, the old SQL is put back and the rows are sorted in memory.
void TFrmManagScreen::DBGrid1TitleClick(QTableView* grid, int column) {
    QueryTableModel* model = modelOf(grid);
    TQZRZQQuery* query = model ? model->query() : nullptr;
    if (!query || column < 0 || column >= model->columns().size())
        return;
    const QString oldSql = query->sqlText();
    QList<Grid_Column_Title> titles;
    for (const GridColumn& c : model->columns())
        titles.append({c.field, c.title});
    // The titles go in beside the field names and are read back below. They reach the model after
    // the query has opened, so a failed sort leaves the grid's headings as they were.
    const QString newSql = Sort_By_Column(oldSql, titles, column);
    try {
        query->Close();
        query->setSqlText(newSql);
        query->Open();
        QList<GridColumn> columns = model->columns();
        for (int i = 0; i < columns.size(); ++i)
            columns[i].title = titles[i].title;
        model->setColumns(columns);
        return;
    } catch (const std::exception& e) {
        // The failing SQL is shown to members of the table's design group alone; for other users
        // the click passes silently to the sort in memory.
        const TTblObject* entry = Find_Tbl_Object(query->Tag);
        if (entry && inDesignGroup(designGroupOf(entry->Tbl_Id)))
            Show_Msg(QString::fromUtf8(e.what()) + QStringLiteral("\r\nSQL:") + newSql);
    }
    // The old SQL is restored outside the try block: should it fail as well, the exception leaves
    // this method and reaches the guard set in Attach_Grid.
    query->Close();
    query->setSqlText(oldSql);
    query->Open();
    // The direction turns before the sort, not after it. It starts false, so the first sort in
    // memory is passed true and the next one false. The flag belongs to the form, so the grids
    // share it.
    FSortDesc = !FSortDesc;
    const QString field = model->columns()[column].field;
    const QString mapped = Sort_Field_Of_Column(field);
    if (!Set_Client_Sort(*query, mapped))
        reportUnsortable(field, mapped);
}

bool TFrmManagScreen::Set_Client_Sort(TQZRZQQuery& query, const QString& fieldName) {
    if (!query.Active() || !query.hasField(fieldName))
        return false;
    try {
        query.Sort_In_Memory(fieldName, FSortDesc);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The modifiers must equal Ctrl exactly, so Ctrl+Shift+D is not taken. Once the key matches, the
// result is true even when no designer opens, which keeps the key release from going further.
bool TFrmManagScreen::DBGrid1KeyUp(QTableView* grid, const QKeyEvent& key) {
    if (key.key() != Qt::Key_D || key.modifiers() != Qt::ControlModifier)
        return false;
    QueryTableModel* model = modelOf(grid);
    TQZRZQQuery* query = model ? model->query() : nullptr;
    const TTblObject* entry = query ? Find_Tbl_Object(query->Tag) : nullptr;
    if (!entry)
        return true;
    int kind = 0;
    // The table number and the SQL are copied out before the question is shown, so the steps after
    // it do not depend on the registry entry.
    const int tableId = entry->Tbl_Id;
    const int group = designGroupOf(tableId, &kind);
    const QString sql = query->sqlText();
    if (group < 0 || !inDesignGroup(group))
        return true;
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Continue to Table Designer?")),
                                MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
        return true;
    // With no designer installed the hook is empty and the confirmed question has no effect. The
    // kind query is refreshed before the designer is called.
    if (Design_Screen_Hook()) {
        if (Tdm_Kind* kinds = dm_Kind())
            kinds->RefreshQryKind();
        Design_Screen_Hook()(tableId, kind, sql);
    }
    return true;
}

QWidget* TFrmManagScreen::Open_Tran_Table(int tableId) {
    QString type;
    if (!Get_Tbl_Type(tableId, type) || Table_Type_Of(type) != TableType::TranTable)
        return nullptr;
    // The table's view group guards its lines here as it guards its SQL.
    TblDef def;
    if (!Read_Tbl_Def(tableId, def) || !Is_User_In_Group(def.TBD_RT_VIEW_GRP))
        return nullptr;
    auto* form = new TFrmValueList(tableId);
    // The form deletes itself on closing, so the caller must neither delete the returned pointer
    // nor keep it past that moment.
    form->setAttribute(Qt::WA_DeleteOnClose);
    Attach_Grid(form->DBGrid1);
    form->show();
    return form;
}

void TFrmManagScreen::MyOnDblClick(TDBEdit* edit) {
    // A read-only edit, or one of a screen that is not editable, shows the field; it does not change it.
    if (!edit || edit->isReadOnly() || !edit->query() || !edit->query()->RequestLive)
        return;
    QFileDialog dialog;
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (Show_Modal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    edit->writeField(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
}

// The row colour goes down first and the frames after it, since each frame is a filled rectangle
// that the row's fill would otherwise cover.
void TFrmManagScreen::MyDBCtrlGridPaintPanel(TDBCtrlGrid& grid, int index, QPainter& painter) {
    const CtrlGridPanelColours colours = Ctrl_Grid_Panel_Colours(grid, index);
    if (colours.rowFilled) {
        const QColor row = Color_From_Number(colours.rowColour);
        painter.fillRect(QRect(0, 0, grid.PanelWidth(), grid.PanelHeight()),
                         row.isValid() ? row : grid.palette().color(QPalette::Button));
    }
    for (const auto& [frame, colour] : colours.frames)
        painter.fillRect(frame, Color_From_Number(colour));
}

TFrmManagScreen* FrmManagScreen() {
    return g_form;
}

// A second call while the form exists does nothing, so the connected step may run again without
// making another host.
void Create_Manag_Screen() {
    if (!g_form)
        g_form = new TFrmManagScreen();
}

void Free_Manag_Screen() {
    delete g_form;
    g_form = nullptr;
}

void Install_Manag_Screen_Step() {
    TDM_QZR::Add_Connected_Step([](TDM_QZR&) { Create_Manag_Screen(); });
}

std::function<void(int, int, const QString&)>& Design_Screen_Hook() {
    // A function-local static is built on first use, so the hook can be installed from any
    // start-up code whatever the order. It is empty until then, and a caller must test it before
    // calling.
    static std::function<void(int, int, const QString&)> hook;
    return hook;
}

// Strips one prefix at most, whatever its case: "DBSELECT_CITY" gives "CITY", while
// "DBSELECT_SELECT_X" gives "SELECT_X" because the loop stops at the first match.
QString Sort_Field_Of_Column(const QString& fieldName) {
    QString f = fieldName.trimmed();
    for (const char* prefix : {"XChecked", "DBSELECT_", "SELECT_"})
        if (f.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            f = f.mid(int(qstrlen(prefix)));
            break;
        }
    return f.trimmed();
}

int Text_Colour_For(int colourNumber) {
    // Adds the three colour bytes. Pure red 0x0000FF sums to 255 and gets white text; yellow
    // 0x00FFFF sums to 510 and gets black; grey 0x646464 makes exactly 300 and gets black.
    const int sum = (colourNumber & 0xFF) + ((colourNumber >> 8) & 0xFF) + ((colourNumber >> 16) & 0xFF);
    return sum >= 300 ? 0 : kWhite;
}

// Finds the rule by the field name in the registry entry of the query, then looks the colour up as
// a line of the rule's colour table. On false the colour argument is left untouched.
bool Grid_Cell_Colour(TQZRZQQuery& query, int row, const QString& fieldName, int& colourNumber) {
    TTblObject* entry = Find_Tbl_Object(std::abs(query.Tag));
    TMyColor_Obj* rule = entry ? entry->Color_Lst.find(fieldName.trimmed()) : nullptr;
    if (!rule)
        return false;
    ValueErrMsgModeScope mode(1);
    // A line number from 0 up is fixed and holds for every row. A negative one means the line
    // comes from the row's own field: "T" gives 1 and other text 0 for a boolean rule, otherwise
    // the field's whole number.
    int line = rule->Color_num;
    if (line < 0) {
        const QVariant v = query.value(row, query.fieldIndex(rule->Color_Fld));
        line = rule->Is_Boolean ? (v.toString().trimmed() == QLatin1String("T") ? 1 : 0) : v.toInt();
    }
    if (!Get_Val_Fld_Int(rule->Color_Tbl, line, QStringLiteral("COLOR"), colourNumber))
        colourNumber = kWhite; // a rule without its colour paints black on white
    return true;
}

// The entry is found by the tag of the grid here, while the frames go through Grid_Cell_Colour and
// so by the tag of the query. An unregistered grid, a missing data set or a panel without a row
// gives an empty result.
CtrlGridPanelColours Ctrl_Grid_Panel_Colours(TDBCtrlGrid& grid, int index) {
    CtrlGridPanelColours out;
    TTblObject* entry = Find_Tbl_Object(Object_Tag(&grid));
    TQZRZQQuery* query = grid.dataSet();
    const int row = grid.PanelRow(index);
    if (!entry || !query || row < 0)
        return out;
    ValueErrMsgModeScope mode(1);
    const QString field = entry->Color_Fld.trimmed();
    if (!field.isEmpty() && entry->Color_Tbl != 0) {
        int line = 0;
        if (field.startsWith(QLatin1Char('&'))) {
            line = field.mid(1).toInt();
        } else {
            const QVariant v = query->value(row, query->fieldIndex(field));
            line = entry->Color_Fld_Is_boolean ? (v.toString().trimmed() == QLatin1String("T") ? 1 : 0)
                                               : v.toInt();
        }
        out.rowFilled = true;
        if (!Get_Val_Fld_Int(entry->Color_Tbl, line, QStringLiteral("COLOR"), out.rowColour))
            out.rowColour = -1;
    }
    // Hidden edits have no place of their own on the panel: only what the user sees is framed.
    for (QWidget* w : grid.Panel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Mask edits and colour panels are not framed.
        const bool framed = w->isVisibleTo(grid.Panel()) && !qobject_cast<TMyMaskEdit*>(w) &&
                            !qobject_cast<TMyColorPanel*>(w);
        // An empty field name stands for a control that gets no frame. A control at (10, 10) sized
        // 50 by 20 with a rule gives a frame at (6, 6) sized 58 by 28.
        const QString f = framed ? Ctrl_Grid_Field(w) : QString();
        int colour = 0;
        if (!f.isEmpty() && Grid_Cell_Colour(*query, row, f, colour))
            out.frames.append({w->geometry().adjusted(-4, -4, 4, 4), colour});
    }
    return out;
}
