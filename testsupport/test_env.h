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
    QString iniPath() const { return path(QStringLiteral("sovrane.ini")); }

    // The source tree, for shipped data files.
    static QString sourceDir();
    // A file's bytes (empty when it can't be read), and its lines without line ends.
    static QByteArray readBytes(const QString& path);
    static QStringList readLines(const QString& path);

    std::shared_ptr<RecordingSink> sink;
    std::shared_ptr<FixedClock> clock;

private:
    QTemporaryDir m_dir;
};
