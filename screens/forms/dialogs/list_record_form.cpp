/*
 * Runs the browse, new, store and delete cycle of a screen built on one query, leaving the record
 * itself to virtual hooks. The constructor makes just the query; the buttons must be made before
 * New, Add or Delete runs, since those change their captions. New_Mode decides what Add and Delete
 * do and keeps list scrolling away from the panel. A successful write passes through enterBrowse
 * and then reopenOn, which by default refills the panel from the list.
 */
#include "screens/forms/dialogs/list_record_form.h"

#include "core/db/db_query.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TListRecordForm::TListRecordForm(QWidget* parent, const char* queryName, const char* keyColumn)
    : StartedForm<QDialog>(parent), m_keyColumn(QLatin1String(keyColumn)) {
    m_list = new TQZRZQQuery(this);
    m_list->setObjectName(QLatin1String(queryName));
}

QWidget* TListRecordForm::makeListGrid(const char* panelName, const char* gridName) {
    auto* panel = new QWidget(this);
    if (panelName)
        panel->setObjectName(QLatin1String(panelName));
    m_grid = Make_Record_Grid(panel, m_list, m_model);
    if (gridName)
        m_grid->setObjectName(QLatin1String(gridName));
    (new QVBoxLayout(panel))->addWidget(m_grid);
    return panel;
}

void TListRecordForm::makeRecordButtons(const char* addCaption, const char* newWhere, const char* addWhere,
                                        const char* deleteWhere, const RecordButtonNames& names) {
    btn_new = Make_Named_Button(this, names.newName, "New");
    btn_add = Make_Named_Button(this, names.addName, addCaption);
    btn_delete = Make_Named_Button(this, names.deleteName, "Delete");
    // The click handlers copy the pointers out of this local table, so the where strings must live
    // as long as the buttons, as string literals do.
    const std::pair<QPushButton*, std::pair<const char*, void (TListRecordForm::*)()>> steps[] = {
        {btn_new, {newWhere, &TListRecordForm::New}},
        {btn_add, {addWhere, &TListRecordForm::Add}},
        {btn_delete, {deleteWhere, &TListRecordForm::Delete}}};
    for (const auto& [button, step] : steps)
        connect(button, &QPushButton::clicked, this, [this, where = step.first, run = step.second] {
            guarded(where, [this, run] { (this->*run)(); });
        });
}

void TListRecordForm::makeStatusBar() {
    StatusBar1 = Make_Status_Bar1(this);
}

void TListRecordForm::followList(const char* where) {
    m_list->AfterScroll = [this, where](TQZRZQQuery&) {
        guarded(where, [this] {
            // Without this test a scroll of the list would overwrite the new record being typed.
            if (!New_Mode)
                showRecord();
        });
    };
}

bool TListRecordForm::List_Empty() const {
    return !m_list->Active() || m_list->IsEmpty();
}

int TListRecordForm::Current_Key() const {
    return List_Empty() ? 0 : int(m_list->FieldByName(m_keyColumn).AsInteger());
}

void TListRecordForm::New() {
    clearRecord();
    if (m_lockWhileNew)
        btn_new->setEnabled(false);
    // clearRecord has run under the previous mode; newStarted sees the new one.
    New_Mode = true;
    btn_add->setText(Translate_Word(QStringLiteral("Add")));
    btn_delete->setText(Translate_Word(QStringLiteral("Undo")));
    if (m_lockWhileNew)
        btn_delete->setEnabled(!List_Empty());
    newStarted();
}

void TListRecordForm::enterBrowse() {
    New_Mode = false;
    if (m_lockWhileNew)
        btn_new->setEnabled(true);
    btn_add->setEnabled(true);
    btn_add->setText(Translate_Word(QStringLiteral("Update")));
    btn_delete->setEnabled(true);
    btn_delete->setText(Translate_Word(QStringLiteral("Delete")));
    browseStarted();
}

void TListRecordForm::Add() {
    // Kept before saving, because enterBrowse resets New_Mode and the later hooks still need it.
    const bool inserted = New_Mode;
    const RecordSave out = saveRecord();
    // A message counts as a refusal whatever written says; the mode stays, so the user can correct
    // the panel and try again.
    if (!out.message.isEmpty()) {
        Show_Msg(Translate_Word(out.message));
        saveRefused(out);
        return;
    }
    if (!out.written)
        return;
    // Browse mode comes first, so that a scroll during the reopening may show its row.
    enterBrowse();
    recordStored(inserted);
    reopenOn(out.key);
    afterStore(inserted);
}

void TListRecordForm::Delete() {
    if (New_Mode) {
        enterBrowse();
        newCancelled();
        showRecord();
        return;
    }
    if (List_Empty())
        return;
    // Read once, so the check, the question and the deletion concern the same record.
    const int key = Current_Key();
    if (const QString refusal = deleteRefusal(key); !refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    if (!confirmDelete(key))
        return;
    deleteRecord(key);
    enterBrowse();
    reopenOn(key);
    afterDelete();
}

void TListRecordForm::reopenOn(int key) {
    Reopen_On(m_grid, m_list, m_keyColumn, {key});
    listReopened();
}

void TListRecordForm::listReopened() {
    if (!List_Empty())
        showRecord();
}
