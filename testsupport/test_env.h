#pragma once
// The shared fixture of every test: a fresh application context with a recording sink and a fixed
// clock, and a private installation folder with its own ini file. A modal dialog fails the test
// unless the test sets appContext().modalHandler to answer it.

#include "core/runtime/clock.h"
#include "testsupport/recording_sink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class TestEnv : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a file inside the private installation folder.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes a file (UTF-8) into the installation folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& content) const;
    // Replaces the ini file with the given text and forgets every cached value.
    void setIni(const QByteArray& content);
    // Starts the process state over, as a fresh program would have it, through the application
    // context's one reset: every cache and setting is emptied. The test's sink, clock, modal guard
    // and ini file stay, so a case of a table can start clean without losing them.
    void restartProcessState();
    QString iniPath() const { return path(QStringLiteral("sovrane.ini")); }

    // The source tree, for shipped data files.
    static QString sourceDir();
    // A file's bytes (empty when it can't be read), and its lines without line ends.
    static QByteArray readBytes(const QString& path);
    static QStringList readLines(const QString& path);

    std::shared_ptr<RecordingSink> sink;
    std::shared_ptr<FixedClock> clock;

    // Installs the test's sink, clock and modal guard in the application context; a fixture that
    // needs more of the process set up for every case adds it here.
    virtual void installTestProcess();

private:
    QTemporaryDir m_dir;
};
