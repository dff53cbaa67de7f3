/*
 * Lists an object's records of one data type and edits them one at a time in a modal editor. The
 * list adds calculated fields from the grid definitions to its query, and reopens that query after
 * each editor or delete so that the grid follows what is stored. The editor receives the
 * parameters with the record's number and text, and builds one panel for the number and one for
 * the fields. Save reads the controls back into the entries, hands them to m_edit and closes the
 * editor only when that succeeds.
 */
#include "screens/forms/records/trailer_forms.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "screens/forms/controls/record_panel.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

// ----------------------------------------------------------------------------------------------
// TFrmModifyObj

TFrmModifyObj::TFrmModifyObj(const TParams& params, bool existing, int oldRecordId, const QString& oldText,
                             QWidget* parent)
    : StartedForm<QDialog>(parent), m_edit(params, existing, oldRecordId, oldText) {
    setObjectName(QStringLiteral("FrmModifyObj"));
    setWindowTitle(QStringLiteral("Modify DATA"));
    Pn_Code = new QWidget(this);
    Pn_Code->setObjectName(QStringLiteral("Pn_Code"));
    Pn_Code->setMinimumHeight(40);
    Pn_Data = new QWidget(this);
    Pn_Data->setObjectName(QStringLiteral("Pn_Data"));
    Pn_Data->setMinimumSize(400, 200);
    Btn_Save = Make_Named_Button(this, "Btn_Save", "Save");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Pn_Code);
    lay->addWidget(Pn_Data, 1);
    lay->addLayout(Button_Row({Btn_Save, Btn_Cancel}));
    // The builders need the two panels and the parameters in m_edit, which the initializer list
    // has already set.
    buildCodePanel();
    buildRecordPanel(oldText);
    connect(Btn_Save, &QPushButton::clicked, this,
            [this] { guarded("TFrmModifyObj::Btn_SaveClick", [this] { saveClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmModifyObj::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    guarded("TFrmModifyObj::FormShow", [this] {
        // The table view the editor was opened from decides the panels' direction: "H" right to left.
        TblDef view;
        // With view number 0, a view that cannot be read, or a LANG_DIRECTION other than "H" and
        // "E", the panels keep the direction they had after the start-up.
        if (m_edit.params().Tbl_View_ID != 0 && Read_Tbl_Def(m_edit.params().Tbl_View_ID, view)) {
            for (QWidget* panel : {Pn_Code, Pn_Data}) {
                if (view.LANG_DIRECTION == QLatin1String("H"))
                    panel->setLayoutDirection(Qt::RightToLeft);
                else if (view.LANG_DIRECTION == QLatin1String("E"))
                    panel->setLayoutDirection(Qt::LeftToRight);
            }
        }
    });
}

// This body runs before the base class deletes the child widgets, so the lists are freed while the
// controls their entries point to still exist.
TFrmModifyObj::~TFrmModifyObj() {
    Free_Info_List(m_entries);
    Free_Info_List(m_codeEntries);
}

// The first entry built must be the line edit of the record number: it is used at once for the
// focus, and saveClick reads the number from it.
void TFrmModifyObj::buildCodePanel() {
    Build_Code_Panel(m_edit.params().DATAInputTYPED, m_edit.oldRecordId(), Pn_Code, false, m_codeEntries);
    m_codeEdit = qobject_cast<QLineEdit*>(m_codeEntries.front()->ME.data());
    m_codeEdit->setFocus();
}

void TFrmModifyObj::buildRecordPanel(const QString& record) {
    Build_Record_Panel(m_edit.params().DATAInputTYPED, record, Pn_Data, false, true, m_entries);
    // The entries stand where their kind places them, outside any layout: the window opens on all of
    // them, with the margin the kind leaves at their left.
    const QRect entries = Pn_Data->childrenRect();
    // QRect::right() is the last pixel inside, hence the + 1. Entries from x = 10 with a width of
    // 500 end at 509 and need 509 + 1 + 10 = 520; a narrower set keeps the panel's minimum of 400.
    // A negative left or top adds no margin.
    Pn_Data->setMinimumSize(
        Pn_Data->minimumSize().expandedTo(QSize(entries.right() + 1 + std::max(entries.left(), 0),
                                                entries.bottom() + 1 + std::max(entries.top(), 0))));
}

// The controls' contents must be taken into m_entries first, because Save works from the entries.
// If Save returns false the editor stays open with the input still in it.
void TFrmModifyObj::saveClick() {
    Take_Entry_Values(m_entries);
    if (!m_edit.Save(m_codeEdit->text(), m_entries))
        return;
    accept();
}

// ----------------------------------------------------------------------------------------------
// TFrmShowMultiple

TFrmShowMultiple::TFrmShowMultiple(TDm_QryTrlr* records, QWidget* parent)
    : StartedForm<QDialog>(parent), Dm_QryTrlr(records) {
    setObjectName(QStringLiteral("FrmShowMultiple"));
    setWindowTitle(QStringLiteral("DATA"));
    records->setParent(this);
    TQZRZQQuery* q = records->QryTrlr;
    // The calculated fields are added before Reopen first opens the records. A value code field
    // brings two: a definition named COLOUR gives COLOUR and SELECT_COLOUR, the second with its
    // own size. Definitions without a name add none.
    for (const KindFieldDef& def : records->gridDefs) {
        if (def.FIELDNAME.isEmpty())
            continue;
        q->addCalcField(def.FIELDNAME, FieldType::String, def.XQDATA_SIZE);
        if (def.FIELDTYPEID == FieldTypeCode::ValueCode)
            q->addCalcField(QStringLiteral("SELECT_") + def.FIELDNAME, FieldType::String, def.SELECTSIZE);
    }
    DBGrid1 = Make_Record_Grid(this, q, m_model);
    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_Update = Make_Named_Button(this, "Btn_Update", "Update");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Delete");
    Btn_Close = Make_Named_Button(this, "Btn_Close", "Close");
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(Button_Row({Btn_New, Btn_Update, Btn_Delete, Btn_Close}));
    lay->addWidget(StatusBar1);
    connect(Btn_New, &QPushButton::clicked, this,
            [this] { guarded("TFrmShowMultiple::Btn_NewClick", [this] { openEditor(false); }); });
    connect(Btn_Update, &QPushButton::clicked, this,
            [this] { guarded("TFrmShowMultiple::Btn_UpdateClick", [this] { openEditor(true); }); });
    connect(Btn_Delete, &QPushButton::clicked, this,
            [this] { guarded("TFrmShowMultiple::Btn_DeleteClick", [this] { deleteClick(); }); });
    connect(Btn_Close, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it lays out DBGrid1 through m_model, and both have to exist by then.
    Reopen();
}

TFrmShowMultiple::~TFrmShowMultiple() = default;

// Reads the records again and then rebuilds the column list from the definitions. A field is shown
// only when its grid position is above 0, and the SELECT_ column has a position of its own, so
// either of the two can appear without the other.
void TFrmShowMultiple::Reopen() {
    Dm_QryTrlr->FindTrailers();
    TQZRZQQuery* q = Dm_QryTrlr->QryTrlr;
    // A definition can bring two columns, its value and its SELECT_ text, hence the doubling: 3
    // definitions give 3 * 2 + 4 = 10.
    const int columns = int(Dm_QryTrlr->gridDefs.size()) * 2 + 4;
    // (column position, field, title, width) of every field the grid kind places.
    std::vector<GridPlace> shown;
    const TrlrCodePlace code = Trlr_Code_Place(Dm_QryTrlr->params.DATAInputTYPEG);
    if (code.codeGridPos > 0)
        shown.push_back({code.codeGridPos, QStringLiteral("RECORD_ID"),
                         Translate_Word(QStringLiteral("Record No")), code.width});
    for (const KindFieldDef& def : Dm_QryTrlr->gridDefs) {
        if (def.GRIDP > 0)
            shown.push_back(
                {def.GRIDP, def.FIELDNAME, Translate_Gen_Word(def.FIELDDISPLAYLABEL), def.DATAWIDTH});
        if (def.FIELDTYPEID == FieldTypeCode::ValueCode && def.SELECTGRIDP > 0)
            shown.push_back({def.SELECTGRIDP, QStringLiteral("SELECT_") + def.FIELDNAME,
                             Translate_Gen_Word(def.SELECTFIELDDISPLAYLABEL), def.SELECTWIDTH});
    }
    Arrange_Grid_Columns(DBGrid1, m_model, q, std::move(shown), columns);
    // The selection returns to the first row, not to the record that was just edited.
    if (!q->IsEmpty())
        DBGrid1->selectRow(0);
}

// Opens the editor on the query's current record, or with number 0 and an empty text for a new
// one. Update on an empty list does nothing.
void TFrmShowMultiple::openEditor(bool existing) {
    TQZRZQQuery* q = Dm_QryTrlr->QryTrlr;
    if (existing && q->IsEmpty())
        return;
    const int id = existing ? int(q->FieldByName(QStringLiteral("RECORD_ID")).AsInteger()) : 0;
    const QString text = existing ? q->FieldByName(QStringLiteral("RECORD_DATA")).AsStringAscii() : QString();
    TFrmModifyObj editor(Dm_QryTrlr->params, existing, id, text, this);
    Show_Modal(&editor);
    // Runs whether the editor was saved or cancelled, since the modal result is not looked at.
    Reopen();
}

void TFrmShowMultiple::deleteClick() {
    TQZRZQQuery* q = Dm_QryTrlr->QryTrlr;
    if (q->IsEmpty())
        return;
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Delete The Record?!")),
                                MessageSink::Yes | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Yes)
        return;
    // The record is identified by object, data type and number, and its text as last read goes
    // along, so both are fetched from the current row before Reopen moves the cursor.
    const TParams& p = Dm_QryTrlr->params;
    DeleteTrlr(p.ObjectBRANCH, p.ObjectCode, p.OBJECTTYPE, p.DATATYPE,
               int(q->FieldByName(QStringLiteral("RECORD_ID")).AsInteger()),
               q->FieldByName(QStringLiteral("RECORD_DATA")).AsStringAscii());
    Reopen();
}
