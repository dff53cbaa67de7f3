#pragma once
// The main data module: reads the process-wide settings, creates the global database object and,
// when the connections are open, brings the schema up to date. Both programs create it once at
// start; its destruction frees the database object.

#include "core/db/db_connection.h"
#include <QObject>
#include <QString>
#include <functional>

class TZQ_DATABASE_OBJECT;

// Settings read once when the main data module is created, fixed for the life of the process.
struct QzrSettings {
    int valueErrMsgMode = 0;    // CONCRETE/VALUE_ERR_MSG_MODE: how shared routines report data errors
    bool designKeyMode = false; // general/Design_Key_Mode: the form start-up's design key
    QString styleName;          // GENERAL/STYLE_NAME
};
const QzrSettings& Qzr_Settings();

class TDM_QZR : public QObject {
    Q_OBJECT
public:
    explicit TDM_QZR(QObject* owner = nullptr);
    ~TDM_QZR() override;

    // True when the company and plant tree's row 0 can be read; otherwise logs code 8003. Either way
    // it sets the database object's Connections_are_open.
    bool check_db();
    // The older schema statements, the CONNECT round of the table definitions' upgrade marks: each
    // adds its columns only when the first is missing. Throws DbError.
    static void Add_Missing_Columns();

    TZQ_DATABASE_OBJECT* database() const { return m_db; }

    // Steps that run after the schema statements when the connections are open (the screen engine's
    // host form, the report manager), installed by the forms layer before the module is created.
    static void Add_Connected_Step(std::function<void(TDM_QZR&)> step);
    static void Clear_Connected_Steps();

private:
    TZQ_DATABASE_OBJECT* m_db = nullptr;
};
