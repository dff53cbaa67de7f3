#pragma once
// The order form's addition tabs, one per kind (item, transport, technical). Each tab owns its grid
// and editors (its own .ui) and edits its kind's additions in memory (the save writes them with the
// order): the grid shows the list with row 0 as titles, and the editors below it show the current row
// or a new one being typed. Each tab keeps its list and its "new row" flag; the form's load fills the
// list through the tab and the save reads it. The handlers live in CusOrderAdditionTab; a kind's class
// only builds its controls.
#include "orders/details/order_additions.h"

#include <QWidget>
#include <memory>

class CusOrderState;
class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TSlctAdo;
namespace Ui {
class CusOrderItemAdditionsTab;
class CusOrderTransAdditionsTab;
class CusOrderTechAdditionsTab;
} // namespace Ui

class CusOrderAdditionTab : public QWidget {
    Q_OBJECT
public:
    ~CusOrderAdditionTab() override;
    // The picker, the grid and the wiring; called once by the form's constructor. owner: the form, the
    // parent of what the tab opens.
    void setup(const CusOrderState& state, QDialog* owner);
    OrderAdditionKind kind() const { return m_kind; }
    // The kind's additions as edited.
    const OrderAdditionList& list() const { return m_list; }
    // The list's rows given as a load would give them (tests).
    void setRows(const QList<OrderAdditionLine>& rows) { m_list.setRows(rows); }
    // The stored order's additions of the kind, or none for a new order.
    void load(int plant, int number);
    void loadNewOrder();
    // The grid refilled from the list.
    void fillGrid();
    // The buttons set to match the permission, the mode and the current row.
    void setButtons();

    void additionTabShow();
    void additionClick();
    void additionNew();
    void additionAdd();
    void additionDelete();
    void additionCodeExit();
    void additionItemExit();
    void additionItemPick();
    // Leaving the quantity: false (and a message) when it is no number.
    bool Edt_Add_QntExit();

signals:
    // The list's mode or current row changed: every list tab's buttons are set again.
    void listButtonsDue();

protected:
    // The controls a kind's tab built; the item ones are missing on the technical tab, the dispatcher's
    // control on all but the item tab.
    struct Controls {
        QTableWidget* grid = nullptr;
        TSlctAdo* code = nullptr;
        QLabel* codeLabel = nullptr;
        QGroupBox* itemGroup = nullptr;
        QLineEdit* item = nullptr;
        QLineEdit* itemDesc = nullptr;
        QLineEdit* qnt = nullptr;
        QLineEdit* remark = nullptr;
        QCheckBox* control = nullptr;
        QPushButton* btnNew = nullptr;
        QPushButton* btnAdd = nullptr;
        QPushButton* btnDelete = nullptr;
    };
    CusOrderAdditionTab(OrderAdditionKind kind, QWidget* parent);
    Controls c;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OrderAdditionKind m_kind;
    OrderAdditionList m_list;
    bool m_newRow = false; // a new row is being typed
    const CusOrderState* f = nullptr;
    QDialog* m_owner = nullptr;
};

class CusOrderItemAdditionsTab : public CusOrderAdditionTab {
public:
    explicit CusOrderItemAdditionsTab(QWidget* parent = nullptr);
    ~CusOrderItemAdditionsTab() override;

private:
    std::unique_ptr<Ui::CusOrderItemAdditionsTab> ui;
};

class CusOrderTransAdditionsTab : public CusOrderAdditionTab {
public:
    explicit CusOrderTransAdditionsTab(QWidget* parent = nullptr);
    ~CusOrderTransAdditionsTab() override;

private:
    std::unique_ptr<Ui::CusOrderTransAdditionsTab> ui;
};

class CusOrderTechAdditionsTab : public CusOrderAdditionTab {
public:
    explicit CusOrderTechAdditionsTab(QWidget* parent = nullptr);
    ~CusOrderTechAdditionsTab() override;

private:
    std::unique_ptr<Ui::CusOrderTechAdditionsTab> ui;
};
