/*
 * Two dialogs that link accounting transactions to documents: one works on a range or on a given
 * record list, the other on a single document. Both pass codes and numbers on as typed and leave
 * the linking to Acc_Trn_Link and Link_Document. In the first, the company steers the branches:
 * changing it empties them, and leaving it with a known code narrows their candidates.
 * Perform_on_list and the second dialog's Company must be set before the dialog is shown, because
 * showEvent works with them.
 */
#include "billing/forms/accounting/acc_trn_link_form.h"

#include "billing/accounting/accounting_links.h"
#include "billing/forms/widgets/named_boxes.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString tr_(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// The candidates of a company box ('T') or a branch box ('F').
QString plantsSql(const char* isCompany) {
    // The text ends inside its where clause, so a caller narrows it by appending a condition that
    // starts with " and ", as setBranchCandidates does.
    return QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 where B_P_IS_COMPANY = '%2'")
        .arg(Plant_Row_Shape().table(), QLatin1String(isCompany));
}

// Adding a widget to the layout makes it a child of the group box, so disabling the group later
// disables the boxes inside it too. The second widget, if given, takes the spare width.
QGroupBox* group(QWidget* parent, const char* name, const char* caption, QWidget* a, QWidget* b = nullptr) {
    auto* g = new QGroupBox(tr_(caption), parent);
    g->setObjectName(QLatin1String(name));
    auto* l = new QHBoxLayout(g);
    l->addWidget(a);
    if (b)
        l->addWidget(b, 1);
    return g;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setDate(Today().toDate());
    return d;
}

// A code edit that translates its code into its label when left.
void translateOnExit(TSlctAdo* box) {
    // The handler captures the box's pointer and is stored in that same box. A failed translation
    // empties the label, so the name of the former code does not remain beside the new one.
    box->OnExit = [box](QObject*) {
        guarded("Code.Exit", [box] {
            if (!box->Do_Tran(box) && box->DLabel)
                box->DLabel->clear();
        });
    };
}

} // namespace

Tfrm_Acc_Trn_Lnk::Tfrm_Acc_Trn_Lnk(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Acc_Trn_Lnk"));
    setWindowTitle(tr_("Account Transactions Link"));
    Lbl_Company = Named_Caption(this, "Lbl_Company");
    Slct_Company =
        Lookup_Box(this, "Slct_Company", Lbl_Company, plantsSql("T"), QStringLiteral(" and B_P_NUM="));
    Lbl_From_Branch = Named_Caption(this, "Lbl_From_Branch");
    Slct_From_Branch = Lookup_Box(this, "Slct_From_Branch", Lbl_From_Branch, plantsSql("F"),
                                  QStringLiteral(" and B_P_NUM="));
    Lbl_To_Branch = Named_Caption(this, "Lbl_To_Branch");
    Slct_To_Branch =
        Lookup_Box(this, "Slct_To_Branch", Lbl_To_Branch, plantsSql("F"), QStringLiteral(" and B_P_NUM="));
    // Only the branch boxes get this plain handler. The company box has its own below, because
    // leaving it also changes what the branch boxes offer.
    translateOnExit(Slct_From_Branch);
    translateOnExit(Slct_To_Branch);
    Dtp_From = dateEdit(this, "Dtp_From");
    Dtp_To = dateEdit(this, "Dtp_To");
    Edt_Trn_No = Named_Box(this, "Edt_Trn_No");
    Grp_Documents = new QGroupBox(tr_("Documents"), this);
    Grp_Documents->setObjectName(QStringLiteral("Grp_Documents"));
    auto* docs = new QGridLayout(Grp_Documents);
    // The position in these arrays is the index used in the request's and the outcome's checked
    // flags, so reordering them here would tie the boxes to other documents.
    const char* names[6] = {"Chk_Internal_Invoice", "Chk_External_Invoice",  "Chk_Receipts",
                            "Chk_Deposit",          "Chk_Internal_Supplier", "Chk_External_Supplier"};
    const char* captions[6] = {"Internal Invoice", "External Invoice",          "Receipts",
                               "Deposit",          "Internal Supplier Invoice", "External Supplier Invoice"};
    for (int i = 0; i < 6; ++i) {
        Boxes[i] = new QCheckBox(tr_(captions[i]), Grp_Documents);
        Boxes[i]->setObjectName(QLatin1String(names[i]));
        Boxes[i]->setChecked(true);
        // Two boxes to a row: index 3 lands in row 1, column 1.
        docs->addWidget(Boxes[i], i / 2, i % 2);
    }
    Btn_Link = Make_Named_Button(this, "Btn_Link", "Link");
    Btn_Clear = Make_Named_Button(this, "Btn_Clear", "Clear");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");

    auto* l = new QVBoxLayout(this);
    l->addWidget(group(this, "Grp_Company", "Company", Slct_Company, Lbl_Company));
    Grp_From_Branch =
        group(this, "Grp_From_Branch", "From Document Source ", Slct_From_Branch, Lbl_From_Branch);
    Grp_To_Branch = group(this, "Grp_To_Branch", "To Document Source", Slct_To_Branch, Lbl_To_Branch);
    Grp_From_Date = group(this, "Grp_From_Date", "From Date", Dtp_From);
    Grp_To_Date = group(this, "Grp_To_Date", "To Date", Dtp_To);
    for (QWidget* w : {static_cast<QWidget*>(Grp_From_Branch), static_cast<QWidget*>(Grp_To_Branch),
                       static_cast<QWidget*>(Grp_From_Date), static_cast<QWidget*>(Grp_To_Date)})
        l->addWidget(w);
    l->addWidget(group(this, "Grp_Trn_No", "Account Transaction No", Edt_Trn_No));
    l->addWidget(Grp_Documents);
    l->addLayout(Button_Row({Btn_Link, Btn_Clear, Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));

    Slct_Company->OnExit = [this](QObject*) {
        guarded("Tfrm_Acc_Trn_Lnk.CompanyExit", [this] { Company_Left(); });
    };
    // textChanged also fires when the program changes the text, so showEvent and Clear empty the
    // branches through it as well. Without this a branch chosen under the former company would
    // stay beside the new one.
    connect(Slct_Company, &QLineEdit::textChanged, this, [this] {
        Slct_From_Branch->clear();
        Slct_To_Branch->clear();
        Lbl_From_Branch->clear();
        Lbl_To_Branch->clear();
    });
    connect(Edt_Trn_No, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const QString text = Edt_Trn_No->text().trimmed();
        text.toInt(&ok);
        // This only tells the user: the text stays in the box, and Link passes it on unchanged. An
        // empty box is accepted.
        if (!text.isEmpty() && !ok)
            Show_Msg(tr_("Illegal Transaction No"));
    });
    connect(Btn_Link, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Acc_Trn_Lnk.Link", [this] { Link(); }); });
    connect(Btn_Clear, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Acc_Trn_Lnk.Clear", [this] { Clear(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::close);
}

void Tfrm_Acc_Trn_Lnk::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // The list mode is prepared once, on the first showing, so later showings keep what was
    // entered. In range mode the method returns with m_shown still false and the fields as the
    // constructor or the user left them.
    if (m_shown || Perform_on_list == LinkMode::Range)
        return;
    m_shown = true;
    guarded("Tfrm_Acc_Trn_Lnk.FormShow", [this] {
        // With a record list the document boxes, branches and dates are closed to the user; the
        // company and the transaction number stay open.
        for (QWidget* w : {static_cast<QWidget*>(Grp_Documents), static_cast<QWidget*>(Grp_From_Branch),
                           static_cast<QWidget*>(Grp_To_Branch), static_cast<QWidget*>(Grp_From_Date),
                           static_cast<QWidget*>(Grp_To_Date)})
            w->setEnabled(false);
        // Starting unchecked, the disabled boxes show after a run just what the outcome reports.
        for (QCheckBox* b : Boxes)
            b->setChecked(false);
        Slct_Company->setText(QString::number(ini::general::company()));
        // The translation otherwise runs when the box is left, so it is called here to show the
        // company's name at once.
        Slct_Company->Do_Tran(Slct_Company);
        Slct_Company->setFocus();
    });
}

void Tfrm_Acc_Trn_Lnk::setBranchCandidates(const QString& condition) {
    // Replaces the whole query, so the former company's condition is dropped; an empty condition
    // offers the branches of all companies again.
    for (TSlctAdo* b : {Slct_From_Branch, Slct_To_Branch})
        b->Sel_Sql = {plantsSql("F") + condition};
}

void Tfrm_Acc_Trn_Lnk::Company_Left() {
    const QString text = Slct_Company->text();
    bool ok = false;
    const int company = text.trimmed().toInt(&ok);
    // The translation is tried only for a whole number. An empty text, any other text and a code
    // that cannot be translated all end in the message below.
    if (ok && Slct_Company->Do_Tran(Slct_Company)) {
        setBranchCandidates(QStringLiteral(" and B_P_COMPANY_CODE = %1").arg(company));
        return;
    }
    Lbl_Company->clear();
    setBranchCandidates({});
    Show_Msg(tr_("Company # Must be Entered"));
    // Emptied here as well, because textChanged does not run when the box is left with its text
    // unchanged, and a branch may have been chosen since the last change.
    Slct_From_Branch->clear();
    Slct_To_Branch->clear();
}

void Tfrm_Acc_Trn_Lnk::Link() {
    LinkRequest r;
    r.mode = Perform_on_list;
    r.company = Slct_Company->text();
    r.fromBranch = Slct_From_Branch->text();
    r.toBranch = Slct_To_Branch->text();
    r.fromDate = DateTime::fromDate(Dtp_From->date());
    r.toDate = DateTime::fromDate(Dtp_To->date());
    r.trnNo = Edt_Trn_No->text();
    for (int i = 0; i < 6; ++i)
        r.checked[i] = Boxes[i]->isChecked();
    // A property that was not set yields a null list, so in list mode the opener has to set
    // "record_list" before Link is pressed.
    r.list = property("record_list").value<Trecordlist*>();
    const LinkOutcome out = Acc_Trn_Link(r);
    // The outcome replaces all six marks, and the next Link starts from them. If Acc_Trn_Link
    // throws, this loop is not reached and the boxes stay as they were.
    for (int i = 0; i < 6; ++i)
        Boxes[i]->setChecked(out.checked[i]);
}

// The document boxes keep their marks, and the branch candidates are not reset here. The labels
// are emptied one by one because clearing a box's text does not by itself clear the company's
// name.
void Tfrm_Acc_Trn_Lnk::Clear() {
    for (QLineEdit* e : {static_cast<QLineEdit*>(Slct_Company), static_cast<QLineEdit*>(Slct_From_Branch),
                         static_cast<QLineEdit*>(Slct_To_Branch), Edt_Trn_No})
        e->clear();
    for (QLabel* l : {Lbl_Company, Lbl_From_Branch, Lbl_To_Branch})
        l->clear();
    Dtp_From->setDate(Today().toDate());
    Dtp_To->setDate(Today().toDate());
}

Tfrm_Link_Doc::Tfrm_Link_Doc(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Link_Doc"));
    setWindowTitle(tr_("Link Document"));
    Edt_Doc_No = Named_Box(this, "Edt_Doc_No");
    Lbl_Branch = Named_Caption(this, "Lbl_Branch");
    Slct_Branch =
        Lookup_Box(this, "Slct_Branch", Lbl_Branch, plantsSql("F"), QStringLiteral(" and B_P_NUM="));
    translateOnExit(Slct_Branch);
    Btn_Ok = Make_Named_Button(this, "Btn_Ok", "OK");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    auto* l = new QVBoxLayout(this);
    l->addWidget(group(this, "Grp_Doc_No", "Document #", Edt_Doc_No));
    l->addWidget(group(this, "Grp_Branch", "Branch", Slct_Branch, Lbl_Branch));
    l->addLayout(Button_Row({Btn_Ok, Btn_Cancel}));
    connect(Btn_Ok, &QPushButton::clicked, this, [this] { guarded("Tfrm_Link_Doc.Ok", [this] { Ok(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_Link_Doc::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Built on each showing and not in the constructor, so the branches offered follow the Company
    // the dialog has at that moment.
    Slct_Branch->Sel_Sql = {plantsSql("F") + QStringLiteral(" and B_P_COMPANY_CODE = %1").arg(Company)};
}

void Tfrm_Link_Doc::Ok() {
    // The dialog closes as accepted only when Link_Document returns true; otherwise it stays open
    // with the entries in place. The braces fill the request by position, so their order must
    // follow its fields.
    if (Link_Document({Company, DocKind, Internal, Acc_Trn_No, Edt_Doc_No->text(), Slct_Branch->text()}))
        accept();
}
