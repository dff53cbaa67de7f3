#pragma once
// A database with users for the login's tests: "dan" (user 7, password "pw7", menu 2) in groups 3 and 4
// with rights through both and directly, and security profile 1 with codes 3 and 5 for group 3 (5 the
// default) and 7 for the user himself. Password hashes use the cheapest work limits.

#include "core/access/crypto.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "testsupport/db_test.h"

class LoginFixture : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        sink->messages.clear(); // what opening the database had to say is not these tests'
        appContext().program = ProgramKind::Dravik;
        // The login form starts like every form: with a translation file.
        const QString dictionary = writeFile("ENG.txt", "");
        writeDefinition(
            definitionLines(),
            "tranfile=" + dictionary.toUtf8() +
                "\n[SECURITY]\nPWHASH_OPSLIMIT=1\nPWHASH_MEMLIMIT=8192\n[CONCRETE]\nFROM_FILE=file\n");
        addUser(7, "dan", Hash_Password(QStringLiteral("pw7")), 2);
        exec("INSERT INTO XQ_MENUS (MNU_ID) VALUES (2)");
        // Groups 3 and 4; rights through both groups and directly, under numbers no installation ships.
        exec("INSERT INTO XQUSGR (USERID, GROUPID) VALUES (7, 3)");
        exec("INSERT INTO XQUSGR (USERID, GROUPID) VALUES (7, 4)");
        exec("INSERT INTO XQRIGHT (RIGHTID, RIGHTNAME) VALUES (9701, 'NEW_CONTRACT')");
        exec("INSERT INTO XQRIGHT (RIGHTID, RIGHTNAME) VALUES (9702, 'REP_MANAGE')");
        exec("INSERT INTO XQRIGHT (RIGHTID, RIGHTNAME) VALUES (9703, 'QBF_MANAGE')");
        exec("INSERT INTO XQGRRT (GROUPID, RIGHTID) VALUES (3, 9701)");
        exec("INSERT INTO XQGRRT (GROUPID, RIGHTID) VALUES (4, 9701)");
        exec("INSERT INTO XQGRRT (GROUPID, RIGHTID) VALUES (3, 9702)");
        exec("INSERT INTO XQUSRT (USERID, RIGHTID) VALUES (7, 9702)");
        exec("INSERT INTO XQUSRT (USERID, RIGHTID) VALUES (7, 9703)");
        // Profile 1: codes 3 and 5 for group 3 (5 the default), 7 for the user himself.
        exec("INSERT INTO XQ_SECURITY_PROFILES (SCPR_ID) VALUES (1)");
        exec("INSERT INTO XQ_SECURITY_PROFILES (SCPR_ID) VALUES (2)");
        secDef(-3, 1, 3, "F");
        secDef(-3, 1, 5, "T");
        secDef(7, 1, 7, "F");
        secDef(-4, 1, 5, "F");
    }

    void addUser(int id, const QString& name, const QString& pass, int menu) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("INSERT INTO XQUSERS (USERID, IDENTIFICATION, USERPASS, USERMENUID) "
                                    "VALUES (:I, :N, :P, :M)"));
        q.ParamByName(QStringLiteral("I")).setAsInteger(id);
        q.ParamByName(QStringLiteral("N")).setAsString(name);
        q.ParamByName(QStringLiteral("P")).setAsString(pass);
        q.ParamByName(QStringLiteral("M")).setAsInteger(menu);
        q.ExecSQL();
    }
    void secDef(int who, int profile, int code, const char* isDefault) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral(
            "INSERT INTO XQ_USER_GRP_SECURITY_DEF (UGSD_USER_GRP_ID, UGSD_SECURITY_PROFILE_ID, "
            "UGSD_SECURITY_CODE, UGSD_VALUE_IS_DEFAULT) VALUES (:W, :P, :C, :D)"));
        q.ParamByName(QStringLiteral("W")).setAsInteger(who);
        q.ParamByName(QStringLiteral("P")).setAsInteger(profile);
        q.ParamByName(QStringLiteral("C")).setAsInteger(code);
        q.ParamByName(QStringLiteral("D")).setAsString(QString::fromLatin1(isDefault));
        q.ExecSQL();
    }
    void iniOverride(const char* type, int number, const char* section, const char* item, const char* value) {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("INSERT INTO XQ_SPECIFIC_INI_VALUES (SIV_TYPE, SIV_NUMBER, SIV_INI_SECTION, "
                           "SIV_INI_ITEM, SIV_INI_VALUE) VALUES (:T, :N, :S, :I, :V)"));
        q.ParamByName(QStringLiteral("T")).setAsString(QString::fromLatin1(type));
        q.ParamByName(QStringLiteral("N")).setAsInteger(number);
        q.ParamByName(QStringLiteral("S")).setAsString(QString::fromLatin1(section));
        q.ParamByName(QStringLiteral("I")).setAsString(QString::fromLatin1(item));
        q.ParamByName(QStringLiteral("V")).setAsString(QString::fromLatin1(value));
        q.ExecSQL();
    }
    QString storedPass(int id) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("SELECT USERPASS FROM XQUSERS WHERE USERID = :I"));
        q.ParamByName(QStringLiteral("I")).setAsInteger(id);
        q.Open();
        return q.FieldByName(QStringLiteral("USERPASS")).AsString();
    }
};
