/*
 * Turns query rows into text lines and text lines back into table rows. Export_Ascii_Query
 * collects the finished lines in memory and hands them to writeLines in one go. Import_ApI creates
 * one AsciiImporter per file and feeds it the lines inside a transaction: a layout-specific method
 * says how a field's text is found, lineValues turns the texts into one FieldValue per field, and
 * writeRow inserts them or falls back to runUpdate. The importer carries its statements, its
 * result and the last field text from line to line, so lines must be fed in file order.
 */
#include "reports/exchange/ascii_engine.h"

#include "core/db/column_check.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/sql_text.h"
#include "core/orders/received_requests.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/engine_services.h"
#include "core/values/value_readers.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "reports/exchange/ascii_convert.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <stdexcept>

namespace {

// ---- export

void writeLines(const QString& fileName, const QStringList& lines, bool overwrite) {
    QFile file(fileName);
    // Both modes create a missing file; Append leaves existing content alone and adds after it.
    const QIODevice::OpenMode mode =
        overwrite ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append;
    if (!file.open(mode))
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()).toStdString());
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Encode_Code_Page(line) + "\r\n";
    // QFile buffers its writes, so a full disk may show only when the buffer is flushed; without
    // the flush check the caller would take a cut file for a complete one.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()).toStdString());
}

// ---- import

struct FieldValue {
    // Points into the importer's m_fields, which must not change after the constructor, or these
    // pointers would dangle.
    const AsciiField* field = nullptr;
    bool lineHasValue = false; // the line gave the field a value (fixed-width: not blank)
    bool failed = false;       // its conversion failed: null on insert, left out of the update
    AsciiValue value;
};

// Serves one table and one file. The constructor checks the definition and prepares the insert,
// then importLine is called for each line; failures of single lines end up in result, while a
// database that does not answer comes out as an exception.
class AsciiImporter {
public:
    AsciiImporter(int branch, int defId, const QString& paramText, const QString& table,
                  const QString& fileName, bool delimited, const QString& delimiter);

    void importLine(const QString& line, int lineNo);
    // Shared with Import_ApI, which sets fileFound and linesRead; the importer itself counts the
    // rows and collects the failures.
    AsciiImportResult result;

private:
    void Import_Fixed_Line(const QString& line, int lineNo);
    void Import_Delimited_Line(const QStringList& pieces, int lineNo);
    // A field's text from the line; true when the line gives it a value.
    using LineText = std::function<bool(const AsciiField&, QString&)>;
    std::vector<FieldValue> lineValues(const LineText& lineText, int lineNo);
    // The text of a field that does not come from the line; false for a select type of none.
    bool takeOther(const AsciiField& f, QString& text, bool& fromDefault) const;
    void convert(FieldValue& v, QString text, bool fromDefault);
    void writeRow(const std::vector<FieldValue>& values, int lineNo);
    // The insert of a row of a table whose received rows are guarded; false (reported) when the guard
    // refuses it, else whether the insert ran, its error in insertError.
    bool insertGuarded(const std::vector<FieldValue>& values, int lineNo, bool& inserted,
                       QString& insertError);
    bool runUpdate(const std::vector<FieldValue>& values, int lineNo, const QString& insertError);
    void reportLine(int lineNo, const QString& error);

    int m_branch;
    QString m_paramText;
    QString m_table;
    QString m_fileName;
    bool m_delimited;
    QString m_delimiter;
    std::vector<AsciiField> m_fields;
    QStringList m_insertColumns;
    bool m_hasKeys = false;
    bool m_guarded = false; // the table's received rows pass the guard of received rows
    AsciiMapping m_mapping;
    // Its text is set once, in the constructor. The parameters outlive a line, so writeRow sets
    // them all to null before binding; otherwise a value of the line before would slip into the
    // new row.
    TQZRZQQuery m_insert;
    // Its text depends on which fields the line fills, so runUpdate builds it anew and compares.
    TQZRZQQuery m_update;
    QString m_prevText; // what a field of no known source takes: the previous field's text
};

AsciiImporter::AsciiImporter(int branch, int defId, const QString& paramText, const QString& table,
                             const QString& fileName, bool delimited, const QString& delimiter)
    : m_branch(branch < 0 ? ini::general::branch() : branch), m_paramText(paramText),
      m_table(table.trimmed()), m_fileName(fileName), m_delimited(delimited), m_delimiter(delimiter) {
    // The names are checked before any statement text is built from them, and a table or column
    // the database lacks throws here.
    m_insertColumns = Ascii_Insert_Columns(defId, m_table);
    if (m_insertColumns.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Exchange definition %1 has no fields").arg(defId).toStdString());
    m_insert.setSqlText(Build_Ascii_Insert_Sql(defId, m_table));
    m_guarded = Is_Guarded_Received_Table(m_table);
    // Only fields that name a checked column take part; the others have nothing to write to.
    for (AsciiField& f : Read_Ascii_Fields(defId, delimited, true))
        if (f.inInsert()) {
            // Keys count only when the field is kept in m_fields. runUpdate relies on this: with
            // m_hasKeys set, its where list has at least one entry unless it returns early.
            m_hasKeys = m_hasKeys || f.key;
            m_fields.push_back(std::move(f));
        }
}

void AsciiImporter::reportLine(int lineNo, const QString& error) {
    const QString text = QStringLiteral("Error in Import_ApI: ") + m_fileName +
                         QStringLiteral(" ,Line_No: ") + QString::number(lineNo) +
                         QStringLiteral(", Error:") + error;
    // Each failure goes two ways: to the log at once, and to the list shown after the transaction
    // has ended.
    Log_Err(text, kAsciiLineErrorCode);
    result.failures << text;
}

void AsciiImporter::importLine(const QString& line, int lineNo) {
    // Must be set before either layout method runs, because convert reads it.
    m_mapping = Read_Ascii_Mapping();
    // The DbError handler has to stand before the general one, which would otherwise turn an
    // unanswered database into an ordinary line failure and let the file go on.
    try {
        if (m_delimited)
            Import_Delimited_Line(Cut_Delimited_Line(line, m_delimiter), lineNo);
        else
            Import_Fixed_Line(line, lineNo);
    } catch (const DbError& e) {
        // A database that does not answer ends the file, nothing of it written: it waits for the
        // database rather than losing the line.
        if (e.notAnswered())
            throw;
        reportLine(lineNo, e.text());
    } catch (const std::exception& e) {
        reportLine(lineNo, QString::fromStdString(e.what()));
    }
}

bool AsciiImporter::takeOther(const AsciiField& f, QString& text, bool& fromDefault) const {
    fromDefault = false;
    switch (f.selectType) {
    case 2:
        // paramLocation counts from 1, and 0 is taken as 1: location 3 and length 2 of "ABCDEF"
        // give "CD". A length of 0 gives an empty text, yet the field still counts as having a
        // value.
        text = f.paramLen > 0 ? m_paramText.mid(std::max(f.paramLocation, 1) - 1, f.paramLen) : QString();
        return true;
    case 3:
        text = Ascii_Default_Text(f);
        fromDefault = true;
        return true;
    default:
        // The text is still converted and can go into an insert, but the false result keeps the
        // field out of an update and makes a key field count as blank.
        text = m_prevText;
        return false;
    }
}

void AsciiImporter::convert(FieldValue& v, QString text, bool fromDefault) {
    if (v.field->picture.trimmed().compare(QLatin1String("TRIM"), Qt::CaseInsensitive) == 0)
        text = text.trimmed();
    // Remembered before the conversion, so a field that fails to convert still passes its text on.
    // The text also survives the end of a line: the first field of the next line can take it.
    m_prevText = text;
    v.value = Import_Ascii_Value(*v.field, text, m_delimited, fromDefault, m_mapping, m_branch);
    if (v.value.has)
        v.value.value = Checked_Column_Value(m_table, v.field->fieldName, v.value.value);
}

std::vector<FieldValue> AsciiImporter::lineValues(const LineText& lineText, int lineNo) {
    std::vector<FieldValue> values;
    values.reserve(m_fields.size());
    for (const AsciiField& f : m_fields) {
        FieldValue v;
        v.field = &f;
        QString text;
        bool fromDefault = false;
        if (f.selectType == 0 || f.selectType == 1)
            v.lineHasValue = lineText(f, text);
        else
            v.lineHasValue = takeOther(f, text, fromDefault);
        // In a fixed-width file a failing conversion leaves this method and importLine reports the
        // whole line as failed; in a delimited file it costs only the one field.
        if (!m_delimited) {
            convert(v, text, fromDefault);
        } else {
            try {
                convert(v, text, fromDefault);
            } catch (const std::exception& e) {
                if (const auto* db = dynamic_cast<const DbError*>(&e); db && db->notAnswered())
                    throw; // the line waits for the database with its file
                // The field alone is left out: null in a new row, the stored value kept on update.
                v.failed = true;
                // The column check in convert can throw after the value has been stored, so it is
                // cleared here; otherwise the insert would bind a value that did not pass. A key
                // field cleared this way later stops the update.
                v.value = {};
                Log_Err(QStringLiteral("Error in Import_ApI: ") + m_fileName + QStringLiteral(" ,Line_No: ") +
                            QString::number(lineNo) + QStringLiteral(", Field: ") + f.fieldName +
                            QStringLiteral(", Error:") + QString::fromStdString(e.what()),
                        kAsciiLineErrorCode);
            }
        }
        values.push_back(std::move(v));
    }
    return values;
}

void AsciiImporter::Import_Fixed_Line(const QString& line, int lineNo) {
    writeRow(lineValues(
                 [&](const AsciiField& f, QString& text) {
                     text = Fixed_Field_Text(line, f.location, f.len);
                     // Blank columns count as no value from the line, so an update leaves the
                     // stored value alone.
                     return !text.trimmed().isEmpty();
                 },
                 lineNo),
             lineNo);
}

void AsciiImporter::Import_Delimited_Line(const QStringList& pieces, int lineNo) {
    writeRow(lineValues(
                 [&](const AsciiField& f, QString& text) {
                     // This throw happens outside the per-field handler of lineValues, so it fails
                     // the whole line and not just this field.
                     if (f.serial > kAsciiPiecePlaces)
                         throw std::runtime_error(QStringLiteral("Field %1 lies at piece %2")
                                                      .arg(f.fieldName)
                                                      .arg(f.serial)
                                                      .toStdString());
                     // Places the line does not fill are empty: no piece of an earlier line is taken.
                     text = pieces.value(f.serial - 1);
                     // An empty piece becomes one blank and still counts as given by the line.
                     // Unlike a blank fixed-width field, it can therefore replace a stored value
                     // on update if the conversion yields one.
                     if (text.trimmed().isEmpty())
                         text = QStringLiteral(" ");
                     return true;
                 },
                 lineNo),
             lineNo);
}

bool AsciiImporter::insertGuarded(const std::vector<FieldValue>& values, int lineNo, bool& inserted,
                                  QString& insertError) {
    // The row starts with every insert column as null and is then filled, so the guard sees the
    // complete column list and not only the fields this line supplied.
    SqlRow row;
    for (const QString& column : m_insertColumns)
        row.append({column, QVariant()});
    for (const FieldValue& v : values)
        if (v.value.has)
            for (auto& column : row)
                if (column.first == v.field->fieldName)
                    column.second = v.value.value;
    // A refusal ends the line: writeRow gets false and tries no update either. An insert that
    // merely fails returns true with inserted false, which leaves the way to the update open.
    if (const QString refused = Guard_Received_Insert(m_table, row); !refused.isEmpty()) {
        reportLine(lineNo, refused);
        return false;
    }
    inserted = Run_Tolerated_If_Answered([&] { Insert_Sql_Row(m_table, row); }, &insertError);
    return true;
}

void AsciiImporter::writeRow(const std::vector<FieldValue>& values, int lineNo) {
    QString insertError;
    bool inserted = false;
    if (m_guarded) {
        if (!insertGuarded(values, lineNo, inserted, insertError))
            return;
    } else {
        // Columns without a value in this line (fields of the other layout among them) are bound as null.
        for (const QString& column : m_insertColumns)
            m_insert.ParamByName(column).setValue(QVariant());
        // When two fields name the same column, the later one that has a value wins.
        for (const FieldValue& v : values)
            if (v.value.has)
                m_insert.ParamByName(v.field->fieldName).setValue(v.value.value);
        inserted = Run_Tolerated_If_Answered([&] { m_insert.ExecSQL(); }, &insertError);
    }
    if (inserted) {
        ++result.rowsInserted;
        return;
    }
    // Without key fields there is no way to find an existing row, so the insert's error is the
    // final word on the line.
    if (!m_hasKeys) {
        reportLine(lineNo, insertError);
        return;
    }
    // Any tolerated insert error leads here, not only a duplicate key; runUpdate finds out whether
    // a row with these keys exists.
    if (runUpdate(values, lineNo, insertError))
        ++result.rowsUpdated;
}

bool AsciiImporter::runUpdate(const std::vector<FieldValue>& values, int lineNo, const QString& insertError) {
    QStringList set, where;
    for (const FieldValue& v : values) {
        const AsciiField& f = *v.field;
        // This exact text is compared and rebuilt further down for guarded tables, so its form
        // must stay the same in all three places.
        const QString piece = f.fieldName + QStringLiteral(" = :") + f.fieldName;
        if (f.key) {
            // A blank key would widen the update to every row matching the other keys.
            if (!v.lineHasValue || !v.value.has) {
                reportLine(lineNo, insertError + QStringLiteral("; key field ") + f.fieldName +
                                       QStringLiteral(" is blank, the row is not updated"));
                return false;
            }
            where << piece;
        } else if (v.lineHasValue && v.value.has && !v.failed && f.type != AsciiType::Counter) {
            // Counter fields are left out, so an existing row keeps the number it already has.
            set << piece;
        }
    }
    QString kept;
    if (m_guarded) {
        SqlRow changed;
        for (const FieldValue& v : values)
            if (set.contains(v.field->fieldName + QStringLiteral(" = :") + v.field->fieldName))
                changed.append({v.field->fieldName, v.value.value});
        kept = Guard_Received_Update(m_table, changed);
        // The list is rebuilt from changed after the guard has run, so the statement sets the
        // columns the guard left there.
        set.clear();
        for (const auto& column : changed)
            set << column.first + QStringLiteral(" = :") + column.first;
    }
    // Nothing else to write: setting a key to itself still tells whether the row exists.
    if (set.isEmpty())
        set << where.first();
    // Field values are bound as parameters and not written into the text. With key ID and field
    // NAME on table T this gives "update T set NAME = :NAME where ID = :ID".
    QString sql = QStringLiteral("update ") + m_table + QStringLiteral(" set ") +
                  set.join(QStringLiteral(" , ")) + QStringLiteral(" where ") +
                  where.join(QStringLiteral(" and "));
    if (!kept.isEmpty())
        sql += QStringLiteral(" and (") + kept + u')';
    // Lines that fill the same fields give the same text and reuse the statement as it is.
    if (m_update.sqlText() != sql)
        m_update.setSqlText(sql);
    for (const FieldValue& v : values)
        if (v.value.has && sql.contains(QStringLiteral(":") + v.field->fieldName))
            m_update.ParamByName(v.field->fieldName).setValue(v.value.value);
    int rows = 0;
    QString updateError;
    const bool ran = Run_Tolerated_If_Answered([&] { rows = m_update.ExecSQL(); }, &updateError);
    // A statement that ran but met no row means the keys do not exist, so the insert failed for
    // some other reason.
    if (ran && rows > 0)
        return true;
    // With the guard's condition in the where clause, zero rows is put down to that condition, and
    // the message quotes it.
    if (ran && !kept.isEmpty()) {
        reportLine(lineNo, insertError + QStringLiteral("; the row of ") + m_table +
                               QStringLiteral(" is kept as it stands (") + kept + u')');
        return false;
    }
    // The update's text, as the clerk who keeps the definition needs it; why the insert failed beside it.
    result.failures << sql + u'\n' + (ran ? insertError : updateError);
    return false;
}

// Accepts LF, CR and CRLF as line ends, also mixed. Empty lines inside the file are kept, so the
// reported line numbers match the file.
QStringList readFileLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // Runs one step past the last byte so that a final line without a line end is taken too.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && bytes.at(i) != '\n' && bytes.at(i) != '\r')
            continue;
        // A file that ends in a line end gets no extra empty line: "A\r\nB\n" gives "A" and "B".
        if (i == n && start == n)
            break;
        lines << Decode_Code_Page(bytes.mid(start, i - start));
        if (i + 1 < n && bytes.at(i) == '\r' && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// Many failing lines would make one unreadable box: the first ones and how many more the log holds.
QString failureMessage(const QStringList& failures) {
    // With 53 failures the box shows 50 and the words "3 more in the error log".
    constexpr int kShown = 50;
    if (failures.size() <= kShown)
        return failures.join(u'\n');
    return failures.mid(0, kShown).join(u'\n') +
           QStringLiteral("\n... %1 more in the error log").arg(failures.size() - kShown);
}

} // namespace

QString Build_Ascii_Export_Line(const std::vector<AsciiField>& fields, TQZRZQQuery& row, bool delimited,
                                const QString& delimiter, const AsciiMapping& mapping) {
    // Texts stand in the order of fields, because Build_Fixed_Line pairs the two lists by index.
    QStringList texts;
    for (const AsciiField& f : fields)
        texts << Export_Ascii_Field(f, row, delimited, mapping);
    return delimited ? Build_Delimited_Line(texts, delimiter) : Build_Fixed_Line(fields, texts);
}

void Export_Ascii_Query(TQZRZQQuery& source, int defId, bool overwrite, const QString& fileSpec,
                        const QString& delimiter, bool delimited) {
    if (!source.Active())
        source.Open();
    if (source.IsEmpty())
        return;
    const std::vector<AsciiField> fields = Read_Ascii_Fields(defId, delimited, false);
    // The split comes before the macros are expanded, so a comma inside a macro's value does not
    // start the count file's name.
    const qsizetype comma = fileSpec.indexOf(u',');
    const QString dataFile =
        Local_Path(Expand_Sql_Macros_Float(comma < 0 ? fileSpec : fileSpec.left(comma)).trimmed());
    const QString countFile =
        comma < 0 ? QString() : Local_Path(Expand_Sql_Macros_Float(fileSpec.mid(comma + 1)).trimmed());

    ProgressState& progress = Engine_Services().progress();
    // Progress is fed only when the caller has already started it; events are then processed at
    // every tenth row to keep the window alive.
    const bool followed = progress.running;
    if (followed)
        progress.total = source.RecordCount();
    QStringList lines;
    int rowNo = 0;
    for (source.First(); !source.Eof(); source.Next()) {
        ++rowNo;
        if (followed) {
            progress.done = rowNo;
            if (rowNo % 10 == 0)
                QCoreApplication::processEvents();
        }
        lines << Cut_Trailing_Blanks(
            Build_Ascii_Export_Line(fields, source, delimited, delimiter, Read_Ascii_Mapping()));
    }
    // Lines are built before the file is touched: a row that fails leaves the file as it was.
    writeLines(dataFile, lines, overwrite);
    // The count file is started anew even when the data file is appended to, so it holds the rows
    // of this run only. If it cannot be written, the data file has already been changed.
    if (!countFile.isEmpty())
        writeLines(countFile, {QString::number(rowNo)}, true);
}

AsciiImportResult Import_ApI(int branch, int defId, bool deleteFile, const QString& paramText,
                             const QString& table, const QString& fileName, const QString& delimiter,
                             bool delimited) {
    const QString path = Local_Path(fileName);
    // Built before the file is looked for, so a wrong table or column throws even when there is
    // nothing to import.
    AsciiImporter importer(branch, defId, paramText, table, fileName, delimited, delimiter);
    if (!QFileInfo::exists(path))
        return importer.result;
    importer.result.fileFound = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Show_Msg(Translate_Word(QStringLiteral("File Not Found")));
        return importer.result;
    }
    // The whole file is read and closed before the transaction starts; Windows would refuse to
    // delete it below while it is open.
    const QStringList lines = readFileLines(file.readAll());
    file.close();
    {
        // Value-table misses are written to the log rather than shown while the transaction is open.
        ValueErrMsgModeScope quiet(1);
        // An exception leaving this block skips the commit and also the deletion and the message
        // after it.
        DbTransaction transaction;
        int lineNo = 0;
        for (const QString& line : lines) {
            ++lineNo;
            importer.result.linesRead = lineNo;
            // Lines of one character or none are skipped but still counted, which keeps lineNo
            // equal to the position in the file.
            if (line.size() <= 1)
                continue;
            importer.importLine(line, lineNo);
        }
        transaction.commit();
    }
    // Failed lines do not keep the file from being deleted, so their only trace is then the log
    // and the message. A failing deletion is logged and does not undo the import.
    if (deleteFile && !QFile::remove(path))
        Log_Err(QStringLiteral("Imported file %1 could not be deleted").arg(path), kAsciiLineErrorCode);
    if (!importer.result.failures.isEmpty())
        Show_Msg(failureMessage(importer.result.failures));
    return importer.result;
}
