/*
 * Reads and sets the X11 layouts by running setxkbmap and waiting up to three seconds for it. Both
 * calls give up before starting anything when the program is not on PATH or DISPLAY is empty.
 */
#include "platform/keyboard_layout.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

QString setxkbmap() {
    return QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
}

} // namespace

QStringList Xkb_Layouts() {
    const QString program = setxkbmap();
    if (program.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    QProcess p;
    p.start(program, {QStringLiteral("-query")});
    if (!p.waitForFinished(3000) || p.exitCode() != 0)
        return {};
    // The line "layout: il,us" gives {"il", "us"}; blank items are dropped, and output without
    // such a line gives an empty list.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("layout:")) {
            QStringList out;
            for (const QByteArray& l : line.mid(7).trimmed().split(','))
                if (!l.trimmed().isEmpty())
                    out << QString::fromLatin1(l.trimmed());
            return out;
        }
    }
    return {};
}

bool Set_Xkb_Layouts(const QStringList& layouts) {
    const QString program = setxkbmap();
    if (program.isEmpty() || layouts.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // The names are joined with commas below, so a comma inside one would turn it into two
    // layouts. One bad character refuses the whole list before anything runs.
    for (const QString& l : layouts)
        for (QChar c : l)
            if (!c.isLetterOrNumber() && c != u'_' && c != u'-')
                return false;
    QProcess p;
    p.start(program, {QStringLiteral("-layout"), layouts.join(u',')});
    return p.waitForFinished(3000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
