/*
 * Creates the controls for a kind's field definitions and handles the defaults, mandatory checks
 * and focus of the panels they stand on. Build_Kind_Ctrls is the centre: it loads a kind, makes
 * controls for its field definitions through makeCtrls and then synchronises them as a group.
 * Build_Details_Panel and Open_Tbl_With_Details choose the main detail kind and reach it through
 * buildPanel, which also adds further kinds as pages. Filter_Queries has to run for the table
 * before its object definitions are read. The build state carries the language direction, the
 * defaults and the mandatory controls from one step to the next.
 */
#include "screens/forms/grids/detail_panel.h"

#include "core/forms/db_lookup_combo.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/db/sql_text.h"
#include "core/forms/start_form.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "screens/data/data_modules.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/forms/lookup/db_select.h"
#include "screens/query/calc_handler.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

#include <QScrollArea>
#include <QTabWidget>
#include <cmath>

namespace {
// The mark is a dynamic property; a widget that never had it set reads as false and counts as an
// ordinary panel.
bool onRowPanel(const QWidget* c) {
    return c->property("ControlGridPanel").toBool();
}

void makeCtrls(QWidget* c, TQZRZQQuery* q, const KindFieldDef& d, bool design, bool editable) {
    // Only this copy is changed: -1 leads to the default branch, while d keeps the real type for
    // the Make_ functions.
    int type = d.FIELDTYPEID;
    // A control grid's row shows dates and times as plain edits: pictures of other rows cannot drop down.
    if (onRowPanel(c) &&
        (type == FieldTypeCode::Date || type == FieldTypeCode::Time || type == FieldTypeCode::DateAndTime))
        type = -1;
    // Cases that break get the field label at the end; cases that return either do without it or,
    // as the default branch does, have made their own.
    switch (type) {
    case FieldTypeCode::None:
        return;
    case FieldTypeCode::Colour:
        Make_Color_Panel_Ctrl(c, q, d);
        return;
    case FieldTypeCode::SubTable:
    case FieldTypeCode::SubTablePanel:
        Make_Sub_Table_Panel(c, d);
        return;
    case FieldTypeCode::CheckBox:
        // The read-only state goes on the box's Brother, the edit through which its value is
        // written, not on the box.
        if (TMyCheck* box = Make_Check_Ctrl(c, q, d); box->Brother)
            box->Brother->setReadOnly(!editable);
        return;
    case FieldTypeCode::TwoChoices:
        Make_Radio_Ctrl(c, q, d);
        return;
    case FieldTypeCode::CodeLookup:
        Make_Db_Select_Ctrl(c, q, d, editable);
        break;
    case FieldTypeCode::TrailerKey:
        Make_Value_Desc_Edit(c, q, d, QStringLiteral("TrlrSelect"));
        break;
    case FieldTypeCode::DateAndTime:
        Make_Date_And_Time_Ctrl(c, q, d);
        break;
    case FieldTypeCode::Time:
    case FieldTypeCode::Date:
        Make_Date_Or_Time_Ctrl(c, q, d, d.FIELDTYPEID == FieldTypeCode::Date);
        break;
    case FieldTypeCode::Text:
        Make_Mask_Edit_Ctrl(c, q, d)->setReadOnly(!editable);
        break;
    default: {
        TDBEdit* e = Make_Data_Edit_Ctrl(c, q, d);
        // These edits are locked even when the panel is editable: edits on a control grid's row,
        // branches and document numbers.
        if (onRowPanel(c) || d.FIELDTYPEID == FieldTypeCode::Branch ||
            d.FIELDTYPEID == FieldTypeCode::DocumentNumber)
            e->setReadOnly(true);
        // The host is looked up at the double click and not at the build, so the click does
        // nothing while there is no screen.
        if (d.FIELDTYPEID == FieldTypeCode::Column)
            e->OnDblClick = [](TDBEdit* edit) {
                if (TFrmManagScreen* host = FrmManagScreen())
                    host->MyOnDblClick(edit);
            };
        Make_Field_Label(c, d);
        const bool lookup =
            d.FIELDTYPEID == FieldTypeCode::ValueCode || d.FIELDTYPEID == FieldTypeCode::LookupKey;
        // Only value codes and lookup keys go on to get a combo and its label beside the edit.
        if (!lookup)
            return;
        QWidget* combo =
            Make_Lookup_Combo_Ctrl(c, q, d,
                                   d.FIELDTYPEID == FieldTypeCode::ValueCode ? QStringLiteral("SELECT")
                                                                             : QStringLiteral("XQLookUp"));
        Make_Select_Label(c, d);
        // Where edit and combo share a place, the combo alone shows. In design both stay visible.
        if (!design && Ctrls_Overlap(e, combo))
            e->setVisible(false);
        return;
    }
    }
    Make_Field_Label(c, d);
}

// Decides whether a panel may be edited. A table without a definition counts as not editable;
// spaces around the type and its letter case do not matter.
bool isDbTable(int tableId) {
    TblDef table;
    return Read_Tbl_Def(tableId, table) && table.TABLETYPE.trimmed().toUpper() == QLatin1String("DB TABLE");
}

// The detail kind of the current table's object type: its first definition with MAIN_CODE 2 and
// DATA_TYPE 0; -1 without one.
int mainDetailKind(int& gridKind) {
    // Reads the definitions as Filter_Queries left them and moves their cursor. When nothing
    // matches, gridKind keeps the caller's value.
    TQZRZQQuery& obj = *Dm_Values()->QryObjDef;
    for (obj.First(); !obj.Eof(); obj.Next())
        if (obj.FieldByName(QStringLiteral("MAIN_CODE")).AsInteger() == 2 &&
            obj.FieldByName(QStringLiteral("DATA_TYPE")).AsInteger() == 0) {
            gridKind = int(obj.FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_G")).AsInteger());
            return int(obj.FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_D")).AsInteger());
        }
    return -1;
}

// Any value other than "H" or "E" leaves the panel with the direction it has.
void applyDirection(QWidget* panel) {
    const QString dir = screenBuildState().langDirection;
    if (dir == QLatin1String("H"))
        panel->setLayoutDirection(Qt::RightToLeft);
    else if (dir == QLatin1String("E"))
        panel->setLayoutDirection(Qt::LeftToRight);
}

void buildPanel(int detailKind, TQZRZQQuery* query, QWidget* panel, int tableId, QTabWidget* pages,
                bool editable) {
    // The page control lives on the panel but is not one of the controls a new build replaces.
    if (pages && pages->parentWidget() == panel)
        pages->setParent(nullptr);
    Free_Child_Ctrls(panel);
    // The kind has to be current before Layout_Form_Panel, which is not given a kind number.
    dm_Kind()->ExecQryKind(detailKind);
    Layout_Form_Panel(panel);
    Build_Kind_Ctrls(detailKind, query, false, editable, panel);
    TblDef table;
    Read_Tbl_Def(tableId, table);
    if (pages) {
        // The page control comes back only now, after the old controls are freed and the new ones
        // made. The new parent leaves it hidden; Build_Detail_Pages shows it if it has a page.
        pages->setParent(panel);
        Build_Detail_Pages(table.OBJECTTYPE, query, pages, false, editable, true, detailKind, panel);
    }
    panel->raise();
    panel->show();
    applyDirection(panel);
    Fit_Panel_To_Controls(panel);
}

// The field of a data edit written from a default text, converted by the field's type.
void writeTyped(TQZRZQQuery* q, const QString& field, const QString& text) {
    // A closed query or a field it does not have drops the default without a message.
    if (!q || !q->Active())
        return;
    const int i = q->fieldIndex(field);
    if (i < 0)
        return;
    // Only a browsing query is put into edit; one already inserting or editing keeps its state, so
    // a new record stays new.
    if (q->state() == TQZRZQQuery::State::Browse)
        q->Edit();
    const FieldType type = q->fieldDefs()[size_t(i)].type;
    // Stays true for types other than the two numeric ones, whose text is written as it is. For an
    // integer field " 12 " becomes 12, while "abc", "12.5" and an empty text raise the error
    // below.
    bool ok = true;
    QVariant value = text;
    if (type == FieldType::Integer)
        value = text.trimmed().toLongLong(&ok);
    else if (type == FieldType::Float)
        value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(DbError::Kind::General,
                      QStringLiteral("'%1' is not a valid value of %2").arg(text, field));
    q->FieldByName(field).setValue(value);
}

// The first cast that fits decides, so a class derived from another one tested here has to come
// before its base. Checks, radios, masks and dates write through their Brother and store nothing
// without one.
void setDefault(QObject* control, const QString& text) {
    const QString value = Eval_Sys_Var(text);
    if (auto* s = qobject_cast<TDbSelect*>(control)) {
        s->setText(value);
        writeTyped(s->dataSet(), s->dataField(), value);
    } else if (auto* c = qobject_cast<TMyCheck*>(control)) {
        if (c->Brother)
            c->Brother->writeField(value);
    } else if (auto* r = qobject_cast<TMyRadio*>(control)) {
        if (r->Brother)
            r->Brother->writeField(value);
    } else if (auto* m = qobject_cast<TMyMaskEdit*>(control)) {
        m->setText(value);
        if (m->Brother)
            m->Brother->writeField(value);
    } else if (auto* e = qobject_cast<TDBEdit*>(control)) {
        writeTyped(e->query(), e->fieldName(), value);
    } else if (auto* p = qobject_cast<TMyDate_Or_Time*>(control)) {
        // Tests the text as recorded, not the evaluated value, because the macro mark is what
        // counts. A date default without a macro is left out.
        if (!text.contains(QLatin1String("[%")) || !p->Brother)
            return;
        const DateTime at = Get_Date_Macro(text);
        // A display format without "dd" marks a time field, which stores the time fraction. A date
        // field stores whole days: 45000.75 becomes 45000.
        const bool timeOnly = !p->displayFormat().contains(QLatin1String("dd"));
        p->Brother->writeField(timeOnly ? at.timeFraction() : std::floor(at.days()));
    } else if (auto* dt = qobject_cast<TXQ_DATETIMEPICKER*>(control)) {
        // This control keeps date and time together, so the number of days is written with its
        // fraction.
        if (TMyDbEdit* b = Date_And_Time_Brother(dt); b && text.contains(QLatin1String("[%")))
            b->writeField(Get_Date_Macro(text).days());
    }
}

// Decides what counts as empty for the mandatory check, by control type. A check box without a
// Brother is empty, a radio is empty with no item chosen, and a control of a type not tested here
// counts as filled.
bool isEmptyCtrl(QObject* control) {
    if (auto* s = qobject_cast<TDbSelect*>(control))
        return s->text().trimmed().isEmpty();
    if (auto* c = qobject_cast<TMyCheck*>(control))
        return !c->Brother || c->Brother->text().trimmed().isEmpty();
    if (auto* r = qobject_cast<TMyRadio*>(control))
        return r->itemIndex() < 0;
    if (qobject_cast<TMyMaskEdit*>(control))
        return false;
    if (auto* e = qobject_cast<TDBEdit*>(control))
        return e->text().trimmed().isEmpty();
    return false;
}
} // namespace

void Build_Kind_Ctrls(int kindId, TQZRZQQuery* query, bool design, bool editable, QWidget* container) {
    Tdm_Kind* kinds = dm_Kind();
    kinds->ExecQryKind(kindId);
    TQZRZQQuery& defs = *kinds->QryKnFld;
    for (defs.First(); !defs.Eof(); defs.Next()) {
        KindFieldDef d;
        // The try stands inside the loop, so a bad definition costs only its own field. As d lives
        // outside it, the message can name the field, unless reading the definition itself failed.
        try {
            d = Kind_Field_Def_From_Row(defs, false);
            makeCtrls(container, query, d, design, editable);
        } catch (const std::exception&) {
            Show_Msg(QStringLiteral("Error on Field:") + d.FIELDNAME);
        }
    }
    // A control grid's row leaves the query's own setting as it is; on other containers the query
    // follows the panel.
    if (!onRowPanel(container))
        query->RequestLive = editable;
    // These passes search the container for finished controls, so they come after the loop.
    Select_All_Db_Selects(container);
    Sync_Check_Radio_Ctrls(container);
    Sync_Date_Pickers(container);
    Sync_DateTime_Mask_Ctrls(container);
    // Skipped in design, where the controls stay at their defined places. "H" asks for the
    // right-to-left arrangement.
    if (!design)
        Allign_control(container, screenBuildState().langDirection == QLatin1String("H"));
}

void Build_Details_Panel(TQZRZQQuery* query, QWidget* panel, int tableId, QTabWidget* pages) {
    // Hidden first, so a table without a detail kind leaves the function with nothing of the
    // previous table on view.
    panel->hide();
    if (pages)
        pages->hide();
    screenBuildState().defaults.clear();
    // Has to precede mainDetailKind, which reads the definitions filtered here.
    Dm_Values()->Filter_Queries(tableId);
    const bool editable = isDbTable(tableId);
    int gridKind = 0;
    const int detailKind = mainDetailKind(gridKind);
    if (detailKind < 0)
        return;
    TblDef table;
    Read_Tbl_Def(tableId, table);
    screenBuildState().langDirection = table.LANG_DIRECTION.trimmed();
    buildPanel(detailKind, query, panel, tableId, pages, editable);
}

bool Open_Tbl_With_Details(TQZRZQQuery* query, QueryTableModel* dataSource, QWidget* panel,
                           bool applyDefaults, int tableId, bool keepSql, QTabWidget* pages) {
    ScreenBuildState& state = screenBuildState();
    state.defaults.clear();
    state.mandatory.clear();
    Dm_Values()->Filter_Queries(tableId);
    const bool editable = isDbTable(tableId);
    int gridKind = 0;
    const int detailKind = mainDetailKind(gridKind);
    if (detailKind < 0)
        return false;
    TblDef table;
    Read_Tbl_Def(tableId, table);
    state.langDirection = table.LANG_DIRECTION.trimmed();
    // Reached only with a detail kind found; a table without one leaves the query's earlier
    // registration alone.
    Free_Tbl_Object(*query);
    TTblObject& entry = Register_Tbl_Qry(*query, tableId);
    entry.Grd_KindId = gridKind;
    entry.Dtl_KindId = detailKind;
    entry.DataCtrl_Obj.Qry = query;
    entry.DataCtrl_Obj.Dts = dataSource;
    Set_Object_Tag(dataSource, query->Tag);
    QVariantList values;
    query->Close();
    if (!BuildSqlTable(*query, tableId, keepSql, QString(), values))
        return false;
    // Set while the query is closed, so that Open already works with it.
    query->RequestLive = editable;
    query->Open();
    buildPanel(detailKind, query, panel, tableId, pages, editable);
    // Defaults come last: buildPanel has to record the controls first, and writing needs the open
    // query. With no values passed, defaults holding "[&" are skipped.
    if (applyDefaults)
        Set_Default_Values({});
    return true;
}

void Build_Detail_Pages(int objectType, TQZRZQQuery* query, QTabWidget* pages, bool design, bool editable,
                        bool placePages, int mainDetailKind, QWidget* panel) {
    if (placePages && panel) {
        Tdm_Kind* kinds = dm_Kind();
        // The page layout needs the main detail kind's row, so it is loaded again if another kind,
        // or none, is current.
        if (!kinds->QryKind->Active() || kinds->QryKind->IsEmpty() ||
            kinds->QryKind->FieldByName(QStringLiteral("KINDID")).AsInteger() != mainDetailKind)
            kinds->ExecQryKind(mainDetailKind);
        Layout_Detail_Pages(pages, panel);
        Keep_Through_Free(pages);
    }
    // removeTab only takes a page off the control and does not delete it, so each page is deleted
    // here, together with its controls. Going from the last one keeps the index valid.
    while (pages->count() > 0) {
        QWidget* page = pages->widget(pages->count() - 1);
        pages->removeTab(pages->count() - 1);
        delete page;
    }
    // The object type's definitions are those of the current table (Filter_Queries).
    QList<std::pair<int, QString>> further;
    // Gathered into a list first, so the walk through this shared query is over before the factory
    // runs for any page.
    TQZRZQQuery& obj = *Dm_Values()->QryObjDef;
    for (obj.First(); !obj.Eof(); obj.Next())
        if (obj.FieldByName(QStringLiteral("OBJECT_TYPE_9001")).AsInteger() == objectType &&
            obj.FieldByName(QStringLiteral("MAIN_CODE")).AsInteger() == 2 &&
            obj.FieldByName(QStringLiteral("DATA_TYPE")).AsInteger() != 0)
            further.append({int(obj.FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_D")).AsInteger()),
                            obj.FieldByName(QStringLiteral("DESCPRIPTION")).AsString()});
    for (const auto& [kind, caption] : further) {
        auto* page = new QWidget;
        // The kind number makes the names: kind 12 gives "TAB12" and "ScrollB12".
        page->setObjectName(QStringLiteral("TAB") + QString::number(kind));
        auto* scroll = new QScrollArea(page);
        scroll->setObjectName(QStringLiteral("ScrollB") + QString::number(kind));
        auto* inner = new QWidget;
        scroll->setWidget(inner);
        scroll->setWidgetResizable(true);
        pages->addTab(page, Translate_Word(caption.trimmed()));
        // Loads the page's kind, so after this loop the last page's kind is current in dm_Kind(),
        // no longer the main one.
        Build_Kind_Ctrls(kind, query, design, editable, inner);
        // No layout ties the scroll area to its page, so it takes the page control's size here.
        scroll->resize(pages->size());
    }
    pages->setVisible(pages->count() > 0);
}

void Set_Default_Values(const QVariantList& values) {
    for (const auto& [defaultText, control] : screenBuildState().defaults) {
        QString text = defaultText;
        // A "[&" default needs values. Without them, or when filling them in fails, the text
        // becomes empty and the field is skipped.
        if (text.contains(QLatin1String("[&"))) {
            try {
                text = values.isEmpty() ? QString() : Put_Sql_Params(text, values);
            } catch (const std::exception&) {
                text.clear();
            }
        }
        if (!text.isEmpty() && control)
            setDefault(control, text);
    }
}

bool Check_Must_Fields() {
    // Stops at the first empty control, so the user gets one message at a time, in the recorded
    // order.
    for (const auto& [label, control] : screenBuildState().mandatory)
        if (control && isEmptyCtrl(control)) {
            Show_Msg(Translate_Gen_Word(label) + QStringLiteral(" ") +
                     Translate_Word(QStringLiteral("Must be Entered")));
            return false;
        }
    return true;
}

void Focus_First_Edit_Ctrl(QWidget* panel) {
    // Qt's focus chain is a ring, so the walk ends on coming back to the panel. Only edits placed
    // directly on the panel count, which leaves out those on detail pages; hidden and read-only
    // ones are passed over.
    for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
        auto* e = qobject_cast<QLineEdit*>(w);
        if (e && e->parentWidget() == panel && e->isVisible() && !e->isReadOnly()) {
            e->setFocus();
            return;
        }
    }
}

// Looks at direct children only; code-lookups on a detail page are handled when that page's own
// container is built.
void Select_All_Db_Selects(QWidget* container) {
    for (TDbSelect* s : container->findChildren<TDbSelect*>(Qt::FindDirectChildrenOnly))
        s->Db_Do_Change(s);
}
