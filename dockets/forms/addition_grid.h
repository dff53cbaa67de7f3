#pragma once
// One docket addition grid with its editor fields and its New, Add/Update and Delete/Undo buttons,
// over AdditionLines. The four grids of docket management are this one widget with their kind and
// the control names of their member; each cell that stands for a code keeps it as its TCell_Obj.

#include "dockets/addition_lines.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

struct AdditionGridNames {
    const char* grid;
    const char* code;
    const char* itemId;
    const char* item;
    const char* qnt;
    const char* explain;
};

class AdditionGridEditor : public QWidget {
    Q_OBJECT
public:
    AdditionGridEditor(const AdditionGridKind& kind, const AdditionGridNames& names,
                       QWidget* parent = nullptr);

    AdditionLines lines;
    QTableWidget* grid = nullptr;
    TSlctAdo* codeEdit = nullptr;
    QLabel* codeLabel = nullptr;
    QLineEdit* itemId = nullptr;
    QLineEdit* itemDesc = nullptr;
    QLineEdit* qnt = nullptr;
    QLineEdit* explain = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;

    // Fills the grid with the lines and shows the selected one (or enters new-line mode).
    void load(const QList<AdditionGridLine>& l);
    // The grid's row of a line is the line's number less one.
    void clickLine(int line);
    void newClick();
    void addClick();
    void deleteClick();
    void codeExit();
    void itemExit();
    void itemPick();
    void qntExit();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The grid redrawn from the lines, and the editor showing the current line or a new one.
    void refresh();
    void render();
    void showCurrent();
    void buttonsForMode();
    void fitColumns();
};
