// Writes PNGs of the dashboard page over the demo company, to look at by eye:
//   dashboard_screenshot <out-folder>
// the main window of the administrator (every card), of an operator who may only handle
// receipts and see the order figures, and the overdue orders window opened from its card.
// Offscreen (QWidget::grab), on a fresh SQLite database.

#include "shellfixture.h"
#include "support/testdatabase.h"

#include "app/dashboardpage.h"
#include "app/tfrmbtnimage.h"
#include "app/tfrmmain.h"
#include "data/demodata.h"
#include "data/tdmdata.h"
#include "platform/qttranslations.h"
#include "platform/showmess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool shoot(QWidget *w, const QString &file)
{
    if (!w->grab().save(file))
        return false;
    std::printf("wrote %s\n", qPrintable(file));
    return true;
}

// Logs in, shows the main window, waits for the figures and writes the shot.
bool shootOperator(TdmData &dm, const QString &code, const QString &file, bool openOverdue, const QString &overdueFile)
{
    TFrmMain main;
    if (!ShellFixture::loginDirect(dm, code, &main))
        return false;
    main.resize(1280, 800);
    main.show();
    DashboardPage *page = main.findChild<TFrmBtnImage *>()->dashboard();
    QSignalSpy done(page, &DashboardPage::refreshed);
    if (!done.wait(60000))
        return false;
    settle(300);
    if (!shoot(&main, file))
        return false;
    if (openOverdue) {
        page->openCard(DashboardFigures::Card::OverdueOrders);
        settle(500);
        if (QMdiSubWindow *sub = main.mdiArea()->activeSubWindow())
            sub->showMaximized();
        settle(500);
        return shoot(&main, overdueFile);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadQtTranslations(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dashboard_screenshot <out-folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    TestDatabase db(QStringLiteral("sqlite"));
    QString error;
    if (!db.ok() || !DemoData::fill(db.dm(), DemoData::demoProfile(), nullptr, &error)) {
        std::fprintf(stderr, "database: %s %s\n", qPrintable(db.error()), qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    ShellFixture::resetSession(dir.path());
    MessageScript msgs;
    // An operator who handles receipts and sees the order figures only.
    if (!ShellFixture::addRole(db.dm(), QStringLiteral("R1"), {QStringLiteral("302"), QStringLiteral("307"), QStringLiteral("412")})
        || !ShellFixture::addOperator(db.dm(), {QStringLiteral("zs"), QStringLiteral("张三"), QString(), QStringLiteral("R1")}))
        return 1;
    if (!shootOperator(db.dm(), QStringLiteral("000"), out.filePath(QStringLiteral("dashboard-admin.png")), true,
                       out.filePath(QStringLiteral("dashboard-overdue-window.png"))))
        return 1;
    if (!shootOperator(db.dm(), QStringLiteral("zs"), out.filePath(QStringLiteral("dashboard-operator.png")), false, QString()))
        return 1;
    return 0;
}
