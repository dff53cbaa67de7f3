#pragma once
// A list-and-record screen of one line per plant for a key of its opener (a customer's plant
// relations, a site's distances): the grid is a view table read with the key's values, the record
// panel starts with the plant picker, and a line is stored or deleted by its plant.

#include "screens/forms/controls/forms_fwd.h"
#include "screens/forms/dialogs/list_record_form.h"

#include <QVariantList>

class TPlantLinesForm : public TListRecordForm {
    Q_OBJECT
public:
    QTableView* DBGrid1 = nullptr;
    TQZRZQQuery* Qry_List = nullptr;
    TSlctAdo* slct_plant = nullptr;
    QLabel* lbl_plant = nullptr;

    // A new plant line is typed.
    bool& New_Plant = New_Mode;

protected:
    explicit TPlantLinesForm(QWidget* parent);

    // True once: at the screen's first show.
    bool firstShow();
    // The grid over the view table read with the parameters, the panel following its current line
    // (the scroll guarded under the name); false when the grid could not be built.
    bool openLines(int viewTable, const QVariantList& params, const char* scrollWhere);
    // The current line in the panel, or a new line when the list is empty.
    void showFirstOrNew();

    void clearRecord() override;
    void newStarted() override;
    void browseStarted() override;
    void listReopened() override;

private:
    bool m_shown = false;
};
