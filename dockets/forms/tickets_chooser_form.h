#pragma once
// "Select Document": picks one delivery docket for a caller that knows part of its context (the
// complaint screen fills a complaint's reference docket with it). Shown modally; "OK" hands back the
// current row's plant and number (0 and 0 from an empty list), "Close" leaves the caller's values.
//
// Presets (class name Tfrm_tickets_chooser): ticket_num, ticket_plant (in and out), customer, site,
// order, order_plant, Ticket_item.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

inline const QString kTicketsChooserForm = QStringLiteral("Tfrm_tickets_chooser");

class Tfrm_tickets_chooser : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int ticket_num MEMBER ticket_num)
    Q_PROPERTY(int ticket_plant MEMBER ticket_plant)
    Q_PROPERTY(int customer MEMBER customer)
    Q_PROPERTY(int site MEMBER site)
    Q_PROPERTY(int order MEMBER order)
    Q_PROPERTY(int order_plant MEMBER order_plant)
    Q_PROPERTY(QString Ticket_item MEMBER Ticket_item)
public:
    explicit Tfrm_tickets_chooser(QWidget* parent = nullptr);
    ~Tfrm_tickets_chooser() override;

    int ticket_num = 0;
    int ticket_plant = 0;
    int customer = 0;
    int site = 0;
    int order = -1;
    int order_plant = 0;
    QString Ticket_item;

    int SHIP_DOCK_VIEW_TBL = 0;
    QWidget* Pn_Grid = nullptr;
    QWidget* Pn_Grid_Bottom = nullptr;
    QTableView* Dbg_Tickets = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Close = nullptr;

    // The condition the list was built with.
    QString condition;
    int listedRows() const;
    void OKClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildList();

    std::unique_ptr<TQZRZQQuery> Qry_Tickets;
    QueryTableModel* m_model = nullptr;
    bool m_shown = false;
};
