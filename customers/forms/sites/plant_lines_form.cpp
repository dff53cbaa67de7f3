/*
 * Ties a grid of plant lines to the panel that edits one of them. openLines fills the grid and
 * makes the panel follow it, and showFirstOrNew then shows a line or starts one. The plant picker
 * is enabled for a new line and disabled while browsing.
 */
#include "customers/forms/sites/plant_lines_form.h"

#include "core/db/db_query.h"
#include "customers/forms/sites/site_form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QLabel>
#include <QTableView>

TPlantLinesForm::TPlantLinesForm(QWidget* parent) : TListRecordForm(parent, "Qry_List", "SID_PLANT_NUM") {
    Qry_List = m_list;
}

bool TPlantLinesForm::firstShow() {
    if (m_shown)
        return false;
    m_shown = true;
    return true;
}

bool TPlantLinesForm::openLines(int viewTable, const QVariantList& params, const char* scrollWhere) {
    // DBGrid1 starts as null and is dereferenced here, so the derived form must create it first.
    if (!Build_View_Grid(DBGrid1, DBGrid1->parentWidget(), viewTable, params, m_model, Qry_List))
        return false;
    followList(scrollWhere);
    return true;
}

void TPlantLinesForm::showFirstOrNew() {
    if (Qry_List->IsEmpty())
        New();
    else
        showRecord();
}

void TPlantLinesForm::clearRecord() {
    slct_plant->setEnabled(true);
    slct_plant->clear();
    lbl_plant->setText(slct_plant->EMPTY_SELECT);
}

void TPlantLinesForm::newStarted() {
    slct_plant->setFocus();
}

void TPlantLinesForm::browseStarted() {
    slct_plant->setEnabled(false);
}

void TPlantLinesForm::listReopened() {
    showFirstOrNew();
}
