// Writing one line to a long main log, against the bare append of one line to the same kind of file:
// a log near its line limit must not be re-read on every line.

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kLines = 140000; // below the default limit of 150000

QString makeLog(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const QByteArray line = "Sovrane$01/01/2025 09:05:03.007:->an ordinary line of the main log\n";
    for (int i = 0; i < kLines; ++i)
        f.write(line);
    return path;
}

void BM_AppendLineBaseline(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = makeLog(dir, "base.log");
    const QByteArray line = "Sovrane$01/01/2025 09:05:03.007:->one more line\n";
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Append);
        f.write(line);
    }
}
BENCHMARK(BM_AppendLineBaseline);

void BM_WriteLogLongFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = makeLog(dir, "main.log");
    const QString ini = dir.filePath("b.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write("[GENERAL]\nLOG_QZR_ZQ=" + path.toUtf8() + "\n");
    f.close();
    Reset_INI({"bench", ini});
    appContext().title = "Sovrane";
    for (auto _ : state)
        Write_Log("one more line");
    Reset_INI();
}
BENCHMARK(BM_WriteLogLongFile);
} // namespace

BENCHMARK_MAIN();
