/*
 * Displays how far a long run has come, fed in one of two ways. Prg_Start and Prg_Add push step
 * counts into m_counter and repaint, while start_global_progress keeps a pointer to a
 * ProgressState that Timer1Timer reads once a second. Callers of the factory get a
 * ProgressWindowHandle, whose calls do nothing once the form has been deleted.
 */
#include "engines/forms/progress_form.h"

#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "ui_progress_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>

namespace {

// A run's handle on a window the user may also close: the window may be gone before the run is.
class ProgressWindowHandle final : public ProgressWindow {
public:
    ProgressWindowHandle() : m_form(new Tfrm_Progress()) {}
    ~ProgressWindowHandle() override {
        if (m_form)
            m_form->close();
    }
    void Prg_Start(int No_Of_Operations, const QString& Operation) override {
        if (m_form)
            m_form->Prg_Start(No_Of_Operations, Operation);
    }
    void Prg_Add(int Counter) override {
        if (m_form)
            m_form->Prg_Add(Counter);
    }
    void start_global_progress(const QString& frm_text_prm, ProgressState& state) override {
        if (m_form)
            m_form->start_global_progress(frm_text_prm, state);
    }

private:
    QPointer<Tfrm_Progress> m_form;
};

} // namespace

Tfrm_Progress::Tfrm_Progress(QWidget* owner)
    : QWidget(owner, Qt::Window), ui(std::make_unique<Ui::Tfrm_Progress>()) {
    ui->setupUi(this);
    // Closing also deletes the form, so no owner may delete it as well; the handle's QPointer
    // turns null when that happens.
    setAttribute(Qt::WA_DeleteOnClose);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this,
            [this] { guarded("Tfrm_Progress::Timer1Timer", [this] { Timer1Timer(); }); });
    ui->Lbl_Perc->clear();
    ui->Lbl_Elapsed->clear();
    ui->Lbl_Remain->clear();
    ui->Lbl_Status->setText(Translate_Word(QStringLiteral("Initilize")));
    // This runs showEvent before the constructor returns, so Time_Open is already set when the
    // caller gets the form.
    show();
}

Tfrm_Progress::~Tfrm_Progress() = default;

void Tfrm_Progress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    guarded("Tfrm_Progress::FormShow", [this] { Start_Form(this); });
    Time_Open = Now();
}

void Tfrm_Progress::closeEvent(QCloseEvent* event) {
    Timer1.stop();
    if (m_state)
        m_state->running = false;
    // With the pointer dropped, a late tick returns at once and the form no longer touches the
    // state.
    m_state = nullptr;
    QWidget::closeEvent(event);
}

void Tfrm_Progress::Prg_Start(int No_Of_Operations, const QString& Operation) {
    m_counter.start(No_Of_Operations);
    ui->ProgressBar->setValue(0);
    ui->Lbl_Perc->setText(QStringLiteral("0"));
    ui->Lbl_Status->setText(Operation);
    ui->Lbl_Elapsed->setText(QStringLiteral("0000000"));
    ui->Lbl_Remain->setText(QStringLiteral("0000000"));
    repaint();
}

void Tfrm_Progress::Prg_Add(int Counter) {
    // The form redraws only when the counter answers true, so a run can report small steps without
    // a repaint for each.
    if (m_counter.add(Counter)) {
        showFigures();
        repaint();
    }
}

void Tfrm_Progress::start_global_progress(const QString& frm_text_prm, ProgressState& state) {
    setWindowTitle(frm_text_prm);
    // Only the address is kept, so the state must outlive the window or the window must be closed
    // first.
    m_state = &state;
    state.running = true;
    state.jobId = 0;
    m_counter.startFollowing();
    // Ticks arrive through the event loop, so the figures stand still while a run keeps this
    // thread busy without returning to it.
    Timer1.start();
}

void Tfrm_Progress::Timer1Timer() {
    if (!m_state)
        return;
    ui->Lbl_Status->setText(m_state->text);
    switch (m_counter.follow(*m_state)) {
    // Without a count there is no percentage or remaining time to show; the elapsed label keeps
    // its last text.
    case ProgressCounter::Tick::NoCount:
        ui->ProgressBar->setValue(0);
        ui->Lbl_Perc->setText(QStringLiteral("%"));
        ui->Lbl_Remain->setText(QStringLiteral("*"));
        break;
    case ProgressCounter::Tick::Refreshed:
        showFigures();
        break;
    case ProgressCounter::Tick::Unchanged:
        break;
    }
}

void Tfrm_Progress::showFigures() {
    const ProgressFigures& f = m_counter.figures();
    ui->ProgressBar->setValue(f.percent);
    ui->Lbl_Perc->setText(QString::number(f.percent) + QStringLiteral("%"));
    ui->Lbl_Elapsed->setText(QString::number(f.elapsed));
    ui->Lbl_Remain->setText(QString::number(f.remaining));
}

void Install_Progress_Window() {
    Set_Progress_Window_Factory([] { return std::make_unique<ProgressWindowHandle>(); });
}
