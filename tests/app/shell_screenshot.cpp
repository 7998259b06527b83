// Opens every window and dialog the program has, one after the other, and writes a PNG of the
// whole screen for each, to check by eye that nothing is clipped, shrunk or off-screen:
//   shell_screenshot <out-folder>
// Run it through screenshot.sh, which starts a 1600x1000 X server with a window manager, so
// that frames, title bars and placement are those an operator sees. Logged in as "000" on a
// fresh SQLite database filled with the demo company.
//
// Every command of the main window is run; in each MDI window the buttons that open dialogs
// (new, edit, print, design, export, the supplier and goods pickers, the column chooser) are
// pressed; every modal dialog is photographed once it is shown and then closed.

#include "shellfixture.h"
#include "support/testdatabase.h"

#include "app/commandtable.h"
#include "app/tfrmmain.h"
#include "app/tfrmoperlogin.h"
#include "data/demodata.h"
#include "platform/qttranslations.h"
#include "platform/showmess.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QString g_out;
int g_count = 0;

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString safe(QString name)
{
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return name;
}

// The whole screen as the operator sees it, window manager frames included.
void shoot(const QString &name)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(0);
    const QString file = QDir(g_out).filePath(QStringLiteral("%1-%2.png").arg(++g_count, 2, 10, QLatin1Char('0')).arg(safe(name)));
    if (shot.save(file))
        std::printf("wrote %s\n", qPrintable(file));
    else
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

QString describe(const QWidget *w)
{
    QString title = w->windowTitle();
    title.replace(QLatin1Char(' '), QString());
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('-')
           + (w->objectName().isEmpty() ? title : w->objectName());
}

// Photographs every modal window once it is shown, then closes it. Polls with fresh single-shot
// timers so that it keeps working inside the nested loops of dialogs.
class ModalCatcher
{
public:
    void start() { schedule(); }
    // Called for a dialog before it is closed (to open its own dialogs); may be empty.
    std::function<void(QWidget *)> inside;

private:
    void schedule()
    {
        QTimer::singleShot(150, [this] { poll(); });
    }

    void poll()
    {
        schedule();
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || m_busy.contains(modal))
            return;
        if (!m_seen.contains(modal)) {
            m_seen.insert(modal);
            m_firstSeen.restart();
            return;
        }
        if (m_firstSeen.elapsed() < 700)   // let the window manager map and place it
            return;
        m_busy.insert(modal);
        QPointer<QWidget> guard(modal);
        shoot(describe(modal));
        if (inside && guard)
            inside(modal);
        if (guard) {
            if (auto *dlg = qobject_cast<QDialog *>(modal))
                dlg->reject();
            else
                modal->close();
        }
        m_busy.remove(modal);
    }

    QSet<QWidget *> m_seen;
    QSet<QWidget *> m_busy;
    QElapsedTimer m_firstSeen;
};

void press(QWidget *window, const QString &name)
{
    if (auto *b = window->findChild<QAbstractButton *>(name); b && b->isVisible() && b->isEnabled()) {
        b->click();
        settle(400);
        return;
    }
    if (auto *a = window->findChild<QAction *>(name); a && a->isEnabled()) {
        a->trigger();
        settle(400);
    }
}

void triggerText(QWidget *window, const QString &text)
{
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *a : actions)
        if (a->text() == text && a->isEnabled()) {
            a->trigger();
            settle(400);
            return;
        }
}

// The buttons of a window that lead to dialogs, in a harmless order.
void driveWindow(QWidget *window)
{
    // A report window: its result first, so that print and export have rows.
    if (auto *query = window->findChild<QAbstractButton *>(QStringLiteral("tbQuery")); query && query->isEnabled()) {
        query->click();
        settle(600);
        shoot(describe(window) + QStringLiteral("-queried"));
    }
    press(window, QStringLiteral("tbNew"));
    if (QApplication::activeModalWidget() == nullptr && window->isVisible()) {
        // A document window: new mode shows the entry fields; the pickers open from there.
        shoot(describe(window) + QStringLiteral("-new"));
        press(window, QStringLiteral("cbeClientButton"));
        press(window, QStringLiteral("actGoods"));
        press(window, QStringLiteral("tbCancel"));
    }
    press(window, QStringLiteral("tbEdit"));
    triggerText(window, QStringLiteral("显示字段列表"));
    press(window, QStringLiteral("tbPrint"));
    press(window, QStringLiteral("tbSet"));
    press(window, QStringLiteral("tbset"));
    press(window, QStringLiteral("tbExport"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    loadQtTranslations(app);   // as the program does
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_screenshot <out-folder>\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);
    TestDatabase db(QStringLiteral("sqlite"));
    if (!db.ok()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(db.error()));
        return 1;
    }
    QString error;
    if (!DemoData::fill(db.dm(), DemoData::demoProfile(), nullptr, &error)) {
        std::fprintf(stderr, "demo data: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    ShellFixture::resetSession(dir.path());
    MessageScript msgs;   // questions are confirmed, notices recorded, none blocks
    ModalCatcher catcher;
    catcher.start();

    // The login as it opens at start-up.
    {
        TfrmOperLogin login(TfrmOperLogin::StartUp, nullptr);
        QTimer::singleShot(0, [&login] { login.show(); });
        settle(1200);
        shoot(QStringLiteral("TfrmOperLogin-startup"));
    }

    TFrmMain main;
    if (!ShellFixture::loginDirect(db.dm(), QStringLiteral("000"), &main))
        return 1;
    main.show();
    settle(1500);
    shoot(QStringLiteral("TFrmMain"));
    QMenu *menu = main.findChild<QMenu *>(QStringLiteral("mi100"));
    if (menu) {
        menu->popup(main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())));
        settle(500);
        shoot(QStringLiteral("menu-mi100"));
        menu->hide();
    }

    // Every command: MDI windows with the dialogs they open, modal dialogs directly.
    for (const CommandRow &row : commandTable()) {
        QAction *a = main.command(row.code);
        if (!a)
            continue;
        a->trigger();
        settle(900);
        if (row.kind == CommandKind::Mdi) {
            QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
            if (!sub || !sub->widget())
                continue;
            shoot(describe(sub->widget()));
            driveWindow(sub->widget());
            sub->showMaximized();
            settle(500);
            shoot(describe(sub->widget()) + QStringLiteral("-maximized"));
            sub->showNormal();
            main.closeAllChildren();
            settle(300);
        }
    }
    // The auxiliary menu's about box, and the re-login.
    triggerText(&main, QStringLiteral("关于我们"));
    triggerText(&main, QStringLiteral("重新登录"));
    settle(500);
    main.endProgram();
    std::printf("%d screenshots in %s\n", g_count, qPrintable(g_out));
    return 0;
}
