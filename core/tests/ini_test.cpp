/*
 * Checks how settings are located, read, cached and written back, using real ini files in the
 * test's own folder. A read takes the cached value first, then the main file, then the public ini
 * that the main file may name, and ends at "*" when the key is in none of them. A write goes to
 * the main file and refreshes a value already cached, while a fresh read bypasses that cache.
 * Reset_INI comes before the file is chosen and makes a test start over with a given command line.
 * Problems are reported as messages, which the tests compare through the shared sink.
 */
#include "core/runtime/ini.h"
#include "platform/codepage.h"
#include "testsupport/scoped_env.h"
#include "testsupport/test_env.h"

#include <QDir>
#include <QFile>
#include <functional>

class IniTest : public TestEnv {};

TEST_F(IniTest, LocationFromCommandLine) {
    const QString x = writeFile("X.ini", "[A]\nK=x\n");
    const QString y = writeFile("Y.ini", "[A]\nK=y\n");
    const QString prog = path("bin/prog");
    const QString beside = path("bin/prog.INI");
    const QString fallback = path("root/ini/Quenta.ini");
    // The fallback ini is looked for under this root, so the variable points into the test's
    // folder while the test runs.
    ScopedEnv root("SOVRANE_ROOT", path("root").toUtf8());
    QDir().mkpath(path("bin"));
    QDir().mkpath(path("root/ini"));

    // wFlag is the expected result of Set_INI_File_Name, which tells whether /W was given; it is
    // independent of which file is chosen.
    struct Case {
        const char* name;
        QStringList args;
        bool besideExists;
        QString expected;
        bool wFlag;
    } cases[] = {
        {"no arguments, nothing beside", {prog}, false, fallback, false},
        {"no arguments, ini beside the program", {prog}, true, beside, false},
        {"X /W Y takes the last", {prog, x, "/W", y}, false, y, true},
        {"X Y takes the first", {prog, x, y}, false, x, false},
        {"/W alone: the default", {prog, "/W"}, false, fallback, true},
        {"/W alone, ini beside", {prog, "/W"}, true, beside, true},
        {"/w in lower case counts", {prog, "/w", x}, false, x, true},
        {"X /W: the last that is not /W", {prog, x, "/W"}, false, x, true},
        {"a missing file: the fallback", {prog, path("missing.ini")}, false, fallback, false},
        {"relative to the working folder, kept absolute", {prog, "X.ini"}, false, x, false},
    };
    // The relative name in the last case resolves against the working folder. That folder belongs
    // to the whole process, so it is put back after the loop.
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(path(""));
    for (const auto& c : cases) {
        // An earlier case may have left the ini beside the program, and it would win over the
        // fallback.
        QFile::remove(beside);
        if (c.besideExists)
            writeFile("bin/prog.INI", "[A]\nK=b\n");
        Reset_INI(c.args);
        // This call chooses the file from the arguments; the name is asked for afterwards.
        EXPECT_EQ(Set_INI_File_Name(), c.wFlag) << c.name;
        EXPECT_EQ(Ini_File_Name(), c.expected) << c.name;
    }
    QDir::setCurrent(oldCwd);
}

TEST_F(IniTest, FileNamesAreFoundWithoutCase) {
    ScopedEnv root("SOVRANE_ROOT", path("root").toUtf8());
    // Folder, file, section and key are all spelled differently from how they are asked for.
    writeFile("root/INI/quenta.INI", "[General]\nStyle_Name=Fusion\n");
    writeFile("bin/PROG.ini", "[General]\nStyle_Name=Windows\n");
    // No ini lies beside a program called nothing, so the search goes on to the root folder.
    Reset_INI({path("bin/nothing")});
    EXPECT_EQ(Get_INI("GENERAL", "STYLE_NAME"), "Fusion");
    // The name comes back as spelled on disk, which a case-sensitive file system needs to open it.
    EXPECT_EQ(Ini_File_Name(), path("root/INI/quenta.INI"));
    // The same folder with the program name prog now matches PROG.ini, which goes before the
    // fallback.
    Reset_INI({path("bin/prog")});
    EXPECT_EQ(Get_INI("general", "style_name"), "Windows");
}

TEST_F(IniTest, EntriesAndReferences) {
    // The sections [s] and [S] count as the same name, and the first one supplies X, so "shadowed"
    // must not appear. The same rule holds for the duplicate key Dup.
    setIni("; installation settings\n"
           "[General]\n"
           "Root = D:\\plant \n"
           "PIC_DIR=[%INI/GENERAL/ROOT]\\pictures\n"
           "Unset=a[%INI/S/K]b\n"
           "Set=a[%INI/S/X]b\n"
           "Two=[%INI/S/X]-[%INI/S/Y]\n"
           "Open=a[%INI/S/X\n"
           "Empty=\n"
           "Dup=first\n"
           "Dup=second\n"
           "Hebrew=\xD7\x90\xD7\x91\n"
           "[s]\n"
           "X=x\n"
           "Y=y\n"
           "[S]\n"
           "X=shadowed\n");
    // A reference that is unresolved or lacks its bracket stays in the value as text. One
    // reference is replaced per value: Two becomes "x-" followed by the second reference
    // unchanged. An empty entry gives an empty text, whereas a missing one gives "*".
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"GENERAL", "ROOT", "D:\\plant"},
        {"general", "pic_dir", "D:\\plant\\pictures"},
        {"GENERAL", "UNSET", "a[%INI/S/K]b"},
        {"GENERAL", "SET", "axb"},
        {"GENERAL", "TWO", "x-[%INI/S/Y]"},
        {"GENERAL", "OPEN", "a[%INI/S/X"},
        {"GENERAL", "EMPTY", ""},
        {"GENERAL", "DUP", "first"},
        {"GENERAL", "HEBREW", QString::fromUtf8("\xD7\x90\xD7\x91")},
        {"GENERAL", "MISSING", "*"},
        {"NOSECTION", "X", "*"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Get_INI(c.section, c.key), c.expected) << c.section << "/" << c.key;
        // The read past the cache must follow the same rules as the cached one.
        EXPECT_EQ(Read_INI_Fresh(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
    // References that cannot be resolved are kept silently, without a message.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

TEST_F(IniTest, ReferencesEndAtALoopOrPastThirtyTwoLinks) {
    // K0 -> K1 -> ... -> K20000 = "end": deep enough to exhaust the stack if nothing stopped it.
    constexpr int kLast = 20000;
    // SELF refers to itself, A and B to each other, and VIA_LOOP lies outside the loop but leads
    // into it. All of them must come out empty, not partly expanded.
    QByteArray text = "[LOOPS]\nSELF=q[%INI/LOOPS/SELF]\nA=1[%INI/LOOPS/B]\nB=2[%INI/LOOPS/A]\n"
                      "VIA_LOOP=x[%INI/LOOPS/A]\n[CHAIN]\n";
    for (int i = 0; i < kLast; ++i)
        text += "K" + QByteArray::number(i) + "=[%INI/CHAIN/K" + QByteArray::number(i + 1) + "]\n";
    text += "K" + QByteArray::number(kLast) + "=end\n";
    // The key that needs this many links to reach "end". chainKey(32) is K19968, the longest chain
    // that still resolves; chainKey(33) is K19967 and gives an empty text.
    const auto chainKey = [](int links) { return "K" + QString::number(kLast - links); };
    struct Case {
        const char* section;
        QString key;
        QString expected;
    } cases[] = {
        {"CHAIN", chainKey(32), "end"}, {"CHAIN", chainKey(33), ""}, {"CHAIN", chainKey(kLast), ""},
        {"LOOPS", "SELF", ""},          {"LOOPS", "A", ""},          {"LOOPS", "VIA_LOOP", ""},
    };
    // Read in both orders: what an earlier read cached must not change the outcome.
    for (const bool reversed : {false, true}) {
        setIni(text);
        for (int n = 0; n < int(std::size(cases)); ++n) {
            const Case& c = cases[reversed ? std::size(cases) - 1 - n : n];
            const std::string name = c.key.toStdString() + (reversed ? " reversed" : "");
            sink->messages.clear();
            EXPECT_EQ(Get_INI(c.section, c.key), c.expected) << name;
            // The second read must give the same result without a second message, which the
            // comparison below would show.
            EXPECT_EQ(Get_INI(c.section, c.key), c.expected) << name;
            const QStringList reported =
                c.expected.isEmpty() ? QStringList{QStringLiteral("INI references loop or run deeper than 32 "
                                                                  "links at :[%1]%2")
                                                       .arg(c.section, c.key)}
                                     : QStringList{};
            EXPECT_EQ(sink->messages, reported) << name << ": reported once";
            sink->messages.clear();
            // The other two ways of reading must stop at the same limit, in either order of the
            // cases.
            EXPECT_EQ(Read_INI_Fresh(c.section, c.key), c.expected) << name;
            EXPECT_EQ(Read_INI_Entry(c.section, c.key, iniPath()), c.expected) << name;
        }
    }
}

TEST_F(IniTest, TheFileIsReadOncePerChange) {
    // Two thousand sections make a file for which reading it again at every lookup would be
    // costly.
    QByteArray big = "[GENERAL]\nA=1\n";
    for (int i = 0; i < 2000; ++i)
        big += "[S" + QByteArray::number(i) + "]\nKEY=value " + QByteArray::number(i) + "\n";
    setIni(big);
    // The key names differ from call to call, so no answer can come from an earlier miss in the
    // cache and each one needs the file's contents.
    const auto readMissing = [](int from, int count) {
        for (int i = from; i < from + count; ++i)
            EXPECT_EQ(Get_INI("NOWHERE", "K" + QString::number(i)), "*");
    };
    readMissing(0, 100);
    EXPECT_EQ(Get_INI("S1999", "KEY"), "value 1999");
    // Even a fresh read does not open the file again while it is unchanged on disk.
    EXPECT_EQ(Read_INI_Fresh("GENERAL", "A"), "1");
    EXPECT_EQ(Ini_File_Reads(), 1) << "a hundred missing keys, one read";

    // A different text under the same name: the next lookup has to notice it and drop the parsed
    // contents.
    writeFile("sovrane.ini", big + "[NEW]\nK=1\n");
    readMissing(100, 10);
    EXPECT_EQ(Read_INI_Fresh("NEW", "K"), "1");
    EXPECT_EQ(Ini_File_Reads(), 2) << "a change on disk, one more read";

    Put_INI("GENERAL", "A", "2");
    // The write may read the file itself, so the count is taken after it and just the difference
    // is checked.
    const int afterPut = Ini_File_Reads();
    readMissing(200, 10);
    EXPECT_EQ(Read_INI_Fresh("GENERAL", "A"), "2");
    EXPECT_EQ(Ini_File_Reads(), afterPut + 1) << "a write, one more read";
}

TEST_F(IniTest, PublicIniSuppliesWhatTheMainFileLacks) {
    const QString pub = writeFile("public.ini", "[GENERAL]\nSHARED=from public\nBOTH=public\n");
    // BOTH is in both files, so the main one has to win. REF lies in the main file but refers to a
    // key found only in the public one.
    setIni("[GENERAL]\nPUBLIC_INI=" + pub.toUtf8() + "\nBOTH=main\nREF=[%INI/GENERAL/SHARED]/x\n");
    EXPECT_EQ(Get_INI("GENERAL", "SHARED"), "from public");
    // The cached entry remembers which file supplied its value.
    EXPECT_EQ(Cached_INI_Entry("general", "shared")->IniItm_filename, pub);
    EXPECT_EQ(Get_INI("GENERAL", "BOTH"), "main");
    EXPECT_EQ(Cached_INI_Entry("GENERAL", "BOTH")->IniItm_filename, iniPath());
    EXPECT_EQ(Get_INI("GENERAL", "REF"), "from public/x");
    EXPECT_EQ(Get_INI("GENERAL", "NOWHERE"), "*");
    // A miss is cached too, as an entry holding "*".
    EXPECT_EQ(Cached_INI_Entry("GENERAL", "NOWHERE")->Value, "*");
    EXPECT_EQ(Read_INI_Fresh("GENERAL", "SHARED"), "from public");

    // public.ini still exists but is no longer named, so its SHARED must not be found.
    setIni("[GENERAL]\nA=1\n");
    writeFile("public.ini", "[GENERAL]\nSHARED=x\n");
    EXPECT_EQ(Get_INI("GENERAL", "SHARED"), "*") << "no public ini named: no second lookup";
}

TEST_F(IniTest, MissingAndUnreadableFiles) {
    // A folder with the name of an ini exists but cannot be read as a file, which makes it an
    // error and not just a missing file.
    QDir().mkpath(path("a_folder.ini"));
    setIni("[GENERAL]\nPUBLIC_INI=" + path("a_folder.ini").toUtf8() + "\n");
    EXPECT_EQ(Get_INI("GENERAL", "X"), "*");
    EXPECT_EQ(sink->messages, QStringList{"Error reading INI file " + path("a_folder.ini")});

    sink->messages.clear();
    // A file that does not exist counts as having no entries and is not reported.
    EXPECT_EQ(Read_INI_Entry("GENERAL", "X", path("no_such.ini")), "*");
    // An empty file name also gives "*", but with a message; the list below holds that one alone.
    EXPECT_EQ(Read_INI_Entry("GENERAL", "X", ""), "*");
    EXPECT_EQ(sink->messages, QStringList{"Error Creating INI file Object "});
}

TEST_F(IniTest, CacheKeepsFirstReadUntilPut) {
    setIni("[GENERAL]\nA=1\n");
    // This miss is cached, which is why LATER stays "*" after it has been added to the file.
    EXPECT_EQ(Get_INI("GENERAL", "LATER"), "*");
    EXPECT_EQ(Get_INI("GENERAL", "A"), "1");
    writeFile("sovrane.ini", "[GENERAL]\nA=2\nLATER=now\n");
    EXPECT_EQ(Get_INI("GENERAL", "LATER"), "*") << "a value is read from disk once";
    EXPECT_EQ(Get_INI("GENERAL", "A"), "1");
    EXPECT_EQ(Read_INI_Fresh("GENERAL", "LATER"), "now");
    EXPECT_EQ(Get_INI("GENERAL", "LATER"), "*") << "a fresh read leaves the cache alone";

    // A write refreshes the cached entry although section and key are spelled in another case.
    Put_INI("general", "later", "put");
    EXPECT_EQ(Get_INI("GENERAL", "LATER"), "put");
    EXPECT_EQ(Cached_INI_Entry("GENERAL", "LATER")->IniItm_Section, "GENERAL")
        << "as the first caller wrote it";
}

TEST_F(IniTest, PutWritesTheMainFileOnly) {
    const QByteArray pubText = "[GENERAL]\nSHARED=public\n";
    const QString pub = writeFile("public.ini", pubText);
    // The odd spacing, the comment, the blank line and the CRLF ends must all survive the writes
    // below.
    setIni("; comment stays\r\n[GENERAL]\r\nPUBLIC_INI=" + pub.toUtf8() +
           "\r\n Keep = this \r\n\r\n[OTHER]\r\nZ=1\r\n");

    EXPECT_EQ(Get_INI("GENERAL", "SHARED"), "public");
    // SHARED came from the public file but is written to the main one, which from then on
    // overrides it.
    Put_INI("GENERAL", "SHARED", "mine");
    EXPECT_EQ(Get_INI("GENERAL", "SHARED"), "mine");
    EXPECT_EQ(Cached_INI_Entry("GENERAL", "SHARED")->IniItm_filename, pub) << "the entry's file stays";
    EXPECT_EQ(readBytes(pub), pubText);

    // Replaces the existing line and keeps the spelling the file uses, so the result is Z=2 under
    // [OTHER].
    Put_INI("other", "z", "2");
    Put_INI("NEW", "Key", "v");
    // Added without having been read before; the next read takes it from the file.
    Put_INI("GENERAL", "never_read", QString::fromUtf8("\xD7\x90"));
    EXPECT_FALSE(Cached_INI_Entry("GENERAL", "NEVER_READ")) << "a write adds no cache entry";
    // New keys go behind the last entry of their section, before the blank line that closes it, in
    // the order they were written. An unknown section is added at the end of the file.
    EXPECT_EQ(QString(readBytes(iniPath())).toStdString(),
              QString("; comment stays\r\n[GENERAL]\r\nPUBLIC_INI=" + pub.toUtf8() +
                      "\r\n Keep = this \r\nSHARED=mine\r\nnever_read=\xD7\x90\r\n\r\n[OTHER]\r\nZ=2\r\n"
                      "[NEW]\r\nKey=v\r\n")
                  .toStdString());
    EXPECT_EQ(Get_INI("GENERAL", "NEVER_READ"), QString::fromUtf8("\xD7\x90"));
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(IniTest, WindowsCodePageFileIsReadAndKeptByteForByte) {
    const QString shalom = QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
    const QString title = QString::fromUtf8("\xD7\x90\xD7\x91");
    struct Case {
        const char* name;
        // Turns text into the bytes of the file's encoding, so the same steps run once for each
        // encoding.
        std::function<QByteArray(const QString&)> encode;
    } cases[] = {
        {"windows-1255", [](const QString& t) { return Encode_Code_Page(t); }},
        {"UTF-8", [](const QString& t) { return t.toUtf8(); }},
    };
    for (const auto& c : cases) {
        const QByteArray comment = "; " + c.encode(QString::fromUtf8("\xD7\x94\xD7\xA2\xD7\xA8\xD7\x94"));
        // Mixed line ends and no final one: each line keeps its own.
        const QByteArray before =
            comment + "\r\n[GENERAL]\r\nNAME = " + c.encode(shalom) + " \r\nPLAIN=x\n\r\n[OTHER]\r\nZ=1";
        setIni(before);
        EXPECT_EQ(Get_INI("GENERAL", "NAME"), shalom) << c.name;
        Put_INI("GENERAL", "STYLE_NAME", "Fusion");
        Put_INI("OTHER", "TITLE", title);
        // The added STYLE_NAME line ends in CRLF though the line above it ends in LF. Z=1 had no
        // line end and receives one because TITLE now follows; TITLE in turn is left without.
        EXPECT_EQ(readBytes(iniPath()),
                  comment + "\r\n[GENERAL]\r\nNAME = " + c.encode(shalom) +
                      " \r\nPLAIN=x\nSTYLE_NAME=Fusion\r\n\r\n[OTHER]\r\nZ=1\r\nTITLE=" + c.encode(title))
            << c.name;
        // Starts over with the same file, so the values below are read from the written bytes and
        // not from the cache.
        Reset_INI({"prog", iniPath()});
        EXPECT_EQ(Get_INI("GENERAL", "NAME"), shalom) << c.name;
        EXPECT_EQ(Get_INI("OTHER", "TITLE"), title) << c.name;
        EXPECT_TRUE(sink->messages.isEmpty()) << c.name << ": " << sink->messages.join("|").toStdString();
    }

    // A character the code page has no byte for is refused rather than written as "?".
    const QByteArray cp = "[GENERAL]\nNAME=" + Encode_Code_Page(shalom) + "\n";
    // The Hebrew name in code-page bytes makes this a file whose encoding cannot hold the Chinese
    // character written next.
    setIni(cp);
    EXPECT_EQ(Get_INI("GENERAL", "NAME"), shalom);
    Put_INI("GENERAL", "NAME", QString::fromUtf8("\xE4\xB8\xAD"));
    // A refused write leaves the file byte for byte as it was, and the cached value with it.
    EXPECT_EQ(readBytes(iniPath()), cp);
    EXPECT_EQ(Get_INI("GENERAL", "NAME"), shalom);
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(
        sink->messages[0].startsWith("Error on Put_INI into: " + iniPath() + " ,Item: GENERAL/NAME, Error:"))
        << sink->messages[0].toStdString();
}

TEST_F(IniTest, PutCreatesAMissingFileAndReportsAFailedWrite) {
    ScopedEnv root("SOVRANE_ROOT", path("root").toUtf8());
    QDir().mkpath(path("root/ini"));
    // With nothing beside the program the fallback name is chosen even though that file does not
    // exist yet; its folder does.
    Reset_INI({path("bin/prog")});
    Put_INI("GENERAL", "STYLE_NAME", "Windows");
    EXPECT_EQ(readBytes(path("root/ini/Quenta.ini")), "[GENERAL]\nSTYLE_NAME=Windows\n");

    Reset_INI({path("bin/prog")});
    // With the folder gone the write cannot create the file.
    QDir(path("root")).removeRecursively();
    EXPECT_EQ(Get_INI("GENERAL", "A"), "*");
    Put_INI("GENERAL", "A", "1");
    // Exactly one message: the read from the missing file just before must have been silent.
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].startsWith("Error on Put_INI into: " + path("root/ini/Quenta.ini") +
                                             " ,Item: GENERAL/A, Error:"))
        << sink->messages[0].toStdString();
    EXPECT_EQ(Get_INI("GENERAL", "A"), "*") << "the cache is unchanged";
}

TEST_F(IniTest, IntegerReads) {
    // HUGE is beyond the range of a 32-bit int, and HALF is a number but not a whole one; both
    // count as wrong.
    setIni("[GENERAL]\nN=12\nNEG=-3\nSPACED= 7 \nWORD=abc\nSENTINEL=-999999\nHALF=1.5\nHUGE=99999999999\n");
    struct Case {
        const char* key;
        bool quiet;
        int expected;
        bool message;
    } cases[] = {
        {"N", false, 12, false},      {"NEG", true, -3, false},           {"SPACED", false, 7, false},
        {"WORD", true, 42, false},    {"WORD", false, 42, true},          {"MISSING", true, 42, false},
        {"MISSING", false, 42, true}, {"SENTINEL", true, -999999, false}, {"SENTINEL", false, 42, true},
        {"HALF", false, 42, true},    {"HUGE", true, 42, false},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        EXPECT_EQ(Get_INI_Int("GENERAL", c.key, 42, c.quiet), c.expected) << c.key << " quiet " << c.quiet;
        // The default 42 is returned with or without the message; quiet just suppresses the
        // report. SENTINEL is the exception: a quiet read returns it as it stands, the other
        // treats it as wrong.
        const QStringList expected =
            c.message ? QStringList{QString("Wrong integer definition on :[GENERAL]") + c.key}
                      : QStringList{};
        EXPECT_EQ(sink->messages, expected) << c.key << " quiet " << c.quiet;
    }
}

TEST_F(IniTest, BooleanReads) {
    // Yes and the empty text are no booleans and give the default, while 0x is taken as false and
    // a single T or f is enough.
    setIni("[GENERAL]\nA=true\nB=Yes\nC=0x\nD=1\nE=f\nF=\nG=T\n");
    struct Case {
        const char* key;
        bool def;
        bool quiet;
        bool expected;
        bool message;
    } cases[] = {
        {"A", false, false, true, false},     {"B", true, false, true, true},
        {"B", false, true, false, false},     {"C", true, false, false, false},
        {"D", false, false, true, false},     {"E", true, false, false, false},
        {"F", true, false, true, true},       {"G", false, true, true, false},
        {"MISSING", true, false, true, true}, {"MISSING", false, true, false, false},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        // The defaults are mostly the opposite of the value in the file, so a default returned by
        // mistake would show.
        EXPECT_EQ(Get_INI_Bool("GENERAL", c.key, c.def, c.quiet), c.expected) << c.key;
        const QStringList expected =
            c.message ? QStringList{QString("Wrong Boolean definition on :[GENERAL]") + c.key}
                      : QStringList{};
        EXPECT_EQ(sink->messages, expected) << c.key;
    }
}

TEST_F(IniTest, LoginOverridesOnlyKeysNotReadYet) {
    setIni("[GENERAL]\nREAD=file\nUNREAD=file\n");
    EXPECT_EQ(Get_INI("GENERAL", "READ"), "file");
    // READ is already cached, so the override comes too late for it; UNREAD takes it at its first
    // read.
    Add_INI_Override("GENERAL", "READ", "user");
    Add_INI_Override("GENERAL", "UNREAD", "user");
    EXPECT_EQ(Get_INI("GENERAL", "READ"), "file");
    EXPECT_EQ(Get_INI("GENERAL", "UNREAD"), "user");
    // An override comes from no file, so the entry's file name is empty.
    EXPECT_EQ(Cached_INI_Entry("GENERAL", "UNREAD")->IniItm_filename, "");
}

TEST(IniText, KeepsEverythingItDoesNotChange) {
    // before and after are whole files; K=v is set in section S in each case. Where [s] and [S]
    // both occur, the key goes into the first, although the second already has a K.
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"new file", "", "[S]\nK=v\n"},
        {"byte order mark", "\xEF\xBB\xBF[S]\nK=old\n", "\xEF\xBB\xBF[S]\nK=v\n"},
        {"no final line end", "[S]\nA=1", "[S]\nA=1\nK=v"},
        {"after the section's last entry", "[S]\nA=1\n\n[T]\nK=t\n", "[S]\nA=1\nK=v\n\n[T]\nK=t\n"},
        {"first of duplicate sections", "[s]\nA=1\n[S]\nK=2\n", "[s]\nA=1\nK=v\n[S]\nK=2\n"},
        {"comment is not a key", "[S]\n;K=c\n", "[S]\nK=v\n;K=c\n"},
        {"empty section", "[S]\n[T]\n", "[S]\nK=v\n[T]\n"},
    };
    for (const auto& c : cases) {
        IniText ini(c.before);
        ini.setValue("S", "K", "v");
        EXPECT_EQ(ini.content(), c.after) << c.name;
        // Parses the result anew and asks in lower case, so the written text is proved readable as
        // well as equal.
        EXPECT_EQ(IniText(ini.content()).value("s", "k"), QString("v")) << c.name;
    }
}
