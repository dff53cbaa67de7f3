#pragma once
// The buttons that stand on almost every form: the picture button, whose picture and caption come
// from its kind at form start-up, and the two print buttons that hand a query or a grid to report
// management. A button's own work goes into OnClick, so shortcut design mode can move it aside.

#include <QPointer>
#include <QPushButton>
#include <functional>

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

// The picture file of a name in the pictures folder, found without regard to case; empty when missing.
QString Picture_File(const QString& name);

// The start-up's work on a picture button of a form: picture, caption, default button, design mode.
void Start_Picture_Button(TXQ_PIC_BTN* btn);
