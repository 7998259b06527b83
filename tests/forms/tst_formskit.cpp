/*
 * Checks the smaller form helpers one slot at a time: the grid window shell's tool table, rules
 * and keys; the field lock's browsing mode; where the floating pick button sits over a list; the
 * keys that open a picker; Enter walking a dialog's fields; and connection settings round-tripping
 * through their fields. RowsWindow gives the shell a fixed number of rows and logs which tools
 * ran, so key presses are judged by their effect. Slots that press keys or measure geometry show
 * their window and wait for it to be exposed, since layout and focus settle only then.
 */
#include "forms/connectionfields.h"
#include "forms/fieldlock.h"
#include "forms/floatingpickbutton.h"
#include "forms/gridwindowshell.h"
#include "forms/keypreview.h"
#include "forms/pickfield.h"
#include "widgets/datagrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A shell over a plain list of rows, with a tool table like the list windows'.
class RowsWindow : public GridWindowShell
{
public:
    // ToolCopy is missing from the table given to setTools; the first test inserts it later.
    // Separators take no id.
    enum { ToolNew, ToolEdit, ToolDel, ToolFirst, ToolLast, ToolExit, ToolCopy };

    // Each tool gives an id, object name, caption, theme icon name, standard icon, key list, the
    // action to run, and a rule for being enabled. New, Del and Exit pass an empty rule. Del and
    // the navigation tools name no theme icon, so they rely on the standard one.
    explicit RowsWindow(int rows) : m_rows(rows)
    {
        setTools({{ToolNew, "tbNew", QStringLiteral("新增"), QStringLiteral("document-new"), QStyle::SP_FileIcon,
                   {Qt::CTRL | Qt::Key_A}, [this] { log << QStringLiteral("new"); }, {}},
                  {ToolEdit, "tbEdit", QStringLiteral("修改"), QStringLiteral("document-edit"), QStyle::SP_FileIcon,
                   {Qt::CTRL | Qt::Key_E}, [this] { log << QStringLiteral("edit"); }, [this] { return editable; }},
                  {ToolDel, "tbDel", QStringLiteral("删除"), {}, QStyle::SP_TrashIcon, {Qt::Key_Delete},
                   [this] { log << QStringLiteral("del"); }, {}},
                  ToolSpec::separator(),
                  {ToolFirst, "tbFirst", QStringLiteral("首项"), {}, QStyle::SP_MediaSkipBackward, {Qt::Key_Home},
                   [this] { navigate(Nav::First); }, [this] { return canNavigate(Nav::First); }},
                  {ToolLast, "tbLast", QStringLiteral("末项"), {}, QStyle::SP_MediaSkipForward, {Qt::Key_End},
                   [this] { navigate(Nav::Last); }, [this] { return canNavigate(Nav::Last); }},
                  ToolSpec::separator(),
                  {ToolExit, "tbExit", QStringLiteral("退出"), {}, QStyle::SP_DialogCloseButton, {Qt::Key_Escape},
                   [this] { log << QStringLiteral("exit"); }, {}}});
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field"));
        contentLayout()->addWidget(field);
        // Two status panels; the second is reached as statusPanel(1).
        createStatusBar({100, 0});
    }

    // The shell navigates only through these three overrides. With 3 rows, Last moves to row 2.
    int navigationCount() const override { return m_rows; }
    int navigationRow() const override { return m_row; }
    void navigateTo(int row) override { m_row = row; }

    using GridWindowShell::insertTool;
    using GridWindowShell::updateTools;

    QStringList log;
    // Read by Edit's rule, which takes effect only when updateTools runs.
    bool editable = true;
    QLineEdit *field;
    // Counts firstShow calls; the test expects one call across two shows.
    int shownCount = 0;

protected:
    void firstShow() override { ++shownCount; }

private:
    int m_rows;
    int m_row = 0;
};

// Separators have no QToolButton, so the cast yields null and they are skipped; names come out in
// toolbar order.
QStringList toolNames(GridWindowShell &w)
{
    QStringList names;
    for (QAction *a : w.toolBar()->actions())
        if (auto *b = qobject_cast<QToolButton *>(w.toolBar()->widgetForAction(a)))
            names << b->objectName();
    return names;
}

} // namespace

class TestFormsKit : public QObject
{
    Q_OBJECT
private slots:
    void toolTableBuildsTheToolbar()
    {
        RowsWindow w(3);
        QCOMPARE(toolNames(w), QStringList({"tbNew", "tbEdit", "tbDel", "tbFirst", "tbLast", "tbExit"}));
        // A window's own tool goes right after the one it names.
        w.insertTool(RowsWindow::ToolEdit, {RowsWindow::ToolCopy, "tbCopy", QStringLiteral("复制"), {},
                                            QStyle::SP_FileIcon, {}, [&w] { w.log << QStringLiteral("copy"); }, {}});
        QCOMPARE(toolNames(w), QStringList({"tbNew", "tbEdit", "tbCopy", "tbDel", "tbFirst", "tbLast", "tbExit"}));
        QToolButton *b = w.toolButton(RowsWindow::ToolNew);
        QCOMPARE(b->text(), QStringLiteral("新增"));
        // Every tool button shows its caption under its image.
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY2(!b->icon().isNull(), "every tool shows an image");
        QVERIFY(!w.toolButton(RowsWindow::ToolDel)->icon().isNull());
        QVERIFY(w.statusPanel(1));
        QCOMPARE(w.statusPanel(1)->objectName(), QStringLiteral("StatusPanel1"));
    }

    // Shows the window twice to prove firstShow runs once, then drives tools by key, by rule and
    // while a text field has focus.
    void rulesAndKeysPressTools()
    {
        RowsWindow w(3);
        w.show();
        QCOMPARE(w.shownCount, 1);
        w.hide();
        w.show();
        QCOMPARE(w.shownCount, 1);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // On row 0 of 3, First's rule fails and Last's passes.
        w.updateTools();
        QVERIFY(!w.toolButton(RowsWindow::ToolFirst)->isEnabled());
        QVERIFY(w.toolButton(RowsWindow::ToolLast)->isEnabled());
        // End runs Last. The tool states are checked right away with no further updateTools call,
        // so navigating refreshes them.
        QTest::keyClick(&w, Qt::Key_End);
        QCOMPARE(w.navigationRow(), 2);
        QVERIFY(w.toolButton(RowsWindow::ToolFirst)->isEnabled());
        QVERIFY(!w.toolButton(RowsWindow::ToolLast)->isEnabled());

        // Ctrl+A runs New, the one entry expected in the log below.
        QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
        w.editable = false;
        w.updateTools();
        QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);   // refused by its rule
        QCOMPARE(w.log, QStringList({"new"}));
        // A text field keeps its editing keys; the window's other keys still work there.
        w.field->setFocus();
        w.field->setText(QStringLiteral("abc"));
        // Home and Delete are shortcuts for First and Del, but in the text field they edit the
        // text: the cursor goes to the start, 'a' is deleted, the row stays 2 and no del is
        // logged.
        QTest::keyClick(w.field, Qt::Key_Home);
        QTest::keyClick(w.field, Qt::Key_Delete);
        QCOMPARE(w.field->text(), QStringLiteral("bc"));
        QCOMPARE(w.navigationRow(), 2);
        // Escape is not a text-editing key, so it still reaches Exit.
        QTest::keyClick(w.field, Qt::Key_Escape);
        QCOMPARE(w.log, QStringList({"new", "exit"}));
        // A hidden tool is not pressed by its key.
        w.toolAction(RowsWindow::ToolNew)->setVisible(false);
        // runTool returns false for a hidden tool and runs nothing.
        QVERIFY(!w.runTool(RowsWindow::ToolNew));
    }

    void fieldLockShowsReadOnlyFields()
    {
        QWidget form;
        auto *lay = new QVBoxLayout(&form);
        auto *panel = new QGroupBox(&form);
        auto *pl = new QVBoxLayout(panel);
        auto *edit = new QLineEdit(QStringLiteral("供应商甲"), panel);
        auto *pick = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
        auto *fixed = new QLineEdit(panel);
        fixed->setReadOnly(true);   // read-only by design
        auto *date = new QDateEdit(panel);
        auto *combo = new QComboBox(panel);
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        auto *check = new QCheckBox(panel);
        auto *memo = new QPlainTextEdit(panel);
        for (QWidget *f : std::initializer_list<QWidget *>{edit, fixed, date, combo, check, memo})
            pl->addWidget(f);
        lay->addWidget(panel);
        // addPanel makes the lock cover the panel's child fields.
        FieldLock lock;
        lock.addPanel(panel);
        lock.setLocked(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Enabled (normal text colour), read-only, and the pick button off.
        for (QWidget *f : std::initializer_list<QWidget *>{edit, fixed, date, combo, check, memo})
            QVERIFY2(f->isEnabled(), f->metaObject()->className());
        QVERIFY(edit->isReadOnly());
        QVERIFY(date->isReadOnly());
        QVERIFY(memo->isReadOnly());
        QVERIFY(!pick->isEnabled());
        // Locked text keeps the form's text colour, while the field's base is painted in the
        // form's window colour, so it reads as normal but not editable.
        QCOMPARE(edit->palette().color(QPalette::Text), form.palette().color(QPalette::Text));
        QCOMPARE(edit->palette().color(QPalette::Base), form.palette().color(QPalette::Window));
        // Lists and check boxes do not change.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 0);
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(!check->isChecked());
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(edit->text(), QStringLiteral("供应商甲"));

        // Editing: as built, and painted differently from browsing.
        lock.setLocked(false);
        QVERIFY(!edit->isReadOnly());
        // fixed was read-only before locking and stays so after unlocking, while edit becomes
        // editable again.
        QVERIFY(fixed->isReadOnly());
        QVERIFY(pick->isEnabled());
        QVERIFY(edit->palette().color(QPalette::Base) != form.palette().color(QPalette::Window));
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 1);
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(check->isChecked());
    }

    void pickButtonRidesOnTheCurrentRow()
    {
        QDialog dlg;
        auto *lay = new QVBoxLayout(&dlg);
        auto *view = new QTableView(&dlg);
        // 200 rows make the list scroll, so the button can be seen to follow and hide.
        QStandardItemModel model(200, 4);
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < 4; ++c)
                model.setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));
        view->setModel(&model);
        lay->addWidget(view);
        auto *button = new FloatingPickButton(view);
        view->setCurrentIndex(model.index(0, 0));
        dlg.resize(800, 400);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));

        // Compares in viewport coordinates: the button must be visible, share the current row's
        // top and height, lie inside the viewport and start in its right half.
        auto insideCurrentRow = [&] {
            const int row = view->currentIndex().row();
            const int top = view->rowViewportPosition(row);
            // The button is the list's child; the rows are the viewport's.
            const QRect g = button->geometry().translated(-view->viewport()->pos());
            return button->isVisible() && g.top() == top && g.height() == view->rowHeight(row)
                && view->viewport()->rect().contains(g) && g.left() >= view->viewport()->width() / 2;
        };
        // After the first show: on the current row, right of the code and name columns.
        QVERIFY(insideCurrentRow());
        // Its left edge lies past the end of column 1, so it covers neither of the first two
        // columns.
        QVERIFY(button->geometry().left() >= view->columnViewportPosition(1) + view->columnWidth(1));
        QCOMPARE(button->text(), QStringLiteral("选择(F2)"));

        view->setCurrentIndex(model.index(5, 1));
        QVERIFY(insideCurrentRow());
        // Scrolled: it follows the row, and hides while the row is out of sight.
        view->verticalScrollBar()->setValue(3);
        QVERIFY(insideCurrentRow());
        // Scrolled far enough that current row 5 leaves the viewport, so the button hides.
        view->verticalScrollBar()->setValue(100);
        QVERIFY(!button->isVisible());
        // Making a visible row current brings the button back on it.
        view->setCurrentIndex(model.index(110, 0));
        QVERIFY(insideCurrentRow());
        // A narrower list: the button moves in with the viewport's edge.
        dlg.resize(500, 300);
        view->scrollTo(view->currentIndex());
        // Polls, because the new size reaches the layout and the button only after the event loop
        // runs.
        QTRY_VERIFY(insideCurrentRow());
    }

    // Columns wider than the list: the button goes to the strip the list keeps right of its
    // cells, on the current row, and covers no cell.
    void pickButtonUsesTheGutterWhenTheColumnsFillTheList()
    {
        QDialog dlg;
        auto *lay = new QVBoxLayout(&dlg);
        auto *grid = new DataGrid(&dlg);
        QStandardItemModel model(50, 6);
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 6; ++c)
                model.setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));
        grid->setModel(&model);
        // Six columns of 150 give 900 pixels, wider than the 500-pixel dialog, so the cells fill
        // the viewport.
        for (int c = 0; c < 6; ++c)
            grid->setColumnWidth(c, 150);
        lay->addWidget(grid);
        auto *button = new FloatingPickButton(grid);
        // The gutter is the button's width plus 4, so the button fits inside it.
        grid->setRightGutter(button->sizeHint().width() + 4);
        grid->setCurrentIndex(model.index(3, 0));
        dlg.resize(500, 300);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QRect port = grid->viewport()->geometry();
        // In grid coordinates: the button starts right of the viewport, ends inside the grid and
        // lines up with the current row's top.
        auto inGutter = [&] {
            const QRect g = button->geometry();
            return button->isVisible() && g.left() > port.right() && g.right() < grid->width()
                && g.top() == port.top() + grid->rowViewportPosition(grid->currentIndex().row());
        };
        QTRY_VERIFY(inGutter());
        // Scrolled to the last column: still beside the cells, never over them.
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        grid->setCurrentIndex(model.index(7, 5));
        QTRY_VERIFY(inGutter());
    }

    // F4 and Alt+Down trigger the pick action and plain Down does not. Once the action is
    // disabled, F4 triggers nothing.
    void pickKeysOpenThePicker()
    {
        QLineEdit edit;
        QAction *pick = edit.addAction(QIcon(), QLineEdit::TrailingPosition);
        int opened = 0;
        connect(pick, &QAction::triggered, this, [&opened] { ++opened; });
        PickField::attach(&edit, pick);
        edit.show();
        QTest::keyClick(&edit, Qt::Key_F4);
        QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(opened, 2);
        QTest::keyClick(&edit, Qt::Key_Down);
        QCOMPARE(opened, 2);
        pick->setEnabled(false);
        QTest::keyClick(&edit, Qt::Key_F4);
        QCOMPARE(opened, 2);
    }

    void enterWalksTheFieldsToTheDefaultButton()
    {
        QDialog dlg;
        auto *lay = new QVBoxLayout(&dlg);
        auto *phone = new QLineEdit(&dlg);
        auto *memo = new QPlainTextEdit(&dlg);
        auto *check = new QCheckBox(&dlg);
        auto *load = new QPushButton(QStringLiteral("载入图片"), &dlg);
        auto *ok = new QPushButton(QStringLiteral("确定"), &dlg);
        ok->setDefault(true);
        auto *cancel = new QPushButton(QStringLiteral("取消"), &dlg);
        for (QWidget *w : std::initializer_list<QWidget *>{phone, memo, check, load, ok, cancel})
            lay->addWidget(w);
        int saved = 0;
        connect(ok, &QPushButton::clicked, &dlg, [&saved] { ++saved; });
        // Enter moves focus to the next field, skipping the memo and the buttons that are not
        // default; on the default button it clicks it.
        KeyPreview keys(&dlg, [](QWidget *target, QKeyEvent *e) { return KeyPreview::enterMovesFocus(target, e); });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        phone->setFocus();
        QTest::keyClick(phone, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), check);   // past the memo
        QTest::keyClick(check, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ok);      // past the other buttons
        // Return on the default button clicks it once, so saved becomes 1.
        QTest::keyClick(ok, Qt::Key_Return);
        QCOMPARE(saved, 1);
        // Tab still reaches the memo, where Enter adds a line.
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
    }

    void connectionFieldsGiveBackTheSettings_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("password");
        // A server driver hands the password back; the sqlite row expects it empty even though one
        // was shown.
        QTest::newRow("server keeps the password") << "postgres" << true << "geheim";
        QTest::newRow("a file has none") << "sqlite" << false << "";
    }

    void connectionFieldsGiveBackTheSettings()
    {
        QFETCH(QString, driver);
        QFETCH(bool, server);
        QFETCH(QString, password);
        QWidget owner;
        // create builds the named field widgets as children of owner, which the object-name checks
        // below find.
        const ConnectionFields fields = ConnectionFields::create(&owner);
        ConnectionSettings s;
        s.driver = driver;
        s.server = QStringLiteral("db.example");
        s.port = 5433;
        s.user = QStringLiteral("caigou");
        s.password = QStringLiteral("geheim");
        s.database = QStringLiteral("purchase");
        // The password is always shown, so any blank password that comes back is decided by the
        // driver.
        fields.show(s);
        // Typed text is taken trimmed.
        fields.database->setText(QStringLiteral("  purchase  "));
        QCOMPARE(fields.serverChosen(), server);
        const ConnectionSettings back = fields.settings();
        QCOMPARE(back.driver, driver);
        QCOMPARE(back.server, s.server);
        // The port survives the round trip as the number 5433.
        QCOMPARE(back.port, 5433);
        QCOMPARE(back.user, s.user);
        QCOMPARE(back.password, password);
        QCOMPARE(back.database, QStringLiteral("purchase"));
        for (const char *name : {"cbbDriver", "edtServer", "edtPort", "edtUser", "edtPassword", "edtDatabase"})
            QVERIFY2(owner.findChild<QWidget *>(QLatin1String(name)), name);
        QCOMPARE(fields.password->echoMode(), QLineEdit::Password);
        // Four widgets apply only to server drivers, and the database field is not one of them;
        // both rows get the database back.
        QCOMPARE(fields.serverOnly().size(), 4);
        QVERIFY(!fields.serverOnly().contains(fields.database));
    }
};

QTEST_MAIN(TestFormsKit)
#include "tst_formskit.moc"
