#pragma once
// The hidden report printing form that both programs create at start. The documents' calculated
// fields it answers for are the document printing's own (reports/printing/document_print.h).

#include <QDialog>

class Tfrm_Prepare_Rep_qry : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Prepare_Rep_qry(QWidget* parent = nullptr);
};
