/*
 * Tests operator and role administration through TFrmLimitGl and TFrmOperGl. TFrmLimitGl edits
 * either an operator or a role, depending on its mode; TFrmOperGl lists both and deletes from
 * them. Each test builds its roles and operators with addRole and addOperator and drives widgets
 * by object name. It then reads OperList and PartLimit back with plain queries to see what was
 * stored. MessageScript records each message box and can script the answer to a question, so a
 * test can decline a delete once and then let it run. Before every test, init resets the session
 * and signs in as the built-in operator 000.
 */
#include "support/testdatabase.h"
#include "support/widgetdriver.h"
#include "app/shellfixture.h"

#include "admin/operatorstore.h"
#include "admin/tfrmlimitgl.h"
#include "admin/tfrmopergl.h"
#include "app/tfrmoperlogin.h"
#include "data/session.h"
#include "platform/password.h"
#include "platform/showmess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace ShellFixture;

namespace {

using WidgetDriver::child;

// Both helpers find the editor's widgets by object name; save clicks the editor's BitBtn1.
void setText(QWidget *w, const char *name, const QString &text) { child<QLineEdit>(w, name)->setText(text); }
void save(QWidget *w) { child<QPushButton>(w, "BitBtn1")->click(); }

// Selects a role by its shown text; if the role is missing, the test fails and the message names
// it.
void chooseRole(TFrmLimitGl &e, const QString &name)
{
    auto *cbb = child<QComboBox>(&e, "cbbPart");
    const int i = cbb->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    cbb->setCurrentIndex(i);
}

// Fields come back in select order: 0 code, 1 name, 2 password hash, 3 role, 4 disabled flag, 5
// F_new, 6 F_price, 7 F_CKflag, 8 depot list. An unknown code gives an empty list, which is how
// the tests see that a delete happened.
QVariantList operatorRow(TdmData &dm, const QString &code)
{
    QSqlQuery q(dm.db());
    q.prepare("select F_Code,F_Name,F_PassWord,F_PartCode,F_Flag,F_new,F_price,F_CKflag,F_depot from OperList where F_Code = ?");
    q.addBindValue(code);
    q.exec();
    QVariantList out;
    if (q.next())
        for (int i = 0; i < 9; ++i)
            out << q.value(i);
    return out;
}

// Sorted by code, so the result compares directly with an ordered expected list.
QStringList roleLimits(TdmData &dm, const QString &part)
{
    QSqlQuery q(dm.db());
    q.prepare("select F_LmtCode from PartLimit where F_PartCode = ? order by F_LmtCode");
    q.addBindValue(part);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Opens the login dialog in ReLogin mode and submits the code and password. Its own MessageScript
// collects only what this attempt shows and copies it out through messages. Success means the
// dialog was accepted.
bool logsIn(const QString &code, const QString &password, QStringList *messages)
{
    MessageScript msgs;
    TfrmOperLogin dlg(TfrmOperLogin::ReLogin, nullptr);
    dlg.show();
    setText(&dlg, "edtOperCode", code);
    setText(&dlg, "edtPassWord", password);
    child<QPushButton>(&dlg, "btnOk")->click();
    *messages = msgs.texts();
    return dlg.result() == QDialog::Accepted;
}

// Reads one column of every top-level row, in the order the list holds them.
QStringList listColumn(QTreeWidget *list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

// Finds a row by the code in column 1 and makes it current, since the window's buttons then act on
// that row.
void select(QTreeWidget *list, const QString &code)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == code) {
            list->setCurrentItem(list->topLevelItem(i));
            return;
        }
    QFAIL(qPrintable("no row " + code));
}

} // namespace

// Operators and roles: the management window, the editor in both modes and the rules that
// keep an administrator.
class TestOperators : public QObject
{
    Q_OBJECT
private:
    // Holds the session files for the whole run; each init resets the session into this folder.
    QTemporaryDir m_dir;

private slots:
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init()
    {
        // A fresh session per test, signed in as 000, the built-in operator for whom
        // managementWindow expects the delete button to be visible.
        resetSession(m_dir.path());
        Session::instance().sOperCode = "000";
    }

    // A new operator is stored trimmed with his password hashed; the editor stays open, reset
    // for the next one; the password logs in.
    void newOperatorIsSavedAndLogsIn()
    {
        REQUIRE_TEST_DB(t);
        QVERIFY(addRole(t.dm(), "R1", {"301", "302"}));
        MessageScript msgs;
        TFrmLimitGl e(TFrmLimitGl::OperatorMode);
        int saves = 0;
        connect(&e, &TFrmLimitGl::saved, [&saves] { ++saves; });
        // An empty code with false sets the editor up for a new operator; the edit tests pass a
        // code and true.
        QVERIFY(e.setUp(QString(), false));
        e.show();
        QCOMPARE(e.windowTitle(), QString("用户权限"));
        QCOMPARE(child<QCheckBox>(&e, "CheckBox1")->text(), QString("用户禁用"));
        // A new operator starts with all nine rights boxes checked; unchecking cbPrice below shows
        // up as F_price 0.
        for (const char *name : {"cbNew", "cbEdit", "cbDel", "cbCheck", "cbSet", "cbYGedit", "cbHPedit", "cbKHedit", "cbPrice"})
            QVERIFY(child<QCheckBox>(&e, name)->isChecked());
        // The depot field stays hidden until the own-depots choice is made.
        QVERIFY(!child<QLineEdit>(&e, "cbeDepot")->isVisible());
        setText(&e, "edtCode", "  op1 ");
        setText(&e, "edtName", " 王五 ");
        setText(&e, "edtPassWord", "s3cret");
        chooseRole(e, "R1");
        child<QCheckBox>(&e, "cbPrice")->setChecked(false);
        // In new mode, a good save emits saved once and shows nothing. The editor stays open,
        // cleared for the next entry: the code empties and cbPrice is checked again.
        save(&e);
        QVERIFY2(msgs.shown().isEmpty(), qPrintable(msgs.texts().join('|')));
        QCOMPARE(saves, 1);
        QVERIFY(e.isVisible());
        QCOMPARE(child<QLineEdit>(&e, "edtCode")->text(), QString());
        QVERIFY(child<QCheckBox>(&e, "cbPrice")->isChecked());

        const QVariantList row = operatorRow(t.dm(), "op1");
        QVERIFY(!row.isEmpty());
        QCOMPARE(row[0].toString(), QString("op1"));
        QCOMPARE(row[1].toString(), QString("王五"));
        // The stored value is a hash, not the typed text, yet Password::verify accepts the
        // original password.
        QVERIFY(!row[2].toString().contains("s3cret"));
        QVERIFY(Password::verify(row[2].toString(), "s3cret"));
        QCOMPARE(row[3].toString(), QString("R1"));
        QCOMPARE(row[6].toInt(), 0);

        // The same trimmed code again is refused.
        setText(&e, "edtCode", "op1");
        // The role is chosen again after the reset, so only the repeated code can stop this save.
        chooseRole(e, "R1");
        save(&e);
        QCOMPARE(msgs.texts(), QStringList{"操作员编号重复!"});

        QStringList shown;
        QVERIFY(!logsIn("op1", "wrong", &shown));
        // A successful login takes the operator's code and the rights of his role: 301 and 302
        // from R1.
        QVERIFY(logsIn("op1", "s3cret", &shown));
        QCOMPARE(Session::instance().sOperCode, QString("op1"));
        QCOMPARE(Session::instance().limitCodes, (QSet<QString>{"301", "302"}));
    }

    void operatorChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("role");
        QTest::addColumn<bool>("ownDepots");
        QTest::addColumn<QString>("depots");
        QTest::addColumn<QString>("message");
        // Each row has exactly one fault. The code is trimmed, so two spaces count as empty, and a
        // depot field holding one space counts as none. 000 is the built-in operator, already in
        // the table.
        QTest::newRow("no code") << "  " << true << false << "" << "操作员编号不能为空！";
        QTest::newRow("no role") << "x1" << false << false << "" << "角色类型不能为空，请选择角色！";
        QTest::newRow("own depots, none") << "x1" << true << true << " " << "所属仓库名称不能为空！";
        QTest::newRow("taken code") << "000" << true << false << "" << "操作员编号重复!";
    }
    void operatorChecks()
    {
        QFETCH(QString, code);
        QFETCH(bool, role);
        QFETCH(bool, ownDepots);
        QFETCH(QString, depots);
        QFETCH(QString, message);
        REQUIRE_TEST_DB(t);
        QVERIFY(addRole(t.dm(), "R1", {}));
        MessageScript msgs;
        TFrmLimitGl e(TFrmLimitGl::OperatorMode);
        QVERIFY(e.setUp(QString(), false));
        e.show();
        setText(&e, "edtCode", code);
        if (role)
            chooseRole(e, "R1");
        // Choosing rgCKflag1 shows the depot field and rgCKflag0 hides it, as the next check
        // asserts.
        child<QRadioButton>(&e, ownDepots ? "rgCKflag1" : "rgCKflag0")->setChecked(true);
        QCOMPARE(child<QLineEdit>(&e, "cbeDepot")->isVisible(), ownDepots);
        setText(&e, "cbeDepot", depots);
        const int before = t.dm().QueryInt("select count(*) from OperList");
        save(&e);
        // Each refusal is a single notice and leaves the number of operators unchanged.
        QCOMPARE(msgs.texts(), QStringList{message});
        QCOMPARE(msgs.shown().first().kind, int(MessNotice));
        QCOMPARE(t.dm().QueryInt("select count(*) from OperList"), before);
    }

    // Editing: the password field starts empty and an empty field keeps the password; the code
    // stays; the depot restriction is saved and cleared; a disabled operator cannot log in.
    void editOperator()
    {
        REQUIRE_TEST_DB(t);
        QVERIFY(addRole(t.dm(), "R1", {"201"}));
        QVERIFY(addRole(t.dm(), "R2", {"202"}));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "old", "R1"}));
        MessageScript msgs;
        {
            TFrmLimitGl e(TFrmLimitGl::OperatorMode);
            // Edit mode loads the operator, disables the code field and leaves the password field
            // empty.
            QVERIFY(e.setUp("zs", true));
            e.show();
            QCOMPARE(child<QLineEdit>(&e, "edtCode")->text(), QString("zs"));
            QVERIFY(!child<QLineEdit>(&e, "edtCode")->isEnabled());
            QCOMPARE(child<QLineEdit>(&e, "edtPassWord")->text(), QString());
            QCOMPARE(child<QComboBox>(&e, "cbbPart")->currentText(), QString("R1"));
            chooseRole(e, "R2");
            child<QRadioButton>(&e, "rgCKflag1")->setChecked(true);
            setText(&e, "cbeDepot", "'总仓','分仓'");
            // In edit mode a save accepts and closes the dialog, unlike new mode, and savedCode
            // reports the operator.
            save(&e);
            QVERIFY2(msgs.shown().isEmpty(), qPrintable(msgs.texts().join('|')));
            QCOMPARE(e.result(), int(QDialog::Accepted));
            QCOMPARE(e.savedCode(), QString("zs"));
        }
        QVariantList row = operatorRow(t.dm(), "zs");
        // The empty password field kept the old hash; the role, the own-depots flag and the depot
        // text were stored as typed.
        QVERIFY(Password::verify(row[2].toString(), "old"));
        QCOMPARE(row[3].toString(), QString("R2"));
        QCOMPARE(row[7].toInt(), 1);
        QCOMPARE(row[8].toString(), QString("'总仓','分仓'"));
        {
            TFrmLimitGl e(TFrmLimitGl::OperatorMode);
            QVERIFY(e.setUp("zs", true));
            e.show();
            QVERIFY(child<QLineEdit>(&e, "cbeDepot")->isVisible());
            QCOMPARE(child<QLineEdit>(&e, "cbeDepot")->text(), QString("'总仓','分仓'"));
            // Going back to all depots empties the depot field, so F_depot is saved empty and
            // F_CKflag 0.
            child<QRadioButton>(&e, "rgCKflag0")->setChecked(true);
            QCOMPARE(child<QLineEdit>(&e, "cbeDepot")->text(), QString());
            setText(&e, "edtPassWord", "new");
            child<QCheckBox>(&e, "CheckBox1")->setChecked(true);
            save(&e);
            QCOMPARE(e.result(), int(QDialog::Accepted));
        }
        row = operatorRow(t.dm(), "zs");
        QVERIFY(Password::verify(row[2].toString(), "new"));
        QCOMPARE(row[4].toInt(), 1);
        QCOMPARE(row[7].toInt(), 0);
        QCOMPARE(row[8].toString(), QString());
        QStringList shown;
        // The correct new password still fails, because the disabled flag stops the login with its
        // own message.
        QVERIFY(!logsIn("zs", "new", &shown));
        QCOMPARE(shown, QStringList{"此操作员已被禁用，不能登录！"});
    }

    // "审核限额": empty for no limit, an amount kept to the cent and shown again, a negative or
    // non-numeric one refused; a change of the limit is in the operator's change log.
    void auditLimit()
    {
        REQUIRE_TEST_DB(t);
        TdmData &dm = t.dm();
        QVERIFY(addRole(dm, "R1", {"301"}));
        QVERIFY(addOperator(dm, {"zs", "张三", "old", "R1"}));
        MessageScript msgs;
        // Each step opens a fresh editor on the same operator. A refused step leaves the value
        // from the step before, so the first two steps still find null.
        const struct {
            const char *typed;
            const char *refused; // the message, or nullptr when saved
            QVariant stored;
        } steps[] = {{"abc", "审核限额应为不小于零的金额，不限额请留空！", QVariant()},
                     {"-5", "审核限额应为不小于零的金额，不限额请留空！", QVariant()},
                     {" 5000.5 ", nullptr, 5000.5},
                     {"", nullptr, QVariant()}};
        for (const auto &step : steps) {
            msgs.clear();
            TFrmLimitGl e(TFrmLimitGl::OperatorMode);
            QVERIFY(e.setUp("zs", true));
            e.show();
            setText(&e, "edtAuditLimit", QString::fromUtf8(step.typed));
            // A refused value leaves the dialog with result Rejected. An accepted value is stored
            // with its spaces trimmed, and an empty field stores null.
            save(&e);
            if (step.refused) {
                QCOMPARE(msgs.texts(), QStringList{QString::fromUtf8(step.refused)});
                QCOMPARE(e.result(), int(QDialog::Rejected));
            } else {
                QVERIFY2(msgs.shown().isEmpty(), qPrintable(msgs.texts().join('|')));
                QCOMPARE(e.result(), int(QDialog::Accepted));
            }
            QSqlQuery q = dm.newQuery();
            dm.exec(q, "select F_AuditLimit from OperList where F_Code = 'zs'");
            QVERIFY(q.next());
            QCOMPARE(q.value(0).isNull(), !step.stored.isValid());
            if (step.stored.isValid())
                QCOMPARE(q.value(0).toDouble(), step.stored.toDouble());
        }
        {
            OperatorRecord r;
            qint64 id = 0;
            // Set directly in the table, bypassing the editor, so this change adds no entry to the
            // operator's log.
            dm.exec("update OperList set F_AuditLimit = 800 where F_Code = 'zs'");
            QVERIFY(OperatorStore::loadOperator(dm, "zs", &r, &id));
            QCOMPARE(r.auditLimit, std::optional<double>(800));
            TFrmLimitGl e(TFrmLimitGl::OperatorMode);
            QVERIFY(e.setUp("zs", true));
            // The editor shows the limit with two decimals, so 800 reads 800.00.
            QCOMPARE(child<QLineEdit>(&e, "edtAuditLimit")->text(), QString("800.00"));
            // A screenshot is saved only when PM_SHOT_DIR names a folder.
            if (const QString keep = qEnvironmentVariable("PM_SHOT_DIR"); !keep.isEmpty()) {
                e.show();
                e.grab().save(QDir(keep).filePath("operator-audit-limit.png"));
            }
        }
        // Set and cleared again: two entries of the operator's log name the field.
        QSqlQuery q = dm.newQuery();
        dm.exec(q, "select d.F_OldValue, d.F_NewValue from ChangeLog c join ChangeLogD d on d.F_LogID = c.F_ID "
                   "where c.F_Table = 'OperList' and c.F_Code = 'zs' and d.F_Field = 'F_AuditLimit' order by d.F_ID");
        QStringList changes;
        while (q.next())
            changes << q.value(0).toString() + "->" + q.value(1).toString();
        // Only the two editor saves that changed the value are logged, with null shown as empty:
        // nothing to 5000.5, then 5000.5 back to nothing. The refused steps and the direct update
        // added no entry.
        QCOMPARE(changes, (QStringList{"->5000.5", "5000.5->"}));
    }

    // The role editor: the offered permissions, save, the new-mode reset, unchecking all,
    // duplicate codes.
    void roles()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        TFrmLimitGl e(TFrmLimitGl::RoleMode);
        QVERIFY(e.setUp(QString(), false));
        e.show();
        QCOMPARE(e.windowTitle(), QString("角色权限"));
        auto *list = child<QListWidget>(&e, "clbPartLimit");
        // The offered rights are the Limits rows with F_Flag 1, one list item each, with the
        // right's code in Qt::UserRole.
        QCOMPARE(list->count(), t.dm().QueryInt("select count(*) from Limits where F_Flag = 1"));
        // Every right is in sight on the rights page: three whole columns, none clipped.
        auto *pages = e.findChild<QTabWidget *>();
        QVERIFY(pages);
        pages->setCurrentWidget(list->parentWidget());
        // QTRY_VERIFY keeps processing events until the rights page is shown, so the geometry
        // checks run on a laid-out list.
        QTRY_VERIFY(list->isVisible());
        // Every item's rectangle must lie inside the viewport, so no right is scrolled out of view
        // or cut off.
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(i))),
                     qPrintable(list->item(i)->text()));
        if (const QString keep = qEnvironmentVariable("PM_SHOT_DIR"); !keep.isEmpty())
            e.grab().save(QDir(keep).filePath("role-rights.png"));
        pages->setCurrentIndex(0);
        child<QPushButton>(&e, "btnSelectAll")->click();
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
        child<QPushButton>(&e, "btnClear")->click();
        // Already in code order, the same order roleLimits returns them in.
        QStringList wanted{"101", "103", "302"};
        for (int i = 0; i < list->count(); ++i)
            if (wanted.contains(list->item(i)->data(Qt::UserRole).toString()))
                list->item(i)->setCheckState(Qt::Checked);
        // The code is stored trimmed, as 09.
        setText(&e, "edtPartCode", " 09 ");
        setText(&e, "edtPartName", "仓管");
        save(&e);
        QVERIFY2(msgs.shown().isEmpty(), qPrintable(msgs.texts().join('|')));
        // After a save in new mode, the code field empties and every right is unchecked.
        QCOMPARE(roleLimits(t.dm(), "09"), wanted);
        QCOMPARE(child<QLineEdit>(&e, "edtPartCode")->text(), QString());
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);
        // The same code is refused as a duplicate; an empty code is then refused as missing.
        setText(&e, "edtPartCode", "09");
        save(&e);
        QCOMPARE(msgs.texts(), QStringList{"角色编号重复!"});
        msgs.clear();
        setText(&e, "edtPartCode", "");
        save(&e);
        QCOMPARE(msgs.texts(), QStringList{"角色编号不能为空！"});

        // A code granted but not offered is neither shown nor kept.
        QVERIFY(t.dm().ExecCommand("insert into PartLimit(F_PartCode,F_LmtCode) values('09','999')"));
        msgs.clear();
        TFrmLimitGl edit(TFrmLimitGl::RoleMode);
        QVERIFY(edit.setUp("09", true));
        edit.show();
        QVERIFY(!child<QLineEdit>(&edit, "edtPartCode")->isEnabled());
        QCOMPARE(child<QLineEdit>(&edit, "edtPartName")->text(), QString("仓管"));
        auto *l2 = child<QListWidget>(&edit, "clbPartLimit");
        QStringList checked;
        for (int i = 0; i < l2->count(); ++i)
            if (l2->item(i)->checkState() == Qt::Checked)
                checked << l2->item(i)->data(Qt::UserRole).toString();
        QCOMPARE(checked, wanted);
        child<QPushButton>(&edit, "btnClear")->click();
        save(&edit);
        QVERIFY2(msgs.shown().isEmpty(), qPrintable(msgs.texts().join('|')));
        QCOMPARE(roleLimits(t.dm(), "09"), QStringList());
    }

    // A save that fails half-way leaves nothing behind and keeps the editor open.
    void failedRoleSaveRollsBack()
    {
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        TFrmLimitGl e(TFrmLimitGl::RoleMode);
        QVERIFY(e.setUp(QString(), false));
        e.show();
        setText(&e, "edtPartCode", "77");
        child<QListWidget>(&e, "clbPartLimit")->item(0)->setCheckState(Qt::Checked);
        // With the table renamed, writing the rights fails. No role row is left in PartList, and
        // the editor keeps the code that was typed.
        QVERIFY(t.dm().ExecCommand("alter table PartLimit rename to PartLimitAway"));
        save(&e);
        QCOMPARE(msgs.texts(), QStringList{"保存失败，请检测数据库连接！"});
        QCOMPARE(msgs.shown().first().kind, int(MessError));
        // Renamed back before counting, so the query reads the real table.
        QVERIFY(t.dm().ExecCommand("alter table PartLimitAway rename to PartLimit"));
        QCOMPARE(t.dm().QueryInt("select count(*) from PartList where F_Code = '77'"), 0);
        QCOMPARE(child<QLineEdit>(&e, "edtPartCode")->text(), QString("77"));
    }

    // The management window: lists, "000" untouchable, deletes with their questions, the
    // delete button only for "000".
    void managementWindow()
    {
        REQUIRE_TEST_DB(t);
        QVERIFY(addRole(t.dm(), "R1", {"201"}));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "", "R1"}));
        // ls is disabled but is still listed and still counted as a member of R1.
        Operator ls{"ls", "李四", "", "R1"};
        ls.disabled = true;
        QVERIFY(addOperator(t.dm(), ls));
        MessageScript msgs;
        TFrmOperGl w;
        w.show();
        // Page 1 lists operators and page 2 roles; the delete button BitBtn3 is visible to 000.
        QCOMPARE(w.currentPage(), 1);
        QVERIFY(child<QPushButton>(&w, "BitBtn3")->isVisible());
        QCOMPARE(listColumn(w.operList(), 1), (QStringList{"000", "zs", "ls"}));
        QCOMPARE(listColumn(w.operList(), 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(listColumn(w.operList(), 3).at(1), QString("R1"));
        QCOMPARE(listColumn(w.partList(), 1), QStringList{"R1"});

        // 000 can be neither edited through BitBtn2 nor deleted; each refusal gives one message.
        select(w.operList(), "000");
        w.BitBtn2Click();
        w.BitBtn3Click();
        QCOMPARE(msgs.texts(), (QStringList{"此用户为系统专用用户，不能被编辑！", "此用户为系统专用用户，不能被删除！"}));
        msgs.clear();

        select(w.operList(), "zs");
        // Answer 2 declines the delete question and zs stays. After the script is cleared, the
        // next click deletes him and the list reloads without him.
        msgs.answer(2);
        w.BitBtn3Click();
        QCOMPARE(msgs.texts(), QStringList{"真的要删除当前用户张三吗？"});
        QCOMPARE(operatorRow(t.dm(), "zs").isEmpty(), false);
        msgs.clear();
        w.BitBtn3Click();
        QVERIFY(operatorRow(t.dm(), "zs").isEmpty());
        QCOMPARE(listColumn(w.operList(), 1), (QStringList{"000", "ls"}));

        // A role still in use: the question says how many operators it has.
        w.setCurrentPage(2);
        select(w.partList(), "R1");
        msgs.clear();
        w.BitBtn3Click();
        QCOMPARE(msgs.texts(), QStringList{"真的要删除当前角色R1吗？\n还有 1 个用户属于这个角色，删除后他们将没有任何操作权限。"});
        QCOMPARE(t.dm().QueryInt("select count(*) from PartList"), 0);
        QCOMPARE(roleLimits(t.dm(), "R1"), QStringList());
        QCOMPARE(operatorRow(t.dm(), "ls")[3].toString(), QString("R1"));

        // Signed in as an ordinary operator, a new window hides the delete button.
        Session::instance().sOperCode = "zs";
        TFrmOperGl other;
        other.show();
        QVERIFY(!child<QPushButton>(&other, "BitBtn3")->isVisible());
    }

    // Without the built-in operator, the last enabled operator who manages operators can be
    // neither disabled nor deleted, nor can his role lose the command.
    void lastAdministratorStays()
    {
        REQUIRE_TEST_DB(t);
        QVERIFY(addRole(t.dm(), "ADM", {"103"}));
        QVERIFY(addRole(t.dm(), "R1", {"201"}));
        QVERIFY(addOperator(t.dm(), {"boss", "老板", "", "ADM"}));
        QVERIFY(addOperator(t.dm(), {"zs", "张三", "", "R1"}));
        // Without 000, boss is the only enabled operator whose role holds 103; R1 holds only 201,
        // so 103 is the right the rule counts.
        QVERIFY(t.dm().ExecCommand("delete from OperList where F_Code = '000'"));
        MessageScript msgs;
        {
            // Three refused saves follow: disabling boss, moving him to R1, and clearing every
            // right of ADM. Each gives the same message and stores nothing.
            TFrmLimitGl e(TFrmLimitGl::OperatorMode);
            QVERIFY(e.setUp("boss", true));
            child<QCheckBox>(&e, "CheckBox1")->setChecked(true);
            save(&e);
            chooseRole(e, "R1");
            child<QCheckBox>(&e, "CheckBox1")->setChecked(false);
            save(&e);
        }
        {
            TFrmLimitGl e(TFrmLimitGl::RoleMode);
            QVERIFY(e.setUp("ADM", true));
            child<QPushButton>(&e, "btnClear")->click();
            save(&e);
        }
        const QString refused = "保存后将没有可以管理操作员的用户（“角色权限管理”），不能保存！";
        QCOMPARE(msgs.texts(), (QStringList{refused, refused, refused}));
        QCOMPARE(operatorRow(t.dm(), "boss")[4].toInt(), 0);
        QCOMPARE(roleLimits(t.dm(), "ADM"), QStringList{"103"});

        msgs.clear();
        TFrmOperGl w;
        w.show();
        // Deleting boss and deleting ADM are each refused with their own message.
        select(w.operList(), "boss");
        w.BitBtn3Click();
        w.setCurrentPage(2);
        select(w.partList(), "ADM");
        w.BitBtn3Click();
        QCOMPARE(msgs.texts(), (QStringList{"此用户是最后一个可以管理操作员的用户，不能被删除！",
                                            "删除后将没有可以管理操作员的用户，不能删除这个角色！"}));
        QVERIFY(!operatorRow(t.dm(), "boss").isEmpty());

        // A second administrator makes both possible.
        QVERIFY(addOperator(t.dm(), {"vice", "副手", "", "ADM"}));
        msgs.clear();
        w.setCurrentPage(1);
        w.loadOperators();
        select(w.operList(), "boss");
        w.BitBtn3Click();
        QVERIFY(operatorRow(t.dm(), "boss").isEmpty());
    }
};

QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
