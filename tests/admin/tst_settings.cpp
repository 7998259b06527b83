/*
 * Exercises the company information window, the configuration window and the administration
 * commands against a test database, once for each backend row. Before every test, init deletes
 * Config.ini and resets the session into the shared temporary folder. Each test drives the widgets
 * by their object names, and MessageScript and DialogScript record the messages and opened links
 * instead of showing them. The tests then read back SysInfo, KeyValue, the Session singleton and
 * Config.ini.
 */
#include "support/testdatabase.h"
#include "app/shellfixture.h"

#include "admin/companylinks.h"
#include "admin/tfrmsysinfogl.h"
#include "admin/tfrmuserinfo.h"
#include "app/tfrmmain.h"
#include "data/session.h"
#include "platform/dialogscript.h"
#include "platform/inifile.h"
#include "platform/showmess.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace ShellFixture;

// Company information and the system configuration.
class TestSettings : public QObject
{
    Q_OBJECT
private:
    // The folder lives as long as the test object, so every test shares it as the session's
    // folder.
    QTemporaryDir m_dir;

private slots:
    // Each test slot runs once per backend row added here.
    void initTestCase_data() { TestDatabase::addBackendRows(); }
    void init()
    {
        // Without this, a Config.ini written by an earlier test, as configurationWindow writes
        // one, would be read back by the next session.
        QFile::remove(m_dir.filePath("Config.ini"));
        resetSession(m_dir.path());
    }

    void email_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "li.si@example.com" << true;
        // Both rows have a five-character domain and differ only in where the dot falls: "b.cde"
        // passes and "bc.de" fails, so the position of the dot matters, not just its presence.
        QTest::newRow("domain of five, dot at 2") << "a@b.cde" << true;
        QTest::newRow("domain of five, dot at 3") << "a@bc.de" << false;
        QTest::newRow("no local part") << "@example.com" << false;
        QTest::newRow("no @") << "example.com" << false;
        QTest::newRow("double dot") << "a..b@example.com" << false;
        QTest::newRow("short domain") << "a@b.c" << false;
        QTest::newRow("no dot") << "a@example" << false;
        QTest::newRow("chinese") << "张@example.com" << false;
        QTest::newRow("blank inside") << "a b@example.com" << false;
        // Blanks around the address are accepted, while the row above shows that a blank inside is
        // rejected.
        QTest::newRow("blanks around") << "  a_b-c@ex.com  " << true;
    }
    void email()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(CompanyLinks::isValidEmail(address), valid);
    }

    // Show, save with quotes in the values, the session follows; the links open.
    void companyWindow()
    {
        REQUIRE_TEST_DB(t);
        // Created before the window so that its save message is recorded rather than shown.
        MessageScript msgs;
        DialogScript dialogs;
        TFrmUserInfo w;
        w.show();
        // The initial code is read from the test database's SysInfo; reset empties the fields and
        // reload reads them back again.
        QCOMPARE(w.findChild<QLineEdit *>("edtCode")->text(), QString("测试公司"));
        w.findChild<QPushButton *>("btnReset")->click();
        QCOMPARE(w.findChild<QLineEdit *>("edtCode")->text(), QString());
        w.findChild<QPushButton *>("btnReload")->click();
        QCOMPARE(w.findChild<QLineEdit *>("edtCode")->text(), QString("测试公司"));

        // The leading and trailing blanks check that saving trims, and the single quotes check
        // that the values reach SQL intact; the order of values matches names and the select
        // columns below.
        const QStringList values{" O'Brien 商贸 ", "北京路 1 号", "王经理", "010-1234", "010-5678", "www.example.com",
                                 "info@example.com", "法人'代表"};
        const char *names[] = {"edtCode", "edtName", "edtManager", "edtPhone", "edtMovePhone", "edtHomepage", "edtEmail", "edtEnroler"};
        for (int i = 0; i < values.size(); ++i)
            w.findChild<QLineEdit *>(names[i])->setText(values[i]);
        // The memo text looks like SQL and must be stored verbatim.
        w.findChild<QPlainTextEdit *>("Mem")->setPlainText("简介; drop table SysInfo; --");

        w.edtHomepageDblClick();
        w.edtEmailDblClick();
        w.findChild<QLineEdit *>("edtEmail")->setText("not valid");
        w.edtEmailDblClick();
        // The fields are put back so that the save below stores the intended values.
        w.findChild<QLineEdit *>("edtEmail")->setText(values[6]);
        w.findChild<QLineEdit *>("edtHomepage")->setText("http://x.org");
        w.edtHomepageDblClick();
        w.findChild<QLineEdit *>("edtHomepage")->setText(values[5]);
        QCOMPARE(dialogs.opened(), (QStringList{"http://www.example.com", "mailto:info@example.com?subject", "http://x.org"}));

        w.findChild<QPushButton *>("btnSave")->click();
        QCOMPARE(msgs.texts(), QStringList{"软件设置成功！"});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QSqlQuery q(t.dm().db());
        QVERIFY(q.exec("select F_Code,F_Name,F_Manager,F_Phone,F_HandPhone,F_Homepage,F_Email,F_Enroler,F_Mem from SysInfo"));
        QVERIFY(q.next());
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(q.value(i).toString(), values[i].trimmed());
        QCOMPARE(q.value(8).toString(), QString("简介; drop table SysInfo; --"));
        const Session &s = Session::instance();
        // The session takes the trimmed name; the phone field feeds sCorpPhone and the field after
        // it feeds sCorpFax.
        QCOMPARE(s.sCorpName, QString("O'Brien 商贸"));
        QCOMPARE(s.sCorpPhone, QString("010-1234"));
        QCOMPARE(s.sCorpFax, QString("010-5678"));
    }

    // The configuration window: shown from the session, saved to the database, the session,
    // the display formats and Config.ini.
    void configurationWindow()
    {
        REQUIRE_TEST_DB(t);
        Session &s = Session::instance();
        // KeyValueText and KeyValueFlag are indexed from 1 while itemFields() is indexed from 0,
        // so field 1 shows entry 2; a false flag leaves its field disabled.
        s.KeyValueText[1] = "颜色";
        s.KeyValueFlag[1] = true;
        s.KeyValueText[2] = "产地";
        s.KeyValueFlag[2] = false;
        s.bLastPrice = true;
        s.bLastClientPrice = true;
        s.iPriceDec = 2;
        s.iPrintNum = 7;
        MessageScript msgs;
        TfrmSysInfoGl w;
        w.show();
        QCOMPARE(w.itemFields().size(), 11);
        QVERIFY(w.itemFields()[0]->isEnabled());
        QVERIFY(!w.itemFields()[1]->isEnabled());
        QCOMPARE(w.itemFields()[1]->text(), QString("产地"));
        // Both stored true: only one shows checked.
        QVERIFY(w.findChild<QCheckBox *>("CheckBox3")->isChecked() != w.findChild<QCheckBox *>("CheckBox4")->isChecked());
        // CheckBox3 and CheckBox4 exclude each other: checking one clears the other.
        w.findChild<QCheckBox *>("CheckBox3")->setChecked(true);
        QVERIFY(!w.findChild<QCheckBox *>("CheckBox4")->isChecked());
        QCOMPARE(w.findChild<QSpinBox *>("rcePrice")->maximum(), 10);
        QCOMPARE(w.findChild<QSpinBox *>("rsPrintNum")->minimum(), 5);
        QCOMPARE(w.findChild<QSpinBox *>("rsPrintNum")->maximum(), 20);
        QCOMPARE(w.findChild<QSpinBox *>("rsPrintNum")->value(), 7);

        // Checking an item's box enables its field.
        w.itemBoxes()[1]->setChecked(true);
        QVERIFY(w.itemFields()[1]->isEnabled());
        // Unlike the company window, this text is stored untrimmed, as the checks below show.
        w.itemFields()[1]->setText(" 产 地' ");
        w.findChild<QSpinBox *>("rcePrice")->setValue(4);
        w.findChild<QSpinBox *>("rceAmount")->setValue(3);
        w.findChild<QCheckBox *>("CheckBox2")->setChecked(true);
        w.findChild<QCheckBox *>("CheckBox5")->setChecked(true);
        w.findChild<QSpinBox *>("rsPrintNum")->setValue(12);
        w.BitBtn2Click();
        QCOMPARE(msgs.texts(), QStringList{"当前软件设置更改成功！"});
        QCOMPARE(w.result(), int(QDialog::Accepted));

        // With 4 price decimals the format is "￥,0.00##", two fixed digits plus optional ones up
        // to 4; with 3 amount decimals it is "0.###".
        QCOMPARE(s.sPriceFmt, QString("￥,0.00##"));
        QCOMPARE(s.sAmountFmt, QString("0.###"));
        QCOMPARE(s.KeyValueText[2], QString(" 产 地' "));
        QVERIFY(s.KeyValueFlag[2]);
        QVERIFY(s.bLastPrice && !s.bLastClientPrice && s.bAutoGoodCode && s.bBarcode);
        QCOMPARE(s.iPrintNum, 12);
        QSqlQuery q(t.dm().db());
        QVERIFY(q.exec("select F_iAmount,F_iPrice,F_b2,F_b3,F_b4 from SysInfo"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        QCOMPARE(q.value(1).toInt(), 4);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toInt(), 0);
        QVERIFY(q.exec("select F_Value,F_Flag from KeyValue order by F_ID"));
        // Ordered by F_ID, the second row is the item edited at index 2.
        QVERIFY(q.next() && q.next());
        QCOMPARE(q.value(0).toString(), QString(" 产 地' "));
        QCOMPARE(q.value(1).toInt(), 1);
        IniFile ini(s.iniFile->path());
        QVERIFY(ini.load());
        QCOMPARE(ini.readInteger("config", "iPrintNum", 0), 12);
        QCOMPARE(ini.readBool("config", "bTM", false), true);
    }

    // The administration commands open their dialogs; "压缩修复数据" runs without one.
    void commands_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("101") << 101 << "FrmUserInfo";
        QTest::newRow("103") << 103 << "FrmOperGl";
        QTest::newRow("104") << 104 << "FrmDataBack";
        QTest::newRow("105") << 105 << "FrmDataClear";
        QTest::newRow("110") << 110 << "frmSysInfoGl";
        // Command 108 opens no dialog; its success message is checked instead.
        QTest::newRow("108") << 108 << "";
    }
    void commands()
    {
        QFETCH(int, code);
        QFETCH(QString, dialog);
        REQUIRE_TEST_DB(t);
        MessageScript msgs;
        TFrmMain main;
        // Logging in as "000" is what makes the commands' actions visible.
        QVERIFY(loginDirect(t.dm(), "000", &main));
        QAction *a = main.command(code);
        QVERIFY(a && a->isVisible());
        QString shown;
        // The hook records the modal window's object name and closes it, so trigger() returns;
        // without a hook, shown stays empty.
        if (!dialog.isEmpty())
            whenModal([&shown](QWidget *w) {
                if (w) {
                    shown = w->objectName();
                    w->close();
                }
            });
        a->trigger();
        QCOMPARE(shown, dialog);
        if (dialog.isEmpty())
            QCOMPARE(msgs.texts(), QStringList{"数据压缩成功！"});
    }

    // A failed save changes neither the database nor the session.
    void failedConfigurationSave()
    {
        REQUIRE_TEST_DB(t);
        Session &s = Session::instance();
        s.iPriceDec = 2;
        MessageScript msgs;
        TfrmSysInfoGl w;
        w.show();
        w.findChild<QSpinBox *>("rcePrice")->setValue(5);
        w.itemFields()[0]->setText("新名称");
        // Renaming SysInfo makes the save fail after the window has loaded. The table is renamed
        // back before the checks so that the queries and later tests see it.
        QVERIFY(t.dm().ExecCommand("alter table SysInfo rename to SysInfoAway"));
        w.BitBtn2Click();
        QVERIFY(t.dm().ExecCommand("alter table SysInfoAway rename to SysInfo"));
        QCOMPARE(msgs.texts(), QStringList{"保存失败，请检测数据库连接！"});
        // The spin box held 5, yet the session keeps 2 because the save failed.
        QCOMPARE(s.iPriceDec, 2);
        // The KeyValue item text was not written either.
        QVERIFY(t.dm().QueryString("select F_Value from KeyValue order by F_ID") != QString("新名称"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
