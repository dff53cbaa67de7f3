// A test-only plugin that a real program, started by a test, loads through Qt's generic plugins
// (QT_QPA_GENERIC_PLUGINS=sovranedriver, QT_PLUGIN_PATH naming the folder it is built into). It plays
// the user: the lines of SOVRANE_DRIVE are steps, done one after the other on the program's own
// event loop, each as soon as its control is there to be used:
//   type <name> <text>   the text into the visible line edit of that object name
//   click <name>         a click on the visible, enabled button of that name
//   trigger <name>       the enabled action of that name (a menu entry)
//   close <name>         the visible window of that object name closed, as its title bar's close does
// Each step done is printed as "done <step>" on standard output; the program itself is unchanged.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

template <typename T> T* findVisible(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            if (auto* t = qobject_cast<T*>(top))
                return t;
        for (T* t : top->findChildren<T*>(name))
            if (t->isVisible() && t->isEnabled())
                return t;
    }
    return nullptr;
}

QAction* findAction(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            for (QAction* a : top->findChildren<QAction*>(name))
                if (a->isEnabled())
                    return a;
    return nullptr;
}

class Driver : public QObject {
public:
    explicit Driver(QStringList steps) : m_steps(std::move(steps)) {
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }

private:
    void tick() {
        if (m_steps.isEmpty()) {
            m_timer.stop();
            return;
        }
        const QString step = m_steps.first();
        if (!tryStep(step)) {
            // A step still waiting after ten seconds says what the program shows instead.
            if (++m_waited == 100)
                std::printf("waiting %s; shown: %s\n", qPrintable(step), qPrintable(shownWindows()));
            std::fflush(stdout);
            return;
        }
        m_waited = 0;
        m_steps.removeFirst();
        std::printf("done %s\n", qPrintable(step));
        std::fflush(stdout);
    }

    static bool tryStep(const QString& step) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString name = step.section(QLatin1Char(' '), 1, 1);
        if (verb == QLatin1String("type")) {
            QLineEdit* edit = findVisible<QLineEdit>(name);
            if (!edit)
                return false;
            edit->setFocus();
            edit->setText(step.section(QLatin1Char(' '), 2));
            return true;
        }
        if (verb == QLatin1String("click")) {
            QAbstractButton* button = findVisible<QAbstractButton>(name);
            if (!button)
                return false;
            // Queued, so a modal loop the click opens does not hold this step's timer.
            QTimer::singleShot(0, button, &QAbstractButton::click);
            return true;
        }
        if (verb == QLatin1String("trigger")) {
            QAction* action = findAction(name);
            if (!action)
                return false;
            QTimer::singleShot(0, action, &QAction::trigger);
            return true;
        }
        if (verb == QLatin1String("close")) {
            QWidget* window = findVisible<QWidget>(name);
            if (!window || !window->isWindow())
                return false;
            QTimer::singleShot(0, window, &QWidget::close);
            return true;
        }
        std::printf("unknown step %s\n", qPrintable(step));
        std::fflush(stdout);
        return true;
    }

    static QString shownWindows() {
        QStringList shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                shown << top->metaObject()->className() + QStringLiteral(" ") + top->objectName() +
                             QStringLiteral(" \"") + top->windowTitle() + QStringLiteral("\"") +
                             (qobject_cast<QMessageBox*>(top)
                                  ? QStringLiteral(": ") + qobject_cast<QMessageBox*>(top)->text()
                                  : QString());
        return shown.join(QStringLiteral(", "));
    }

    QStringList m_steps;
    QTimer m_timer;
    int m_waited = 0;
};

} // namespace

class ProgramDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "program_driver.json")

public:
    QObject* create(const QString& key, const QString&) override {
        if (key.compare(QLatin1String("sovranedriver"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new Driver(qEnvironmentVariable("SOVRANE_DRIVE").split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
};

#include "program_driver.moc"
