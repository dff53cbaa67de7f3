/*
 * Reads line-based definitions of tables and starting rows from the program's embedded resources,
 * checks them, and answers questions about them from tables kept for the life of the process. Text
 * goes line by line through comment stripping and the tokenizer into a parser that keeps one open
 * block between lines and closes it at END. The table parser feeds a catalogue built on the first
 * question. Upgrade steps are drawn from the marks on its tables and columns, and hold pointers
 * into it. Bad input throws std::runtime_error, so a caller gets a whole set of definitions or
 * none.
 */
#include "core/db/schema_def.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

// Does not return, so the parsers carry on after a failed check without an else branch. Line
// numbers count from 1.
[[noreturn]] void fail(const QString& file, int line, const QString& what) {
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what).toStdString());
}

// ASCII letters, digits and underscores only. A quoted text keeps its opening quote as a token, so
// it cannot pass for a name.
bool isIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// Removes a '#' comment that is not inside a quoted text.
QString stripComment(const QString& line) {
    // A doubled quote flips this twice and leaves it as it was, so 'it''s #1' # note is cut at the
    // second '#', not the first.
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == u'\'')
            quoted = !quoted;
        else if (line[i] == u'#' && !quoted)
            return line.left(i);
    }
    return line;
}

// A simple tokenizer: identifiers/numbers/quoted texts, and the punctuation ( ) , as tokens of their own.
QStringList tokenize(const QString& line, const QString& file, int lineNo) {
    // NAME VARCHAR(40) DEFAULT 'it''s' becomes seven tokens: NAME, VARCHAR, (, 40, ), DEFAULT and
    // 'it''s'. Quoted texts keep their quotes, which lets the parsers tell the text 'NULL' from
    // the word NULL.
    QStringList out;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        const QChar c = line[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(' || c == u')' || c == u',') {
            out << QString(c);
            ++i;
        } else if (c == u'\'') {
            QString t = QStringLiteral("'");
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'\'') {
                    // Two quotes in a row stand for one inside the text. Both are kept here, and
                    // the reader of the value folds them. A single quote ends the text, so ''
                    // alone is an empty text.
                    if (i + 1 < n && line[i + 1] == u'\'') {
                        t += QStringLiteral("''");
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                t += line[i++];
            }
            if (!closed)
                fail(file, lineNo, QStringLiteral("unterminated text"));
            out << t + QLatin1Char('\'');
        } else {
            // The character at start is no space, punctuation or quote, so the token has at least
            // one character and the outer loop moves on. A quote also ends a bare word: A'b' gives
            // two tokens.
            const int start = i;
            while (i < n && !line[i].isSpace() && line[i] != u'(' && line[i] != u')' && line[i] != u',' &&
                   line[i] != u'\'')
                ++i;
            out << line.mid(start, i - start);
        }
    }
    return out;
}

bool isNumber(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return re.match(s).hasMatch();
}

// Reads "( a , b , c )" starting at tokens[pos]; advances pos past the closing parenthesis.
QStringList readNameList(const QStringList& t, int& pos, const QString& file, int lineNo) {
    // The list holds at least one name, which the KEY branch of the table parser relies on. After
    // a comma the loop wants another name, so both "()" and "(A,)" fail. Names come back in upper
    // case, as the parsers store them.
    QStringList names;
    if (pos >= t.size() || t[pos] != QLatin1String("("))
        fail(file, lineNo, QStringLiteral("'(' expected"));
    ++pos;
    while (true) {
        if (pos >= t.size() || !isIdentifier(t[pos]))
            fail(file, lineNo, QStringLiteral("column name expected"));
        names << t[pos++].toUpper();
        if (pos < t.size() && t[pos] == QLatin1String(",")) {
            ++pos;
            continue;
        }
        if (pos < t.size() && t[pos] == QLatin1String(")")) {
            ++pos;
            break;
        }
        fail(file, lineNo, QStringLiteral("',' or ')' expected"));
    }
    return names;
}

// Whatever is not Connect reads as LOAD. None does not get here, because Upgrade_Steps returns
// before it builds any message.
QString roundName(UpgradeRound round) {
    return round == UpgradeRound::Connect ? QStringLiteral("CONNECT") : QStringLiteral("LOAD");
}

// Reads "ADDED <round> <step>[.<n>]" starting at tokens[pos] (the ADDED); advances pos past it.
UpgradeMark readMark(const QStringList& t, int& pos, const QString& file, int lineNo) {
    // The mark is three tokens, at pos, pos + 1 and pos + 2, and all must exist before they are
    // read.
    if (pos + 2 >= t.size())
        fail(file, lineNo, QStringLiteral("ADDED <round> <step> expected"));
    UpgradeMark mark;
    const QString round = t[pos + 1].toUpper();
    if (round == QLatin1String("CONNECT"))
        mark.round = UpgradeRound::Connect;
    else if (round == QLatin1String("LOAD"))
        mark.round = UpgradeRound::Load;
    else
        fail(file, lineNo, QStringLiteral("unknown upgrade round %1").arg(t[pos + 1]));
    // "12.3" gives step 12, place 3, while "12" gives step 12, place 0, where 0 means the column
    // is not numbered within its step.
    static const QRegularExpression re(QStringLiteral("^([0-9]+)(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = re.match(t[pos + 2]);
    if (m.hasMatch()) {
        mark.step = m.captured(1).toInt();
        mark.place = m.hasCaptured(2) ? m.captured(2).toInt() : 0;
    }
    // "12.0" is refused because place 0 already means unnumbered. A step too large for an int is
    // refused too, since toInt then returns 0.
    if (!m.hasMatch() || mark.step <= 0 || (m.hasCaptured(2) && mark.place <= 0))
        fail(file, lineNo, QStringLiteral("bad upgrade step %1").arg(t[pos + 2]));
    pos += 3;
    return mark;
}

// Runs at the END line, not as the lines come in, because KEY and INDEX lines may stand before the
// columns they name. Errors therefore carry the line of END. A table without a KEY passes.
void checkTable(const TableDef& t, int lineNo) {
    if (t.columns.empty())
        fail(t.sourceFile, lineNo, QStringLiteral("table %1 has no columns").arg(t.name));
    auto checkCols = [&](const QStringList& cols, const QString& what) {
        for (const QString& c : cols)
            if (!t.column(c))
                fail(t.sourceFile, lineNo,
                     QStringLiteral("%1 of %2 names unknown column %3").arg(what, t.name, c));
    };
    checkCols(t.primaryKey, QStringLiteral("KEY"));
    for (const IndexDef& ix : t.indexes)
        checkCols(ix.columns, ix.name);
    int serials = 0;
    // The comparison counts as 0 or 1, so the sum is the number of SERIAL columns.
    for (const ColumnDef& c : t.columns)
        serials += c.type == ColType::Serial;
    if (serials > 1)
        fail(t.sourceFile, lineNo, QStringLiteral("table %1 has more than one SERIAL column").arg(t.name));
}

// Every embedded file of the given suffix, sorted by path so the order is the same on every build.
QStringList embeddedFiles(const QString& suffix) {
    // Walks the whole resource tree and keeps files that lie at any depth under a folder named
    // schema.
    QStringList files;
    QDirIterator it(QStringLiteral(":/"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.endsWith(suffix) && p.contains(QLatin1String("/schema/")))
            files << p;
    }
    files.sort();
    return files;
}

// An unreadable file throws instead of giving an empty text, which would parse without complaint
// as a file with no definitions.
QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    return QString::fromUtf8(f.readAll());
}

// Calls step(tokens, lineNo) for every line of a definition text that holds anything.
template <class F> void forEachLine(const QString& text, const QString& fileName, F&& step) {
    // Each line is tokenized by itself, so a quoted text cannot run over a line end. Blank and
    // comment-only lines are skipped but still counted, which keeps the numbers in messages right.
    // The '\r' of a Windows line end counts as a space outside quotes and drops out.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int li = 0; li < lines.size(); ++li) {
        const QStringList t = tokenize(stripComment(lines[li]), fileName, li + 1);
        if (!t.isEmpty())
            step(t, li + 1);
    }
}

// byName holds positions, not pointers, because the vector may move its elements while the
// catalogue is being filled. The keys of the maps are the upper-case names the parser stores, so a
// lookup must bring its name to upper case first.
struct Catalogue {
    std::vector<TableDef> tables;
    QHash<QString, int> byName;
    QHash<QString, bool> dateColumns; // column name -> a date in every table that has it
    QHash<QString, bool> realColumns; // column name -> a real number in every table that has it
    // column name -> text compared without case in every table that has it
    QHash<QString, bool> nocaseTextColumns;
};

const Catalogue& catalogue() {
    // Built on the first call. If a definition fails, the exception leaves the static
    // uninitialised, and the next call reads everything again and throws again for the same fault.
    static const Catalogue cat = [] {
        Catalogue c;
        for (const QString& file : embeddedFiles(QStringLiteral(".tbl"))) {
            // mid(2) drops the leading ":/" of the resource path, so messages name the file as
            // schema/x.tbl, for example.
            for (TableDef& t : Parse_Table_Defs(readResource(file), file.mid(2))) {
                // The parser sees one text at a time and finds only repeats within it, so a table
                // defined in two files is caught here.
                if (c.byName.contains(t.name)) {
                    const TableDef& other = c.tables[size_t(c.byName.value(t.name))];
                    throw std::runtime_error(QStringLiteral("table %1 is defined in %2 and in %3")
                                                 .arg(t.name, other.sourceFile, t.sourceFile)
                                                 .toStdString());
                }
                // Must come before the move: afterwards t.name can no longer be relied on, and the
                // vector's size would be one past the table's position.
                c.byName.insert(t.name, int(c.tables.size()));
                c.tables.push_back(std::move(t));
            }
        }
        // A mark that breaks the rounds' rules fails here, when the definitions load.
        Upgrade_Steps(c.tables, UpgradeRound::Connect);
        // The results are dropped; only the checks matter here. The tables are passed explicitly
        // because the one-argument overload asks for this same catalogue, and would enter its
        // initialisation again while it is still running.
        Upgrade_Steps(c.tables, UpgradeRound::Load);
        for (const TableDef& t : c.tables)
            for (const ColumnDef& col : t.columns) {
                // The first table with the column sets the answer and later ones can only turn it
                // false. A name that is DATETIME in one table and INT in another ends as false,
                // whichever comes first.
                const auto every = [&](QHash<QString, bool>& columns, bool is) {
                    auto it = columns.find(col.name);
                    if (it == columns.end())
                        columns.insert(col.name, is);
                    else
                        *it = *it && is;
                };
                every(c.dateColumns, col.type == ColType::DateTime);
                every(c.realColumns, col.type == ColType::Real);
                // One table that declares the column CS, or gives it a type that is not text,
                // makes this false for the name everywhere.
                every(c.nocaseTextColumns,
                      !col.caseSensitive && (col.type == ColType::Varchar || col.type == ColType::Flag ||
                                             col.type == ColType::Text));
            }
        return c;
    }();
    return cat;
}

} // namespace

// Gives a pointer into the columns vector, good until that vector changes, or null when there is
// no such column. Parsed names are upper case and unique, so for parsed tables the two passes
// cannot find different columns.
const ColumnDef* TableDef::column(const QString& name) const {
    // Writers mostly spell a column as the catalogue does: that name is found by the quick comparison.
    for (const ColumnDef& c : columns)
        if (c.name == name)
            return &c;
    for (const ColumnDef& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

std::vector<TableDef> Parse_Table_Defs(const QString& text, const QString& fileName) {
    std::vector<TableDef> tables;
    // The parser's state: null between tables, otherwise the address of building. The words TABLE,
    // END, KEY, INDEX and UNIQUE are tested before columns, so a column cannot bear one of these
    // names.
    TableDef* cur = nullptr;
    TableDef building;
    int startLine = 0;
    forEachLine(text, fileName, [&](const QStringList& t, int lineNo) {
        const QString head = t[0].toUpper();
        if (!cur) {
            if (head != QLatin1String("TABLE") || t.size() < 2 || !isIdentifier(t[1]) ||
                (t.size() > 2 && t[2].toUpper() != QLatin1String("ADDED")))
                fail(fileName, lineNo, QStringLiteral("TABLE <name> expected"));
            // Needed for each table, since building was moved from at the previous END and its
            // contents cannot be relied on.
            building = TableDef();
            building.name = t[1].toUpper();
            building.sourceFile = fileName;
            if (t.size() > 2) {
                int pos = 2;
                building.added = readMark(t, pos, fileName, lineNo);
                if (pos != t.size())
                    fail(fileName, lineNo, QStringLiteral("junk after the upgrade mark"));
            }
            for (const TableDef& d : tables)
                if (d.name == building.name)
                    fail(fileName, lineNo, QStringLiteral("table %1 defined twice").arg(building.name));
            cur = &building;
            startLine = lineNo;
            return;
        }
        if (head == QLatin1String("END")) {
            if (t.size() != 1)
                fail(fileName, lineNo, QStringLiteral("END takes nothing after it"));
            checkTable(building, lineNo);
            tables.push_back(std::move(building));
            cur = nullptr;
            return;
        }
        // Without this check a forgotten END would make the next TABLE line look like a column
        // named TABLE with an unknown type, and the message would mislead.
        if (head == QLatin1String("TABLE"))
            fail(fileName, lineNo, QStringLiteral("END of table %1 missing").arg(cur->name));
        if (head == QLatin1String("KEY")) {
            int pos = 1;
            // A KEY line yields at least one name, so a list that is not empty shows that one was
            // already read.
            if (!cur->primaryKey.isEmpty())
                fail(fileName, lineNo, QStringLiteral("second KEY"));
            cur->primaryKey = readNameList(t, pos, fileName, lineNo);
            if (pos != t.size())
                fail(fileName, lineNo, QStringLiteral("junk after KEY"));
            return;
        }
        if (head == QLatin1String("INDEX") || head == QLatin1String("UNIQUE")) {
            if (t.size() < 2 || !isIdentifier(t[1]))
                fail(fileName, lineNo, QStringLiteral("index name expected"));
            IndexDef ix;
            ix.name = t[1].toUpper();
            ix.unique = head == QLatin1String("UNIQUE");
            int pos = 2;
            ix.columns = readNameList(t, pos, fileName, lineNo);
            if (pos != t.size())
                fail(fileName, lineNo, QStringLiteral("junk after index"));
            cur->indexes.push_back(ix);
            return;
        }
        // A column.
        if (!isIdentifier(t[0]))
            fail(fileName, lineNo, QStringLiteral("bad column name %1").arg(t[0]));
        ColumnDef col;
        col.name = t[0].toUpper();
        if (cur->column(col.name))
            fail(fileName, lineNo, QStringLiteral("column %1 defined twice").arg(col.name));
        if (t.size() < 2)
            fail(fileName, lineNo, QStringLiteral("type of %1 missing").arg(col.name));
        const QString type = t[1].toUpper();
        int pos = 2;
        static const QHash<QString, ColType> types = {
            {QStringLiteral("INT"), ColType::Int},         {QStringLiteral("BIGINT"), ColType::BigInt},
            {QStringLiteral("REAL"), ColType::Real},       {QStringLiteral("DATETIME"), ColType::DateTime},
            {QStringLiteral("VARCHAR"), ColType::Varchar}, {QStringLiteral("FLAG"), ColType::Flag},
            {QStringLiteral("TEXT"), ColType::Text},       {QStringLiteral("BLOB"), ColType::Blob},
            {QStringLiteral("SERIAL"), ColType::Serial},
        };
        if (!types.contains(type))
            fail(fileName, lineNo, QStringLiteral("unknown type %1").arg(t[1]));
        col.type = types.value(type);
        if (col.type == ColType::Varchar) {
            bool ok = false;
            // NAME VARCHAR(40) is five tokens with the length at index 3. The size test comes
            // first so the indexes exist; the comma expression then stores the length and tests
            // whether the conversion worked. Options start at index 5.
            if (t.size() < 5 || t[2] != QLatin1String("(") || t[4] != QLatin1String(")") ||
                (col.length = t[3].toInt(&ok), !ok) || col.length <= 0)
                fail(fileName, lineNo, QStringLiteral("VARCHAR(n) expected"));
            pos = 5;
        } else if (col.type == ColType::Flag) {
            col.length = 1;
        }
        // Options may come in any order. Each branch moves pos past what it used, or fails, so the
        // loop ends. NOT without NULL, or DEFAULT as the last word, falls through to the unknown
        // option.
        while (pos < t.size()) {
            const QString opt = t[pos].toUpper();
            if (opt == QLatin1String("NOT") && pos + 1 < t.size() &&
                t[pos + 1].toUpper() == QLatin1String("NULL")) {
                col.notNull = true;
                pos += 2;
            } else if (opt == QLatin1String("ADDED")) {
                if (col.added.round != UpgradeRound::None)
                    fail(fileName, lineNo, QStringLiteral("second upgrade mark"));
                col.added = readMark(t, pos, fileName, lineNo);
            } else if (opt == QLatin1String("CS")) {
                col.caseSensitive = true;
                ++pos;
            } else if (opt == QLatin1String("DEFAULT") && pos + 1 < t.size()) {
                const QString v = t[pos + 1];
                // The value is stored as written, with its outer and doubled quotes, unlike the
                // values of rows, which are unquoted. A number is accepted on a column of any
                // type; DEFAULT NULL is refused.
                const bool text = v.startsWith(QLatin1Char('\''));
                if (!text && !isNumber(v))
                    fail(fileName, lineNo, QStringLiteral("DEFAULT must be a number or a 'text'"));
                if (text && col.type != ColType::Varchar && col.type != ColType::Flag &&
                    col.type != ColType::Text)
                    fail(fileName, lineNo, QStringLiteral("text DEFAULT on a column that is not text"));
                col.defaultValue = v;
                pos += 2;
            } else {
                fail(fileName, lineNo, QStringLiteral("unknown option %1").arg(t[pos]));
            }
        }
        cur->columns.push_back(col);
    });
    // The text ran out inside a table. The error points at its TABLE line, as the last line of the
    // file would not show which block was left open.
    if (cur)
        fail(fileName, startLine, QStringLiteral("END of table %1 missing").arg(cur->name));
    return tables;
}

// Works like the table parser, with inBlock as its state. Table and column names are checked for
// their form only, not against the table definitions.
std::vector<RowsDef> Parse_Rows_Defs(const QString& text, const QString& fileName) {
    std::vector<RowsDef> out;
    RowsDef cur;
    bool inBlock = false;
    int startLine = 0;
    forEachLine(text, fileName, [&](const QStringList& t, int lineNo) {
        if (!inBlock) {
            if (t[0].toUpper() != QLatin1String("ROWS") || t.size() < 2 || !isIdentifier(t[1]))
                fail(fileName, lineNo, QStringLiteral("ROWS <table> (<columns>) expected"));
            // Starts clean because the previous block was moved into the result, together with its
            // column list and rows.
            cur = RowsDef();
            cur.table = t[1].toUpper();
            cur.sourceFile = fileName;
            int pos = 2;
            cur.columns = readNameList(t, pos, fileName, lineNo);
            if (pos != t.size())
                fail(fileName, lineNo, QStringLiteral("junk after the column list"));
            inBlock = true;
            startLine = lineNo;
            return;
        }
        // Only the bare word closes the block. A one-column row holding the text 'END' still has
        // its quotes here and is read as data; the same holds for 'WAS' below.
        if (t.size() == 1 && t[0].toUpper() == QLatin1String("END")) {
            out.push_back(std::move(cur));
            inBlock = false;
            return;
        }
        // "WAS <values>": the row as an earlier release shipped it.
        const bool earlier = t[0].toUpper() == QLatin1String("WAS");
        QVariantList row;
        // Counted from the first value, even places hold values and odd ones commas: 1 , 'a' ,
        // NULL is five tokens and three values. With WAS in front, the count starts one token
        // later.
        for (int i = earlier ? 1 : 0; i < t.size(); ++i) {
            if ((i - (earlier ? 1 : 0)) % 2 == 1) {
                if (t[i] != QLatin1String(","))
                    fail(fileName, lineNo, QStringLiteral("',' expected between values"));
                continue;
            }
            const QString& v = t[i];
            // Takes off the outer quotes and folds doubled ones, so 'it''s' is stored as it's.
            // NULL becomes an invalid QVariant, a number without a point a 64-bit integer, and one
            // with a point a double.
            if (v.startsWith(QLatin1Char('\'')))
                row << v.mid(1, v.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            else if (v.toUpper() == QLatin1String("NULL"))
                row << QVariant();
            else if (isNumber(v) && !v.contains(QLatin1Char('.')))
                row << v.toLongLong();
            else if (isNumber(v))
                row << v.toDouble();
            else
                fail(fileName, lineNo, QStringLiteral("bad value %1").arg(v));
        }
        // An even count means the line ends in a comma, as in "1 ,", or that WAS stands alone with
        // no values.
        if ((t.size() - (earlier ? 1 : 0)) % 2 == 0)
            fail(fileName, lineNo, QStringLiteral("value expected after ','"));
        // Earlier rows must fill the same column list as current ones, so a WAS row cannot leave
        // out a column added to the list later.
        if (row.size() != cur.columns.size())
            fail(fileName, lineNo,
                 QStringLiteral("%1 values for %2 columns").arg(row.size()).arg(cur.columns.size()));
        (earlier ? cur.earlier : cur.rows).push_back(row);
    });
    if (inBlock)
        fail(fileName, startLine, QStringLiteral("END of rows for %1 missing").arg(cur.table));
    return out;
}

std::vector<UpgradeStep> Upgrade_Steps(const std::vector<TableDef>& tables, UpgradeRound round) {
    // Keyed by step number, so the result comes out in ascending order whatever the order of the
    // tables; gaps between numbers are allowed. The steps point into the caller's tables, which
    // must outlive them and stay unchanged.
    std::map<int, UpgradeStep> steps;
    if (round == UpgradeRound::None)
        return {};
    const auto refuse = [&](const TableDef& t, int step, const QString& what) {
        throw std::runtime_error(QStringLiteral("%1: ADDED %2 %3 %4")
                                     .arg(t.sourceFile, roundName(round))
                                     .arg(step)
                                     .arg(what)
                                     .toStdString());
    };
    for (const TableDef& t : tables) {
        if (t.added.round == round) {
            UpgradeStep& s = steps[t.added.step];
            // A step that adds a whole table has to be its own. It may not share its number with
            // another table or with another table's columns.
            if (s.table)
                refuse(t, t.added.step, QStringLiteral("is taken by %1 already").arg(s.table->name));
            s.step = t.added.step;
            s.table = &t;
        }
        for (const ColumnDef& c : t.columns) {
            if (c.added.round != round)
                continue;
            UpgradeStep& s = steps[c.added.step];
            // A step may gather several columns, but of one table only. A table set with no
            // columns means the step creates the table itself, so a column cannot join it, even
            // one of that same table.
            if (s.table && (s.table != &t || s.columns.empty()))
                refuse(t, c.added.step,
                       QStringLiteral("of %1.%2 is taken by %3 already").arg(t.name, c.name, s.table->name));
            s.step = c.added.step;
            s.table = &t;
            s.columns.push_back(&c);
        }
    }
    std::vector<UpgradeStep> out;
    out.reserve(steps.size());
    for (auto& [number, s] : steps) {
        // Places must be given to all columns of a step or to none, because an unnumbered column
        // counts as 0 and would silently sort ahead of the numbered ones.
        const auto numbered = std::count_if(s.columns.begin(), s.columns.end(),
                                            [](const ColumnDef* c) { return c->added.place > 0; });
        if (numbered > 0 && numbered < qsizetype(s.columns.size()))
            refuse(*s.table, number, QStringLiteral("numbers some of its columns, not all"));
        // Without places all compare equal, and the stable sort keeps the order of the definition.
        // With places 2 and 1, the second column goes first.
        std::stable_sort(s.columns.begin(), s.columns.end(), [](const ColumnDef* a, const ColumnDef* b) {
            return a->added.place < b->added.place;
        });
        // Sorting has put equal places side by side, so comparing neighbours is enough: 3, 1, 3
        // becomes 1, 3, 3 and the last pair is refused.
        for (size_t i = 1; i < s.columns.size(); ++i)
            if (numbered > 0 && s.columns[i]->added.place == s.columns[i - 1]->added.place)
                refuse(*s.table, number,
                       QStringLiteral("numbers two columns %1").arg(s.columns[i]->added.place));
        out.push_back(std::move(s));
    }
    return out;
}

// The first call builds both lists, whichever is asked for. Their pointers lead into the
// catalogue's static tables and stay good for the rest of the run. Here None gives the Connect
// list, whereas the overload above returns an empty one.
const std::vector<UpgradeStep>& Upgrade_Steps(UpgradeRound round) {
    static const std::vector<UpgradeStep> connect = Upgrade_Steps(All_Table_Defs(), UpgradeRound::Connect);
    static const std::vector<UpgradeStep> load = Upgrade_Steps(All_Table_Defs(), UpgradeRound::Load);
    return round == UpgradeRound::Load ? load : connect;
}

const std::vector<TableDef>& All_Table_Defs() {
    return catalogue().tables;
}

// Surrounding spaces and case do not matter. The pointer leads into the catalogue and need not be
// freed; an unknown table gives null.
const TableDef* Find_Table_Def(const QString& table) {
    const Catalogue& c = catalogue();
    const auto it = c.byName.constFind(table.trimmed().toUpper());
    return it == c.byName.constEnd() ? nullptr : &c.tables[size_t(*it)];
}

// A column found in no table gives false, as does one that is a date in some tables only.
bool Is_Date_Column(const QString& column) {
    return catalogue().dateColumns.value(column.toUpper(), false);
}

bool Is_Real_Column(const QString& column) {
    return catalogue().realColumns.value(column.toUpper(), false);
}

// Skips the case conversion for callers that already hold the name in upper case. A name with a
// lower-case letter is not found and gives false.
bool Is_Date_Column_Upper(const QString& upperColumn) {
    return catalogue().dateColumns.value(upperColumn, false);
}

bool Is_Real_Column_Upper(const QString& upperColumn) {
    return catalogue().realColumns.value(upperColumn, false);
}

// False can mean that the column compares with case, is not text, differs between tables or is
// unknown; the answer does not tell these apart.
bool Is_Nocase_Text_Column(const QString& column) {
    return catalogue().nocaseTextColumns.value(column.toUpper(), false);
}

const std::vector<RowsDef>& All_Rows_Defs() {
    // Read on the first call, apart from the catalogue. Blocks keep the order of the sorted file
    // paths and, within a file, the order of the text; several blocks for one table stay separate.
    static const std::vector<RowsDef> rows = [] {
        std::vector<RowsDef> all;
        for (const QString& file : embeddedFiles(QStringLiteral(".rows")))
            for (RowsDef& r : Parse_Rows_Defs(readResource(file), file.mid(2)))
                all.push_back(std::move(r));
        return all;
    }();
    return rows;
}
