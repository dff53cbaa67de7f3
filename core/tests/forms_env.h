#pragma once
// Fixture of the form tests: a private installation whose ini names a translation file and a
// shortcut file, with the dictionary, shortcuts and start-up state of a fresh process.

#include "core/forms/modal.h"
#include "core/forms/start_form.h"
#include "core/runtime/translate.h"
#include "screens/layout/shortcuts.h"
#include "testsupport/test_env.h"

#include <QApplication>
#include <QFile>

class FormsEnv : public TestEnv {
protected:
    void installTestProcess() override {
        TestEnv::installTestProcess();
        generalSettings().endProcess = [this](int code) { endedWith = code; };
    }

    // Writes the ini with the translation file (its name decides the direction) and extra lines.
    void install(const QString& tranName, const QByteArray& dictionary, const QByteArray& extraGeneral = {},
                 const QByteArray& moreSections = {}) {
        tranPath = writeFile(tranName, dictionary);
        shortcutPath = path(QStringLiteral("shortcuts.txt"));
        setIni("[GENERAL]\nLOG_QZR_ZQ=" + path("main.log").toUtf8() +
               "\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\ntranfile=" + tranPath.toUtf8() +
               "\nShortcut_file=" + shortcutPath.toUtf8() + "\n" + extraGeneral + "\n" + moreSections);
    }

    QByteArray fileText(const QString& p) const {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString tranPath;
    QString shortcutPath;
    int endedWith = -1;
};
