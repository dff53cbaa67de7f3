#pragma once
// The fixture of the menu and dispatcher tests: a fresh database, menu lines written in one call, the
// ini extended by a case, and recording stand-ins registered under the class names the dispatchers
// open, so each opened window is seen with the fields it was given.

#include "core/forms/form_registry.h"
#include "testsupport/db_test.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVariantMap>

// A window the dispatchers opened: its class, the fields it was given and its title.
struct OpenedWindow {
    QString className;
    bool modal = false;
    QVariantMap fields;
    QString title;
};

class StandInForm : public QDialog {
    Q_OBJECT
public:
    StandInForm(const QString& className, QList<OpenedWindow>* log, QWidget* owner);
    // The window as it is now.
    OpenedWindow snapshot(bool modal) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_className;
    QList<OpenedWindow>* m_log;
};

class MenuTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rewrites the ini with the given lines added to its GENERAL section (later sections may follow).
    void ini(const QByteArray& extra);

    // A line; the fields a case leaves out are empty.
    struct Line {
        Line(int group, int father, int type, QString description, int opCode = 0, QString param = {},
             QString icon = {}, int shortcut = 0, int shortcutIcon = -1)
            : group(group), father(father), type(type), description(std::move(description)), opCode(opCode),
              param(std::move(param)), icon(std::move(icon)), shortcut(shortcut), shortcutIcon(shortcutIcon) {
        }
        int group;
        int father;
        int type;
        QString description;
        int opCode;
        QString param;
        QString icon;
        int shortcut;
        int shortcutIcon;
    };
    void menuLines(int menuId, const QList<Line>& lines);

    // Registers recording stand-ins under the class names.
    void standIns(const QStringList& classNames);

    QString logText(const char* file) const;

    // Every window opened since the test started, in order; modal ones are answered Accepted.
    QList<OpenedWindow> opened;
    // What the supervisor password prompt answers.
    bool supervisorAnswer = false;
    // The prompts of the supervisor password dialog: "check" or "change".
    QStringList prompts;
    QList<QPointer<QWidget>> created;
};
