/*
 * Opens the tables and queries that a form or data module owns. Both entry points share
 * openDatasets, which reports a dataset that fails with a database error and goes on to the next.
 * A form is started after its datasets are opened, while a module needs the general settings
 * first.
 */
#include "core/forms/form_datasets.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/forms/start_form.h"
#include "core/runtime/error_words.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"

namespace {

void openDatasets(QObject* owner) {
    for (QObject* o : owner->children()) {
        if (auto* table = qobject_cast<TQZRZQTable*>(o)) {
            // An open table is left as it is, whereas a query below is closed and opened again so
            // that its statement runs anew.
            if (table->Active())
                continue;
            try {
                table->Open();
            } catch (const DbError& e) {
                Show_Msg(QStringLiteral("can not open table :") + table->TableName + QStringLiteral("(") +
                         table->objectName() + QStringLiteral(")"));
                Show_Msg(QStringLiteral("Message :") + User_Error_Text(e));
            }
        } else if (auto* query = qobject_cast<TQZRZQQuery*>(o)) {
            // SQL of one character or none after trimming counts as no statement, and the query is
            // skipped without a message.
            if (query->sqlText().trimmed().size() <= 1)
                continue;
            try {
                query->Close();
                query->Open();
            } catch (const std::exception& e) {
                // The statement goes to the log, not in front of the user.
                Write_Log(QStringLiteral("can not open Query :") + query->sqlText(),
                          QStringLiteral("DebugSQL"));
                Show_Msg(QStringLiteral("can not open Query :(") + query->objectName() + QStringLiteral(")"));
                Show_Msg(QStringLiteral("Message :") + User_Error_Text(e));
            }
        }
    }
}

} // namespace

void Open_Form_Datasets(QWidget* form) {
    openDatasets(form);
    Start_Form(form);
}

bool Start_Data_Module(QObject* module) {
    // Once the settings count as loaded, later modules skip this block. A failure here returns
    // before any dataset is touched.
    if (!generalSettings().loaded) {
        try {
            Load_General_Settings(QStringLiteral("tranfile"));
            if (formStartSteps().loadShortcutFile)
                formStartSteps().loadShortcutFile();
        } catch (const std::exception& e) {
            Log_Err(QStringLiteral("Error on Load RORIRIRO:") + QString::fromLocal8Bit(e.what()),
                    kLogDictionaryLoad);
            return false;
        }
    }
    openDatasets(module);
    return true;
}
