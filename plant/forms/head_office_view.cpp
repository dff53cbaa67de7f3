/*
 * Connects the head-office link to the widgets of the main form and to the plant's cycle. The
 * link's calls reach labels, lists and check boxes that are looked up by object name at each call,
 * so an absent widget turns the call into nothing, an empty list or "not checked". One object
 * parented to the form holds the view, the link and the latency monitor. The steps placed in
 * Plant().steps call into that object through captured pointers, which is why its destructor
 * empties them.
 */
#include "plant/forms/head_office_view.h"

#include "plant/forms/frm_xjt_zolt_main.h"
#include "plant/head_office_link.h"
#include "plant/latency_monitor.h"
#include "plant/plant_context.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <memory>

namespace {
const QString kLatencyCaption = QStringLiteral("תקשורת לשרת מרכזי");

// The colour goes into two roles because a label draws its background from Window and a line edit
// from Base. Without the automatic background fill a label would stay transparent and show no
// colour.
void paint(QWidget* w, const QColor& background) {
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

class MainFormView : public HeadOfficeView {
public:
    explicit MainFormView(TFrm_Xjt_Zolt_Main& form) : m_form(form) {}

    void setXmtStatus(Colour colour, const QString& text) override { panel("pnl_xmt_status", colour, text); }
    void setHsrvStatus(Colour colour, const QString& text) override {
        panel("pnl_Hsrv_status", colour, text);
    }
    void refreshLocalFiles() override { m_form.Refresh_Local_Files(); }
    // The link reads the names to send back from this list, so a transfer gets exactly the names
    // that Refresh_Xmt_Stack put there.
    QStringList xmtdFiles() const override {
        QStringList names;
        if (QListWidget* l = list("lbx_xmtd_files"))
            for (int i = 0; i < l->count(); ++i)
                names << l->item(i)->text();
        return names;
    }
    void setXmtdFiles(const QStringList& names) override { fill("lbx_xmtd_files", names); }
    void setRcvdFiles(const QStringList& names) override { fill("lbx_rcvd_files", names); }
    void setRemoteList(const QStringList& names) override { fill("lbx_remote_list", names); }
    void showBytes(const QString& text) override {
        if (auto* l = m_form.findChild<QLabel*>(QStringLiteral("lbl_bytes")))
            l->setText(text);
    }
    bool monitorHeartbeat() const override { return checked("cbx_monitor_heartbeat"); }
    bool stopBeep() const override { return checked("cbx_stop_beep"); }
    void setStopBeep(bool on) override {
        if (auto* c = m_form.findChild<QCheckBox*>(QStringLiteral("cbx_stop_beep")))
            c->setChecked(on);
    }
    void console(const QString& text) override { m_form.log_zolt(text); }
    void repaint() override { m_form.update(); }
    void beep() override { QApplication::beep(); }
    void bringUp() override {
        // activeWindow() is null when no window of this application has the focus; otherwise the
        // form is left as it is.
        if (QApplication::activeWindow() == nullptr)
            m_form.showNormal();
    }
    void allowInvoiceExport() override { Plant().Can_export_invoices = true; }

private:
    QListWidget* list(const char* name) const { return m_form.findChild<QListWidget*>(QLatin1String(name)); }
    void fill(const char* name, const QStringList& names) {
        if (QListWidget* l = list(name)) {
            l->clear();
            l->addItems(names);
        }
    }
    // A check box that does not exist counts as not checked.
    bool checked(const char* name) const {
        auto* c = m_form.findChild<QCheckBox*>(QLatin1String(name));
        return c && c->isChecked();
    }
    void panel(const char* name, Colour colour, const QString& text) {
        auto* l = m_form.findChild<QLabel*>(QLatin1String(name));
        if (!l)
            return;
        l->setText(text);
        paint(l, colour == Colour::Green ? QColor(Qt::green) : QColor(Qt::red));
    }
    TFrm_Xjt_Zolt_Main& m_form;
};

// The link, its view and the latency monitor, owned by the form; their steps go with them.
class HeadOfficeParts : public QObject {
public:
    // The view is declared before the link and is therefore built first, as the link takes a
    // reference to it.
    explicit HeadOfficeParts(TFrm_Xjt_Zolt_Main& form)
        : QObject(&form), view(form), link(new THead_Office_Link(view, this)) {}
    ~HeadOfficeParts() override {
        PlantCycleSteps& s = Plant().steps;
        s.StartGetPut = nullptr;
        s.Do_Comm_Status = nullptr;
        s.Create_Latency_Monitor = nullptr;
        s.Latency_Sample = nullptr;
    }
    MainFormView view;
    THead_Office_Link* link;
    std::unique_ptr<TLatencyMonitor> monitor;
};
} // namespace

void UpdateTextBox(const TLatencyMonitor& monitor, QLineEdit* AEdit, const QString& ACaption) {
    if (!AEdit)
        return;
    // The three figures are needed only for the call; the box shows the monitor's text and the
    // colour of the returned status.
    int avg = 0, jitter = 0, loss = 0;
    AEdit->setText(monitor.Text(ACaption));
    paint(AEdit, TLatencyMonitor::Status_Colour(monitor.Status(avg, jitter, loss)));
}

THead_Office_Link& Install_Head_Office_Link(TFrm_Xjt_Zolt_Main& form) {
    // No delete is needed for this pointer: the form is its QObject parent and destroys it.
    auto* parts = new HeadOfficeParts(form);
    PlantCycleSteps& s = Plant().steps;
    s.StartGetPut = [parts] { parts->link->StartGetPutTimer(); };
    // The form is captured by reference, so each call sees the current value of
    // Allready_After_Create and updates the form's own Local_Comm_Status.
    s.Do_Comm_Status = [&form] { Do_Comm_Status(form.Allready_After_Create, form.Local_Comm_Status); };
    // The cycle takes a sample only once the monitor exists (the transfer is on).
    s.Create_Latency_Monitor = [parts, &form](const QString& host, int samples) {
        // A second call replaces the monitor. The sample step reaches it through parts and so
        // works with the new one.
        parts->monitor = std::make_unique<TLatencyMonitor>(host, samples);
        Plant().steps.Latency_Sample = [parts, &form]() -> QString {
            parts->monitor->AddSample();
            UpdateTextBox(*parts->monitor, form.monitoring_server_connection, kLatencyCaption);
            // The cycle gets the text as it stands in the box, read back after the update.
            return form.monitoring_server_connection->text();
        };
    };
    return *parts->link;
}
