/*
 * Reads and writes the report definitions of a screen, keyed by type, object number and report
 * number, and the numbered rows a string grid is printed through. A definition travels as a
 * RepDefRow: Rep_Def_From fills it from an open list, and the insert and update bind it through
 * one shared helper. The two writers that need several statements to hold together, the insert and
 * the grid fill, run them in a transaction and commit at the end. The remaining functions work out
 * printer texts, file names and whole numbers without touching the database.
 */
#include "reports/printing/report_manage.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/runtime/settings.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// A "*" counts as not set, the same as an empty value.
QString iniValue(const IniString& setting) {
    const QString v = setting.text().trimmed();
    return v == QLatin1String("*") ? QString() : v;
}

} // namespace

void Open_Rep_Def_List(TQZRZQQuery& query, const QString& type, int objNo) {
    query.Close();
    // The left join keeps definitions whose group number matches no group; their GROUP_NAME is
    // null.
    query.setSqlText(
        QStringLiteral("SELECT D.REP_TYPE, D.REP_OBJ_NO, D.REP_NO, D.REP_DESC, D.REP_NAME, D.REP_EXCEL_FNAME,"
                       " D.REP_START_ROW, D.REP_START_COL, D.REP_RES_GROUP, G.GROUPNAME AS GROUP_NAME"
                       " FROM XQ_REP_DEF D LEFT JOIN XQGROUPS G ON G.GROUPID = D.REP_RES_GROUP"
                       " WHERE D.REP_TYPE = :T AND D.REP_OBJ_NO = :O ORDER BY D.REP_NO"));
    query.ParamByName(QStringLiteral("T")).setAsString(type);
    query.ParamByName(QStringLiteral("O")).setAsInteger(objNo);
    query.Open();
}

RepDefRow Rep_Def_From(TQZRZQQuery& query) {
    RepDefRow r;
    r.REP_TYPE = query.FieldByName(QStringLiteral("REP_TYPE")).AsString().trimmed();
    r.REP_OBJ_NO = int(query.FieldByName(QStringLiteral("REP_OBJ_NO")).AsInteger());
    r.REP_NO = int(query.FieldByName(QStringLiteral("REP_NO")).AsInteger());
    r.REP_DESC = query.FieldByName(QStringLiteral("REP_DESC")).AsString().trimmed();
    r.REP_NAME = query.FieldByName(QStringLiteral("REP_NAME")).AsString().trimmed();
    r.REP_EXCEL_FNAME = query.FieldByName(QStringLiteral("REP_EXCEL_FNAME")).AsString().trimmed();
    r.REP_START_ROW = int(query.FieldByName(QStringLiteral("REP_START_ROW")).AsInteger());
    r.REP_START_COL = int(query.FieldByName(QStringLiteral("REP_START_COL")).AsInteger());
    r.REP_RES_GROUP = int(query.FieldByName(QStringLiteral("REP_RES_GROUP")).AsInteger());
    return r;
}

// Gaps are not filled: with 1, 2 and 5 present the next is 6. Deleting the highest definition
// frees its number for the next one.
int Next_Rep_No(const QString& type, int objNo) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral(
        "SELECT MAX(REP_NO) AS MAX_REP FROM XQ_REP_DEF WHERE REP_TYPE = :T AND REP_OBJ_NO = :O"));
    q.ParamByName(QStringLiteral("T")).setAsString(type);
    q.ParamByName(QStringLiteral("O")).setAsInteger(objNo);
    q.Open();
    return q.Eof() ? 1 : int(q.FieldByName(QStringLiteral("MAX_REP")).AsInteger()) + 1;
}

namespace {

// The row's values under the names the insert and the update both use.
void bindRepDef(TQZRZQQuery& q, const RepDefRow& row) {
    q.ParamByName(QStringLiteral("T")).setAsString(row.REP_TYPE);
    q.ParamByName(QStringLiteral("O")).setAsInteger(row.REP_OBJ_NO);
    q.ParamByName(QStringLiteral("N")).setAsInteger(row.REP_NO);
    q.ParamByName(QStringLiteral("D")).setAsString(row.REP_DESC);
    q.ParamByName(QStringLiteral("M")).setAsString(row.REP_NAME);
    q.ParamByName(QStringLiteral("F")).setAsString(row.REP_EXCEL_FNAME);
    q.ParamByName(QStringLiteral("R")).setAsInteger(row.REP_START_ROW);
    q.ParamByName(QStringLiteral("C")).setAsInteger(row.REP_START_COL);
    q.ParamByName(QStringLiteral("G")).setAsInteger(row.REP_RES_GROUP);
}

} // namespace

int Insert_Rep_Def(RepDefRow row) {
    // The number and the row together, so two users adding at once do not meet on one number.
    DbTransaction tx;
    row.REP_NO = Next_Rep_No(row.REP_TYPE, row.REP_OBJ_NO);
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral(
        "INSERT INTO XQ_REP_DEF (REP_TYPE, REP_OBJ_NO, REP_NO, REP_DESC, REP_NAME, REP_EXCEL_FNAME,"
        " REP_START_ROW, REP_START_COL, REP_RES_GROUP) VALUES (:T, :O, :N, :D, :M, :F, :R, :C, :G)"));
    bindRepDef(q, row);
    q.ExecSQL();
    tx.commit();
    return row.REP_NO;
}

// Type, object number and report number only select the row, so a definition cannot be renumbered
// here: a changed number would address another definition.
void Update_Rep_Def(const RepDefRow& row) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral(
        "UPDATE XQ_REP_DEF SET REP_DESC = :D, REP_NAME = :M, REP_EXCEL_FNAME = :F, REP_START_ROW = :R,"
        " REP_START_COL = :C, REP_RES_GROUP = :G WHERE REP_TYPE = :T AND REP_OBJ_NO = :O AND REP_NO = :N"));
    bindRepDef(q, row);
    q.ExecSQL();
}

void Delete_Rep_Def(const QString& type, int objNo, int repNo) {
    TQZRZQQuery q;
    q.setSqlText(
        QStringLiteral("DELETE FROM XQ_REP_DEF WHERE REP_TYPE = :T AND REP_OBJ_NO = :O AND REP_NO = :N"));
    q.ParamByName(QStringLiteral("T")).setAsString(type);
    q.ParamByName(QStringLiteral("O")).setAsInteger(objNo);
    q.ParamByName(QStringLiteral("N")).setAsInteger(repNo);
    q.ExecSQL();
}

QString Rep_Def_Name(const QString& type, int objNo, int repNo) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral(
        "SELECT REP_NAME FROM XQ_REP_DEF WHERE REP_TYPE = :T AND REP_OBJ_NO = :O AND REP_NO = :N"));
    q.ParamByName(QStringLiteral("T")).setAsString(type);
    q.ParamByName(QStringLiteral("O")).setAsInteger(objNo);
    q.ParamByName(QStringLiteral("N")).setAsInteger(repNo);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
}

// " 12 " gives 12, while an empty text, "12.5" and a number too large for an int give nothing,
// which keeps a real 0 apart from a bad entry.
std::optional<int> Rep_Whole_Number(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A definition's own path is returned before any setting is read. "DEF" is matched in any case,
// and a "*" in either setting ends as an empty text.
QString Rep_Dest_Printer(const QString& excelFileName) {
    const QString path = excelFileName.trimmed();
    if (!path.isEmpty())
        return path;
    const QString general = iniValue(ini::concrete::generalPrinter);
    if (general.compare(QLatin1String("DEF"), Qt::CaseInsensitive) == 0)
        return iniValue(ini::general::defaultPrinter);
    return general;
}

QString Clean_File_Name(const QString& text) {
    static const QString kRefused = QStringLiteral("\"*/:<>?\\|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control && !kRefused.contains(c))
            out.append(c);
    // Trimmed last, because dropping a character can leave a blank at the edge: "? Sales" becomes
    // "Sales", and "A/B: 5" becomes "AB 5".
    return out.trimmed();
}

QString Excel_File_Proposal(const QString& description, const QDate& today) {
    QString name = Clean_File_Name(description);
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return name + u'_' + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
}

// The test has a side effect: a false answer means the path is now free, either because no file
// was there or because it has just been deleted. Call it only when the workbook is about to be
// written anew.
bool Workbook_Is_Opened(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    // An office program keeps a lock file beside a workbook it has open; on Linux the file itself
    // could still be removed under it.
    const QFileInfo fi(path);
    // For Stock.xlsx this looks for .~lock.Stock.xlsx# in the same folder, and it must come before
    // the removal below, which would otherwise delete the open workbook.
    if (QFileInfo::exists(fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + u'#'))
        return true;
    return !QFile::remove(path);
}

int String_Grid_Key(DateTime at) {
    // Noon, a fraction of 0.5, gives 50,000,000. A fraction below 1 keeps the key under
    // 100,000,000, which fits an int.
    return int(std::floor(at.timeFraction() * 100000000.0));
}

void Fill_String_Grid_Rows(int key, int gridRows) {
    // Deleting and inserting share one transaction, so old rows under the same key are replaced as
    // a whole.
    DbTransaction tx;
    TQZRZQQuery del;
    del.setSqlText(QStringLiteral("DELETE FROM XQ_STRING_GRID WHERE USER_NO = :U"));
    del.ParamByName(QStringLiteral("U")).setAsInteger(key);
    del.ExecSQL();
    TQZRZQQuery ins;
    ins.setSqlText(QStringLiteral("INSERT INTO XQ_STRING_GRID (USER_NO, LINE_NO) VALUES (:U, :L)"));
    for (int line = 1; line < gridRows; ++line) {
        ins.ParamByName(QStringLiteral("U")).setAsInteger(key);
        ins.ParamByName(QStringLiteral("L")).setAsInteger(line);
        ins.ExecSQL();
    }
    tx.commit();
}
