#include "testsupport/bench_db.h"

#include "core/db/db_connection.h"
#include "core/db/schema_step.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"

#include <QFile>

namespace {

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

BenchDatabase::BenchDatabase(bool schema, const QByteArray& extraIni) {
    const QString def = m_dir.filePath(QStringLiteral("bench.udl"));
    writeText(def,
              "Provider=SQLITE\nData Source=" + m_dir.filePath(QStringLiteral("bench.db")).toUtf8() + "\n");
    const QString ini = m_dir.filePath(QStringLiteral("bench.ini"));
    writeText(ini, "[GENERAL]\nDebug_Mode=-1\ndb_def=" + def.toUtf8() +
                       "\nLOG_QZR_ZQ=" + m_dir.filePath(QStringLiteral("main.log")).toUtf8() +
                       "\nLOG_QZR_ERR=" + m_dir.filePath(QStringLiteral("err.log")).toUtf8() + "\n" +
                       extraIni);
    Reset_INI({QStringLiteral("bench"), ini});
    m_db = std::make_unique<TZQ_DATABASE_OBJECT>();
    Set_ZQ_DATABASE_OBJECT(m_db.get());
    if (schema)
        Run_Schema_Step();
}

BenchDatabase::~BenchDatabase() {
    Set_ZQ_DATABASE_OBJECT(nullptr);
    m_db.reset();
    appContext().reset();
}
