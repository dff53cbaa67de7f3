/*
 * Checks how Windows-style locations are turned into Linux paths below an installation root, and
 * how existing files are found when the case of their names differs. The fixture points
 * SOVRANE_ROOT at a folder inside a temporary directory, so expected paths are built from that
 * directory. The last test leaves the fixture aside and compares the root with the folder above
 * the running program.
 */
#include "platform/paths.h"
#include "testsupport/scoped_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace paths_test {
class RootEnv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash is deliberate: the tests expect the root without it.
        root = std::make_unique<ScopedEnv>("SOVRANE_ROOT", (dir.path() + "/root/").toUtf8());
    }
    void TearDown() override { root.reset(); }
    void touch(const QString& rel) {
        const QString p = dir.filePath(rel);
        // Opening a file for writing does not create its folders, so they are made first.
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
    std::unique_ptr<ScopedEnv> root;
};

// The root replaces C:\Quenta in any case, but only as a whole folder name: C:\QuentaX lands under
// drive_c. Relative and Linux paths keep their place.
TEST_F(RootEnv, WindowsLocationsMapBelowTheRoot) {
    const QString root = dir.path() + "/root";
    EXPECT_EQ(Installation_Root(), root);
    struct Case {
        QString windows;
        QString linux;
    } cases[] = {
        {"C:\\Quenta\\ini\\Quenta.ini", root + "/ini/Quenta.ini"},
        {"c:\\quenta\\Reports\\", root + "/Reports/"},
        {"C:\\Quenta", root},
        {"C:\\QuentaX\\a.txt", root + "/drive_c/QuentaX/a.txt"},
        {"C:\\logs\\main_&DATE.log", root + "/drive_c/logs/main_&DATE.log"},
        {"D:\\plant\\pictures", root + "/drive_d/plant/pictures"},
        {"d:/plant", root + "/drive_d/plant"},
        {"/var/lib/sovrane/x.ini", "/var/lib/sovrane/x.ini"},
        {"logs\\today.log", "logs/today.log"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Map_Windows_Path(c.windows), c.linux) << c.windows.toStdString();
}

TEST_F(RootEnv, ExistingFilesAreFoundWithoutCase) {
    touch("root/Ini/Quenta.INI");
    // Two names that differ only in case show that an exact match wins over a match without case;
    // this needs a case-sensitive file system.
    touch("root/data/exact.txt");
    touch("root/data/EXACT.txt");
    const QString root = dir.path() + "/root";
    struct Case {
        QString asked;
        QString found;
    } cases[] = {
        {"C:\\Quenta\\ini\\quenta.ini", root + "/Ini/Quenta.INI"},
        {root + "/INI/QUENTA.ini", root + "/Ini/Quenta.INI"},
        {root + "/data/exact.txt", root + "/data/exact.txt"},
        {root + "/data/EXACT.txt", root + "/data/EXACT.txt"},
        {root + "/ini/New.ini", root + "/ini/New.ini"}, // missing: the spelling given, for creating it
        {root + "/nodir/x", root + "/nodir/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Local_Path(c.asked), c.found) << c.asked.toStdString();
}

TEST(InstallationRoot, DefaultsToTheFolderAboveTheProgram) {
    ScopedEnv root("SOVRANE_ROOT", "");
    EXPECT_EQ(Installation_Root(), QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.."));
}

} // namespace paths_test
