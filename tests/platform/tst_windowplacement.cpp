// Placement of dialogs, the main window and MDI children; the operator's remembered window
// preferences; the dialog-answer hook and the busy helper.

#include "platform/busyjob.h"
#include "platform/dialogscript.h"
#include "platform/dispformpos.h"
#include "platform/mdiwindows.h"
#include "platform/qttranslations.h"
#include "platform/showmess.h"
#include "platform/windowsettings.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The primary screen's available geometry. Every size and containment check in these tests is
// measured against it.
QRect work()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Content that asks for a size and makes do with much less (as a grid does).
class Content : public QWidget
{
public:
    // sizeHint returns the requested size, while minimumSizeHint stays fixed at 120×90, so a
    // layout may shrink this widget far below its hint.
    explicit Content(const QSize &hint) : m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return QSize(120, 90); }

private:
    QSize m_hint;
};

// A dialog whose content asks for a given size.
class SizedDialog : public QDialog
{
    Q_OBJECT
public:
    // A six-page tab widget sits above a Content. The dialog's own size hint therefore grows with
    // the requested content size, and its minimum stays small.
    explicit SizedDialog(const QSize &content, QWidget *parent = nullptr) : QDialog(parent)
    {
        auto *layout = new QVBoxLayout(this);
        auto *tabs = new QTabWidget(this);
        for (int i = 0; i < 6; ++i)
            tabs->addTab(new QLabel(QStringLiteral("第%1页").arg(i + 1)), QStringLiteral("选项卡%1").arg(i + 1));
        layout->addWidget(tabs);
        layout->addWidget(new Content(content));
    }
};

// Child and OtherChild are empty classes. Their distinct class names let the MDI test check that a
// remembered maximised state belongs to one class only.
class Child : public QWidget
{
    Q_OBJECT
};

class OtherChild : public QWidget
{
    Q_OBJECT
};

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test locations, so settings written here stay out of the
    // real ones. init clears WindowSettings before each test, so no test inherits another's
    // remembered placement.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { WindowSettings::clear(); }

    void dialogsKeepTheirRequestedSize_data()
    {
        QTest::addColumn<QSize>("content");
        // Rows: with ownSize 700×500 and content 200×100, the requested size is the per-dimension
        // maximum of hint and own size. With own size 100×80, the hint wins in both dimensions.
        QTest::addColumn<QSize>("ownSize");   // the size the dialog set itself (invalid: none)
        QTest::newRow("content larger than the minimum") << QSize(500, 300) << QSize();
        QTest::newRow("own size larger than the hint") << QSize(200, 100) << QSize(700, 500);
        QTest::newRow("own size smaller than the minimum") << QSize(450, 250) << QSize(100, 80);
        QTest::newRow("larger than the screen") << QSize(4000, 3000) << QSize();
    }
    void dialogsKeepTheirRequestedSize()
    {
        QFETCH(QSize, content);
        QFETCH(QSize, ownSize);
        SizedDialog dlg(content);
        if (ownSize.isValid())
            dlg.resize(ownSize);
        // The hint is read before DispFormPos, which may resize the dialog.
        const QSize hint = dlg.sizeHint();
        DispFormPos(&dlg, 1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Never below what it asks for, never below its minimum; bounded by the screen (less the
        // window manager's frame).
        const QSize wanted = ownSize.isValid() ? hint.expandedTo(ownSize) : hint;
        // The room left for the client area is the work area less the frame allowance, so a dialog
        // of that size still fits with its frame.
        const QSize room = work().size() - FormPlacement::decorationAllowance();
        // If the wanted size fits, it must be met exactly. Otherwise, as in the 4000×3000 row,
        // each side must reach at least the smaller of wanted and room.
        if (wanted.width() <= room.width() && wanted.height() <= room.height()) {
            QCOMPARE(dlg.size(), wanted);
        } else {
            QVERIFY(dlg.width() >= std::min(wanted.width(), room.width()));
            QVERIFY(dlg.height() >= std::min(wanted.height(), room.height()));
        }
        QVERIFY(dlg.width() >= dlg.minimumSizeHint().width() && dlg.height() >= dlg.minimumSizeHint().height());
        // frameGeometry includes the window decoration, so this checks that the whole window,
        // frame included, lies on the work area.
        QVERIFY(work().contains(dlg.frameGeometry()));
    }

    // A dialog without a layout that was given an explicit size keeps it exactly. One left at its
    // default size keeps that size, clipped to the work area.
    void dialogsWithoutLayoutKeepTheirSize()
    {
        QDialog sized;
        sized.resize(300, 200);
        DispFormPos(&sized, 1);
        QCOMPARE(sized.size(), QSize(300, 200));
        QDialog plain;
        const QSize before = plain.size();
        DispFormPos(&plain, 1);
        QVERIFY(!plain.size().isEmpty());
        QCOMPARE(plain.size(), before.boundedTo(work().size()));
    }

    void dialogsCentredOnTheMainWindow()
    {
        QMainWindow main;
        main.setGeometry(QRect(work().topLeft() + QPoint(40, 30), QSize(600, 450)));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        SizedDialog dlg(QSize(200, 150), &main);
        DispFormPos(&dlg, 1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The two centres may differ by at most 2 pixels in total, which allows for rounding when
        // halving odd sizes.
        QVERIFY2((dlg.frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("dialog %1,%2 %3x%4, main %5,%6 %7x%8")
                                .arg(dlg.x()).arg(dlg.y()).arg(dlg.width()).arg(dlg.height())
                                .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())));
    }

    void dialogsOpenWhereTheOperatorLeftThem()
    {
        // The placement key is the class name for a dialog of its own class. For a plain QDialog
        // it is the class name and the objectName joined by a dot.
        SizedDialog probe(QSize(10, 10));
        QCOMPARE(FormPlacement::placementKey(&probe), QStringLiteral("SizedDialog"));
        QDialog plain;
        plain.setObjectName(QStringLiteral("dlgCaption"));
        QCOMPARE(FormPlacement::placementKey(&plain), QStringLiteral("QDialog.dlgCaption"));
        const QPoint pos = work().topLeft() + QPoint(50, 40);
        WindowSettings::saveDialogPlacement(QStringLiteral("SizedDialog"), QSize(520, 380), pos);
        {
            SizedDialog dlg(QSize(100, 80));
            DispFormPos(&dlg, 1);
            QCOMPARE(dlg.size(), QSize(520, 380));
            QCOMPARE(dlg.pos(), pos);
        }
        // A remembered size below the dialog's minimum grows to it; a position off the screen
        // gives way to centring.
        WindowSettings::saveDialogPlacement(QStringLiteral("SizedDialog"), QSize(50, 40), work().bottomRight() + QPoint(500, 500));
        SizedDialog dlg(QSize(300, 200));
        DispFormPos(&dlg, 1);
        QVERIFY(dlg.width() >= dlg.minimumSizeHint().width() && dlg.height() >= dlg.minimumSizeHint().height());
        // The dialog is never shown, so pos and size are checked instead of the frame geometry.
        QVERIFY(work().contains(QRect(dlg.pos(), dlg.size())));
    }

    void programMovesAreNotRemembered()
    {
        SizedDialog dlg(QSize(200, 150));
        DispFormPos(&dlg, 1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Resizing and moving from code while shown, then hiding, must leave no saved placement;
        // only the operator's changes are stored.
        dlg.resize(dlg.size() + QSize(40, 40));
        dlg.move(dlg.pos() + QPoint(10, 10));
        dlg.hide();
        QVERIFY(!WindowSettings::dialogPlacement(QStringLiteral("SizedDialog")).valid);
    }

    void mainWindowMaximisedWithItsFrameOnScreen()
    {
        QMainWindow main;
        main.setGeometry(-50, -80, 300, 200);   // wherever it was, partly above the screen
        // Mode 2 maximises the main window, wherever it stood before, with its frame inside the
        // work area. Its normal geometry, used when restored, must also lie on screen and span at
        // least half the work area's width.
        DispFormPos(&main, 2);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.isMaximized());
        QVERIFY2(work().contains(main.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(main.frameGeometry().x()).arg(main.frameGeometry().y())
                                                                    .arg(main.frameGeometry().width()).arg(main.frameGeometry().height())));
        QVERIFY(work().contains(main.normalGeometry()));
        QVERIFY(main.normalGeometry().width() >= work().width() / 2);
    }

    void mdiChildrenTakeAShareOfTheFrame_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("open");
        QTest::addColumn<QRect>("expected");
        // With an area of 1000×800, a small child gets 80% of the width and 85% of the height
        // (800×680), offset 24 pixels per window already open: open 2 gives 48,48. A wider child
        // keeps its own width (950). A child larger than the area fills it at 0,0, whatever the
        // open count.
        QTest::newRow("small child, first") << QSize(300, 200) << QSize(1000, 800) << 0 << QRect(0, 0, 800, 680);
        QTest::newRow("small child, third") << QSize(300, 200) << QSize(1000, 800) << 2 << QRect(48, 48, 800, 680);
        QTest::newRow("wide child") << QSize(950, 200) << QSize(1000, 800) << 1 << QRect(24, 24, 950, 680);
        QTest::newRow("larger than the area") << QSize(2000, 1500) << QSize(1000, 800) << 3 << QRect(0, 0, 1000, 800);
    }
    void mdiChildrenTakeAShareOfTheFrame()
    {
        QFETCH(QSize, wanted);
        QFETCH(QSize, area);
        QFETCH(int, open);
        QFETCH(QRect, expected);
        QCOMPARE(Mdi::childGeometry(wanted, area, open), expected);
    }

    void mdiChildrenOpenAsTheOperatorLastHadThem()
    {
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        area->setObjectName(QStringLiteral("mdiArea"));
        main.setCentralWidget(area);
        main.resize(1000, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        auto *first = new Child;
        Mdi::addChild(first, area);
        QMdiSubWindow *sub = area->subWindowList().value(0);
        QVERIFY(sub && !sub->isMaximized());
        // The share is taken of the viewport; the −1 allows for integer rounding.
        QVERIFY(sub->width() >= area->viewport()->width() * 8 / 10 - 1);
        QVERIFY(sub->height() >= area->viewport()->height() * 85 / 100 - 1);
        // Maximised by the operator: the next window of the class opens maximised, others not.
        sub->showMaximized();
        sub->close();
        // QTRY_ waits, since the subwindow may leave the list only once events are processed.
        QTRY_COMPARE(area->subWindowList().size(), 0);
        Mdi::addChild(new Child, area);
        QTRY_VERIFY(area->subWindowList().value(0) && area->subWindowList().value(0)->isMaximized());
        area->subWindowList().value(0)->showNormal();
        area->closeAllSubWindows();
        QTRY_COMPARE(area->subWindowList().size(), 0);
        Mdi::addChild(new Child, area);
        QVERIFY(!area->subWindowList().value(0)->isMaximized());
        QVERIFY(!WindowSettings::childMaximized(QStringLiteral("OtherChild")));
    }

    void messageBoxTitleIsExact()
    {
        QString title;
        // ShowMess blocks in the box's own event loop; this zero-delay timer runs inside that
        // loop, reads the title and closes the box. If no message box is active, title stays empty
        // and the comparison fails.
        QTimer::singleShot(0, this, [&title] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            box->done(0);
        });
        ShowMess(QStringLiteral("提示文字"), MessNotice);
        QCOMPARE(title, QStringLiteral("提示"));
        // The display name must equal the application name.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    }

    void fileDialogsAnsweredInAdvance()
    {
        // DialogScript answers dialogs in queue order: the first saveFile takes the chosen file,
        // and the second takes the queued cancel.
        DialogScript script;
        script.chooseFile(QStringLiteral("/tmp/a.csv"), 9);
        script.cancelDialog();
        const QStringList filters{QStringLiteral("A (*.a)"), QStringLiteral("B (*.b)")};
        Dialogs::FileChoice c = Dialogs::saveFile(nullptr, QStringLiteral("导出"), QStringLiteral("报表"), filters, 2);
        QVERIFY(c.accepted);
        QCOMPARE(c.fileName, QStringLiteral("/tmp/a.csv"));
        // Type 9 is clamped to the two filters. With 1-based indexes, as the recorded proposals
        // show, that gives 2.
        QCOMPARE(c.typeIndex, 2);   // clamped to the filters
        QVERIFY(!Dialogs::saveFile(nullptr, QStringLiteral("导出"), QStringLiteral("x"), filters).accepted);
        // Nothing queued: cancelled, unless proposed names are accepted in a folder.
        QVERIFY(!Dialogs::openFile(nullptr, QStringLiteral("打开"), QStringLiteral("/tmp"), filters).accepted);
        // Once proposals are accepted in a folder, the proposed name's file part is placed in
        // /data, and /data becomes the default folder.
        script.acceptProposedIn(QStringLiteral("/data"));
        c = Dialogs::saveFile(nullptr, QStringLiteral("导出"), QStringLiteral("/home/u/货品.xlsx"), {});
        QVERIFY(c.accepted);
        QCOMPARE(c.fileName, QStringLiteral("/data/货品.xlsx"));
        QCOMPARE(Dialogs::defaultFolder(), QStringLiteral("/data"));
        // Each call records its proposed name and type index. Calls that pass no index record 1.
        QCOMPARE(script.proposed(), (QStringList{"报表|2", "x|1", "/tmp|1", "/home/u/货品.xlsx|1"}));
        QCOMPARE(script.captions().first(), QStringLiteral("导出"));

        script.enterText(QStringLiteral("新名称"));
        QString text = QStringLiteral("旧");
        QVERIFY(Dialogs::getText(nullptr, QStringLiteral("改名"), QStringLiteral("名称："), &text));
        QCOMPARE(text, QStringLiteral("新名称"));
        // Only one text answer was queued, so the second getText returns false and leaves text as
        // the first answer set it.
        QVERIFY(!Dialogs::getText(nullptr, QStringLiteral("改名"), QStringLiteral("名称："), &text));
        QCOMPARE(text, QStringLiteral("新名称"));

        script.setOpenSucceeds(false);
        QVERIFY(!Dialogs::openWithDesktop(QStringLiteral("/data/货品.xlsx")));
        // Opening is made to fail, yet the path is still recorded.
        QCOMPARE(script.opened(), QStringList{QStringLiteral("/data/货品.xlsx")});
    }

    void busyWorkShowsWaitCursorAndNotice()
    {
        QMainWindow main;
        main.statusBar()->addWidget(new QLabel(QStringLiteral(" 当前用户")));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        {
            BusyJob job(&main, QStringLiteral("正在导出..."), 3);
            QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            for (int i = 0; i < 3; ++i)
                QVERIFY(job.step(i));
            job.finish(QStringLiteral("导出完成"));
            QVERIFY(!QApplication::overrideCursor());
        }
        auto *notice = main.statusBar()->findChild<QLabel *>(QStringLiteral("StatusNotice"));
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("导出完成"));
        // The panels stay shown beside it.
        QVERIFY(main.statusBar()->findChildren<QLabel *>().size() == 2);
    }

    void busyWorkCancelled()
    {
        DialogScript script;
        // With busy work scripted to be cancelled, the first step already returns false, and every
        // later step does too. finish then posts no notice, and the cursor is still restored.
        script.cancelBusyWork();
        BusyJob job(nullptr, QStringLiteral("正在导出..."), 10);
        QVERIFY(!job.step(0));
        QVERIFY(job.cancelled());
        QVERIFY(!job.step(1));
        job.finish(QStringLiteral("导出完成"));
        QVERIFY(script.notices().isEmpty());   // no "done" for cancelled work
        QVERIFY(!QApplication::overrideCursor());
    }

    void longWorkShowsProgressWithCancel()
    {
        QMainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // A zero delay makes the progress widget appear at the first step. The delay is set for
        // later jobs as well, which is why it is put back to 1000 at the end.
        BusyJob::setProgressDelay(0);
        BusyJob job(&main, QStringLiteral("正在导出..."), 100);
        QVERIFY(job.step(1));
        auto *progress = main.findChild<QWidget *>(QStringLiteral("BusyProgress"));
        QVERIFY(progress && progress->isVisible());
        QTest::qWait(120);
        // The progress widget's cancel slot is called by name. The next step reports cancellation
        // and removes the widget.
        QMetaObject::invokeMethod(progress, "cancel");
        QVERIFY(!job.step(2));
        QVERIFY(!main.findChild<QWidget *>(QStringLiteral("BusyProgress")));
        BusyJob::setProgressDelay(1000);
    }

    void qtDialogsSpeakChinese()
    {
        QVERIFY(loadQtTranslations(*QCoreApplication::instance()));
        // Cancel from the QPlatformTheme context must come back translated once the Qt
        // translations are loaded.
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        QVERIFY2(cancel != QLatin1String("Cancel"), qPrintable(cancel));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
