/*
 * Shows a report definition as XML text beside one painted page of its preview. Every check takes
 * the same path: the text is parsed, laid out over the data given at construction, and kept as the
 * result if both steps succeed. Opening the dialog, pressing Preview and closing all run that
 * check, while changing the page number only repaints pages already laid out.
 */
#include "reports/forms/report_designer.h"

#include "core/runtime/translate.h"
#include "reports/layout/report_output.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Pixels per millimetre of paper: an A4 page of 210 x 297 mm becomes an image of 630 x 891 pixels.
constexpr double kPreviewDotsPerMm = 3.0;
}

TFrm_Report_Designer::TFrm_Report_Designer(const ReportDef& report, const ReportData& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_result(report) {
    setObjectName(QStringLiteral("TFrm_Report_Designer"));
    setWindowTitle(Translate_Word(QStringLiteral("Report Designer")) + QStringLiteral(" - ") + report.name);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("Ed_Definition"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    m_editor->setPlainText(QString::fromUtf8(Report_Def_Xml(report)));
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("Lb_Error"));
    m_error->setWordWrap(true);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_preview);
    scroll->setWidgetResizable(false);
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("Ed_Page"));
    m_page->setMinimum(1);
    auto* previewButton = new QPushButton(Translate_Word(QStringLiteral("Preview")), this);
    previewButton->setObjectName(QStringLiteral("Bt_Preview"));
    auto* closeButton = new QPushButton(Translate_Word(QStringLiteral("Close")), this);
    closeButton->setObjectName(QStringLiteral("Bt_Close"));

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_editor);
    leftLayout->addWidget(m_error);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(scroll);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previewButton);
    buttons->addWidget(new QLabel(Translate_Word(QStringLiteral("Page")), this));
    buttons->addWidget(m_page);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttons);
    resize(1100, 700);

    connect(previewButton, &QPushButton::clicked, this, [this] { Bt_PreviewClick(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_page, &QSpinBox::valueChanged, this, [this] { showPage(); });
    // Runs after the controls are filled and connected, so the dialog opens with a page painted
    // and m_result already read back from the text.
    Bt_PreviewClick();
}

// Parsing and layout both come before m_result is set, so a ReportFormatError from either empties
// the result. The pages of the last good check stay in m_pages and on screen beside the error
// text.
bool TFrm_Report_Designer::Bt_PreviewClick() {
    try {
        const ReportDef def = Parse_Report_Def(m_editor->toPlainText().toUtf8(), windowTitle());
        m_pages = Layout_Report(def, m_data);
        m_result = def;
        m_error->clear();
    } catch (const ReportFormatError& e) {
        m_result.reset();
        m_error->setText(QString::fromStdString(e.what()));
        return false;
    }
    // The maximum stays at 1 for a report without pages, to agree with the minimum. Lowering it
    // below the current page makes the spin box move and repaint by itself; the call below covers
    // an unchanged number.
    m_page->setMaximum(std::max<int>(1, int(m_pages.pages.size())));
    showPage();
    return true;
}

void TFrm_Report_Designer::showPage() {
    // The spin box counts from 1 and the pages from 0. An index past the end, as with no pages,
    // leaves the picture as it was.
    const size_t page = size_t(m_page->value() - 1);
    if (page >= m_pages.pages.size())
        return;
    QImage image((m_pages.paperMm * kPreviewDotsPerMm).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The image's own resolution decides the font sizes: set it to the preview's scale.
    image.setDotsPerMeterX(int(kPreviewDotsPerMm * 1000));
    image.setDotsPerMeterY(int(kPreviewDotsPerMm * 1000));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint_Report_Page(painter, m_pages, page, kPreviewDotsPerMm);
    // Painting has to end before the image is converted below.
    painter.end();
    m_preview->setPixmap(QPixmap::fromImage(image));
    m_preview->resize(image.size());
}

// Accept and reject both end here, so leaving with Escape checks the text as well.
void TFrm_Report_Designer::done(int r) {
    // What the editor holds when it closes is what may be saved.
    Bt_PreviewClick();
    QDialog::done(r);
}
