// Every command of the shipped menus, of the board's designed menu and of the board's work buttons
// opens its screen in Dravik as built: a form written but not registered says "not available" and
// fails here. The screens open offscreen on a fresh installation and are closed again; a modal one
// is answered Cancel.

#include "apps/dravik/dravik_parts.h"
#include "core/forms/frm_pswd.h"
#include "core/forms/start_form.h"
#include "core/runtime/message_sink.h"
#include "dispatch/tests/board_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

namespace shipped_screens_test {

// Records what the screens say and answers every question as nobody would.
class WalkSink final : public MessageSink {
public:
    QStringList said;

protected:
    void showMessage(const QString& text) override { said << text; }
    int askQuestion(const QString& text, int, int unattendedAnswer) override {
        said << text;
        return unattendedAnswer;
    }
};

void leafActions(QMenu* menu, const QString& path, QList<std::pair<QString, QAction*>>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString here = path + QStringLiteral(" > ") + a->text();
        if (a->menu())
            leafActions(a->menu(), here, out);
        else
            out.append({here, a});
    }
}

class ShippedScreens : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        shippedIni();
        Install_Dravik_Parts();
        supervisorAnswer = true;
        walk = std::make_shared<WalkSink>();
        appContext().launchHook = [this](const QString& program, const QStringList&) {
            done << QStringLiteral("launched ") + program;
            return qint64(4711);
        };
        const auto logins = appContext().modalHandler;
        appContext().modalHandler = [this, logins](QDialog* d) {
            if (qobject_cast<TPassForm*>(d) || qobject_cast<TFrmPswd*>(d))
                return logins(d);
            // Shown as the user would see it, to be measured, then answered Cancel.
            d->show();
            QCoreApplication::processEvents();
            seen(d);
            d->hide();
            return int(QDialog::Rejected);
        };
    }

    // A window the command opened: it must fit the screen's height, or its Ok and Exit may lie below
    // the edge, and the width of the smallest screen the program is made for (1280 x 800).
    void seen(QWidget* w) {
        const QString name = QString::fromLatin1(w->metaObject()->className());
        done << name;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        EXPECT_LE(w->width(), std::max(screen.width(), 1280)) << name.toStdString();
        EXPECT_LE(w->height(), std::min(screen.height(), 800)) << name.toStdString();
        // The misspellings and raw captions a first walk met, shown through the shipped dictionary.
        static const QRegularExpression faults(
            QStringLiteral("Seledcted|ManagMent|Qualiy|Phisical|Phiscal|Miror|Allready|Detailes|Neccessary|"
                           "Confim|_Label\\b|\\b30_45\\b"));
        for (const QString& text : captions(w))
            EXPECT_FALSE(text.contains(faults)) << name.toStdString() << ": " << text.toStdString();
        // A control its container's layout does not place lies at the top left, over the first labels
        // or over the grids and buttons the layout placed.
        for (const QWidget* c : w->findChildren<QWidget*>())
            if (c->isVisible() && !c->isWindow() && c->parentWidget()->layout() && !Is_Laid_Out(c))
                for (const QWidget* o : c->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    EXPECT_TRUE(o == c || !o->isVisible() || o->isWindow() ||
                                !(qobject_cast<const QLabel*>(o) || Is_Laid_Out(o)) ||
                                !c->geometry().intersects(o->geometry()))
                        << name.toStdString() << ": " << c->metaObject()->className() << " "
                        << c->objectName().toStdString() << " at " << c->x() << "," << c->y() << " "
                        << c->width() << "x" << c->height() << " covers " << o->metaObject()->className()
                        << " " << o->objectName().toStdString();
        // Escape leaves every window: a fresh one has nothing to ask about.
        const QPointer<QWidget> window(w); // closing may delete it
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(!window || !window->isVisible()) << name.toStdString() << " stays open on Escape";
    }
    static QStringList captions(const QWidget* w) {
        QStringList texts{w->windowTitle()};
        for (const QWidget* c : w->findChildren<QWidget*>())
            texts << Control_Caption(c);
        for (const QTabWidget* t : w->findChildren<QTabWidget*>())
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        return texts;
    }

    // The installation as the install script lays it out: the shipped ini in full, its root in the
    // test's folder with the shipped translation, font and shortcut files; only the database, the logs
    // and the password hashing's cost are the test's.
    void shippedIni() {
        const QString src = sourceDir() + QStringLiteral("/data/install/");
        const QString root = path(QStringLiteral("root"));
        QDir().mkpath(root + QStringLiteral("/ini"));
        for (const QString& f : QDir(src + QStringLiteral("files")).entryList(QDir::Files))
            QFile::copy(src + QStringLiteral("files/") + f, root + QStringLiteral("/ini/") + f);
        QFile file(src + QStringLiteral("sovrane.ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray shipped = file.readAll().replace("@ROOT@", root.toUtf8());
        // The test's keys go first in the first section, where the first of a key counts.
        ASSERT_TRUE(shipped.startsWith("[GENERAL]\n"));
        shipped.remove(0, int(qstrlen("[GENERAL]\n")));
        writeDefinition(definitionLines(), "db_Sql_Trn=" + shippedSqlTrnFile(kind()).toUtf8() + "\n" +
                                               shipped +
                                               "\n[SECURITY]\nPWHASH_OPSLIMIT=1\nPWHASH_MEMLIMIT=8192\n");
    }

    // Runs one command and closes what it opened. On a fresh installation a screen opens without a
    // word: whatever it says, and every line it adds to the error log, is a fault.
    void run(const QString& where, const std::function<void()>& command) {
        SCOPED_TRACE(where.toStdString());
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        const qsizetype logged = logText("err.log").size();
        walk->said.clear();
        done.clear();
        appContext().setSink(walk);
        command();
        QCoreApplication::processEvents();
        appContext().setSink(sink);
        QList<QPointer<QWidget>> fresh;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w))
                fresh << w;
        for (const QPointer<QWidget>& w : fresh) {
            if (w && w->isVisible())
                seen(w);
            if (w)
                w->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::string opened = "opened: " + done.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(walk->said.join(QStringLiteral("\n")).toStdString(), "") << opened;
        EXPECT_EQ(logText("err.log").mid(logged).toStdString(), "") << opened;
    }

    std::shared_ptr<WalkSink> walk;
    QStringList done;
};

TEST_P(ShippedScreens, EveryEntryOfTheShippedMenuOpensItsScreen) {
    ASSERT_NE(startBoard(), nullptr);
    QList<std::pair<QString, QAction*>> entries;
    for (QAction* heading : board()->menuBar()->actions())
        if (heading->menu())
            leafActions(heading->menu(), heading->text(), entries);
    ASSERT_GT(entries.size(), 60);
    for (const auto& [where, action] : entries) {
        if (action->text() == QLatin1String("Close"))
            continue; // ends the program: its own test
        run(where, [this, action = QPointer<QAction>(action)] { board()->Main_Do_Operation(action); });
        if (action->text() == QLatin1String("Shared Ini File")) {
            EXPECT_TRUE(done.join(' ').contains(QLatin1String("launched"))) << "the shared ini is not opened";
        }
    }
    EXPECT_EQ(terminated, 0);
}

TEST_P(ShippedScreens, EveryItemOfTheDesignedMenuAndEveryWorkButtonOpensItsScreen) {
    ASSERT_NE(startBoard([this](TPassForm* f) {
                  exec("UPDATE XQUSERS SET USERMENUID = 0 WHERE USERID = 1");
                  admin()(f);
              }),
              nullptr);
    // The designed menu's items, as the board's form names them.
    QFile ui(sourceDir() + QStringLiteral("/dispatch/forms/board/dispatch_board.ui"));
    ASSERT_TRUE(ui.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ui.readAll());
    QStringList items;
    for (const auto& m : QRegularExpression(QStringLiteral("<action name=\"(\\w+)\"")).globalMatch(text))
        items << m.captured(1);
    ASSERT_GT(items.size(), 20);
    for (const QString& name : items) {
        auto* action = board()->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        if (name == QLatin1String("Close1"))
            continue;
        run(name, [action] { action->trigger(); });
    }

    // The first day's customer, and an order of his as the order form saves a new one.
    exec("INSERT INTO XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME, CUSTOMER) VALUES (41, 'Granite Works', 'T')");
    activeOrder(1, 100, 46000);
    exec("UPDATE XQ_ORDERS SET COR_STATUS = 10, COR_DISPATCHER = 1, COR_CUST_CODE = 41 WHERE COR_NUMBER = "
         "100");
    refreshNow();
    for (const char* button :
         {"Btn_Upd_Order", "Btn_New_Order", "Btn_Orders", "Btn_Ship_Dock_Manage", "Btn_Operations",
          "Btn_Regional_Orders", "Btn_Plan", "Btn_TRucks", "Btn_Messages", "Btn_Shd"}) {
        auto* b = child<QPushButton>(button);
        ASSERT_NE(b, nullptr) << button;
        run(QString::fromLatin1(button), [b] { b->click(); });
    }
    EXPECT_EQ(terminated, 0);
}

SOVRANE_DB_TEST(ShippedScreens);

} // namespace shipped_screens_test
