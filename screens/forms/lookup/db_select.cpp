/*
 * Looks up codes for an edit that may be bound to a query's field, and shows the description in an
 * optional label. Db_Do_Select lets the user pick a code from a list and writes it to the field,
 * Db_Do_Tran checks the typed code and reports an unknown one, and Db_Do_Change refreshes the
 * label without a message. All three first check the lookup settings and do nothing more when one
 * is missing. The settings and label come from this object, the text and bound field from the
 * sender.
 */
#include "screens/forms/lookup/db_select.h"

#include "core/db/db_query.h"
#include "core/forms/db_edit_binding.h"
#include "core/forms/modal.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/data/code_lookup.h"
#include "screens/forms/lookup/pick_list.h"

#include <memory>

TDbSelect::TDbSelect(QWidget* owner) : CodeEditBase(owner) {
    Empty_Select = generalSettings().emptySelect;
    NotFound_Select = generalSettings().notFoundSelect;
}

void TDbSelect::setDataField(TQZRZQQuery* dataSet, const QString& fieldName) {
    // The pointer is cleared as well, so that after unbinding with a null query Db_Do_Select skips
    // the write.
    delete m_binding;
    m_binding = nullptr;
    m_dataSet = dataSet;
    m_dataField = fieldName;
    if (dataSet)
        m_binding = new DbEditBinding(this, dataSet, fieldName);
}

// Only the first fault found is shown. A database number of 0 or more is enough without a name;
// the read-only and list SQL checks apply to the pick list alone.
bool TDbSelect::propertiesComplete(bool forPickList) {
    QString fault = DbSel_DATAbaseNAME.isEmpty() && Sel_DataBaseNumber < 0
                        ? QStringLiteral("DbSel_DATAbaseNAME Is Empty")
                        : Missing_Lookup_Setting(lookup(), QStringLiteral("DbSel_"));
    if (fault.isEmpty() && forPickList && isReadOnly())
        fault = Translate_Word(QStringLiteral("Read only field"));
    if (fault.isEmpty() && forPickList && DbSel_Loc_Sql.isEmpty())
        fault = QStringLiteral("FDbSelLoc_Sql Is Empty");
    if (fault.isEmpty())
        return true;
    Show_Msg(fault);
    return false;
}

Code_Lookup TDbSelect::lookup() const {
    return {DbSel_Sql,        DbSel_Loc_Sql,    DbSel_DATAbaseNAME, Sel_DataBaseNumber,
            DbSel_Code_FNAME, DbSel_Desc_FNAME, DbSel_Str_Code};
}

void TDbSelect::setLabel(const QString& text) {
    if (Dbsel_Label)
        Dbsel_Label->setText(text);
}

void TDbSelect::Db_Do_Select(QObject* Sender) {
    auto* sender = qobject_cast<TDbSelect*>(Sender);
    if (!sender || !propertiesComplete(true))
        return;
    auto dialog = std::make_unique<TFrmDbSelectForm>();
    placePickList(dialog.get(), {DbSel_Top, DbSel_Left, DbSel_WIDth, DbSel_Height});
    dialog->setLookup(lookup());
    dialog->Sel_Order_By = DbSel_Order_By;
    dialog->Sel_Code_WIDth = DbSel_Code_WIDth;
    dialog->Sel_Desc_WIDth = DbSel_Desc_WIDth;
    dialog->Sel_Result_Code = sender->text();
    // Leaving the list without a choice changes neither text, record nor label.
    if (Show_Modal(dialog.get()) != QDialog::Accepted)
        return;
    TQZRZQQuery* data = sender->m_dataSet;
    // The query goes into edit mode before the text changes and the binding writes the new code to
    // the field.
    if (data && data->Active())
        data->Edit(); // even when the same code was chosen again
    sender->setText(dialog->Sel_Result_Code);
    // QLineEdit::setText clears the modified flag, so it is raised again before the binding
    // writes.
    sender->setModified(true);
    if (sender->m_binding)
        sender->m_binding->write();
    setLabel(dialog->Sel_Result_DESCRIPTION.isEmpty() ? Empty_Select : dialog->Sel_Result_DESCRIPTION);
}

bool TDbSelect::Db_Do_Tran(QObject* Sender) {
    auto* sender = qobject_cast<TDbSelect*>(Sender);
    if (!sender || !propertiesComplete(false))
        return false;
    const QString typed = sender->text();
    const Code_Found found = Find_Code(lookup(), typed);
    if (found.found) {
        setLabel(found.description);
        return true;
    }
    setLabel(QString());
    // Reached only when the lookup found nothing: a "0" that exists in the list has already shown
    // its description, otherwise "0" and empty text mean no choice and bring no message.
    if (typed == QLatin1String("0") || typed.isEmpty()) {
        setLabel(Empty_Select);
        return false;
    }
    // An unknown code is reported only where the user could correct it; a hidden, disabled or
    // read-only edit just returns false with an empty label.
    if (sender->isEnabled() && sender->isVisible() && !sender->isReadOnly()) {
        const QString text = QStringLiteral("Not In The Select List : ") + found.sql;
        Log_By_App(text, 1);
        Show_Msg(text);
        TQZRZQQuery* data = sender->m_dataSet;
        // The focus is pulled back only if the record can be changed, so the user is not held in a
        // field of a closed query or one without an update table.
        const bool canModify = data && data->Active() && !data->updateTable().isEmpty();
        if (canModify && sender->focusPolicy() != Qt::NoFocus)
            sender->setFocus();
    }
    return false;
}

// An unknown code, even an empty one, blanks the label here; the Empty_Select text is left to the
// other two methods.
bool TDbSelect::Db_Do_Change(QObject* Sender) {
    auto* sender = qobject_cast<TDbSelect*>(Sender);
    if (!sender || !propertiesComplete(false))
        return false;
    const Code_Found found = Find_Code(lookup(), sender->text());
    setLabel(found.found ? found.description : QString());
    return found.found;
}
