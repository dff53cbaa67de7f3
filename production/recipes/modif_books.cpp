/*
 * Reads, checks, copies and saves modification books, each a book row with numbered versions made
 * of a ticket and its lines. Rows are turned into structs by the readers, and the refusal
 * functions judge typed text before anything is written. Saving a version and recording it as the
 * book's last are separate calls, so the caller has to make both. The database holds all state;
 * the functions share only the small row and parsing helpers at the top.
 */
#include "production/recipes/modif_books.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/text_clean.h"
#include "core/types/format_settings.h"
#include "engines/batch/modif_writes.h"

#include <cmath>

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

ModifTicket ticketFromRow(TQZRZQQuery& q) {
    ModifTicket t;
    t.book = int(q.FieldByName(str("MDT_NO")).AsInteger());
    t.version = int(q.FieldByName(str("MDT_VER")).AsInteger());
    t.activeDate = DateTime(q.FieldByName(str("MDT_ACTIVE_DATE")).AsFloat());
    t.createDate = DateTime(q.FieldByName(str("MDT_CREATE_DATE")).AsFloat());
    t.employee = int(q.FieldByName(str("MDT_EMPLOYEE")).AsInteger());
    t.explain = q.FieldByName(str("MDT_EXPLAIN")).AsString();
    return t;
}

void insertTicket(const ModifTicket& t) {
    Insert_Modif_Ticket_Row({t.book, t.version, t.activeDate, t.createDate, t.employee, t.explain.left(80)});
}

void insertLine(int book, int version, const ModifLine& l) {
    Insert_Modif_Operation_Row(
        {book, version, l.mask, l.code, l.percentage, l.modif, l.setOff, l.ratioMul, l.ratioDiv});
}

void insertBook(ModifBookRow b) {
    b.description = b.description.left(80);
    Insert_Modif_Book_Row(b);
}

// Blanks around the number are left to the callers, some of which trim first; the bound keeps the
// cast to int from overflowing.
std::optional<int> wholeNumber(const QString& text) {
    double v = 0;
    if (!parseNumber(text, v) || v != std::floor(v) || std::fabs(v) > 2147483647.0)
        return std::nullopt;
    return int(v);
}

} // namespace

std::optional<ModifBookRow> Read_Modif_Book(int book) {
    auto q = Open_Sql(str("select * from XQ_MODIF_BOOKS where MBK_NO = :B"), {{"B", book}});
    if (q->Eof())
        return std::nullopt;
    ModifBookRow r;
    r.number = book;
    r.description = q->FieldByName(str("MBK_DESCRIPTION")).AsString();
    r.createdOn = DateTime(q->FieldByName(str("MBK_CREATED_ON")).AsFloat());
    r.lastModifOn = DateTime(q->FieldByName(str("MBK_LAST_MODIF_ON")).AsFloat());
    r.lastVersion = int(q->FieldByName(str("MBK_LAST_VER")).AsInteger());
    // Only a T, in either case and with or without blanks around it, marks a group book; any other
    // text, empty included, gives false.
    r.groupBook = q->FieldByName(str("MBK_OPER_TYPE")).AsString().trimmed().toUpper() == str("T");
    r.responsibleGroup = int(q->FieldByName(str("MBK_RESPONSIBLE_GRP")).AsInteger());
    return r;
}

std::optional<ModifTicket> Read_Modif_Ticket(int book, int version) {
    auto q = Open_Sql(str("select * from XQ_MODIF_TICKETS where MDT_NO = :B and MDT_VER = :V"),
                      {{"B", book}, {"V", version}});
    if (q->Eof())
        return std::nullopt;
    return ticketFromRow(*q);
}

QList<ModifLine> Read_Modif_Lines(int book, int version) {
    auto q = Open_Sql(str("select * from XQ_MODIF_OPERATIONS where MDO_NO = :B and MDO_VER = :V"
                          " order by MDO_ITEM_MASK, MDO_RAW_MAT_GRP"),
                      {{"B", book}, {"V", version}});
    QList<ModifLine> lines;
    for (; !q->Eof(); q->Next()) {
        ModifLine l;
        l.mask = q->FieldByName(str("MDO_ITEM_MASK")).AsString();
        l.code = int(q->FieldByName(str("MDO_RAW_MAT_GRP")).AsInteger());
        l.percentage = q->FieldByName(str("MDO_MODIF_TYPE")).AsString().trimmed().toUpper() == str("T");
        l.modif = q->FieldByName(str("MDO_MODIF")).AsFloat();
        l.setOff = int(q->FieldByName(str("MDO_SET_OFF_RMG")).AsInteger());
        l.ratioMul = int(q->FieldByName(str("MDO_SET_OFF_RATIO_MUL")).AsInteger());
        l.ratioDiv = int(q->FieldByName(str("MDO_SET_OFF_RATIO_DIV")).AsInteger());
        lines << l;
    }
    return lines;
}

QList<ModifTicket> Modif_Book_History(int book) {
    auto q = Open_Sql(str("select * from XQ_MODIF_TICKETS where MDT_NO = :B order by MDT_VER desc"),
                      {{"B", book}});
    QList<ModifTicket> out;
    for (; !q->Eof(); q->Next())
        out << ticketFromRow(*q);
    return out;
}

QString New_Modif_Book_Refusal(const QString& code) {
    const auto number = wholeNumber(code);
    if (!number)
        return str("Incorrect Code !");
    if (Read_Modif_Book(*number))
        return str("Code Exist !");
    return {};
}

void Insert_Modif_Book(int book, const QString& description, bool groupBook, int lastVersion) {
    ModifBookRow b;
    b.number = book;
    b.description = description;
    b.createdOn = b.lastModifOn = Today();
    b.lastVersion = lastVersion;
    b.groupBook = groupBook;
    insertBook(b);
}

void Update_Modif_Book(int book, const QString& description, bool groupBook, int responsibleGroup) {
    Update_Modif_Book_Header(book, description.left(80), groupBook, responsibleGroup);
}

void Record_Modif_Book_Version(int book, int lastVersion) {
    Record_Modif_Book_Last_Version(book, lastVersion, Now());
}

ModifBookCopy Copy_Modif_Book(int from, int to, const QString& description, int responsibleGroup,
                              bool groupBook) {
    // This test and the reads of the source come before the transaction, which then covers only
    // the inserts.
    if (Read_Modif_Book(to))
        return ModifBookCopy::BookExists;
    // Each read depends on the one before: no source book means no ticket, and no ticket means no
    // lines, so the copy then shrinks to the book row.
    const auto source = Read_Modif_Book(from);
    const int sourceVersion = source ? source->lastVersion : 0;
    const auto ticket = source ? Read_Modif_Ticket(from, sourceVersion) : std::nullopt;
    const QList<ModifLine> lines = ticket ? Read_Modif_Lines(from, sourceVersion) : QList<ModifLine>{};

    DbTransaction tx;
    ModifBookRow b;
    b.number = to;
    b.description = description;
    b.createdOn = b.lastModifOn = Today();
    // With 0 as the last version, the new book's next save writes version 1 (0 + 1) and leaves the
    // copied version 0 in place.
    b.lastVersion = 0;
    b.groupBook = groupBook;
    b.responsibleGroup = responsibleGroup;
    insertBook(b);
    if (ticket) {
        // The ticket names the copying user and has an empty explanation; only the lines are taken
        // over from the source version.
        insertTicket({to, 0, Today(), Today(), Current_User_Id(), QString()});
        for (const ModifLine& l : lines)
            insertLine(to, 0, l);
    }
    tx.commit();
    return ModifBookCopy::Copied;
}

std::optional<double> Modif_Number(const QString& text) {
    QString cleaned;
    Clean_Float_Str(text, cleaned);
    double v = 0;
    if (cleaned.isEmpty() || !parseNumber(cleaned, v))
        return std::nullopt;
    return v;
}

int Modif_Ratio(const QString& text) {
    return wholeNumber(text.trimmed()).value_or(0);
}

QString Modif_Line_Refusal(const QList<ModifLine>& lines, const ModifLineEntry& entry, int updating) {
    const auto code = wholeNumber(entry.code.trimmed());
    if (entry.code.trimmed().isEmpty())
        return str("Raw Material Is Missing");
    const QString mask = entry.mask.trimmed();
    if (mask.isEmpty())
        return str("Item Mask Is Missing");
    const auto modif = Modif_Number(entry.modif);
    // A typed 0 is a readable number, yet it is refused just like an empty field.
    if (!modif || *modif == 0)
        return str("Modification Is Missing");
    // Mask and code together identify a line: "B30" and "b30 " with code 5 clash, while the same
    // mask with code 6 is accepted. When adding, updating is -1 and skips nothing; when
    // overwriting, the line must not clash with itself.
    for (int i = 0; i < lines.size(); ++i) {
        if (i == updating)
            continue;
        // Masks compare as the database keys them: without case and trailing blanks.
        if (lines[i].mask.trimmed().compare(mask, Qt::CaseInsensitive) == 0 && code && lines[i].code == *code)
            return updating < 0 ? str("Item Allready Exists In Ticket")
                                : str("Item Mask Allready Exists In Ticket");
    }
    return {};
}

// A version loaded with 1 March and left untouched is saved with the present moment, while a field
// moved to 5 March is saved as 5 March. Otherwise an untouched field would give the new version
// the same active date as the one it follows.
DateTime Modif_Save_Active_Date(DateTime field, std::optional<DateTime> loaded, DateTime now) {
    if (!loaded)
        return field;
    return field == *loaded ? now : field;
}

int Save_Modif_Version(int book, int lastVersion, DateTime activeDate, const QString& explain,
                       const QList<ModifLine>& lines) {
    // The last version comes from the caller and the book row is not touched here. The number
    // returned still has to reach that row, through Record_Modif_Book_Version or, for a new book,
    // Insert_Modif_Book; until then a save with the old number replaces this version.
    const int version = lastVersion + 1;
    DbTransaction tx;
    // With lastVersion 4 this removes versions 5 and up before 5 is written; without it, rows left
    // under that number could mix or collide with the new ones.
    Delete_Modif_Versions_From(book, version);
    insertTicket({book, version, activeDate, Now(), Current_User_Id(), explain});
    for (const ModifLine& l : lines)
        insertLine(book, version, l);
    tx.commit();
    return version;
}
