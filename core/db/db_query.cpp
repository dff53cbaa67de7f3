// The query class as a dataset: every row is read at Open into packed memory; no QSqlQuery outlives a
// call, so the dataset can be handed to another thread. Edits are written back to the base table by
// key. A lookup field finds its row through an index of the lookup dataset's keys, built on first use
// and rebuilt when either dataset is re-read.

#include "core/db/db_query.h"

#include "core/db/column_check.h"
#include "core/db/db.h"

#include "core/db/db_connection.h"
#include "core/db/dialect.h"
#include "core/db/row_store.h"
#include "core/db/statement_cache.h"
#include "core/runtime/log.h"
#include "core/types/format_settings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>

#include <map>
#include <optional>

namespace {

QString trimRight(const QString& s) {
    int n = s.size();
    while (n > 0 && s[n - 1].unicode() <= ' ')
        --n;
    return s.left(n);
}

bool isNumeric(const QVariant& v) {
    const int id = v.metaType().id();
    return Dialect::isIntegerType(id) || id == QMetaType::Double || id == QMetaType::Float;
}

double toDouble(const QVariant& v) {
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = QLocale::c().toDouble(t, &ok);
        return ok ? d : 0;
    }
    return v.toDouble();
}

qint64 toInteger(const QVariant& v) {
    if (v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qRound64(v.toDouble());
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        bool ok = false;
        const qint64 i = t.toLongLong(&ok);
        return ok ? i : qRound64(toDouble(t));
    }
    default:
        return v.toLongLong();
    }
}

QString toText(const QVariant& v) {
    if (v.isNull())
        return QString();
    // Never an exponent: a capacity of 100000 reads as typed, not as "1e+05".
    if (v.metaType().id() == QMetaType::Double)
        return shortestNumberText(v.toDouble());
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// Equality of two field values as a user means it: numbers by value, texts right-trimmed.
bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumeric(a) && isNumeric(b))
        return toDouble(a) == toDouble(b);
    if (isNumeric(a) != isNumeric(b)) {
        bool ok = false;
        const double other = QLocale::c().toDouble(toText(isNumeric(a) ? b : a).trimmed(), &ok);
        return ok && other == toDouble(isNumeric(a) ? a : b);
    }
    return trimRight(toText(a)).compare(trimRight(toText(b)),
                                        caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// A partial key: a text matches the field's texts that begin with it; other values must be equal.
bool startsWithValue(const QVariant& field, const QVariant& key, bool caseInsensitive) {
    if (field.isNull() || key.isNull() || isNumeric(key))
        return sameValue(field, key, caseInsensitive);
    return toText(field).startsWith(toText(key), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// A field name as a driver gives it, upper-cased, and what the catalogue says of a column of that name;
// found once per thread for each name, as the same statements open again and again.
struct NameFacts {
    QString upper;
    bool date = false, real = false;
};
NameFacts factsOf(const QString& name) {
    thread_local QHash<QString, NameFacts> known;
    if (const auto it = known.constFind(name); it != known.cend())
        return *it;
    if (known.size() >= 8192)
        known.clear();
    NameFacts f;
    f.upper = name.toUpper();
    f.date = Is_Date_Column_Upper(f.upper);
    f.real = Is_Real_Column_Upper(f.upper);
    known.insert(name, f);
    return f;
}

FieldType typeOf(const QSqlField& f, const NameFacts& facts) {
    // The catalogue first: SQLite types an empty result's columns by their declared type names only.
    if (facts.date)
        return FieldType::DateTime;
    if (Dialect::isIntegerType(f.metaType().id()))
        return FieldType::Integer;
    switch (f.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QString:
        // SQLite names DOUBLE PRECISION columns by a type Qt does not know, so they come as texts:
        // the catalogue tells the real numbers from the texts, as the other kind's driver does.
        return facts.real ? FieldType::Float : FieldType::String;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    default:
        return FieldType::Unknown;
    }
}

// A query to hold a statement's result until one runs: bound to no database, so making it costs no
// look-up of the default connection.
QSqlQuery unboundQuery() {
    return QSqlQuery(static_cast<QSqlResult*>(nullptr));
}

constexpr int kNoCalc = -2;
constexpr int kBufferRow = -3; // never a row number, not even the -1 of an empty dataset

} // namespace

// ----------------------------------------------------------------------------------------------

namespace {
std::atomic<quint64> g_generation{0};

// The rows of a lookup dataset by key, as sameValue matches them: numbers by value, texts right-trimmed
// without case, a text that reads as a number also by that number. The first row of a key wins.
struct LookupIndex {
    const void* dataset = nullptr;
    quint64 generation = 0;
    int keyColumn = -1;
    int resultField = -1; // the result field in the lookup dataset
    QHash<double, int> numbers, numericTexts;
    QHash<QString, int> texts;

    static void keep(QHash<double, int>& h, double k, int row) {
        if (!h.contains(k))
            h.insert(k, row);
    }
    static int first(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }
    static std::optional<double> asNumber(const QString& text) {
        bool ok = false;
        const double d = QLocale::c().toDouble(text.trimmed(), &ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }

    void build(const TQZRZQQuery& ds, int column) {
        numbers.clear();
        numericTexts.clear();
        texts.clear();
        keyColumn = column;
        for (int r = 0, n = ds.RecordCount(); r < n; ++r) {
            const QVariant v = ds.value(r, column);
            if (v.isNull())
                continue;
            if (isNumeric(v)) {
                keep(numbers, toDouble(v), r);
                continue;
            }
            const QString t = trimRight(toText(v));
            const QString folded = t.toCaseFolded();
            if (!texts.contains(folded))
                texts.insert(folded, r);
            if (const auto d = asNumber(t))
                keep(numericTexts, *d, r);
        }
    }

    int find(const QVariant& key) const {
        if (key.isNull())
            return -1;
        if (isNumeric(key)) {
            const double k = toDouble(key);
            return first(numbers.value(k, -1), numericTexts.value(k, -1));
        }
        const QString t = trimRight(toText(key));
        int row = texts.value(t.toCaseFolded(), -1);
        if (const auto d = asNumber(t))
            row = first(row, numbers.value(*d, -1));
        return row;
    }
};
} // namespace

qint64 TQZRZQQuery::statementCount() {
    return Dialect::countedStatements();
}

struct TQZRZQQuery::Impl {
    QSqlQuery* live = nullptr; // the statement a forward read is on, whose row is current
    struct Param {
        QString name;
        QString upper; // the name upper-cased, as parameters are found
        QVariant value;
        FieldType type = FieldType::Unknown;
    };

    // A statement of the text with its :names made "?" marks, and the names in order, as written and
    // upper-cased.
    struct Parsed {
        QString text;
        QString positional;
        QStringList names;
        QStringList upperNames;
        bool mayHaveLike = true; // a prefix LIKE may need rewriting (statement_cache.h)
    };
    // A parsed text with the upper-cased names of its parameters.
    struct ParsedText {
        Parsed parsed;
        QSet<QString> upperNames;
    };
    // The text parsed for its parameters, shared by the thread's datasets that run the same text: a
    // kept statement is mostly run by a dataset made for one run.
    static std::shared_ptr<const ParsedText> parsedText(const QString& text) {
        thread_local QHash<QString, std::shared_ptr<const ParsedText>> known;
        if (const auto it = known.constFind(text); it != known.cend())
            return *it;
        if (known.size() >= kParsedTextsKept)
            known.clear();
        auto p = std::make_shared<ParsedText>();
        p->parsed = parse(text);
        for (const QString& n : std::as_const(p->parsed.upperNames))
            p->upperNames.insert(n);
        known.insert(text, p);
        return p;
    }
    static constexpr int kParsedTextsKept = 2048;

    static constexpr int kFieldsSearchedInOrder = 8;

    QString sql;
    // The text parsed once after it was set: as a whole (Open), split into its statements (ExecSQL),
    // and the upper-cased names of its parameters.
    std::shared_ptr<const ParsedText> whole;
    std::optional<std::vector<Parsed>> split;
    QPointer<TQZRZQDBConnection> db;
    DbBinding binding;
    quint64 failedThread = 0; // the thread whose bind found the pool full
    bool paramsOn = false;
    bool keptOnServer = false; // read from the query's property at each run
    QList<Param> params;
    // Upper-cased name -> index in params, built only for more parameters than are searched in order:
    // most statements have a few, and a dataset made for one run would pay for the hash alone.
    QHash<QString, int> paramIndex;
    static constexpr int kParamsSearchedInOrder = 8;
    // The parameter of each mark of the statement last run, while neither it nor the parameters changed.
    const Parsed* marksOf = nullptr;
    qsizetype marksParams = -1;
    std::vector<int> markParams;
    std::vector<FieldDef> extra;                      // calculated and lookup fields
    QHash<QString, FieldType> typeOverrides;          // upper-cased name -> type the caller gave
    QHash<QString, std::pair<QString, bool>> formats; // upper-cased name -> display format, currency
    // The fields of this open by upper-cased name; a few are searched in order, more through the
    // hash, which only they build. The first field of a name wins.
    QStringList upperNames;
    QHash<QString, int> index;
    QStringList lastFields; // upper-cased data fields of the last open
    int dataFields = 0;
    RowStore rows;
    std::vector<char> calcDone;
    quint64 generation = 0;             // changes whenever the rows change
    std::map<int, LookupIndex> lookups; // lookup field -> its index
    std::vector<int> lookupKeys;        // field -> the index of its lookup's key field, per open
    int cur = -1;
    bool eof = true, bof = true, active = false;
    QVariantList buffer; // the row being edited or inserted
    int insertAt = -1;
    int calcTarget = kNoCalc;
    QString updateTable;
    QStringList keyFields;
    bool updateTableSet = false;
    std::optional<QString> updateTableOfSql;    // the FROM table of a one-table select, for this text
    QHash<QString, QSet<QString>> tableColumns; // upper-cased table -> its upper-cased columns, per open

    // The index in params of an upper-cased name, -1 when it has no value yet.
    int paramIndexOf(const QString& upperName) const {
        if (params.size() > kParamsSearchedInOrder)
            return paramIndex.value(upperName, -1);
        for (int i = 0; i < params.size(); ++i)
            if (params[i].upper == upperName)
                return i;
        return -1;
    }

    void sqlChanged() {
        whole.reset();
        split.reset();
        updateTableOfSql.reset();
        marksOf = nullptr;
    }
    static Parsed parse(const QString& text) {
        Parsed p;
        p.text = text;
        p.positional = Dialect::toPositional(text, &p.names);
        p.upperNames.reserve(p.names.size());
        for (const QString& n : std::as_const(p.names))
            p.upperNames.push_back(n.toUpper());
        p.mayHaveLike = text.contains(QLatin1String("like"), Qt::CaseInsensitive);
        return p;
    }
    const Parsed& parsedWhole() {
        if (!whole)
            whole = parsedText(sql);
        return whole->parsed;
    }
    const std::vector<Parsed>& parsedSplit() {
        if (!split) {
            split.emplace();
            for (const QString& stmt : Split_Sql_Statements(sql))
                // A text of one statement, already parsed whole for its parameters, is not parsed again.
                split->push_back(whole && stmt == whole->parsed.text ? whole->parsed : parse(stmt));
        }
        return *split;
    }
    bool hasParamUpper(const QString& upperName) {
        parsedWhole();
        // A text of a few parameters is searched in order; the set is for one of many.
        const QStringList& names = whole->parsed.upperNames;
        return names.size() <= kParamsSearchedInOrder ? names.contains(upperName)
                                                      : whole->upperNames.contains(upperName);
    }
    bool hasParam(const QString& name) { return hasParamUpper(name.toUpper()); }

    // The connection of the calling thread; binds anew when the dataset moved to another thread.
    QSqlDatabase connection() {
        if (!db)
            throw DbError(DbError::Kind::LostConnection,
                          QStringLiteral("The query is not bound to a database"));
        const quint64 me = DbBinding::callingThread();
        if (!binding.isValid() || !binding.onCallingThread()) {
            const bool logged = !binding.isValid() && failedThread == me;
            binding = DbBinding(db, !logged);
            if (!binding.isValid()) {
                failedThread = me;
                throw DbError(DbError::Kind::Busy,
                              QStringLiteral("Can not find connection in non critical section"));
            }
        }
        return binding.database();
    }

    // The statement stays prepared on the connection (or runs in `own`): the caller reads its result
    // and finishes it before the next statement runs.
    QSqlQuery& run(QSqlDatabase& conn, const QString& sql, const QVariantList& values, QSqlQuery& own,
                   bool mayHaveLike = true) {
        Dialect::countStatement();
        return Dialect::execPrepared(conn, sql, values, own, keptOnServer, mayHaveLike);
    }

    // Runs one statement of the query's own text with its named parameters.
    QSqlQuery& runOwn(QSqlDatabase& conn, const Parsed& parsed, QSqlQuery& own) {
        if (!paramsOn || parsed.names.isEmpty())
            return run(conn, parsed.text, {}, own, parsed.mayHaveLike);
        // A dataset run again with new values finds each mark's parameter where it found it before.
        if (marksOf != &parsed || marksParams != params.size()) {
            markParams.clear();
            for (const QString& n : parsed.upperNames)
                markParams.push_back(paramIndexOf(n));
            marksOf = &parsed;
            marksParams = params.size();
        }
        QVariantList values;
        values.reserve(parsed.names.size());
        for (const int p : markParams)
            values << (p >= 0 ? params[p].value : QVariant());
        return run(conn, parsed.positional, values, own, parsed.mayHaveLike);
    }

    QVariant cell(int row, int column) const {
        return row == kBufferRow ? buffer.value(column) : rows.get(row, column);
    }
    void put(int row, int column, const QVariant& v) {
        if (row == kBufferRow)
            buffer[column] = v;
        else
            rows.set(row, column, v);
    }
    void changed() { generation = ++g_generation; }

    void applyFormat(FieldDef& f) const {
        const auto it = formats.constFind(f.name.toUpper());
        if (it != formats.constEnd()) {
            f.displayFormat = it->first;
            f.currency = it->second;
        }
    }

    // A parameter by name; one the text does not have is an error, as a typo would silently bind nothing.
    Param& paramOf(const QString& name, bool create) {
        // Names are mostly written in capitals already: those are used as they are, without a copy.
        const bool upper = std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLower(); });
        const QString upperName = upper ? name : name.toUpper();
        if (const int i = paramIndexOf(upperName); i >= 0)
            return params[i];
        if (!hasParamUpper(upperName))
            throw DbError(DbError::Kind::NoSuchField, QStringLiteral("Parameter '%1' not found").arg(name));
        if (!create) {
            static thread_local Param none;
            none = {};
            return none;
        }
        params.append({name, upperName, QVariant(), FieldType::Unknown});
        if (params.size() == kParamsSearchedInOrder + 1)
            for (int i = 0; i < params.size(); ++i)
                paramIndex.insert(params[i].upper, i);
        else if (params.size() > kParamsSearchedInOrder + 1)
            paramIndex.insert(upperName, int(params.size()) - 1);
        return params.last();
    }
};

// ----------------------------------------------------------------------------------------------
// TQZRZQQuery

TQZRZQQuery::TQZRZQQuery(QObject* owner) : QObject(owner), d(std::make_unique<Impl>()) {
    m_param.QZRQuery = this;
    m_fieldStr.QZRQuery = this;
    setDatabaseNumber(0);
}

TQZRZQQuery::~TQZRZQQuery() {
    Free_List_Objects(&Color_objs);
    Free_List_Objects(&DB_select_objs);
}

QString TQZRZQQuery::sqlText() const {
    return d->sql;
}
void TQZRZQQuery::setSqlText(const QString& text) {
    d->sql = text;
    d->sqlChanged();
}
void TQZRZQQuery::addSql(const QString& line) {
    if (!d->sql.isEmpty())
        d->sql += QLatin1Char('\n');
    d->sql += line;
    d->sqlChanged();
}
void TQZRZQQuery::clearSql() {
    d->sql.clear();
    d->sqlChanged();
}

bool TQZRZQQuery::Active() const {
    return d->active;
}
void TQZRZQQuery::Prepare() {}

void TQZRZQQuery::Open() {
    openRows(nullptr);
}

void TQZRZQQuery::OpenEach(const std::function<void(TQZRZQQuery&)>& each) {
    if (!d->extra.empty())
        throw DbError(DbError::Kind::General,
                      QStringLiteral("A forward read fills no calculated or lookup fields"));
    openRows(&each);
}

void TQZRZQQuery::openRows(const std::function<void(TQZRZQQuery&)>* each) {
    Close();
    QSqlDatabase conn = d->connection();
    d->keptOnServer = property(kKeptOnServerProperty).toBool();
    QSqlQuery own = unboundQuery();
    // Without parameters the text runs as it stands, so it need not be parsed for them.
    QSqlQuery& q = d->paramsOn ? d->runOwn(conn, d->parsedWhole(), own) : d->run(conn, d->sql, {}, own);
    const QSqlRecord rec = q.record();
    const bool upper = Dialect::kindOf(conn) != DbKind::SQLite; // the server folded the names
    std::vector<FieldDef> fields;
    // Each field's name upper-cased once: the catalogue, the caller's types and formats and the name
    // index all go by it.
    QStringList uppers;
    fields.reserve(size_t(rec.count()) + d->extra.size());
    uppers.reserve(rec.count() + qsizetype(d->extra.size()));
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField field = rec.field(i);
        FieldDef f;
        f.name = field.name();
        const NameFacts facts = factsOf(f.name);
        QString up = facts.upper;
        if (upper)
            f.name = up;
        const auto given =
            d->typeOverrides.isEmpty() ? d->typeOverrides.cend() : d->typeOverrides.constFind(up);
        f.type = given != d->typeOverrides.cend() ? *given : typeOf(field, facts);
        f.size = std::max(0, int(field.length()));
        fields.push_back(std::move(f));
        uppers.push_back(std::move(up));
    }
    const int nData = int(fields.size());
    for (const FieldDef& f : d->extra) {
        fields.push_back(f);
        uppers.push_back(f.name.toUpper());
    }
    const int nAll = int(fields.size());
    // The fields read packed; the calculated and lookup fields, written when first read, in cells of
    // their own.
    d->rows.reset(nAll, nData);
    // SQLite steps a statement while other statements run on the connection. PostgreSQL's driver reads a
    // forward statement from the server row by row, and the connection then takes no other statement
    // until the last row is read: there the rows are read whole first and handed over from the store.
    const bool live = each && Dialect::kindOf(conn) == DbKind::SQLite;
    if (live) {
        // The fields are known before the first row, which each pass reads from the statement itself.
        takeFields(std::move(fields), std::move(uppers), nData);
        d->active = true;
        m_state = State::Browse;
        const Dialect::ForwardReadScope forward;
        struct Live {
            Impl& d;
            ~Live() {
                d.live = nullptr;
                d.eof = d.bof = true;
                d.cur = -1;
            }
        } live{*d};
        while (q.next()) {
            d->live = &q;
            d->eof = d->bof = false;
            (*each)(*this);
        }
    } else {
        while (q.next()) {
            d->rows.beginRow();
            for (int i = 0; i < nData; ++i)
                d->rows.add(q.value(i));
            d->rows.endRow();
        }
    }
    if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError) {
        const DbError error = Dialect::toDbError(conn, q.lastError(), d->sql);
        q.finish();
        if (live)
            Close();
        throw error;
    }
    q.finish();
    if (live)
        return;
    takeFields(std::move(fields), std::move(uppers), nData);
    d->calcDone.assign(size_t(d->rows.size()), 0);
    d->active = true;
    m_state = State::Browse;
    if (each) {
        struct Emptied {
            Impl& d;
            int columns, packed;
            ~Emptied() {
                d.rows.reset(columns, packed);
                d.calcDone.clear();
                d.eof = d.bof = true;
                d.cur = -1;
            }
        } emptied{*d, nAll, nData};
        for (int row = 0; row < d->rows.size(); ++row) {
            d->cur = row;
            d->bof = row == 0;
            d->eof = false;
            (*each)(*this);
        }
        return;
    }
    d->cur = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
    emit dataChanged();
    if (AfterOpen)
        AfterOpen(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void TQZRZQQuery::takeFields(std::vector<FieldDef>&& fields, QStringList&& uppers, int nData) {
    const int nAll = int(fields.size());
    m_fields = std::move(fields);
    if (!d->formats.isEmpty())
        for (FieldDef& f : m_fields)
            d->applyFormat(f);
    d->lastFields = uppers.mid(0, nData);
    d->lookups.clear();
    d->tableColumns.clear();
    d->changed();
    d->index.clear();
    if (nAll > Impl::kFieldsSearchedInOrder)
        for (int i = 0; i < nAll; ++i)
            if (!d->index.contains(uppers[i]))
                d->index.insert(uppers[i], i);
    d->upperNames = std::move(uppers);
    d->dataFields = nData;
    d->lookupKeys.assign(size_t(nAll), -1);
    for (int i = nData; i < nAll; ++i)
        if (m_fields[size_t(i)].kind == FieldKind::Lookup)
            d->lookupKeys[size_t(i)] = fieldIndex(m_fields[size_t(i)].keyField);
}

void TQZRZQQuery::Close() {
    const bool was = d->active;
    d->active = false;
    d->rows.reset();
    d->calcDone.clear();
    d->lookups.clear();
    d->changed();
    d->buffer.clear();
    d->cur = -1;
    d->eof = d->bof = true;
    m_fields.clear();
    d->index.clear();
    d->upperNames.clear();
    m_state = State::Inactive;
    if (was)
        emit dataChanged();
}

int TQZRZQQuery::ExecSQL() {
    QSqlDatabase conn = d->connection();
    d->keptOnServer = property(kKeptOnServerProperty).toBool();
    int affected = 0;
    for (const Impl::Parsed& stmt : d->parsedSplit()) {
        QSqlQuery own = unboundQuery();
        QSqlQuery& q = d->runOwn(conn, stmt, own);
        affected += std::max(0, q.numRowsAffected());
        q.finish();
    }
    return affected;
}

int TQZRZQQuery::DatabaseNumber() const {
    return d->db ? d->db->DataBase_Number : -1;
}

void TQZRZQQuery::setDatabaseNumber(int number) {
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    if (!z)
        return;
    TQZRZQDBConnection* c = z->databaseByNumber(number);
    if (!c)
        return;
    d->db = c;
    d->failedThread = 0;
    d->binding = DbBinding(c);
    if (!d->binding.isValid())
        d->failedThread = DbBinding::callingThread();
}

QString TQZRZQQuery::databasename() const {
    return d->db ? d->db->databasename : QString();
}

void TQZRZQQuery::setDatabasename(const QString& alias) {
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    if (!z)
        return;
    if (TQZRZQDBConnection* c = z->databaseByName(alias))
        setDatabaseNumber(c->DataBase_Number);
}

DbKind TQZRZQQuery::dbKind() const {
    return d->db ? d->db->kind() : DbKind::Unknown;
}

// --- parameters and fields

TQZRDBParam& TQZRZQQuery::ParamByName(const QString& name) {
    d->paramsOn = true; // from now on the text's :names are parameters
    m_param.ParamName = name;
    return m_param;
}

TQZRDBFieldSTR& TQZRZQQuery::FieldSTRByName(const QString& name) {
    m_fieldStr.FieldName = name;
    return m_fieldStr;
}

int TQZRZQQuery::fieldIndex(const QString& name) const {
    // Names are mostly written trimmed and in capitals already: those are used as they are, without a copy.
    const bool asGiven = std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() > u' ' && c.unicode() < 0x7f && !(c.unicode() >= u'a' && c.unicode() <= u'z');
    });
    const QString upper = asGiven ? name : name.trimmed().toUpper();
    if (d->upperNames.size() > Impl::kFieldsSearchedInOrder)
        return d->index.value(upper, -1);
    return int(d->upperNames.indexOf(upper));
}

TField TQZRZQQuery::FieldByName(const QString& name) {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(DbError::Kind::NoSuchField, QStringLiteral("Field '%1' not found").arg(name));
    return TField(this, i);
}

TField TQZRZQQuery::FindField(const QString& name) {
    return TField(this, fieldIndex(name));
}

TField TQZRZQQuery::Fields(int index) {
    if (index < 0 || index >= int(m_fields.size()))
        throw DbError(DbError::Kind::NoSuchField, QStringLiteral("Field index %1 out of range").arg(index));
    return TField(this, index);
}

int TQZRZQQuery::FieldCount() const {
    return int(m_fields.size());
}

void TQZRZQQuery::setShownFields(QList<ShownField> fields) {
    m_shown = std::move(fields);
}

const QList<TQZRZQQuery::ShownField>& TQZRZQQuery::shownFields() const {
    return m_shown;
}

void TQZRZQQuery::setFieldType(const QString& name, FieldType type) {
    d->typeOverrides.insert(name.trimmed().toUpper(), type);
    const int i = fieldIndex(name);
    if (i >= 0 && i < d->dataFields)
        m_fields[size_t(i)].type = type;
}

void TQZRZQQuery::addCalcField(const QString& name, FieldType type, int size) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.kind = FieldKind::Calculated;
    f.size = size;
    d->extra.push_back(f);
}

void TQZRZQQuery::addLookupField(const QString& name, const QString& keyField,
                                 std::shared_ptr<TQZRZQQuery> dataset, const QString& lookupKey,
                                 const QString& resultField) {
    FieldDef f;
    f.name = name;
    f.kind = FieldKind::Lookup;
    f.type = FieldType::Unknown;
    f.keyField = keyField;
    f.lookupKey = lookupKey;
    f.resultField = resultField;
    f.lookupDataset = std::move(dataset);
    d->extra.push_back(f);
}

const std::vector<FieldDef>& TQZRZQQuery::extraFields() const {
    return d->extra;
}

void TQZRZQQuery::clearExtraFields() {
    d->extra.clear();
}

bool TQZRZQQuery::hasField(const QString& name) const {
    const QString upper = name.trimmed().toUpper();
    if (fieldIndex(name) >= 0 || d->lastFields.contains(upper))
        return true;
    for (const FieldDef& f : d->extra)
        if (f.name.toUpper() == upper)
            return true;
    return false;
}

void TQZRZQQuery::setFieldFormat(const QString& name, const QString& format, bool currency) {
    d->formats.insert(name.trimmed().toUpper(), {format, currency});
    for (FieldDef& f : m_fields)
        d->applyFormat(f);
    for (FieldDef& f : d->extra)
        d->applyFormat(f);
}

// --- navigation

namespace {
void scrolled(TQZRZQQuery& q, int row) {
    emit q.currentRowChanged(row);
    if (q.AfterScroll)
        q.AfterScroll(q);
}
} // namespace

void TQZRZQQuery::First() {
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    d->cur = d->rows.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.empty();
    scrolled(*this, d->cur);
}

void TQZRZQQuery::Next() {
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    if (d->cur + 1 < int(d->rows.size())) {
        ++d->cur;
        d->bof = false;
        d->eof = false;
        scrolled(*this, d->cur);
    } else {
        d->eof = true;
    }
}

void TQZRZQQuery::Prior() {
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    if (d->cur > 0) {
        --d->cur;
        d->bof = false;
        d->eof = false;
        scrolled(*this, d->cur);
    } else {
        d->bof = true;
    }
}

void TQZRZQQuery::Last() {
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    d->cur = int(d->rows.size()) - 1;
    d->eof = true;
    d->bof = d->rows.empty();
    scrolled(*this, d->cur);
}

bool TQZRZQQuery::Eof() const {
    return d->eof;
}
bool TQZRZQQuery::Bof() const {
    return d->bof;
}
bool TQZRZQQuery::IsEmpty() const {
    return d->rows.empty() && m_state != State::Insert;
}
int TQZRZQQuery::RecordCount() const {
    return int(d->rows.size());
}
int TQZRZQQuery::RecNo() const {
    return d->cur + 1;
}

void TQZRZQQuery::setRecNo(int recNo) {
    if (recNo < 1 || recNo > int(d->rows.size()))
        return;
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    d->cur = recNo - 1;
    d->eof = d->bof = false;
    scrolled(*this, d->cur);
}

bool TQZRZQQuery::Locate(const QString& fields, const QVariantList& values, bool caseInsensitive,
                         bool partialKey) {
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DbError(DbError::Kind::General,
                      QStringLiteral("Locate: %1 fields, %2 values").arg(names.size()).arg(values.size()));
    QList<int> idx;
    for (const QString& n : names)
        idx << FieldByName(n.trimmed()).index();
    for (int r = 0; r < int(d->rows.size()); ++r) {
        bool all = true;
        for (int k = 0; k < idx.size() && all; ++k)
            all = partialKey ? startsWithValue(value(r, idx[k]), values[k], caseInsensitive)
                             : sameValue(value(r, idx[k]), values[k], caseInsensitive);
        if (all) {
            if (m_state == State::Edit || m_state == State::Insert)
                Post();
            d->cur = r;
            d->eof = d->bof = false;
            scrolled(*this, r);
            return true;
        }
    }
    return false;
}

QVariant TQZRZQQuery::value(int row, int column) const {
    if (column < 0 || column >= int(m_fields.size()))
        return QVariant();
    auto& self = const_cast<TQZRZQQuery&>(*this);
    const bool buffered = row == kBufferRow;
    if (!buffered && (row < 0 || row >= int(d->rows.size())))
        return QVariant();
    const FieldDef& f = m_fields[size_t(column)];
    if (f.kind == FieldKind::Data || d->calcTarget != kNoCalc)
        return d->cell(row, column);
    if (buffered || !d->calcDone[size_t(row)]) {
        // Lookups first, so the calculation hook can read them.
        for (int i = d->dataFields; i < int(m_fields.size()); ++i) {
            const FieldDef& lf = m_fields[size_t(i)];
            if (lf.kind != FieldKind::Lookup)
                continue;
            const int k = d->lookupKeys[size_t(i)];
            d->put(row, i, k < 0 ? QVariant() : lookupValue(lf, i, d->cell(row, k)));
        }
        if (OnCalcFields) {
            const int savedCur = d->cur;
            d->calcTarget = row;
            if (!buffered)
                d->cur = row;
            try {
                self.OnCalcFields(self);
            } catch (...) {
                d->calcTarget = kNoCalc;
                d->cur = savedCur;
                throw;
            }
            d->calcTarget = kNoCalc;
            d->cur = savedCur;
        }
        if (!buffered)
            d->calcDone[size_t(row)] = 1;
    }
    return d->cell(row, column);
}

void TQZRZQQuery::Sort_In_Memory(const QString& fieldName, bool descending) {
    const int column = fieldIndex(fieldName);
    if (!d->active || column < 0)
        throw DbError(DbError::Kind::NoSuchField, QStringLiteral("Cannot sort on ") + fieldName);
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    const int n = int(d->rows.size());
    std::vector<QVariant> keys(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        keys[size_t(r)] = value(r, column); // computes a calculated field before its row moves
    std::vector<int> order(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        order[size_t(r)] = r;
    auto less = [&](int a, int b) {
        const QVariant &x = keys[size_t(a)], &y = keys[size_t(b)];
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        if (isNumeric(x) && isNumeric(y))
            return toDouble(x) < toDouble(y);
        return trimRight(toText(x)).compare(trimRight(toText(y)), Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
    d->rows.reorder(order);
    std::vector<char> done(static_cast<size_t>(n));
    int cur = d->cur;
    for (int i = 0; i < n; ++i) {
        done[size_t(i)] = d->calcDone[size_t(order[size_t(i)])];
        if (order[size_t(i)] == d->cur)
            cur = i;
    }
    d->calcDone.swap(done);
    d->cur = cur;
    d->changed();
    emit dataChanged();
    if (cur >= 0)
        emit currentRowChanged(cur);
}

QVariant TQZRZQQuery::lookupValue(const FieldDef& lf, int field, const QVariant& key) const {
    TQZRZQQuery* ds = lf.lookupDataset.get();
    if (!ds || !ds->Active() || key.isNull())
        return QVariant();
    // The lookup dataset's fields are found by name once per build of the index: they change only
    // when it is re-read, which changes its generation.
    LookupIndex& index = d->lookups[field];
    if (index.dataset != ds || index.generation != ds->d->generation) {
        index.resultField = ds->fieldIndex(lf.resultField);
        index.build(*ds, ds->fieldIndex(lf.lookupKey));
        index.dataset = ds;
        index.generation = ds->d->generation;
    }
    if (index.keyColumn < 0 || index.resultField < 0)
        return QVariant();
    const int r = index.find(key);
    return r < 0 ? QVariant() : ds->value(r, index.resultField);
}

QVariant TQZRZQQuery::value(int column) const {
    if (d->live) // a forward read's current row
        return column >= 0 && column < d->dataFields ? d->live->value(column) : QVariant();
    if (m_state == State::Edit || m_state == State::Insert)
        return value(kBufferRow, column);
    if (d->calcTarget == kBufferRow)
        return value(kBufferRow, column);
    return value(d->cur, column);
}

// --- editing

void TQZRZQQuery::setUpdateTable(const QString& table, const QStringList& keyFields) {
    if (!Dialect::isIdentifier(table))
        throw DbError(DbError::Kind::Syntax, QStringLiteral("Not a table name: %1").arg(table));
    d->updateTable = table.toUpper();
    d->keyFields = keyFields;
    d->updateTableSet = true;
}

QString TQZRZQQuery::updateTable() const {
    if (d->updateTableSet)
        return d->updateTable;
    // A one-table select: "select ... from T [where|order|group ...]", no joins or table lists.
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*select\\s.*?\\sfrom\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:$|where\\s|order\\s|group\\s)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!d->updateTableOfSql) {
        const QRegularExpressionMatch m = re.match(d->sql);
        d->updateTableOfSql = m.hasMatch() ? m.captured(1).toUpper() : QString();
    }
    return *d->updateTableOfSql;
}

namespace {
struct WriteTarget {
    QString table;
    QStringList keys;   // field names of the key
    QList<int> keyIdx;  // their field indexes
    QList<int> columns; // data fields that are columns of the table
};
} // namespace

void TQZRZQQuery::Edit() {
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (!d->active)
        throw DbError(DbError::Kind::General, QStringLiteral("The dataset is not open"));
    if (d->rows.empty() || d->cur < 0) {
        Insert();
        return;
    }
    d->buffer = d->rows.rowValues(d->cur);
    m_state = State::Edit;
}

void TQZRZQQuery::Insert() {
    if (!d->active)
        throw DbError(DbError::Kind::General, QStringLiteral("The dataset is not open"));
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    d->buffer = QVariantList();
    for (size_t i = 0; i < m_fields.size(); ++i)
        d->buffer.append(QVariant());
    d->insertAt = std::max(d->cur, 0);
    m_state = State::Insert;
    if (OnNewRecord)
        OnNewRecord(*this);
    // Bound edits show the new record; the row it will become is not in the rows yet.
    emit currentRowChanged(d->cur);
}

void TQZRZQQuery::Append() {
    Insert();
    d->insertAt = int(d->rows.size());
}

void TQZRZQQuery::Cancel() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    d->buffer.clear();
    m_state = State::Browse;
    if (d->cur >= 0)
        emit rowsChanged(d->cur, d->cur);
}

void TQZRZQQuery::Post() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (BeforePost)
        BeforePost(*this);
    QSqlDatabase conn = d->connection();
    const DbKind kind = Dialect::kindOf(conn);

    WriteTarget t;
    t.table = updateTable();
    if (t.table.isEmpty())
        throw DbError(DbError::Kind::General, QStringLiteral("The dataset has no table to write to"));
    t.keys = d->keyFields;
    if (!d->updateTableSet || t.keys.isEmpty()) {
        if (const TableDef* def = Find_Table_Def(t.table))
            t.keys = def->primaryKey;
        else {
            const QSqlIndex pk = conn.primaryIndex(kind == DbKind::PostgreSQL ? t.table.toLower() : t.table);
            for (int i = 0; i < pk.count(); ++i)
                t.keys << pk.fieldName(i).toUpper();
        }
    }
    if (t.keys.isEmpty())
        throw DbError(DbError::Kind::General,
                      QStringLiteral("Table %1 has no key to write rows back by").arg(t.table));
    for (const QString& k : t.keys) {
        const int i = fieldIndex(k);
        if (i < 0 || m_fields[size_t(i)].kind != FieldKind::Data)
            throw DbError(DbError::Kind::NoSuchField,
                          QStringLiteral("Key field %1 is not in the dataset").arg(k));
        t.keyIdx << i;
    }
    // The table's columns are asked once per open, not on every row written.
    auto cols = d->tableColumns.find(t.table);
    if (cols == d->tableColumns.end()) {
        QSet<QString> names;
        for (const QString& c : Dialect::columnNames(conn, t.table))
            names.insert(c.toUpper());
        cols = d->tableColumns.insert(t.table, names);
    }
    const QSet<QString>& tableCols = *cols;
    for (int i = 0; i < d->dataFields; ++i)
        if (tableCols.contains(m_fields[size_t(i)].name.toUpper()))
            t.columns << i;

    QVariantList& buf = d->buffer;
    int changedRow = -1;
    if (m_state == State::Edit) {
        const QVariantList orig = d->rows.rowValues(d->cur);
        QStringList sets, where;
        QVariantList values;
        for (int i : t.columns) {
            const QVariant &a = orig[i], &b = buf[i];
            if (a.isNull() == b.isNull() && (a.isNull() || a == b))
                continue;
            buf[i] = Checked_Column_Value(t.table, m_fields[size_t(i)].name, b);
            sets << m_fields[size_t(i)].name + QStringLiteral(" = ?");
            values << buf[i];
        }
        if (!sets.isEmpty()) {
            for (int i : t.keyIdx) {
                if (orig[i].isNull()) {
                    where << m_fields[size_t(i)].name + QStringLiteral(" IS NULL");
                } else {
                    where << m_fields[size_t(i)].name + QStringLiteral(" = ?");
                    values << orig[i];
                }
            }
            const QString sql =
                QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(t.table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
            QSqlQuery own = unboundQuery();
            QSqlQuery& q = d->run(conn, sql, values, own);
            const int affected = q.numRowsAffected();
            q.finish();
            if (affected == 0)
                throw DbError(
                    DbError::Kind::General,
                    QStringLiteral("The row of %1 was changed or deleted by another user").arg(t.table));
        }
        d->rows.setRowValues(d->cur, buf);
        d->calcDone[size_t(d->cur)] = 0;
        d->changed();
        changedRow = d->cur;
    } else {
        QStringList cols, marks, keyNames;
        QVariantList values;
        for (int i : t.columns) {
            buf[i] = Checked_Column_Value(t.table, m_fields[size_t(i)].name, buf[i]);
            if (buf[i].isNull())
                continue; // the column's default applies
            cols << m_fields[size_t(i)].name;
            marks << QStringLiteral("?");
            values << buf[i];
        }
        for (int i : t.keyIdx)
            keyNames << m_fields[size_t(i)].name;
        if (cols.isEmpty())
            throw DbError(DbError::Kind::General, QStringLiteral("Nothing to insert into %1").arg(t.table));
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(t.table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))) +
            Dialect::returningClause(kind, keyNames);
        QSqlQuery own = unboundQuery();
        QSqlQuery& q = d->run(conn, sql, values, own);
        if (q.next()) // a generated key comes back
            for (int k = 0; k < t.keyIdx.size(); ++k)
                buf[t.keyIdx[k]] = q.value(k);
        q.finish();
        const int at = std::clamp(d->insertAt, 0, int(d->rows.size()));
        emit rowAboutToBeInserted(at);
        d->rows.insertRow(at);
        d->rows.setRowValues(at, buf);
        d->calcDone.insert(d->calcDone.begin() + at, 0);
        d->changed();
        d->cur = at;
        d->eof = d->bof = false;
        d->buffer.clear();
        m_state = State::Browse;
        emit rowInserted(at);
    }
    d->buffer.clear();
    m_state = State::Browse;
    if (changedRow >= 0)
        emit rowsChanged(changedRow, changedRow);
    if (AfterPost)
        AfterPost(*this);
}

void TQZRZQQuery::Delete() {
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    if (m_state == State::Edit)
        Cancel();
    if (!d->active || d->cur < 0 || d->rows.empty())
        throw DbError(DbError::Kind::General, QStringLiteral("There is no row to delete"));
    QSqlDatabase conn = d->connection();
    const QString table = updateTable();
    if (table.isEmpty())
        throw DbError(DbError::Kind::General, QStringLiteral("The dataset has no table to delete from"));
    QStringList keys = d->keyFields;
    if (keys.isEmpty()) {
        if (const TableDef* def = Find_Table_Def(table))
            keys = def->primaryKey;
        else {
            const QSqlIndex pk =
                conn.primaryIndex(Dialect::kindOf(conn) == DbKind::PostgreSQL ? table.toLower() : table);
            for (int i = 0; i < pk.count(); ++i)
                keys << pk.fieldName(i).toUpper();
        }
    }
    if (keys.isEmpty())
        throw DbError(DbError::Kind::General,
                      QStringLiteral("Table %1 has no key to delete rows by").arg(table));
    const QVariantList row = d->rows.rowValues(d->cur);
    QStringList where;
    QVariantList values;
    for (const QString& k : keys) {
        const int i = fieldIndex(k);
        if (i < 0)
            throw DbError(DbError::Kind::NoSuchField,
                          QStringLiteral("Key field %1 is not in the dataset").arg(k));
        if (row[i].isNull()) {
            where << k + QStringLiteral(" IS NULL");
        } else {
            where << k + QStringLiteral(" = ?");
            values << row[i];
        }
    }
    QSqlQuery own = unboundQuery();
    QSqlQuery& q = d->run(
        conn, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))),
        values, own);
    const int affected = q.numRowsAffected();
    q.finish();
    if (affected == 0)
        throw DbError(DbError::Kind::General, QStringLiteral("The row of %1 was already deleted").arg(table));
    const int removed = d->cur;
    emit rowAboutToBeRemoved(removed);
    d->rows.removeRow(removed);
    d->calcDone.erase(d->calcDone.begin() + removed);
    d->changed();
    if (d->cur >= int(d->rows.size()))
        d->cur = int(d->rows.size()) - 1;
    d->eof = d->rows.empty();
    emit rowRemoved(removed);
    scrolled(*this, d->cur);
}

// --- row security

bool TQZRZQQuery::Find_security() {
    static const QString marker = QStringLiteral("[$SECURITY=");
    const int at = d->sql.indexOf(marker);
    if (at < 0) {
        security_sql_text.clear();
        Security_profile = -1;
        Security_fld_name.clear();
        Security_default_value = 0;
        security_default_value_is_set = false;
        return false;
    }
    const int end = d->sql.indexOf(QLatin1Char(']'), at);
    const QString body = d->sql.mid(at + marker.size(), (end < 0 ? d->sql.size() : end) - at - marker.size());
    const int fld = body.indexOf(QLatin1String(",FLD="));
    bool ok = false;
    const int profile = (fld < 0 ? body : body.left(fld)).trimmed().toInt(&ok);
    Security_profile = ok ? profile : -1;
    Security_fld_name = fld < 0 ? QString() : body.mid(fld + 5);
    return true;
}

void TQZRZQQuery::set_security_sql(const QStringList* values, int defaultValue, bool defaultApplies) {
    Security_default_value = defaultValue;
    security_default_value_is_set = defaultApplies;
    if (security_sql_text.isEmpty() && !Security_fld_name.trimmed().isEmpty()) {
        const QString& f = Security_fld_name;
        if (!values) {
            security_sql_text = QStringLiteral("((%1> 0) or (%1<=0))").arg(f);
        } else {
            // The values go into the text unquoted, so only whole numbers are taken: anything else
            // would change what the statement does.
            QStringList nums;
            for (const QString& v : *values) {
                bool ok = false;
                v.trimmed().toLongLong(&ok);
                if (ok)
                    nums << v.trimmed();
                else
                    Log_Err(QStringLiteral("Security value is not a number, ignored: ") + v, kLogPlainError);
            }
            if (nums.isEmpty()) {
                security_sql_text = QStringLiteral("((%1> 0) and (%1<0))").arg(f);
            } else {
                QString s = QStringLiteral("(");
                for (int i = 0; i + 1 < nums.size(); ++i)
                    s += QStringLiteral("(%1=%2) or ").arg(f, nums[i]);
                s += QStringLiteral("(%1=%2))").arg(f, nums.last());
                security_sql_text = s;
            }
        }
    }
    const int at = d->sql.indexOf(QLatin1String("[$SECURITY="));
    if (at >= 0) {
        const int end = d->sql.indexOf(QLatin1Char(']'), at);
        d->sql.replace(at, (end < 0 ? d->sql.size() : end + 1) - at, security_sql_text);
        d->sqlChanged();
    }
}

// ----------------------------------------------------------------------------------------------
// TQZRDBParam

void TQZRDBParam::Clear() {
    QZRQuery->d->paramOf(ParamName, true).value = QVariant();
}

void TQZRDBParam::setAsInteger(qint64 v) {
    auto& p = QZRQuery->d->paramOf(ParamName, true);
    p.value = v;
    p.type = FieldType::Integer;
}
void TQZRDBParam::setAsFloat(double v) {
    auto& p = QZRQuery->d->paramOf(ParamName, true);
    p.value = v;
    p.type = FieldType::Float;
}
void TQZRDBParam::setAsCurrency(double v) {
    QZRQuery->d->paramOf(ParamName, true).value = v;
}
void TQZRDBParam::setAsString(const QString& v) {
    auto& p = QZRQuery->d->paramOf(ParamName, true);
    p.value = trimRight(v);
    p.type = FieldType::String;
}
void TQZRDBParam::setAsStringAscii(const QString& v) {
    auto& p = QZRQuery->d->paramOf(ParamName, true);
    p.value = v;
    p.type = FieldType::String;
}
void TQZRDBParam::setAsDate(DateTime v) {
    auto& p = QZRQuery->d->paramOf(ParamName, true);
    p.value = v.days();
    p.type = FieldType::DateTime;
}
void TQZRDBParam::setAsDateTime(DateTime v) {
    setAsDate(v);
}
void TQZRDBParam::setAsTime(DateTime v) {
    QZRQuery->d->paramOf(ParamName, true).value = v.days();
}
void TQZRDBParam::setValue(const QVariant& v) {
    QZRQuery->d->paramOf(ParamName, true).value = v;
}

qint64 TQZRDBParam::AsInteger() const {
    return toInteger(QZRQuery->d->paramOf(ParamName, false).value);
}
double TQZRDBParam::AsFloat() const {
    return toDouble(QZRQuery->d->paramOf(ParamName, false).value);
}
double TQZRDBParam::AsCurrency() const {
    return AsFloat();
}
QString TQZRDBParam::AsString() const {
    return trimRight(toText(QZRQuery->d->paramOf(ParamName, false).value));
}
QString TQZRDBParam::AsStringAscii() const {
    return toText(QZRQuery->d->paramOf(ParamName, false).value);
}
DateTime TQZRDBParam::AsDate() const {
    return DateTime(AsFloat());
}
DateTime TQZRDBParam::AsDateTime() const {
    return AsDate();
}
DateTime TQZRDBParam::AsTime() const {
    return AsDate();
}

// ----------------------------------------------------------------------------------------------
// TField and TQZRDBFieldSTR

namespace {
const TQZRZQQuery& need(const TQZRZQQuery* q, int index) {
    if (!q || index < 0 || index >= q->FieldCount())
        throw DbError(DbError::Kind::NoSuchField, QStringLiteral("No such field"));
    return *q;
}
} // namespace

QString TField::FieldName() const {
    return need(m_q, m_index).fieldDefs()[size_t(m_index)].name;
}
QVariant TField::Value() const {
    return need(m_q, m_index).value(m_index);
}
bool TField::IsNull() const {
    return Value().isNull();
}
qint64 TField::AsInteger() const {
    return toInteger(Value());
}
double TField::AsFloat() const {
    return toDouble(Value());
}
bool TField::AsBoolean() const {
    const QVariant v = Value();
    if (v.isNull())
        return false;
    if (isNumeric(v))
        return toDouble(v) != 0;
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double n = QLocale::c().toDouble(t, &ok);
    return ok && n != 0;
}
QString TField::AsString() const {
    return trimRight(toText(Value()));
}
QString TField::AsStringAscii() const {
    return toText(Value());
}
DateTime TField::AsDateTime() const {
    return DateTime(toDouble(Value()));
}

void TField::setValue(const QVariant& v) const {
    need(m_q, m_index);
    auto& d = *m_q->d;
    const FieldDef& f = m_q->m_fields[size_t(m_index)];
    if (d.calcTarget != kNoCalc) {
        if (f.kind == FieldKind::Data)
            throw DbError(
                DbError::Kind::General,
                QStringLiteral("Field %1 cannot be changed while fields are calculated").arg(f.name));
        d.put(d.calcTarget, m_index, v);
        return;
    }
    if (m_q->m_state != TQZRZQQuery::State::Edit && m_q->m_state != TQZRZQQuery::State::Insert)
        throw DbError(DbError::Kind::General,
                      QStringLiteral("Dataset not in edit or insert mode (%1)").arg(f.name));
    if (f.kind != FieldKind::Data)
        throw DbError(DbError::Kind::General,
                      QStringLiteral("Field %1 is calculated and cannot be changed").arg(f.name));
    d.buffer[m_index] = v;
}

void TField::setAsString(const QString& v) const {
    setValue(trimRight(v));
}

QString TQZRDBFieldSTR::AsString() const {
    return QZRQuery->FieldByName(FieldName).AsString();
}
QString TQZRDBFieldSTR::AsStringAscii() const {
    return QZRQuery->FieldByName(FieldName).AsStringAscii();
}
void TQZRDBFieldSTR::setAsString(const QString& v) {
    QZRQuery->FieldByName(FieldName).setAsString(v);
}
void TQZRDBFieldSTR::setAsStringAscii(const QString& v) {
    QZRQuery->FieldByName(FieldName).setValue(v);
}

// ----------------------------------------------------------------------------------------------
// TQZRZQTable and the list helpers

TQZRZQTable::TQZRZQTable(QObject* owner) : TQZRZQQuery(owner) {}

void TQZRZQTable::Open() {
    if (!Dialect::isIdentifier(TableName.trimmed()))
        throw DbError(DbError::Kind::Syntax, QStringLiteral("Not a table name: %1").arg(TableName));
    setSqlText(QStringLiteral("select * from ") + TableName.trimmed());
    TQZRZQQuery::Open();
}

void Free_List_Objects(QList<QObject*>* objects) {
    if (!objects)
        return;
    for (int i = int(objects->size()) - 1; i >= 0; --i) {
        try {
            delete (*objects)[i];
        } catch (...) {
            // A failing destructor must not keep the rest from being freed.
        }
        (*objects)[i] = nullptr;
    }
    objects->clear();
}

void Free_Strings_Objects(QList<QObject*>* objects) {
    if (!objects)
        return;
    for (int i = int(objects->size()) - 1; i >= 0; --i) {
        delete (*objects)[i];
        (*objects)[i] = nullptr;
    }
    objects->clear();
}
