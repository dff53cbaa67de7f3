#pragma once
// The print buttons: kept apart from the picture button because they reach the query class. A click
// hands the query (or the grid) to report management.

#include "core/db/db_query.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

class QTableWidget;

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
