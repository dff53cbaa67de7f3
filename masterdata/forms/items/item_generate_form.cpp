/*
 * Generates what belongs below one item group. On the first show generateGroupsInstead reads the
 * group: if its next level is items the dialog stays open for a unit, and ok generates the items
 * with it; otherwise the group tree is generated after a question, or a message is shown, and the
 * dialog closes itself. GROUP_CODE must be set before the show. Dm_Items may stay null; when set,
 * its list of children is reopened after a generation.
 */
#include "masterdata/forms/items/item_generate_form.h"

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/error_words.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "masterdata/forms/items/item_update_parts.h"
#include "masterdata/forms/items/items_form_parts.h"
#include "masterdata/items/dm_items.h"
#include "masterdata/items/item_generate.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFRM_GENERATE_ITEMS::TFRM_GENERATE_ITEMS(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_GENERATE_ITEMS"));
    setWindowTitle(QStringLiteral("Generate Items"));
    auto* main = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Sel_Item_Unit_Code = Code_Picker(this, QStringLiteral("Sel_Item_Unit_Code"), Value_Table_List(301));
    Lbl_Unit_Desc = Sel_Item_Unit_Code->DLabel;
    auto* unitRow = Picker_Row(Sel_Item_Unit_Code);
    form->addRow(QStringLiteral("Item Unit Code"), unitRow);
    Edt_Def_Item = Item_Form_Edit(this, QStringLiteral("Edt_Def_Item"), 16);
    form->addRow(QStringLiteral("Copy From Item "), Edt_Def_Item);
    main->addLayout(form);
    auto* buttons = new QHBoxLayout;
    Btn_Ok = Item_Form_Button(this, QStringLiteral("Btn_Ok"), QStringLiteral("OK"));
    Btn_Cancel = Item_Form_Button(this, QStringLiteral("Btn_Cancel"), QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(Btn_Ok);
    buttons->addWidget(Btn_Cancel);
    main->addLayout(buttons);
    On_Item_Signal(this, Btn_Ok, &QPushButton::clicked, "FRM_GENERATE_ITEMS.Ok", [this] { ok(); });
    On_Item_Signal(this, Btn_Cancel, &QPushButton::clicked, "FRM_GENERATE_ITEMS.Cancel",
                   [this] { reject(); });
}

void TFRM_GENERATE_ITEMS::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    // Closed after the show has finished: a dialog cannot end inside its own show.
    guarded("FRM_GENERATE_ITEMS.Show", [this] {
        if (generateGroupsInstead())
            QTimer::singleShot(0, this, [this] { reject(); });
    });
}

// The result true means that nothing is left for this dialog to do: the group has no table to
// generate from, the question was declined, or the tree has been generated.
bool TFRM_GENERATE_ITEMS::generateGroupsInstead() {
    const auto q = Open_Sql(
        QStringLiteral("select NEXT_IS_ITEM, NEXT_SELECT_FROM_TAB from XQ_ITEM_GROUPS where GROUP_CODE = :G"),
        {{"G", GROUP_CODE.trimmed()}});
    // The test for an empty result comes first, so the field is read only when the group exists.
    // Table number 0 counts as no table.
    if (q->IsEmpty() || q->Fields(1).AsInteger() == 0) {
        Show_Msg(Translate_Word(QStringLiteral("Nothing to generate: choose a group whose Next Select From "
                                               "Table names the table to generate from")));
        return true;
    }
    // The level below holds items, which need a unit, so the dialog stays open for it.
    if (q->Fields(0).AsString().trimmed() == QLatin1String("T"))
        return false;
    if (appContext().sink().ask(
            Translate_Word(QStringLiteral("Are you sure you want to Generate this group?")),
            MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) == MessageSink::Ok) {
        Generate_Group_Tree(GROUP_CODE, Read_Generation_Separator());
        if (Dm_Items) {
            // Closing and opening the query runs it again, so that the new groups appear in the
            // browser's list.
            Dm_Items->qry_childs->Close();
            Dm_Items->qry_childs->Open();
        }
    }
    return true;
}

void TFRM_GENERATE_ITEMS::ok() {
    const QString unitText = Sel_Item_Unit_Code->text().trimmed();
    if (unitText.isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("Please Fill All The Neccassary fields")));
        return;
    }
    bool isNumber = false;
    // The conversion fails for text that is not a number and also for one too large for an int;
    // both get the same message.
    const int unit = unitText.toInt(&isNumber);
    if (!isNumber) {
        Show_Msg(QStringLiteral("'%1' is not a valid integer value").arg(unitText));
        return;
    }
    try {
        // Only database errors are shown here and keep the dialog open; any other exception leaves
        // this method.
        Generate_Group_Items(GROUP_CODE, unit);
    } catch (const DbError& e) {
        // The items before the refused one stay; the dialog stays open on the error.
        Show_Msg(User_Error_Text(e));
        return;
    }
    // Reached only after a complete generation; the children are read again before the dialog
    // closes.
    if (Dm_Items) {
        Dm_Items->qry_childs->Close();
        Dm_Items->qry_childs->Open();
    }
    accept();
}
