/*
 * Runs the screen on which modification books are listed, created, changed and copied, and the
 * small dialog that asks for a new book's data. List_Books loads the grid and bookMoved fills the
 * panel below it from the selected record; the Update, Copy and rules handlers then read that
 * panel, so what is typed there counts before it is stored. Rules are edited in TFrm_Modif_Ticket
 * through openEditor, which reports whether a version was saved and its number. After a change the
 * handlers write through the Modif_Book functions and call List_Books again. The history tab has
 * its own query, reloaded for the selected book whenever the tab comes up.
 */
#include "production/forms/recipes/modif_books_form.h"

#include "core/app/app_load.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "production/forms/recipes/modif_ticket_form.h"
#include "production/recipes/modif_books.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The group no user belongs to: an empty group field admits nobody (unless nobody is logged in).
constexpr int kNobodysGroup = -9999;

// The order of the two entries is a rule: index 0 means a group book and index 1 a raw material
// book. Btn_OkClick, panelGroupBook and bookMoved all work with the index, so swapping the entries
// would turn one kind into the other.
QComboBox* operTypeChoice(QWidget* parent) {
    auto* c = Make_Named<QComboBox>(parent, "Rg_Oper_Type");
    c->addItem(Translated_Caption("Raw Material Group"));
    c->addItem(Translated_Caption("Raw Material"));
    return c;
}

QString dateText(DateTime d) {
    return Format_Short_Date(d.toDate());
}

// Date in the short format, one space, then the time in the program's long time format; the
// history uses it because versions can share a day.
QString momentText(DateTime d) {
    return Format_Short_Date(d.toDate()) + QLatin1Char(' ') + formatDateTime(formats().longTimeFormat, d);
}

// Turns the text of the group field into a number for the rights check. "7" gives 7, while blank
// text, text that is no number and a value with a fraction (7.5 differs from int 7) all give
// kNobodysGroup. Callers that store the group turn that marker into 0 first.
int groupOf(const QString& text) {
    double v = 0;
    if (text.trimmed().isEmpty() || !parseNumber(text.trimmed(), v) || v != int(v))
        return kNobodysGroup;
    return int(v);
}

} // namespace

// --- New book dialog ------------------------------------------------------------------------------

TFrm_New_Modif_Book::TFrm_New_Modif_Book(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_New_Modif_Book"));
    setWindowTitle(Translated_Caption("New Modif Book"));
    Edt_Code = Make_Named_Edit(this, "Edt_Code");
    Edt_Description = Make_Named_Edit(this, "Edt_Description");
    // The same limit of 80 as on the books panel, so a description accepted here also fits the
    // field in which it is changed later.
    Edt_Description->setMaxLength(80);
    Rg_Oper_Type = operTypeChoice(this);
    Btn_Ok = Make_Named_Button(this, "Btn_Ok", "OK");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(Caption_Grid(
        this, {{"Code", Edt_Code}, {"Description", Edt_Description}, {" Operation Type ", Rg_Oper_Type}}));
    lay->addLayout(Button_Row({Btn_Ok, Btn_Cancel}));
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("TFrm_New_Modif_Book.Btn_OkClick", [this] { Btn_OkClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty refusal means the code may be used. Otherwise the message is shown and the dialog stays
// open with the typed text, because accept is not reached.
void TFrm_New_Modif_Book::Btn_OkClick() {
    const QString refusal = New_Modif_Book_Refusal(Edt_Code->text());
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    // The results are set before accept, as Btn_NewClick reads them once the modal call returns.
    // After Cancel, New_Code is still empty.
    New_Code = Edt_Code->text().trimmed();
    New_Description = Edt_Description->text().trimmed();
    Group_Book = Rg_Oper_Type->currentIndex() == 0;
    accept();
}

// --- Books screen ---------------------------------------------------------------------------------

TFrm_Modif_Books::TFrm_Modif_Books(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Modif_Books"));
    setWindowTitle(Translated_Caption("Modification Books"));
    // The form deletes itself when it is closed, and the two queries go with it as its children.
    // An opener must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    Qry_Books = new TQZRZQQuery(this);
    Qry_History = new TQZRZQQuery(this);

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Ts_Books = Add_Named_Page(PageControl1, "Ts_Books", "Books");
    Ts_History = Add_Named_Page(PageControl1, "Ts_History", "History");

    // Both tabs have to be built before connectHandlers, which uses the buttons, the tab control
    // and the queries created up to here.
    buildBooksTab();
    buildHistoryTab();
    StatusBar1 = Make_Status_Bar1(this);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addWidget(StatusBar1);

    connectHandlers();
}

void TFrm_Modif_Books::buildBooksTab() {
    QWidget* t = Ts_Books;
    // The grid's model comes back in m_books, which List_Books needs to arrange the columns and to
    // select a row.
    Grd_Books = Make_Record_Grid(t, Qry_Books, m_books);
    Grd_Books->setObjectName(QStringLiteral("Grd_Books"));
    Edt_Book_No = Make_Named_Edit(t, "Edt_Book_No", true);
    Edt_Description = Make_Named_Edit(t, "Edt_Description");
    Edt_Description->setMaxLength(80);
    Edt_Creation_Date = Make_Named_Edit(t, "Edt_Creation_Date", true);
    Edt_Last_Modif_Date = Make_Named_Edit(t, "Edt_Last_Modif_Date", true);
    Edt_Last_Ver = Make_Named_Edit(t, "Edt_Last_Ver", true);
    Select_Group = Make_Named<TSlctAdo>(t, "Select_Group");
    Select_Group->DLabel = new QLabel(t);
    // The where clause also gives the locating fragment below something to follow: that fragment
    // begins with "and" and ends with "=", ready for the typed group number.
    Select_Group->Sel_Sql = {QStringLiteral("select GROUPID, GROUPNAME from XQGROUPS where GROUPID > 0")};
    Select_Group->Loc_Sql = QStringLiteral(" and GROUPID = ");
    Select_Group->Sel_Code_FNAME = QStringLiteral("GROUPID");
    Select_Group->Sel_Desc_FNAME = QStringLiteral("GROUPNAME");
    Select_Group->Sel_Order_By = QStringLiteral("GROUPID");
    // A double click opens the choice, and leaving the field translates the typed number into the
    // name shown in DLabel.
    Select_Group->OnDblClick = [this](QObject* s) { Select_Group->Do_Select(s); };
    Select_Group->OnExit = [this](QObject* s) { Select_Group->Do_Tran(s); };
    Rg_Oper_Type = operTypeChoice(t);
    Btn_New = Make_Named_Button(t, "Btn_New", "New");
    Btn_Update = Make_Named_Button(t, "Btn_Update", "Update");
    Btn_Modif_Rules = Make_Named_Button(t, "Btn_Modif_Rules", "Modification Rules");
    Btn_Copy = Make_Named_Button(t, "Btn_Copy", "Copy");
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(Select_Group);
    groupRow->addWidget(Select_Group->DLabel.data(), 1);
    auto* groupBox = new QWidget(t);
    groupBox->setLayout(groupRow);
    auto* books = new QVBoxLayout(t);
    books->addWidget(Grd_Books, 1);
    books->addLayout(Caption_Grid(t, {{"Book No", Edt_Book_No},
                                      {"Description", Edt_Description},
                                      {"Creation Date", Edt_Creation_Date},
                                      {"Last Modification Date", Edt_Last_Modif_Date},
                                      {"Last Version", Edt_Last_Ver},
                                      {" Responsible Group ", groupBox},
                                      {" Operation Type ", Rg_Oper_Type}}));
    books->addLayout(Button_Row({Btn_New, Btn_Update, Btn_Modif_Rules, Btn_Copy}));
}

void TFrm_Modif_Books::buildHistoryTab() {
    QWidget* h = Ts_History;
    Grd_History = Make_Record_Grid(h, Qry_History, m_history);
    Grd_History->setObjectName(QStringLiteral("Grd_History"));
    Edt_Hist_Book = Make_Named_Edit(h, "Edt_Hist_Book", true);
    Edt_Hist_Version = Make_Named_Edit(h, "Edt_Hist_Version", true);
    Edt_Hist_Creation = Make_Named_Edit(h, "Edt_Hist_Creation", true);
    Edt_Hist_Active = Make_Named_Edit(h, "Edt_Hist_Active", true);
    Lbl_Hist_Employee = Make_Named<QLabel>(h, "Lbl_Hist_Employee");
    Edt_Hist_Explain = Make_Named_Edit(h, "Edt_Hist_Explain", true);
    Btn_Hist_Rules = Make_Named_Button(h, "Btn_Hist_Rules", "Modification Rules");
    auto* history = new QVBoxLayout(h);
    history->addWidget(Grd_History, 1);
    history->addLayout(Caption_Grid(h, {{"Ticket No", Edt_Hist_Book},
                                        {"Version", Edt_Hist_Version},
                                        {"Creation Date", Edt_Hist_Creation},
                                        {"Active Date", Edt_Hist_Active},
                                        {"Employee", Lbl_Hist_Employee},
                                        {"Explanation", Edt_Hist_Explain}}));
    history->addLayout(Button_Row({Btn_Hist_Rules}));
}

// Every handler runs inside guarded under its own name, including those called by the queries and
// by the tab change.
void TFrm_Modif_Books::connectHandlers() {
    Guarded_Clicks<TFrm_Modif_Books>(
        this,
        {{Btn_New, "TFrm_Modif_Books.Btn_NewClick", &TFrm_Modif_Books::Btn_NewClick},
         {Btn_Update, "TFrm_Modif_Books.Btn_UpdateClick", &TFrm_Modif_Books::Btn_UpdateClick},
         {Btn_Modif_Rules, "TFrm_Modif_Books.Btn_Modif_RulesClick", &TFrm_Modif_Books::Btn_Modif_RulesClick},
         {Btn_Copy, "TFrm_Modif_Books.Btn_CopyClick", &TFrm_Modif_Books::Btn_CopyClick},
         {Btn_Hist_Rules, "TFrm_Modif_Books.Btn_Hist_RulesClick", &TFrm_Modif_Books::Btn_Hist_RulesClick}});
    // The page is compared, not its index, so the tabs can be reordered without breaking the
    // reload of the history.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == Ts_History)
            guarded("TFrm_Modif_Books.Ts_HistoryShow", [this] { historyShown(); });
    });
    // Moving to another record refreshes the panel, so the fields that the buttons read belong to
    // the selected book.
    Qry_Books->AfterScroll = [this](TQZRZQQuery&) {
        guarded("TFrm_Modif_Books.Qry_BooksAfterScroll", [this] { bookMoved(); });
    };
    Qry_History->AfterScroll = [this](TQZRZQQuery&) {
        guarded("TFrm_Modif_Books.Qry_HistoryAfterScroll", [this] { historyMoved(); });
    };
}

// The queries are children of the form, so they are destroyed after this body, when the form's own
// part is already gone. Clearing the callbacks keeps a late scroll from calling bookMoved or
// historyMoved on it.
TFrm_Modif_Books::~TFrm_Modif_Books() {
    Qry_Books->AfterScroll = nullptr;
    Qry_History->AfterScroll = nullptr;
}

// Qt can send a show event more than once for the same window, for example when it is restored.
// m_shown limits the first load to one run, so a later event does not throw away the selection or
// typed text.
void TFrm_Modif_Books::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Modif_Books.FormShow", [this] {
        PageControl1->setCurrentWidget(Ts_Books);
        List_Books(0);
    });
}

// Gives 0 when the list is closed or empty; callers pass that on as "no book", and List_Books
// reads 0 in the same way.
int TFrm_Modif_Books::selectedBook() const {
    if (!Qry_Books->Active() || Qry_Books->IsEmpty())
        return 0;
    return int(Qry_Books->FieldByName(QStringLiteral("MBK_NO")).AsInteger());
}

bool TFrm_Modif_Books::panelGroupBook() const {
    return Rg_Oper_Type->currentIndex() == 0;
}

// Reopens the query so that changes just written appear in the grid. The panel is filled by the
// explicit bookMoved calls, also for an empty list, and so does not depend on a scroll being
// reported.
void TFrm_Modif_Books::List_Books(int select) {
    Qry_Books->Close();
    Qry_Books->setSqlText(QStringLiteral("select MBK_NO, MBK_DESCRIPTION, MBK_LAST_VER, MBK_LAST_MODIF_ON "
                                         "from XQ_MODIF_BOOKS order by MBK_NO"));
    Qry_Books->Open();
    Arrange_Grid_Columns(
        Grd_Books, m_books, Qry_Books,
        {{1, QStringLiteral("MBK_NO"), Translated_Caption("No."), 60},
         {2, QStringLiteral("MBK_DESCRIPTION"), Translated_Caption("Description"), 240},
         {3, QStringLiteral("MBK_LAST_VER"), Translated_Caption("Last Version"), 80},
         {4, QStringLiteral("MBK_LAST_MODIF_ON"), Translated_Caption("Last Modification Date"), 140}},
        4);
    if (Qry_Books->IsEmpty()) {
        bookMoved();
        return;
    }
    // With 0 there is nothing to look for, so Locate is skipped. After book 12 is saved,
    // List_Books(12) lands on it again wherever its number sorts.
    if (select == 0 || !Qry_Books->Locate(QStringLiteral("MBK_NO"), {select}))
        Qry_Books->First();
    // Record numbers start at 1 and model rows at 0: the third record is row 2.
    Grd_Books->setCurrentIndex(m_books->index(Qry_Books->RecNo() - 1, 0));
    bookMoved();
}

void TFrm_Modif_Books::bookMoved() {
    // The whole book is read again because the list query lacks the creation date, the group and
    // the kind. When nothing is found, the fields are cleared and the method leaves before the
    // empty result is used.
    const auto book = Read_Modif_Book(selectedBook());
    if (!book) {
        for (QLineEdit* e :
             {Edt_Book_No, Edt_Description, Edt_Creation_Date, Edt_Last_Modif_Date, Edt_Last_Ver})
            e->clear();
        Select_Group->clear();
        Select_Group->DLabel->clear();
        return;
    }
    Edt_Book_No->setText(QString::number(book->number));
    Edt_Description->setText(book->description);
    Edt_Creation_Date->setText(dateText(book->createdOn));
    Edt_Last_Modif_Date->setText(dateText(book->lastModifOn));
    Edt_Last_Ver->setText(QString::number(book->lastVersion));
    Select_Group->setText(QString::number(book->responsibleGroup));
    // Setting the text does not count as leaving the field, so the group's name has to be fetched
    // here.
    Select_Group->Do_Tran(Select_Group);
    // Users outside the book's group cannot change this field, because Btn_UpdateClick and
    // Btn_Modif_RulesClick take the right to change the book from its text.
    Select_Group->setEnabled(Is_User_In_Group(book->responsibleGroup));
    Rg_Oper_Type->setCurrentIndex(book->groupBook ? 0 : 1);
}

// Shows the rules editor modally for one version of a book. Version 0 stands for a book that has
// none yet.
TFrm_Modif_Books::EditorResult TFrm_Modif_Books::openEditor(int book, int version, bool groupBook,
                                                            bool permission) {
    auto* editor = new TFrm_Modif_Ticket(this);
    // The editor reads these values when it is first shown, so they must be set before Show_Modal.
    editor->MBK_NO = book;
    editor->MBK_LAST_VER = version;
    editor->MBK_OPER_TYPE = groupBook;
    editor->Update_Permission = permission;
    editor->setWindowState(Qt::WindowMaximized);
    Show_Modal(editor);
    // Saving replaces the editor's MBK_LAST_VER with the new version, so both values are copied
    // out before the editor is deleted. Without the delete it would live on as a child until this
    // form closes.
    const EditorResult r{editor->Saved, editor->MBK_LAST_VER};
    delete editor;
    return r;
}

// Collects number, description and kind in the dialog, then opens the editor at version 0. The
// book itself is inserted last, so leaving either window without saving adds no book record.
void TFrm_Modif_Books::Btn_NewClick() {
    for (QLineEdit* e : {Edt_Book_No, Edt_Description})
        e->clear();
    Edt_Last_Ver->setText(QStringLiteral("0"));
    Edt_Creation_Date->setText(dateText(Today()));
    Edt_Last_Modif_Date->setText(dateText(Today()));
    Select_Group->clear();
    Select_Group->DLabel->clear();
    // bookMoved may have locked the field for the book selected before.
    Select_Group->setEnabled(true);

    auto* dialog = new TFrm_New_Modif_Book(this);
    const int answer = Show_Modal(dialog);
    // Copied out first, since the dialog is deleted before the answer is examined.
    const QString code = dialog->New_Code;
    const QString description = dialog->New_Description;
    const bool groupBook = dialog->Group_Book;
    delete dialog;
    if (answer != QDialog::Accepted || code.isEmpty())
        return;
    const int book = code.toInt();
    const EditorResult r = openEditor(book, 0, groupBook, true);
    if (!r.saved)
        return;
    Insert_Modif_Book(book, description, groupBook, r.lastVersion);
    List_Books(book);
}

// The right to update is tested before the number, so a user without it gets the refusal even when
// the panel is blank.
void TFrm_Modif_Books::Btn_UpdateClick() {
    if (!Is_User_In_Group(groupOf(Select_Group->text()))) {
        Show_Msg(Translated_Caption("No Right To Update Or Delete!"));
        return;
    }
    if (Edt_Book_No->text().trimmed().isEmpty()) {
        Show_Msg(Translated_Caption("Book No Is Missing !"));
        return;
    }
    const int book = Edt_Book_No->text().trimmed().toInt();
    const int group = groupOf(Select_Group->text());
    // A field without a usable group number is stored as group 0, so the marker -9999 does not
    // reach the database.
    Update_Modif_Book(book, Edt_Description->text().trimmed(), panelGroupBook(),
                      group == kNobodysGroup ? 0 : group);
    List_Books(book);
}

// The editor opens even without the right to change the book; the permission passed on then
// disables its buttons. A saved version is recorded in the book before the list is reloaded, so
// the grid shows the new number.
void TFrm_Modif_Books::Btn_Modif_RulesClick() {
    if (!Qry_Books->Active() || Qry_Books->IsEmpty())
        return;
    const int book = Edt_Book_No->text().trimmed().toInt();
    const EditorResult r = openEditor(book, Edt_Last_Ver->text().trimmed().toInt(), panelGroupBook(),
                                      Is_User_In_Group(groupOf(Select_Group->text())));
    if (!r.saved)
        return;
    Record_Modif_Book_Version(book, r.lastVersion);
    List_Books(book);
}

// The rules come from the selected book, but description, group and kind are taken from the panel
// as it stands, including edits not yet stored with Update.
void TFrm_Modif_Books::Btn_CopyClick() {
    // The dialog is opened by its class name, and the keys are the names of its Q_PROPERTY
    // entries. A renamed property must be renamed here as well.
    const OpenedForm asked =
        Open_Form(QStringLiteral("Tfrm_Get_Text"),
                  {{QStringLiteral("The_Caption"), Translated_Caption("Enter New_Code...")},
                   {QStringLiteral("The_Text_Header"), QString()},
                   {QStringLiteral("Int_Only"), true}},
                  true, this);
    if (!asked.available || asked.result != QDialog::Accepted)
        return;
    bool ok = false;
    // ok tells a real 0 from text that is no number; " 15 " is trimmed and gives 15.
    const int to = asked.fields.value(QStringLiteral("The_Text")).toString().trimmed().toInt(&ok);
    if (!ok)
        return;
    const int group = groupOf(Select_Group->text());
    if (Copy_Modif_Book(selectedBook(), to, Edt_Description->text().trimmed(),
                        group == kNobodysGroup ? 0 : group, panelGroupBook()) == ModifBookCopy::BookExists) {
        Show_Msg(Translated_Caption("Modifications Book Exist !"));
        return;
    }
    List_Books(to);
}

// Runs each time the tab comes up, because another book may have been selected since. Versions are
// sorted downwards, so the first row is the latest one.
void TFrm_Modif_Books::historyShown() {
    Qry_History->Close();
    Qry_History->setSqlText(QStringLiteral("select MDT_NO, MDT_VER, MDT_ACTIVE_DATE, MDT_EXPLAIN from "
                                           "XQ_MODIF_TICKETS where MDT_NO = :B order by MDT_VER desc"));
    Qry_History->ParamByName(QStringLiteral("B")).setAsInteger(selectedBook());
    Qry_History->Open();
    Arrange_Grid_Columns(Grd_History, m_history, Qry_History,
                         {{1, QStringLiteral("MDT_VER"), Translated_Caption("Version"), 70},
                          {2, QStringLiteral("MDT_ACTIVE_DATE"), Translated_Caption("Active Date"), 140},
                          {3, QStringLiteral("MDT_EXPLAIN"), Translated_Caption("Explanation"), 240}},
                         3);
    if (!Qry_History->IsEmpty()) {
        Qry_History->First();
        Grd_History->setCurrentIndex(m_history->index(0, 0));
    }
    historyMoved();
}

// Without a version the fields show neutral values: 0, today's date and "Not Selected". Otherwise
// the full ticket is read by number and version, as the query does not fetch its employee or
// creation date.
void TFrm_Modif_Books::historyMoved() {
    if (!Qry_History->Active() || Qry_History->IsEmpty()) {
        Edt_Hist_Book->clear();
        Edt_Hist_Version->setText(QStringLiteral("0"));
        Edt_Hist_Creation->setText(dateText(Today()));
        Edt_Hist_Active->setText(dateText(Today()));
        Lbl_Hist_Employee->setText(Translated_Caption("Not Selected"));
        Edt_Hist_Explain->clear();
        return;
    }
    const int book = int(Qry_History->FieldByName(QStringLiteral("MDT_NO")).AsInteger());
    const int version = int(Qry_History->FieldByName(QStringLiteral("MDT_VER")).AsInteger());
    const auto t = Read_Modif_Ticket(book, version);
    if (!t)
        return;
    Edt_Hist_Book->setText(QString::number(book));
    Edt_Hist_Version->setText(QString::number(version));
    Edt_Hist_Creation->setText(momentText(t->createDate));
    Edt_Hist_Active->setText(momentText(t->activeDate));
    Lbl_Hist_Employee->setText(Get_User_Full_Name(t->employee));
    Edt_Hist_Explain->setText(t->explain);
}

// Opens an old version for viewing: permission is false, so the editor cannot save and its result
// is not needed. The book is read for its kind, which the history query does not contain and which
// decides how the editor interprets the codes.
void TFrm_Modif_Books::Btn_Hist_RulesClick() {
    if (!Qry_History->Active() || Qry_History->IsEmpty())
        return;
    const auto book = Read_Modif_Book(int(Qry_History->FieldByName(QStringLiteral("MDT_NO")).AsInteger()));
    if (!book)
        return;
    openEditor(book->number, int(Qry_History->FieldByName(QStringLiteral("MDT_VER")).AsInteger()),
               book->groupBook, false);
}
