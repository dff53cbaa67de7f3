/*
 * Turns a code into its description through a typed code, a pick list or the only candidate there
 * is. Each operation first casts the sender and runs propertiesComplete(), which also fills in the
 * default database name, and then hands the settings on, bundled by lookup(). The code found goes
 * to the sender, while the description goes to this edit's own label.
 */
#include "screens/forms/lookup/slct_ado.h"

#include "core/db/db_query.h"
#include "core/db/sql_text.h"
#include "core/forms/modal.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/data/code_lookup.h"
#include "screens/forms/lookup/pick_list.h"

#include <memory>

TSlctAdo::TSlctAdo(QWidget* owner) : CodeEditBase(owner) {
    EMPTY_SELECT = generalSettings().emptySelect;
    NotFound_Select = generalSettings().notFoundSelect;
}

// The alias is defaulted before lookup() is tested, so an empty one is not reported as missing.
// The locate clause is demanded only by Do_Tran and Do_Default; a pick list opens without it.
bool TSlctAdo::propertiesComplete(bool withLocate) {
    if (Sel_DATAbaseNAME.isEmpty())
        Sel_DATAbaseNAME = QStringLiteral("roririro");
    QString fault = Missing_Lookup_Setting(lookup(), QStringLiteral("Sel_"));
    if (fault.isEmpty() && withLocate && Loc_Sql.isEmpty())
        fault = QStringLiteral("Loc_Sql Is Empty");
    if (fault.isEmpty())
        return true;
    Show_Msg(fault);
    return false;
}

// The values are given by position, so their order must match that of Code_Lookup.
Code_Lookup TSlctAdo::lookup() const {
    return {Sel_Sql,        Loc_Sql,        Sel_DATAbaseNAME, sel_DataBaseNumber,
            Sel_Code_FNAME, Sel_Desc_FNAME, Sel_Str_Code};
}

void TSlctAdo::setLabel(const QString& text) {
    if (DLabel)
        DLabel->setText(text);
}

void TSlctAdo::Do_Select(QObject* Sender) {
    auto* sender = qobject_cast<TSlctAdo*>(Sender);
    if (!sender || sender->isReadOnly() || !propertiesComplete(false))
        return;
    selectFrom(sender, Sel_Sql);
}

// The filled SQL serves this one pick; Sel_Sql keeps its placeholders for the next call with other
// values.
void TSlctAdo::Do_Select_with_vars(QObject* Sender, const QVariantList& vars) {
    auto* sender = qobject_cast<TSlctAdo*>(Sender);
    if (!sender || sender->isReadOnly() || !propertiesComplete(false))
        return;
    // The lines run together as written: callers put the blanks where words meet.
    selectFrom(sender, {Put_Sql_Params(Sel_Sql.join(QString()), vars)});
}

void TSlctAdo::selectFrom(TSlctAdo* sender, const QStringList& sql) {
    auto dialog = std::make_unique<TFrmSelectFormADO>();
    placePickList(dialog.get(), {Sel_Top, Sel_Left, Sel_WIDth, Sel_Height});
    dialog->Sel_Code_WIDth = Sel_Code_WIDth;
    dialog->Sel_Desc_WIDth = Sel_Desc_WIDth;
    Code_Lookup over = lookup();
    over.sql = sql;
    dialog->setLookup(over);
    dialog->Sel_Order_By = Sel_Order_By;
    dialog->Sel_width = Sel_WIDth;
    dialog->Sel_Result_Code = sender->text();
    // Cancelling leaves both the code and the label as they were.
    if (Show_Modal(dialog.get()) != QDialog::Accepted)
        return;
    sender->setText(dialog->Sel_Result_Code);
    setLabel(dialog->Sel_Result_DESCRIPTION.isEmpty() ? EMPTY_SELECT : dialog->Sel_Result_DESCRIPTION);
}

bool TSlctAdo::Do_Tran(QObject* Sender) {
    auto* sender = qobject_cast<TSlctAdo*>(Sender);
    if (!sender || !propertiesComplete(true))
        return false;
    const QString typed = sender->text();
    QString sql;
    Code_Found found;
    try {
        // The statement comes back through the pointer, so that the message below can show it when
        // Find_Code throws and returns nothing.
        found = Find_Code(lookup(), typed, &sql);
        Show_Debug_Msg(QStringLiteral("do_tran-") + objectName() + QLatin1Char('-') + found.sql);
    } catch (const DbError&) {
        Show_Msg(QStringLiteral("Sql Error :") + sql);
        return false;
    }
    if (found.found) {
        if (sender->text() != found.code) // "007" becomes "7"; the same text needs no new layout
            sender->setText(found.code);
        setLabel(found.description);
        return true;
    }
    setLabel(QString());
    // An empty code or "0" counts as no choice and draws no complaint. Otherwise the message
    // appears only while the user is in the field, with the label left blank; a code set by the
    // program just gets the EMPTY_SELECT label. The result is false in all these cases, accepted
    // codes included.
    if (typed == QLatin1String("0") || typed.isEmpty()) {
        setLabel(EMPTY_SELECT);
    } else if (Sel_Accept_Not_Found) {
        setLabel(NotFound_Select);
    } else if (sender->isEnabled() && sender->isVisible() && sender->userIsIn()) {
        Show_Msg(QStringLiteral("Not In The Select List"));
        sender->setFocus(); // the user stays in the field
    } else {
        setLabel(EMPTY_SELECT);
    }
    return false;
}

// With several candidates or none, the sender and the label stay untouched. A DbError is not
// caught here, unlike in Do_Tran, and reaches the caller.
int TSlctAdo::Do_Default(QObject* Sender) {
    auto* sender = qobject_cast<TSlctAdo*>(Sender);
    if (!sender || !propertiesComplete(true))
        return 255;
    Code_Found only;
    const int count = Count_Candidates(lookup(), &only);
    if (count == 1) {
        sender->setText(only.code);
        setLabel(only.description);
        return 0;
    }
    return count > 1 ? 1 : 255;
}
