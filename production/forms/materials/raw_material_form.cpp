/*
 * Maintains raw materials by group: one page lists the groups, the other the materials of the
 * chosen group with an entry panel. Moving in the group list changes which materials the
 * replacement and link lookups offer; opening the material page fixes Current_Group and lists that
 * group. Moving in that list fills the panel from the stored record, and saving collects the panel
 * again and hands it to Save_Raw_Material. The form builds on TListRecordForm, whose list query
 * and grid it uses under its own names. Handlers are connected last, after the widgets they touch
 * exist.
 */
#include "production/forms/materials/raw_material_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "production/recipes/raw_material.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLineEdit* edit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // A length of 0 leaves the edit at Qt's own limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QCheckBox* tick(QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(Translated_Caption(caption), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

TSlctAdo* lookup(QWidget* parent, const char* name, const QString& sql, const char* codeField,
                 const char* descField) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    // The description label is created here but placed by the caller, which puts it next to the
    // edit through DLabel.
    p->DLabel = new QLabel(parent);
    p->DLabel->setObjectName(QLatin1String(name) + QStringLiteral("_Desc"));
    p->EMPTY_SELECT = Translated_Caption("Not Selected");
    p->Sel_Sql = {sql};
    // The condition starts with and, so the statement passed in must already have a where clause.
    // For LINEID it reads " and LINEID = ".
    p->Loc_Sql = QStringLiteral(" and ") + QLatin1String(codeField) + QStringLiteral(" = ");
    p->Sel_Code_FNAME = QLatin1String(codeField);
    p->Sel_Desc_FNAME = QLatin1String(descField);
    p->Sel_Order_By = QLatin1String(codeField);
    // A double click opens the selection and leaving the field looks up the description of the
    // typed code. Both lambdas are kept by the widget they capture, so the pointer stays good.
    p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
    return p;
}

TSlctAdo* valueLookup(QWidget* parent, const char* name, int table) {
    return lookup(parent, name,
                  QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1").arg(table),
                  "LINEID", "DESCRIPTION");
}

QString rawMatsOfGroup(int group) {
    return QStringLiteral("select RM_CODE, RM_DESCRIPTION from XQ_RAW_MAT where RM_GROUP = %1").arg(group);
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* r = new QHBoxLayout;
    for (QWidget* w : widgets)
        r->addWidget(w);
    // The stretch takes up the spare width and keeps the fields at the left.
    r->addStretch(1);
    return r;
}

QLabel* slash(QWidget* parent) {
    return new QLabel(QStringLiteral("/"), parent);
}

// 0 in a group or link field means none: the field stays empty.
QString noneAsEmpty(const QString& code) {
    // The text is trimmed for the comparison alone, so " 0 " becomes empty while 10 comes back
    // unchanged.
    return code.trimmed() == QStringLiteral("0") ? QString() : code;
}

} // namespace

TFrm_Raw_Material::TFrm_Raw_Material(QWidget* parent) : TListRecordForm(parent, "Qry_Raw_Mat", "RM_CODE") {
    setObjectName(QStringLiteral("Frm_Raw_Material"));
    setWindowTitle(Translated_Caption("Raw Material "));
    // The form deletes itself when it is closed, so a caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    Qry_Groups = Make_Named<TQZRZQQuery>(this, "Qry_Groups");
    // The same query object as the base class's list, not a second one; setting its text or
    // handler here acts on the base's list.
    Qry_Raw_Mat = m_list;

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Ts_Groups = Add_Named_Page(PageControl1, "Ts_Groups", "Groups");
    Ts_Raw_Material = Add_Named_Page(PageControl1, "Ts_Raw_Material", "Raw Material");

    Grd_Groups = Make_Record_Grid(Ts_Groups, Qry_Groups, m_groups);
    Grd_Groups->setObjectName(QStringLiteral("Grd_Groups"));
    (new QVBoxLayout(Ts_Groups))->addWidget(Grd_Groups);

    buildRawMaterialTab();
    makeStatusBar();
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(Button_Row({Btn_Exit}));
    main->addWidget(StatusBar1);

    // Connected after both pages are built, so that adding the pages does not set off handlers
    // whose widgets or queries are not ready.
    connectHandlers();
}

void TFrm_Raw_Material::buildRawMaterialTab() {
    QWidget* t = Ts_Raw_Material;
    Lbl_Group = Make_Named<QLabel>(t, "Lbl_Group");
    QWidget* list = makeListGrid(nullptr, "Grd_Raw_Mat");
    // Grd_Raw_Mat is another name for the grid makeListGrid has just created, so it can be set
    // only after that call.
    Grd_Raw_Mat = m_grid;
    Edt_Id = edit(t, "Edt_Id");
    Edt_Description = edit(t, "Edt_Description", 50);
    Edt_Description_Eng = edit(t, "Edt_Description_Eng", 50);
    // The four units share one value table, so a unit added there is offered in all of them.
    Select_Entry_Unit = valueLookup(t, "Select_Entry_Unit", kUnits);
    Select_Stock_Unit = valueLookup(t, "Select_Stock_Unit", kUnits);
    Select_Usage_Unit = valueLookup(t, "Select_Usage_Unit", kUnits);
    Select_Mix_Unit = valueLookup(t, "Select_Mix_Unit", kUnits);
    Edt_Entry_Factor_M = edit(t, "Edt_Entry_Factor_M");
    Edt_Entry_Factor_D = edit(t, "Edt_Entry_Factor_D");
    Edt_Max_Entry = edit(t, "Edt_Max_Entry");
    Edt_Usage_Factor_M = edit(t, "Edt_Usage_Factor_M");
    Edt_Usage_Factor_D = edit(t, "Edt_Usage_Factor_D");
    Chk_In_Silo = tick(t, "Chk_In_Silo", "In Silo");
    Chk_Weighed = tick(t, "Chk_Weighed", "Weighed");
    Chk_Exit_Weigh = tick(t, "Chk_Exit_Weigh", "Request washing");
    Select_Relative_Mat_Group = valueLookup(t, "Select_Relative_Mat_Group", kRelativeGroups);
    Edt_Relative_M = edit(t, "Edt_Relative_M");
    Edt_Relative_D = edit(t, "Edt_Relative_D");
    Select_Relative_Group = valueLookup(t, "Select_Relative_Group", kRelativeGroups);
    Select_Modif_Group = valueLookup(t, "Select_Modif_Group", kModifGroups);
    // Group 0 stands in until groupMoved puts in the group that is current; showEvent calls it
    // before the user can reach these lookups.
    Select_Rm_Replace = lookup(t, "Select_Rm_Replace", rawMatsOfGroup(0), "RM_CODE", "RM_DESCRIPTION");
    Select_Linked_Rm = lookup(t, "Select_Linked_Rm", rawMatsOfGroup(0), "RM_CODE", "RM_DESCRIPTION");
    Edt_Item_Code = makeItemEdit(t);
    Lbl_Item_Desc = Make_Named<QLabel>(t, "Lbl_Item_Desc");
    makeRecordButtons("Add", "TFrm_Raw_Material.Btn_NewClick", "TFrm_Raw_Material.Btn_AddClick",
                      "TFrm_Raw_Material.Btn_DeleteClick", {"Btn_New", "Btn_Add", "Btn_Delete"});
    setLockWhileNew(true);
    // The base class creates the buttons in makeRecordButtons; these members are just further
    // names for them.
    Btn_New = btn_new;
    Btn_Add = btn_add;
    Btn_Delete = btn_delete;

    auto* form = new QGridLayout;
    int r = 0;
    // Adds one caption and its fields as a row of the grid. r is raised in the second call, after
    // both parts have used the same row number.
    const auto put = [&](const char* caption, QLayout* fields) {
        form->addWidget(new QLabel(Translated_Caption(caption), t), r, 0);
        form->addLayout(fields, r++, 1);
    };
    const auto withDesc = [](TSlctAdo* p) { return row({p, p->DLabel.data()}); };
    put(" Id ", row({Edt_Id}));
    put(" Description  ", row({Edt_Description}));
    put(" Description Eng ", row({Edt_Description_Eng}));
    put("Entry Unit ", withDesc(Select_Entry_Unit));
    put("Stock Unit ", withDesc(Select_Stock_Unit));
    put("Usage Unit ", withDesc(Select_Usage_Unit));
    put("Mix Unit ", withDesc(Select_Mix_Unit));
    put("Entry Factor ", row({Edt_Entry_Factor_M, slash(t), Edt_Entry_Factor_D}));
    put(" Maximum  Entry ", row({Edt_Max_Entry}));
    put("Usage Factor ", row({Edt_Usage_Factor_M, slash(t), Edt_Usage_Factor_D}));
    put("", row({Chk_In_Silo, Chk_Weighed, Chk_Exit_Weigh}));
    put(" Relative Mat Group ", withDesc(Select_Relative_Mat_Group));
    put("Relative Factor ", row({Edt_Relative_M, slash(t), Edt_Relative_D}));
    put(" Relative Group ", withDesc(Select_Relative_Group));
    put("Modif Group ", withDesc(Select_Modif_Group));
    put(" Rm Replace ", withDesc(Select_Rm_Replace));
    put("Batched Raw Material", withDesc(Select_Linked_Rm));
    put(" Item ", row({Edt_Item_Code, Lbl_Item_Desc}));
    auto* lay = new QVBoxLayout(t);
    lay->addWidget(Lbl_Group);
    lay->addWidget(list, 1);
    lay->addLayout(form);
    lay->addLayout(Button_Row({Btn_New, Btn_Add, Btn_Delete}));
}

void TFrm_Raw_Material::connectHandlers() {
    // The washing request matters only for weighed materials; its tick is kept either way.
    connect(Chk_Weighed, &QCheckBox::toggled, this, [this](bool on) { Chk_Exit_Weigh->setVisible(on); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // The materials are listed when their page is opened, not at every move in the group list,
        // so scrolling through groups does not read them each time.
        if (PageControl1->widget(index) == Ts_Raw_Material)
            guarded("TFrm_Raw_Material.Ts_Raw_MaterialShow", [this] { rawMaterialTabShown(); });
    });
    Qry_Groups->AfterScroll = [this](TQZRZQQuery&) {
        guarded("TFrm_Raw_Material.Qry_GroupsAfterScroll", [this] { groupMoved(); });
    };
    Qry_Raw_Mat->AfterScroll = [this](TQZRZQQuery&) {
        guarded("TFrm_Raw_Material.Qry_Raw_MatAfterScroll", [this] { rawMaterialMoved(); });
    };
}

// The item code edit: its double click picks an item, leaving it looks the code up.
TSlctAdo* TFrm_Raw_Material::makeItemEdit(QWidget* parent) {
    auto* item = Make_Named<TSlctAdo>(parent, "Edt_Item_Code");
    item->setMaxLength(16);
    item->OnDblClick = [this](QObject*) {
        guarded("TFrm_Raw_Material.Item_DblClick", [this] { Item_DblClick(); });
    };
    item->OnExit = [this](QObject*) { guarded("TFrm_Raw_Material.Item_Exit", [this] { Item_Exit(); }); };
    return item;
}

TFrm_Raw_Material::~TFrm_Raw_Material() {
    // The handlers are taken off before the queries are closed, so that nothing in closing can
    // call back into a form that is being destroyed.
    Qry_Raw_Mat->AfterScroll = nullptr;
    Qry_Groups->AfterScroll = nullptr;
    Close_Tbl_Qry(*Qry_Raw_Mat);
    Close_Tbl_Qry(*Qry_Groups);
}

void TFrm_Raw_Material::showEvent(QShowEvent* e) {
    TListRecordForm::showEvent(e);
    // The groups are loaded on the first show only; a later show keeps the group and page the user
    // was on.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Raw_Material.FormShow", [this] {
        Qry_Groups->setSqlText(
            QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1 order by LINEID")
                .arg(kRawMaterialGroups));
        Qry_Groups->Open();
        Arrange_Grid_Columns(Grd_Groups, m_groups, Qry_Groups,
                             {{1, QStringLiteral("LINEID"), Translated_Caption("Code"), 60},
                              {2, QStringLiteral("DESCRIPTION"), Translated_Caption("Group"), 240}},
                             2);
        if (!Qry_Groups->IsEmpty())
            Grd_Groups->setCurrentIndex(m_groups->index(0, 0));
        // Called directly so that the lookups get their group even if selecting the first row
        // moved nothing, or if there are no groups at all.
        groupMoved();
        PageControl1->setCurrentWidget(Ts_Groups);
    });
}

// The lookups that fillPanel translates and clearRecord empties; one added to the panel has to be
// added here too. Edt_Item_Code is left out because Item_Exit looks its code up in another way.
QList<TSlctAdo*> TFrm_Raw_Material::pickers() const {
    return {Select_Entry_Unit,  Select_Stock_Unit,         Select_Usage_Unit,
            Select_Mix_Unit,    Select_Relative_Mat_Group, Select_Relative_Group,
            Select_Modif_Group, Select_Rm_Replace,         Select_Linked_Rm};
}

void TFrm_Raw_Material::groupMoved() {
    const int group =
        Qry_Groups->IsEmpty() ? 0 : int(Qry_Groups->FieldByName(QStringLiteral("LINEID")).AsInteger());
    // Replacement and linked materials come from the group that is current in the group list; with
    // no groups the number is 0.
    for (TSlctAdo* p : {Select_Rm_Replace, Select_Linked_Rm})
        p->Sel_Sql = {rawMatsOfGroup(group)};
}

void TFrm_Raw_Material::rawMaterialTabShown() {
    // Taken when the page opens and kept until it is opened again. listGroup reads by it and
    // saveRecord stores under it, so list and save agree on the group.
    Current_Group =
        Qry_Groups->IsEmpty() ? 0 : int(Qry_Groups->FieldByName(QStringLiteral("LINEID")).AsInteger());
    Lbl_Group->setText(Qry_Groups->IsEmpty()
                           ? QString()
                           : Qry_Groups->FieldByName(QStringLiteral("DESCRIPTION")).AsString());
    listGroup(0);
}

void TFrm_Raw_Material::listGroup(int selectCode) {
    // RM_ID is the number inside the group: code 30012 in group 3 gives 30012 - 30000 = 12. The
    // query is closed before its text and parameter are changed.
    Qry_Raw_Mat->Close();
    Qry_Raw_Mat->setSqlText(
        QStringLiteral("select RM_CODE - RM_GROUP * 10000 as RM_ID, RM_CODE, RM_DESCRIPTION "
                       "from XQ_RAW_MAT where RM_GROUP = :G order by RM_CODE"));
    Qry_Raw_Mat->ParamByName(QStringLiteral("G")).setAsInteger(Current_Group);
    reopenOn(selectCode);
}

// The group's list opened again (on a row stored or next to one deleted): an empty group starts New.
void TFrm_Raw_Material::listReopened() {
    Arrange_Grid_Columns(Grd_Raw_Mat, m_model, Qry_Raw_Mat,
                         {{1, QStringLiteral("RM_ID"), Translated_Caption("Id"), 60},
                          {2, QStringLiteral("RM_CODE"), Translated_Caption("Code"), 80},
                          {3, QStringLiteral("RM_DESCRIPTION"), Translated_Caption("Raw Material"), 240}},
                         3);
    if (List_Empty()) {
        New();
        return;
    }
    // RecNo counts from 1 and the model's rows from 0, so record 5 is row 4.
    Grd_Raw_Mat->setCurrentIndex(m_model->index(Qry_Raw_Mat->RecNo() - 1, 0));
    // Selecting a row that is already current may not report a move, so the panel is filled
    // directly.
    rawMaterialMoved();
}

void TFrm_Raw_Material::rawMaterialMoved() {
    // A closed or empty list has no record to show. Otherwise moving to a row ends New mode before
    // the panel is filled and the buttons are set.
    if (!Qry_Raw_Mat->Active() || Qry_Raw_Mat->IsEmpty())
        return;
    New_Mode = false;
    fillPanel();
    setUpdateMode();
}

// Sets the panel up for a stored record: the id is locked and the buttons read Update and Delete
// again. Without the right to modify both are disabled, but New stays open.
void TFrm_Raw_Material::setUpdateMode() {
    const bool mayModify = User_Has_Right(QStringLiteral("MODIFY_RAW_MATERIAL"));
    Edt_Id->setEnabled(false);
    Btn_New->setEnabled(true);
    Btn_Add->setText(Translated_Caption("Update"));
    Btn_Delete->setText(Translated_Caption("Delete"));
    Btn_Add->setEnabled(mayModify);
    Btn_Delete->setEnabled(mayModify);
}

void TFrm_Raw_Material::fillPanel() {
    // The list query carries just the id, code and description, so the whole record is read by its
    // code.
    const RawMaterialPanel p =
        Raw_Material_Panel(int(Qry_Raw_Mat->FieldByName(QStringLiteral("RM_CODE")).AsInteger()));
    Edt_Id->setText(p.id);
    Edt_Description->setText(p.description);
    Edt_Description_Eng->setText(p.descriptionEng);
    Select_Entry_Unit->setText(p.entryUnit);
    Select_Stock_Unit->setText(p.stockUnit);
    Select_Usage_Unit->setText(p.usageUnit);
    Select_Mix_Unit->setText(p.mixUnit);
    Edt_Entry_Factor_M->setText(p.entryFactorM);
    Edt_Entry_Factor_D->setText(p.entryFactorD);
    Edt_Max_Entry->setText(p.maxEntry);
    Edt_Usage_Factor_M->setText(p.usageFactorM);
    Edt_Usage_Factor_D->setText(p.usageFactorD);
    Chk_In_Silo->setChecked(p.inSilo);
    Chk_Weighed->setChecked(p.weighed);
    Chk_Exit_Weigh->setChecked(p.requestWashing);
    // toggled is not sent when the tick keeps its value, so the visibility is set here as well and
    // does not rely on the handler.
    Chk_Exit_Weigh->setVisible(p.weighed);
    Select_Relative_Mat_Group->setText(noneAsEmpty(p.relativeMatGroup));
    Edt_Relative_M->setText(p.relativeM);
    Edt_Relative_D->setText(p.relativeD);
    Select_Relative_Group->setText(noneAsEmpty(p.relativeGroup));
    Select_Modif_Group->setText(noneAsEmpty(p.modifGroup));
    Select_Rm_Replace->setText(noneAsEmpty(p.replace));
    Select_Linked_Rm->setText(noneAsEmpty(p.linked));
    // Setting the text of a lookup does not refresh its description, so each is translated after
    // the codes are in.
    for (TSlctAdo* s : pickers())
        s->Do_Tran(s);
    Edt_Item_Code->setText(p.itemCode);
    Lbl_Item_Desc->setText(Raw_Material_Item(p.itemCode).description);
}

// The counterpart of fillPanel: a field added to one has to be added to the other, or saving would
// drop it. Only the two descriptions are trimmed; numbers and codes go out as typed, and
// Save_Raw_Material answers with a refusal when it does not accept them.
RawMaterialPanel TFrm_Raw_Material::panel() const {
    RawMaterialPanel p;
    p.id = Edt_Id->text();
    p.description = Edt_Description->text().trimmed();
    p.descriptionEng = Edt_Description_Eng->text().trimmed();
    p.entryUnit = Select_Entry_Unit->text();
    p.stockUnit = Select_Stock_Unit->text();
    p.usageUnit = Select_Usage_Unit->text();
    p.mixUnit = Select_Mix_Unit->text();
    p.entryFactorM = Edt_Entry_Factor_M->text();
    p.entryFactorD = Edt_Entry_Factor_D->text();
    p.usageFactorM = Edt_Usage_Factor_M->text();
    p.usageFactorD = Edt_Usage_Factor_D->text();
    p.inSilo = Chk_In_Silo->isChecked();
    p.weighed = Chk_Weighed->isChecked();
    p.requestWashing = Chk_Exit_Weigh->isChecked();
    p.maxEntry = Edt_Max_Entry->text();
    p.relativeMatGroup = Select_Relative_Mat_Group->text();
    p.relativeM = Edt_Relative_M->text();
    p.relativeD = Edt_Relative_D->text();
    p.relativeGroup = Select_Relative_Group->text();
    p.modifGroup = Select_Modif_Group->text();
    p.replace = Select_Rm_Replace->text();
    p.linked = Select_Linked_Rm->text();
    p.itemCode = Edt_Item_Code->text();
    return p;
}

void TFrm_Raw_Material::Btn_NewClick() {
    New();
}

// Serves both storing a new material and updating one; New_Mode tells saveRecord which it is.
void TFrm_Raw_Material::Btn_AddClick() {
    Add();
}

void TFrm_Raw_Material::Btn_DeleteClick() {
    Delete();
}

void TFrm_Raw_Material::clearRecord() {
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{Edt_Id, Edt_Description, Edt_Description_Eng, Edt_Entry_Factor_M,
                                           Edt_Entry_Factor_D, Edt_Max_Entry, Edt_Usage_Factor_M,
                                           Edt_Usage_Factor_D, Edt_Relative_M, Edt_Relative_D, Edt_Item_Code})
        e->clear();
    Lbl_Item_Desc->clear();
    for (TSlctAdo* s : pickers()) {
        s->clear();
        // Translating the emptied code makes the description label follow, which would otherwise
        // still show the previous material.
        s->Do_Tran(s);
    }
    Chk_Exit_Weigh->setVisible(false);
}

// Undo stays open even in an empty group, and the panel may be stored without the right to modify.
void TFrm_Raw_Material::newStarted() {
    // The id can be typed for a new material only; setUpdateMode locks it again once a stored one
    // is shown.
    Edt_Id->setEnabled(true);
    Edt_Id->setFocus();
    Btn_Add->setEnabled(true);
    Btn_Delete->setEnabled(true);
}

TListRecordForm::RecordSave TFrm_Raw_Material::saveRecord() {
    // A new material has no key yet and passes 0; an update passes the key of the current row, so
    // the id in the panel does not decide which record is changed.
    const RawMaterialSave saved =
        Save_Raw_Material(panel(), Current_Group, New_Mode, New_Mode ? 0 : Current_Key());
    // An empty refusal means the material was stored; the code goes back with it to tell which
    // record that was.
    return {saved.refusal, saved.refusal.isEmpty(), saved.code};
}

QString TFrm_Raw_Material::deleteRefusal(int) {
    // An empty text allows the deletion. The right is checked here too, because newStarted enables
    // the button without asking for it.
    return User_Has_Right(QStringLiteral("MODIFY_RAW_MATERIAL")) ? QString()
                                                                 : QStringLiteral("No Modify Permission");
}

bool TFrm_Raw_Material::confirmDelete(int code) {
    // Any answer but Ok counts as no, so the material is kept.
    return appContext().sink().ask(
               Translated_Caption("Delete Raw Mat ") + QString::number(code) + QStringLiteral(" ?"),
               MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) == MessageSink::Ok;
}

void TFrm_Raw_Material::deleteRecord(int code) {
    Delete_Raw_Material(code);
}

void TFrm_Raw_Material::Item_DblClick() {
    // ITEM_CODE goes in empty and comes back in the form's fields as the code that was picked.
    const OpenedForm picked =
        Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                  {{QStringLiteral("Unit_Code"), 2}, {QStringLiteral("ITEM_CODE"), QString()}}, true, this);
    const QString code = picked.fields.value(QStringLiteral("ITEM_CODE")).toString();
    // The code already in the field stays when the form is not available, was not accepted or
    // returned no code.
    if (!picked.available || picked.result != QDialog::Accepted || code.isEmpty())
        return;
    Edt_Item_Code->setText(code);
    // Setting the text does not run the exit handler, so the new code is checked and described
    // here.
    Item_Exit();
}

// Checks the typed item code. A refusal shows its message and empties both code and description;
// otherwise the description of the item found is shown.
void TFrm_Raw_Material::Item_Exit() {
    const RawMaterialItem item = Raw_Material_Item(Edt_Item_Code->text());
    if (!item.refusal.isEmpty()) {
        Show_Msg(Translate_Word(item.refusal));
        Edt_Item_Code->clear();
        Lbl_Item_Desc->clear();
        return;
    }
    // A text for which no item was found is removed without a message; a blank field is left as it
    // is.
    if (item.code.isEmpty() && !Edt_Item_Code->text().trimmed().isEmpty())
        Edt_Item_Code->clear();
    Lbl_Item_Desc->setText(item.description);
}
