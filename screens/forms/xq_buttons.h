#pragma once
// The buttons that stand on almost every form: the picture button, whose picture and caption come
// from its kind at form start-up, and the two print buttons that hand a query or a grid to report
// management. A button's own work goes into OnClick, so shortcut design mode can move it aside.

#include <QPointer>
#include <QPushButton>
#include <functional>
#include "core/db/db_query.h"

class QTableWidget;
class TQZRZQQuery;

class TXQ_PIC_BTN : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Btn_Kind MEMBER Btn_Kind)
    Q_PROPERTY(bool BTN_STANDART MEMBER BTN_STANDART)
public:
    explicit TXQ_PIC_BTN(QWidget* owner = nullptr);

    QString Btn_Kind;
    bool BTN_STANDART = true;
    // The click handler, and the slot where design mode keeps it meanwhile; the button never runs
    // OnDblClick by itself.
    std::function<void(QObject* sender)> OnClick;
    std::function<void(QObject* sender)> OnDblClick;

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

class Txqprint : public QPushButton {
    Q_OBJECT
public:
    explicit Txqprint(QWidget* owner);

    QPointer<TQZRZQQuery> XQ_REP_QRY;
    QPointer<TQZRZQQuery> XQ_REP_QRY_DET;
    QString XQ_REP_TYPE;
    int XQ_REP_OBJ_NO = 0;

    void XQ_Print_Click(QObject* sender);
};

class TXqPrint_Stg : public QPushButton {
    Q_OBJECT
public:
    explicit TXqPrint_Stg(QWidget* owner);

    QPointer<QTableWidget> XQ_REP_STG;
    int XQ_REP_OBJ_NO = 0;
    QString XQ_REP_STG_Desc;

    void XQ_Print_Stg_Click(QObject* sender);
};

// The picture file of a name in the pictures folder, found without regard to case; empty when missing.
QString Picture_File(const QString& name);

// The start-up's work on a picture button of a form: picture, caption, default button, design mode.
void Start_Picture_Button(TXQ_PIC_BTN* btn);
