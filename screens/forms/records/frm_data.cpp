/*
 * Lists the data trailers defined for an object's type and opens the one chosen. The caller sets
 * the Obj_ fields before showing the dialog, because showEvent() builds the title line and the
 * query from them. Update_Click() reads the current definition and passes it to Open_Trlr_Data(),
 * which opens either a list of records or the editor of a single one.
 */
#include "screens/forms/records/frm_data.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/records/trailer_forms.h"
#include "screens/records/trailers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFRM_DATA::TFRM_DATA(QWidget* parent) : StartedForm<QDialog>(parent), QryObjDef(new TQZRZQQuery(this)) {
    setObjectName(QStringLiteral("FRM_DATA"));
    setWindowTitle(QStringLiteral("DATA"));
    // The dialog deletes itself when closed, so it has to be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    QryObjDef->setObjectName(QStringLiteral("QryObjDef"));
    QryObjDef->setDatabaseNumber(0);
    Ed_Object = new QLineEdit(this);
    Ed_Object->setObjectName(QStringLiteral("Ed_Object"));
    Ed_Object->setReadOnly(true);
    DBGrid1 = Make_Record_Grid(this, QryObjDef, m_model);
    Btn_Update = Make_Named_Button(this, "Btn_Update", "Update");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Ed_Object);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(Button_Row({Btn_Update, Btn_Exit}));
    lay->addWidget(StatusBar1);
    connect(Btn_Update, &QPushButton::clicked, this,
            [this] { guarded("TFRM_DATA::Btn_UpdateClick", [this] { Update_Click(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

TFRM_DATA::~TFRM_DATA() = default;

void TFRM_DATA::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    guarded("TFRM_DATA::FormShow", [this] {
        Ed_Object->setText(QStringLiteral("%1-%2-%3").arg(Obj_TYPE).arg(Obj_BRANCH).arg(Obj_number));
        // This runs at every show event, so a query left open by an earlier one is closed before
        // its SQL is replaced.
        QryObjDef->Close();
        QryObjDef->setSqlText(QStringLiteral("select * from XQ_OBJ_INPUT_DEF where OBJECT_TYPE_9001 = %1 and "
                                             "MAIN_CODE = 0 order by DATA_TYPE")
                                  .arg(Obj_TYPE));
        QryObjDef->Open();
        const int shown = QryObjDef->fieldIndex(QStringLiteral("DESCPRIPTION"));
        // Only the description is shown. The other columns are hidden, not dropped from the
        // select, because Update_Click() reads them from the dataset.
        for (int i = 0; i < m_model->columnCount(); ++i)
            DBGrid1->setColumnHidden(i, i != shown);
        no_records_found = QryObjDef->IsEmpty();
        if (no_records_found) {
            Show_Msg(Translate_Word(QStringLiteral("Data Trailers Are Not Defined For This Object")));
            // The close waits for the event loop, so that showEvent() has finished before the
            // dialog closes and deletes itself.
            QTimer::singleShot(10, this, &QWidget::close);
            return;
        }
        DBGrid1->selectRow(0);
    });
}

// Returns the window opened, or null when there is no current definition or its object type is not
// positive.
QWidget* TFRM_DATA::Update_Click() {
    if (!QryObjDef->Active() || QryObjDef->IsEmpty())
        return nullptr;
    const auto num = [this](const char* name) {
        return int(QryObjDef->FieldByName(QLatin1String(name)).AsInteger());
    };
    if (num("OBJECT_TYPE_9001") <= 0)
        return nullptr;
    return Open_Trlr_Data(Obj_BRANCH, Obj_number, num("OBJECT_TYPE_9001"),
                          QryObjDef->FieldByName(QStringLiteral("SINGLE_MULTIPLE")).AsString(), Tbl_View_ID,
                          num("DATA_INPUT_DEF_CODE_G"), num("DATA_INPUT_DEF_CODE_D"), num("DATA_TYPE"));
}

QWidget* Open_Trlr_Data(int branch, int code, int objectType, const QString& single, int tblViewId,
                        int gridKind, int entryKind, int dataType) {
    auto* records = new TDm_QryTrlr;
    records->SetParams(branch, code, objectType, dataType, entryKind, gridKind, tblViewId, single);
    QDialog* window = nullptr;
    // Only "T" leads to the single-record editor; any other value, an empty one included, opens
    // the list. The list window is given the records object itself, which is therefore not deleted
    // in this branch.
    if (single != QLatin1String("T")) {
        window = new TFrmShowMultiple(records);
    } else {
        records->FindTrailers();
        TQZRZQQuery* q = records->QryTrlr;
        // FindTrailers() has to run before this test. Without a record the editor starts with id 0
        // and empty text, and the fields are not read.
        const bool existing = !q->IsEmpty();
        window = new TFrmModifyObj(
            records->params, existing,
            existing ? int(q->FieldByName(QStringLiteral("RECORD_ID")).AsInteger()) : 0,
            existing ? q->FieldByName(QStringLiteral("RECORD_DATA")).AsStringAscii() : QString());
        // The editor has been given its values by now and must not keep a pointer to this object
        // or its query.
        delete records;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The window is not modal: the function returns while it is open, and the pointer is valid
    // only until the window is closed.
    window->show();
    return window;
}
