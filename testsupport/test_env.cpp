#include "testsupport/test_env.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"

#include <QDialog>
#include <QDir>
#include <QFile>

void TestEnv::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    appContext().reset();
    sink = std::make_shared<RecordingSink>();
    clock = std::make_shared<FixedClock>(QDateTime(QDate(2025, 1, 1), QTime(9, 5, 3, 7)));
    installTestProcess();
    setIni(QByteArray("[GENERAL]\nLOG_QZR_ZQ=") + path("main.log").toUtf8() +
           "\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\n");
}

void TestEnv::installTestProcess() {
    appContext().setSink(sink);
    appContext().setClock(clock);
    // A modal dialog nobody scripted fails the test instead of waiting for a click.
    appContext().modalHandler = [](QDialog* d) {
        ADD_FAILURE() << "unscripted modal dialog " << d->objectName().toStdString() << ": "
                      << d->windowTitle().toStdString();
        return int(QDialog::Rejected);
    };
    // A routine that would end the program fails the test instead: ending the test process with
    // code 0 would pass every case still to run without checking them.
    generalSettings().endProcess = [](int code) {
        ADD_FAILURE() << "the program would end with code " << code;
    };
}

void TestEnv::restartProcessState() {
    appContext().reset();
    installTestProcess();
    Reset_INI({QStringLiteral("prog"), iniPath()});
}

void TestEnv::TearDown() {
    appContext().reset();
}

QString TestEnv::writeFile(const QString& name, const QByteArray& content) const {
    const QString p = path(name);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << p.toStdString();
    f.write(content);
    return p;
}

void TestEnv::setIni(const QByteArray& content) {
    writeFile(QStringLiteral("sovrane.ini"), content);
    Reset_INI({QStringLiteral("prog"), iniPath()});
}

QString TestEnv::sourceDir() {
    const QByteArray env = qgetenv("SOVRANE_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(env);
}

QByteArray TestEnv::readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList TestEnv::readLines(const QString& path) {
    QString text = QString::fromUtf8(readBytes(path));
    if (text.endsWith('\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split('\n');
}
