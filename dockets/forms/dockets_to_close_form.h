#pragma once
// The dockets an order still has open ("Shipping Dockets To Close"), opened by the order close: the
// user closes them one by one through docket management, and the form tells the opener whether the
// order may be closed. All_Closed only ever turns true: the list was or became empty, or the user
// chose "Continue" to close the order anyway.
//
// Presets (class name TFrm_Ship_Dockets_To_Close): Order_plant, Order_number, Local_Dispatcher,
// Is_Local; result All_Closed.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class TFrm_Ship_Dockets_To_Close : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Order_plant MEMBER Order_plant)
    Q_PROPERTY(int Order_number MEMBER Order_number)
    Q_PROPERTY(int Local_Dispatcher MEMBER Local_Dispatcher)
    Q_PROPERTY(bool Is_Local MEMBER Is_Local)
    Q_PROPERTY(bool All_Closed MEMBER All_Closed)
public:
    explicit TFrm_Ship_Dockets_To_Close(QWidget* parent = nullptr);
    ~TFrm_Ship_Dockets_To_Close() override;

    int Order_plant = 0;
    int Order_number = 0;
    int Local_Dispatcher = 0;
    bool Is_Local = false;
    bool All_Closed = false;

    int SHIP_DOCK_VIEW_TBL = 0;
    QString SHD_DESCRIPTION;
    QWidget* Pn_List_Top = nullptr;
    QWidget* Pn_List_Bottom = nullptr;
    QTableView* Dbg_List = nullptr;
    QPushButton* Btn_Do_Close = nullptr;
    QPushButton* Btn_Continue = nullptr;
    QPushButton* Btn_Exit = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void Refresh_And_Build();
    void Do_CloseClick();
    void ContinueClick();
    // The dockets listed now.
    int listedRows() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<TQZRZQQuery> Qry_List;
    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
};
