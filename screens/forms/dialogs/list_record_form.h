#pragma once
// The list-and-record screen: a grid over a query lists the records and a panel shows the current
// one. New starts a record in the panel ("Add" / "Undo"); Add stores the panel, as a new record or
// over the current one ("Update"); Delete asks and removes the current record, or while a new record
// is typed undoes it and shows the current row again; a status bar at the foot.
//
// The writes are the subclass's logic routines, each in one transaction of its own. The screen never
// holds a transaction: a refusal comes back as a message and is shown after the write ended, and a
// failed write leaves the panel as the user typed it. After a write the list reopens on the row.

#include "core/forms/start_form.h"

#include <QDialog>
#include <QString>

class QPushButton;
class QStatusBar;
class QTableView;
class QWidget;
class QueryTableModel;
class TQZRZQQuery;

// The object names of the record buttons, where a form's screens and tests know them by others.
struct RecordButtonNames {
    const char* newName = "btn_new";
    const char* addName = "btn_add";
    const char* deleteName = "btn_delete";
};

class TListRecordForm : public StartedForm<QDialog> {
    Q_OBJECT
public:
    // A new record is typed in the panel; the list's current row is not shown.
    bool New_Mode = false;

    QPushButton *btn_new = nullptr, *btn_add = nullptr, *btn_delete = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void New();
    void Add();
    void Delete();

    bool List_Empty() const;
    // The key of the list's current row; 0 when the list is empty.
    int Current_Key() const;

protected:
    // keyColumn: the list's column whose whole number names a record.
    TListRecordForm(QWidget* parent, const char* queryName, const char* keyColumn);

    // The grid over the list in a panel of its own (nullptr names keep the defaults), to lay out.
    QWidget* makeListGrid(const char* panelName, const char* gridName);
    // "New", "Add" or "Update" (addCaption), "Delete"; their clicks run New, Add and Delete guarded
    // under the given names.
    void makeRecordButtons(const char* addCaption, const char* newWhere, const char* addWhere,
                           const char* deleteWhere, const RecordButtonNames& names = {});
    void makeStatusBar();
    // The panel follows the list's current row, except while a new record is typed.
    void followList(const char* where);
    // New also disables "New" until the record is stored or undone (browsing enables it again, before
    // browseStarted), and "Undo" while the list is empty.
    void setLockWhileNew(bool lock) { m_lockWhileNew = lock; }

    // What a save did: a refusal to show (nothing written), or the key of the stored record.
    struct RecordSave {
        QString message;
        bool written = false;
        int key = 0;
        bool clearKey = false; // the typed key is refused: the panel clears it for another
    };

    // The panel takes a new record's values.
    virtual void clearRecord() = 0;
    // After New set the mode and the buttons: focus and what depends on the mode.
    virtual void newStarted() {}
    // Stores the panel: the logic routine's transaction has ended when it returns.
    virtual RecordSave saveRecord() = 0;
    virtual void saveRefused(const RecordSave&) {}
    // A save wrote (inserted: as a new record); the list reopens on it next.
    virtual void recordStored(bool) {}
    virtual void afterStore(bool) {}
    // Shows the list's current row in the panel.
    virtual void showRecord() = 0;
    // Back to browsing: the subclass's own buttons and fields.
    virtual void browseStarted() {}
    // Undo of a new record, before the current row is shown again.
    virtual void newCancelled() {}
    // Why the record may not be deleted; empty when it may.
    virtual QString deleteRefusal(int) { return {}; }
    // The question before a deletion; true to delete.
    virtual bool confirmDelete(int key) = 0;
    virtual void deleteRecord(int key) = 0;
    // After the list reopened following a deletion.
    virtual void afterDelete() {}
    // The list reopened on a row: by default the panel shows it.
    virtual void listReopened();

    void enterBrowse();
    void reopenOn(int key);

    TQZRZQQuery* m_list = nullptr;
    QTableView* m_grid = nullptr;
    QueryTableModel* m_model = nullptr;

private:
    QString m_keyColumn;
    bool m_lockWhileNew = false;
};
