/*
 * Runs batch operations stored in the database. ExecOperation reads an operation's row, fills in
 * its parameter text and passes it to ExecList, which carries out the rows inside this process, or
 * to ExecBatch, which writes them to a shell script and starts it. A row may itself run an
 * operation, so calls nest. While an operation runs, its password values sit in one shared list
 * that Batch_Masked uses to blank them in logged text. Start_Exec_Batch_Operation asks for
 * parameters first, through a dialog that has to be registered beforehand, as does the viewer for
 * table steps.
 */
#include "reports/service/batch_oper.h"

#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/services/engine_services.h"
#include "core/services/report_service.h"
#include "core/values/value_readers.h"
#include "platform/paths.h"
#include "reports/exchange/ascii_run.h"
#include "reports/exchange/xml_export.h"
#include "reports/exchange/xml_import.h"
#include "reports/tables/table_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

const QString kExecTag = QStringLiteral("ExecB");
constexpr int kFormatTable = 6;

BatchParamsAsker& paramsAsker() {
    static BatchParamsAsker asker;
    static const ResetStep reset([] { asker = nullptr; });
    return asker;
}

BatchViewer& viewer() {
    static BatchViewer v;
    static const ResetStep reset([] { v = nullptr; });
    return v;
}

// The password values of the operations running now, innermost last.
QStringList& secrets() {
    static QStringList list;
    return list;
}

// Holds the password values of one operation for as long as it runs.
class SecretScope {
public:
    explicit SecretScope(const QStringList& values) : m_count(values.size()) { secrets() << values; }
    // Cuts this scope's values off the end, so scopes must end in the reverse order of their start
    // and the list must be back at its length by then. ListRun::run swaps the whole list and
    // restores it before returning for this reason.
    ~SecretScope() { secrets().resize(secrets().size() - m_count); }
    // A copy would cut the same number of values a second time.
    SecretScope(const SecretScope&) = delete;
    SecretScope& operator=(const SecretScope&) = delete;

private:
    qsizetype m_count;
};

// The values among the list whose parameter description has a password format.
QStringList passwordValues(int operation, const QVariantList& params) {
    QStringList out;
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select BTP_PARAM_NO, BTP_PARAM_TYPE from XQ_BATCH_PARAM where BTP_ID=") +
                 QString::number(operation));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const int no = static_cast<int>(q.FieldByName(QStringLiteral("BTP_PARAM_NO")).AsInteger());
        // The format is the type divided by 10000 without remainder: 30002 gives format 3, and
        // anything below 10000 gives 0, which means no format.
        const int format =
            static_cast<int>(q.FieldByName(QStringLiteral("BTP_PARAM_TYPE")).AsInteger() / 10000);
        bool password = false;
        // The parameter number is a zero-based place in the list; descriptions pointing past the
        // given values are skipped.
        if (format > 0 && no >= 0 && no < params.size() &&
            Get_Val_Fld_Bool(kFormatTable, format, QStringLiteral("PASSWORD"), password) && password) {
            const QString value = params.at(no).toString();
            // An empty value must stay out: replacing an empty string matches at every position
            // and would fill the log text with asterisks.
            if (!value.isEmpty())
                out << value;
        }
    }
    return out;
}

QString joined(const QVariantList& values) {
    QStringList texts;
    for (const QVariant& v : values)
        texts << v.toString();
    return texts.join(u' ');
}

QVariantList splitAtBlanks(const QString& text) {
    QVariantList list;
    Split_To_Var_Array(text + u' ', u' ', list);
    return list;
}

void logExec(const QString& text) {
    Write_Log(Batch_Masked(text), kExecTag);
}

bool progressShown() {
    return Engine_Services().progress().running;
}

void setStatus(const QString& text) {
    // Stored even when no progress is shown, because ListRun reads it back for its error text.
    // Pending events are handled only while progress runs, and that can let other code run between
    // two steps.
    Engine_Services().progress().text = text;
    if (progressShown())
        QCoreApplication::processEvents();
}

struct BatchLine {
    QString description;
    QString program;
    QString type;
    int operCode = 0;
    int windowSize = 0;
};

// All rows are read into memory before the first one runs, so no query stays open during the
// steps. Line number order is the order of execution.
std::vector<BatchLine> readLines(int operation) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select DESCRIPTION, PROGRAM, BLINE_TYPE, BLINE_OPER_CODE, WINDOW_SIZE "
                                "from XQ_BATCH_LINES where ID=:ID_pa order by LINE_NUMBER"));
    q.ParamByName(QStringLiteral("ID_pa")).setAsInteger(operation);
    q.Open();
    std::vector<BatchLine> lines;
    for (q.First(); !q.Eof(); q.Next())
        lines.push_back({q.FieldByName(QStringLiteral("DESCRIPTION")).AsString(),
                         q.FieldByName(QStringLiteral("PROGRAM")).AsString(),
                         q.FieldByName(QStringLiteral("BLINE_TYPE")).AsString().trimmed(),
                         static_cast<int>(q.FieldByName(QStringLiteral("BLINE_OPER_CODE")).AsInteger()),
                         static_cast<int>(q.FieldByName(QStringLiteral("WINDOW_SIZE")).AsInteger())});
    return lines;
}

// One run of a step list. A viewer step may hand the rest of the list to the moment its viewer
// closes, so the run keeps what it needs to go on by itself.
class ListRun : public std::enable_shared_from_this<ListRun> {
public:
    ListRun(int operation, QString paramText, QVariantList operList, std::vector<BatchLine> lines)
        : m_operation(operation), m_paramText(std::move(paramText)), m_operList(std::move(operList)),
          m_lines(std::move(lines)), m_secrets(secrets()) {}

    // Runs the rows from the next one on, until the end or a viewer that has not closed yet.
    void run() {
        // The run brings its own password values and puts back those it found. When a closing
        // viewer resumes the list, the operation that started it may have ended and taken its
        // values off the shared list.
        QStringList outer = secrets();
        secrets() = m_secrets;
        for (; m_next < m_lines.size(); ++m_next) {
            const BatchLine& line = m_lines[m_next];
            try {
                setStatus(line.description);
                if (runStep(line)) {
                    // Moved on before leaving, so that the resumed run starts with the row after
                    // the viewer's and does not open it again.
                    ++m_next;
                    break; // the viewer goes on with the list when it closes
                }
            } catch (const std::exception& e) {
                const QString text =
                    QStringLiteral("ExecList: ID_Pl= %1, params= %2, i=%3, Desc=%4, Exception= %5")
                        .arg(m_operation)
                        .arg(m_paramText)
                        .arg(m_next + 1)
                        .arg(Engine_Services().progress().text)
                        .arg(QString::fromLocal8Bit(e.what()));
                // Masked while this run's values are still in the shared list; after the restore
                // below they might no longer be there.
                const QString masked = Batch_Masked(text);
                Write_Log(masked, kExecTag);
                Log_Err(masked, kBatchStepErrorCode);
                // One failing row ends the whole list, and with the position at the end a further
                // call of run would do nothing.
                m_next = m_lines.size();
                secrets() = outer;
                Show_Msg_And_Log(masked);
                return;
            }
        }
        secrets() = outer;
    }

private:
    // Runs one row; true when a viewer took over the rest of the list.
    bool runStep(const BatchLine& line) {
        if (line.type.isEmpty())
            return false;
        // Two forms are needed: stepText with the values filled in, for parameter lists and
        // logging, and expanded with its placeholders kept, because Run_Cmd_Program hands the
        // values to the shell as arguments instead.
        const QString expanded = Expand_Sql_Macros(line.program);
        const QString stepText = Put_Sql_Params(expanded, m_operList);
        const QVariantList stepList = splitAtBlanks(stepText);
        const int code = line.operCode;
        // Only the first letter counts, in either case, so "export" acts like "E". An unknown
        // letter or a blank type passes on to the next row.
        switch (line.type.at(0).toUpper().unicode()) {
        case 'E':
            Export_Ascii_Def(QString(), QString(), code, stepList, QString());
            break;
        case 'I':
            Import_Ascii_Def(QString(), QString(), 0, QString(), code);
            break;
        case 'M':
            Import_Xml_Def(code, QString(), true);
            break;
        case 'X':
            Export_Xml_Def(code, stepList, QString(), QString());
            break;
        case 'O':
            logExec(QStringLiteral("before exec oper:") + QString::number(code));
            ExecOperation(code, stepList);
            logExec(QStringLiteral("after exec oper:") + QString::number(code));
            // Set again because the nested operation may have replaced the text with the
            // descriptions of its own rows.
            setStatus(line.description);
            break;
        case 'P': {
            const QString logged = QStringLiteral("Befeore Executing Windows Program [2025]:") + stepText;
            logExec(logged);
            // Normal, maximised and minimised windows; any other size starts nothing.
            static const int kShow[] = {1, 3, 2};
            // Stays 0 in the log when the window size is outside 0 to 2 and nothing was started.
            int result = 0;
            if (line.windowSize >= 0 && line.windowSize <= 2)
                result = Run_Cmd_Program(expanded, m_operList, kShow[line.windowSize]);
            logExec(logged + QStringLiteral(" ,Ret Code:") + QString::number(result));
            break;
        }
        case 'R':
            logExec(QStringLiteral("before exec tbl rep:") + QString::number(code));
            Prepare_And_Execute_Table_Report(
                code, 1, QStringLiteral("REPORT_") + QString::number(m_operation), stepList);
            logExec(QStringLiteral("after exec tbl rep:") + QString::number(code));
            break;
        case 'T':
            logExec(QStringLiteral("before exec bacth tbl:") + QString::number(code));
            Report_Service().Exec_Batch_Tbl(code, stepList);
            logExec(QStringLiteral("after exec bacth tbl:") + QString::number(code));
            break;
        case 'V': {
            const BatchViewer& open = viewer();
            // Without a registered viewer the step is logged and the list goes on with the next
            // row.
            if (!open) {
                Write_Log(QStringLiteral("Table viewer not available (table %1)").arg(code));
                break;
            }
            auto self = shared_from_this();
            // The two flags tell apart a viewer that closes before open returns from one that
            // closes later. In the first case waiting is still false, so the callback does not
            // start the list again and the loop simply continues. In the second the callback
            // itself calls run. The callback holds self, which keeps the run alive until then.
            auto closed = std::make_shared<bool>(false);
            auto waiting = std::make_shared<bool>(false);
            open(m_operation, code, stepList, [self, closed, waiting] {
                *closed = true;
                if (*waiting)
                    self->run();
            });
            if (*closed)
                return false;
            *waiting = true;
            return true;
        }
        default:
            break;
        }
        return false;
    }

    int m_operation;
    QString m_paramText;
    QVariantList m_operList;
    std::vector<BatchLine> m_lines;
    // Taken when the run is created, while the scope of the starting operation still holds its
    // values.
    QStringList m_secrets;
    size_t m_next = 0;
};

// Quotes a text for /bin/sh as one word.
QString shellWord(const QString& text) {
    QString out = text;
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the word reopened: it's becomes 'it'\''s'.
    out.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + out + u'\'';
}

QString privateBatchFolder() {
    const QString folder = Installation_Root() + QStringLiteral("/batch");
    QDir().mkpath(folder);
    // Applied on every call, so a folder that already existed is narrowed to its owner as well.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + u'/';
}

} // namespace

QString Batch_Masked(const QString& text) {
    // Sorted in a copy, since the shared list has to keep its nesting order for SecretScope.
    // Longest first matters when one value begins another: with "ab" and "abcd", replacing "ab"
    // first would leave "****cd" readable.
    QStringList values = secrets();
    std::sort(values.begin(), values.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString out = text;
    for (const QString& v : values)
        out.replace(v, QStringLiteral("****"));
    return out;
}

// Turns placeholders into shell arguments instead of pasting values into the script. With one
// value, "lp [&0] [&x]" becomes lp "${1}" [&x]: the first is replaced, the second is no number and
// is copied as it stands.
QString Batch_Shell_Script(const QString& program, int valueCount) {
    QString out;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = program.indexOf(QLatin1String("[&"), at);
        const qsizetype close = open < 0 ? -1 : program.indexOf(u']', open + 2);
        // With no further complete placeholder the rest is copied unchanged, including an opening
        // "[&" that is never closed.
        if (close < 0) {
            out += program.mid(at);
            return out;
        }
        bool ok = false;
        const int n = program.mid(open + 2, close - open - 2).trimmed().toInt(&ok);
        out += program.mid(at, open - at);
        if (!ok || n < 0) {
            // A missing value raises an error rather than running the command with an empty
            // argument; text without a valid number is no placeholder and stays.
            out += program.mid(open, close + 1 - open);
        } else if (n >= valueCount) {
            throw std::runtime_error(QStringLiteral("Placeholder [&%1] beyond the %2 given parameters")
                                         .arg(n)
                                         .arg(valueCount)
                                         .toStdString());
        } else {
            // Counted from 1 because $0 is the script's name. The braces are needed from the tenth
            // value on, as the shell reads $10 as $1 followed by 0, and the quotes keep a value
            // with blanks in one piece.
            out += QStringLiteral("\"${%1}\"").arg(n + 1);
        }
        at = close + 1;
    }
}

int Run_Cmd_Program(const QString& program, const QVariantList& values, int) {
    // With sh -c, the first argument after the script becomes $0, so a name is put there and the
    // values begin at $1, matching the numbers Batch_Shell_Script writes.
    QStringList arguments{QStringLiteral("-c"), Batch_Shell_Script(program, static_cast<int>(values.size())),
                          QStringLiteral("sovrane-batch")};
    for (const QVariant& v : values)
        arguments << v.toString();
    // The result only says whether the program could be started; it is not the exit code.
    return Run_Program_Args(QStringLiteral("/bin/sh"), arguments) > 0 ? kProgramStarted : -1;
}

void ExecOperation(int operation, const QVariantList& params) {
    // Declared outside the try block so that the values are still listed when the handler masks
    // its error text.
    std::unique_ptr<SecretScope> scope;
    try {
        scope = std::make_unique<SecretScope>(passwordValues(operation, params));
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("select BATCH_PARAM, BATCH_FILE, WINDOW_SIZE from XQ_BATCH_OPER where ID=") +
            QString::number(operation));
        q.Open();
        if (q.Eof())
            return;
        const QString paramText = Put_Sql_Params(
            Expand_Sql_Macros(q.FieldByName(QStringLiteral("BATCH_PARAM")).AsString()), params);
        const QVariantList operList = splitAtBlanks(paramText);
        Show_Debug_Msg_Level(0,
                             Batch_Masked(QStringLiteral("oper:%1Param:%2").arg(operation).arg(paramText)));
        const QString kind = q.FieldByName(QStringLiteral("BATCH_FILE")).AsString();
        // The kind is compared exactly; any other content runs nothing, as does an id without a
        // row.
        if (kind == u'P')
            ExecList(operation, paramText, operList);
        else if (kind == u'B')
            ExecBatch(operation, paramText,
                      static_cast<int>(q.FieldByName(QStringLiteral("WINDOW_SIZE")).AsInteger()));
    } catch (const std::exception& e) {
        // The error is logged and not passed on, so a list with this operation as one of its steps
        // continues with its next row.
        Log_Err(Batch_Masked(QStringLiteral("ExecOperation: %1 %2 Error: %3")
                                 .arg(operation)
                                 .arg(joined(params))
                                 .arg(QString::fromLocal8Bit(e.what()))),
                kBatchOperationErrorCode);
    }
}

void ExecList(int operation, const QString& paramText, const QVariantList& operList) {
    std::vector<BatchLine> lines = readLines(operation);
    if (lines.empty())
        return;
    logExec(QStringLiteral("exec_list:") + QString::number(operation));
    // Has to be owned by a shared pointer, since a viewer step calls shared_from_this. Without a
    // waiting viewer the run is freed at the end of this statement.
    std::make_shared<ListRun>(operation, paramText, operList, std::move(lines))->run();
}

void ExecBatch(int operation, const QString& paramText, int) {
    const QString command = ini::general::batchCommand();
    const QString location = ini::general::batchLocation();

    QString folder = location.size() > 3 ? Local_Path(location) : privateBatchFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // Read before the file is opened, so an operation without rows leaves an earlier script as it
    // was.
    const std::vector<BatchLine> lines = readLines(operation);
    if (lines.empty())
        return;
    // A command setting of four or more characters is itself the script's path, and the folder
    // above then plays no part.
    const QString file = command.size() >= 4 ? Local_Path(command) : folder + QStringLiteral("QZR_BAT.sh");
    try {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            throw std::runtime_error(out.errorString().toStdString());
        // The log file is placed beside the script, wherever that is, by way of $0.
        QByteArray text = "#!/bin/sh\nLOG=\"$(dirname \"$0\")/ZQ_BATCH_EXEC_LOG.log\"\n";
        for (const BatchLine& line : lines) {
            // The row appears twice: quoted as one word for the echo line, and as it stands inside
            // the braces to be run. The closing brace needs its own line, since the shell accepts
            // it only after a line end or semicolon. Both texts go in through one arg call, so a
            // "%2" inside a row is not replaced.
            const QString written =
                QStringLiteral("echo \"[$(date '+%d/%m/%Y %H:%M:%S')] Running: \"%1 >> \"$LOG\"\n"
                               "{ %2\n} >> \"$LOG\" 2>&1")
                    .arg(shellWord(line.program), line.program);
            logExec(written);
            text += written.toLocal8Bit() + '\n';
        }
        // The flush is checked too, because a full disk may show only when the buffered text is
        // written out.
        if (out.write(text) != text.size() || !out.flush())
            throw std::runtime_error(out.errorString().toStdString());
        out.close();
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("ExecBatch: %1 Error: %2").arg(command, QString::fromLocal8Bit(e.what())),
                kBatchWriteErrorCode);
        return;
    }
    logExec(QStringLiteral("%1=%2P->%3").arg(command).arg(operation).arg(paramText));
    // The script path comes first and becomes $0; the pieces of the parameter text follow as $1,
    // $2 and so on.
    QStringList arguments{file};
    const QVariantList pieces = splitAtBlanks(paramText);
    for (const QVariant& v : pieces)
        arguments << v.toString();
    if (Run_Program_Args(QStringLiteral("/bin/sh"), arguments) <= 0) {
        const QString text =
            QStringLiteral("Executing: %1 Error: %2 could not be started").arg(command, file);
        Log_Err(text, kBatchStartErrorCode);
        Show_Msg(text);
    }
}

void Start_Exec_Batch_Operation(int operation) {
    try {
        QVariantList values{0};
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select DESCRIPTION, BATCH_PARAM from XQ_BATCH_OPER where ID=") +
                     QString::number(operation));
        q.Open();
        const QString description =
            q.Eof() ? QString() : q.FieldByName(QStringLiteral("DESCRIPTION")).AsString();
        const QString paramText =
            q.Eof() ? QString() : Expand_Sql_Macros(q.FieldByName(QStringLiteral("BATCH_PARAM")).AsString());
        // The dialog is needed only when the text has placeholders. A refusal, or no dialog being
        // registered, ends here before any progress is started.
        if (paramText.contains(QLatin1String("[&")) && !Ask_Batch_Params(operation, paramText, values))
            return;
        // Progress is shown only when a user rights list exists; the handler below makes the same
        // test before stopping it.
        const bool showProgress = User_Rights_List() != nullptr;
        if (showProgress)
            Engine_Services().start_global_progress(description);
        ExecOperation(operation, values);
        if (showProgress)
            Engine_Services().stop_global_progress();
    } catch (const std::exception& e) {
        if (User_Rights_List() != nullptr)
            Engine_Services().stop_global_progress();
        Log_Err(QStringLiteral("Start_Exec_Batch_Operation: %1 Error: %2")
                    .arg(operation)
                    .arg(QString::fromLocal8Bit(e.what())),
                kBatchInteractiveErrorCode);
    }
}

void Set_Batch_Params_Asker(BatchParamsAsker asker) {
    paramsAsker() = std::move(asker);
}

bool Ask_Batch_Params(int operation, const QString& paramText, QVariantList& values) {
    if (const BatchParamsAsker& ask = paramsAsker())
        return ask(operation, paramText, values);
    Write_Log(
        QStringLiteral("Batch parameters of operation %1 not asked: no dialog available").arg(operation));
    // False makes the caller give up the operation instead of running it with unfilled
    // placeholders.
    return false;
}

void Set_Batch_Viewer(BatchViewer v) {
    viewer() = std::move(v);
}
