/*
 * Tests the INI, password and message helpers against real files in temporary folders. IniFile is
 * checked for case-blind lookup, per-line decoding of UTF-8, UTF-16 and GBK, unreadable lines kept
 * byte for byte, quoting of values that would lose blanks, refusal of line breaks, and owner-only
 * file modes once a password is stored. Password is checked for salted argon2id forms, and for
 * challenges whose proof rebuilds the stored form. ShowMess is driven by a MessageScript that
 * supplies queued answers and records each message.
 */
#include "platform/inifile.h"
#include "platform/password.h"
#include "platform/showmess.h"

#include <QFile>
#include <QStringEncoder>
#include <qplatformdefs.h>

#include <sys/stat.h>
#include <QTemporaryDir>
#include <QTest>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void iniKeysIgnoreCase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Mixed key case, CRLF endings, a leading comment and a blank line between sections, so
        // that lookup and rewriting are both exercised on a realistic file.
        f.write("; comment\r\n[DBconn]\r\npassword= sec ret \r\nDATABASE=shop\r\n\r\n[config]\r\nibak=3\r\nbTM=1\r\n");
        f.close();
        IniFile ini(path);
        QCOMPARE(ini.readString("dbconn", "Password"), QString("sec ret")); // blanks around values are not part of them
        QCOMPARE(ini.readString("DBconn", "Database"), QString("shop"));
        // An absent key yields the caller's default rather than an empty string.
        QCOMPARE(ini.readString("DBconn", "server", "(Local)"), QString("(Local)"));
        QCOMPARE(ini.readInteger("Config", "IBAK", 0), 3);
        // The stored "1" reads as true under a key given in a different case.
        QCOMPARE(ini.readBool("config", "btm", false), true);
        QCOMPARE(ini.readInteger("config", "iPrintNum", 5), 5);
        // Writing keeps the rest of the file and reuses the existing section whatever its case.
        QVERIFY(ini.writeString("Config", "CurOperCode", "007"));
        QVERIFY(ini.writeInteger("CONFIG", "ibak", 1));
        IniFile again(path);
        QCOMPARE(again.readString("config", "curopercode"), QString("007"));
        QCOMPARE(again.readInteger("config", "ibak", 0), 1);
        QCOMPARE(again.readString("DBconn", "password"), QString("sec ret"));
        QFile g(path);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QByteArray text = g.readAll();
        // Both writes above named the section "Config" and "CONFIG", yet the file still holds one
        // header, spelled as it was in the file.
        QCOMPARE(text.count("[config]"), 1);
        // The comment on the first line survives the rewrite.
        QVERIFY(text.startsWith("; comment"));
    }

    void iniReadsGbk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "[DBconn]\nDatabase=采购" with the name in GBK.
        f.write("[DBconn]\nDatabase=\xB2\xC9\xB9\xBA\n");
        f.close();
        IniFile ini(path);
        QCOMPARE(ini.readString("DBconn", "Database"), QString("采购"));
    }

    // Whatever the encoding a file comes in, every line reads as written.
    void iniEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("comment");
        const QString text = QStringLiteral("; 采购配置\r\n[DBconn]\r\nDatabase=/数据/采购.db\r\n");
        auto utf16 = [&](QStringEncoder::Encoding e, bool bom) {
            // WriteBom puts the byte order mark in front; without it the reader must detect UTF-16
            // by other means.
            QStringEncoder enc(e, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
            return QByteArray(enc.encode(text));
        };
        QTest::newRow("utf-8") << text.toUtf8() << "/数据/采购.db" << "; 采购配置";
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << "/数据/采购.db" << "; 采购配置";
        QTest::newRow("utf-16 le with mark") << utf16(QStringEncoder::Utf16LE, true) << "/数据/采购.db" << "; 采购配置";
        QTest::newRow("utf-16 be with mark") << utf16(QStringEncoder::Utf16BE, true) << "/数据/采购.db" << "; 采购配置";
        QTest::newRow("utf-16 le without mark") << utf16(QStringEncoder::Utf16LE, false) << "/数据/采购.db" << "; 采购配置";
        QTest::newRow("utf-16 be without mark") << utf16(QStringEncoder::Utf16BE, false) << "/数据/采购.db" << "; 采购配置";
        // "; 采购配置" in GBK above a path in UTF-8: each line keeps its own encoding.
        QTest::newRow("one gbk line") << QByteArray("; \xB2\xC9\xB9\xBA\xC5\xE4\xD6\xC3\r\n[DBconn]\r\nDatabase=") + QString("/数据/采购.db").toUtf8() + "\r\n"
                                      << "/数据/采购.db" << "; 采购配置";
        // The whole file, path included, is in GBK; it must still give the same path as the UTF-8
        // rows.
        QTest::newRow("all gbk") << QByteArray("; x\n[DBconn]\nDatabase=/\xCA\xFD\xBE\xDD/\xB2\xC9\xB9\xBA.db\n") << "/数据/采购.db" << "; x";
    }
    void iniEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, database);
        QFETCH(QString, comment);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        IniFile ini(path);
        QVERIFY(ini.hasSection("DBconn"));
        // No row may leave a line undecoded, whichever encoding it uses.
        QVERIFY(ini.unreadableLines("DBconn").isEmpty());
        QCOMPARE(ini.readString("DBconn", "Database"), database);
        // decode turns the raw bytes into text; the carriage return and a leftover byte order mark
        // are stripped before the first line is compared.
        QCOMPARE(IniFile::decode(bytes).split('\n').first().remove('\r').remove(QChar(0xFEFF)), comment);
        // Rewritten in UTF-8, every line still reads the same.
        QVERIFY(ini.writeString("Config", "CurOperCode", "001"));
        IniFile again(path);
        QCOMPARE(again.readString("DBconn", "Database"), database);
        QCOMPARE(again.readString("Config", "CurOperCode"), QString("001"));
    }

    // Bytes that are no text leave the section unreadable; the line is kept as it was.
    void iniMarksUndecodableLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The NUL is appended on its own because a C string literal would end at it.
        f.write(QByteArray("[DBconn]\nDatabase=\xFF\xFF\x80\nserver=a") + '\0' + QByteArray("b\n[config]\nibak=1\n"));
        f.close();
        IniFile ini(path);
        QCOMPARE(ini.unreadableLines("DBconn"), (QList<int>{2, 3}));
        QVERIFY(ini.unreadableLines("config").isEmpty());
        // A key on an unreadable line is treated as absent.
        QVERIFY(!ini.contains("DBconn", "Database"));
        QVERIFY(ini.writeInteger("config", "ibak", 2));
        QFile g(path);
        QVERIFY(g.open(QIODevice::ReadOnly));
        // Writing another section puts the undecodable line back byte for byte, now ending in
        // CRLF.
        QVERIFY(g.readAll().contains("Database=\xFF\xFF\x80\r\n"));
    }

    // Values with blanks, tabs and quotes come back exactly.
    void iniValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("quoted");
        // The quoted column tells whether the file must hold the value wrapped in double quotes.
        QTest::newRow("plain") << "secret" << false;
        QTest::newRow("inner blank") << "sec ret" << false;
        // Leading or trailing blanks, tabs or ideographic spaces would be trimmed on reading, so
        // such values are quoted.
        QTest::newRow("leading blank") << " secret" << true;
        QTest::newRow("trailing blank") << "secret " << true;
        QTest::newRow("blanks only") << "   " << true;
        QTest::newRow("tabs") << "\tsec\t" << true;
        QTest::newRow("ideographic space") << "密码　" << true;
        // A value that already starts and ends with a quote is wrapped again, so reading strips
        // only the outer pair.
        QTest::newRow("in quotes") << "\"secret\"" << true;
        QTest::newRow("two quotes") << "\"\"" << true;
        // A lone quote, or one only at the start, cannot be mistaken for a quoted value and is
        // written bare.
        QTest::newRow("one quote") << "\"" << false;
        QTest::newRow("leading quote") << "\"secret" << false;
        QTest::newRow("equals and semicolon") << "a=b;c" << false;
        QTest::newRow("empty") << "" << false;
    }
    void iniValuesRoundTrip()
    {
        QFETCH(QString, value);
        QFETCH(bool, quoted);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        IniFile ini(path);
        QVERIFY(ini.writeString("DBconn", "password", value));
        // A second key after password shows the value did not spill into the following line.
        QVERIFY(ini.writeString("DBconn", "Database", "after"));
        IniFile again(path);
        QCOMPARE(again.readString("DBconn", "password"), value);
        QCOMPARE(again.readString("DBconn", "Database"), QString("after"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Example: " secret" must appear as password=" secret" followed by CRLF, while "sec ret"
        // must not.
        QCOMPARE(text.contains("password=\"" + value + "\"\r\n"), quoted);
    }

    // A line break or NUL would end the line and start another key: refused, file unchanged.
    void iniRefusesLineBreaks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("line feed") << "a\nb";
        QTest::newRow("carriage return") << "a\rb";
        QTest::newRow("second key") << "x\r\nDatabase=other.db";
        // Built from parts, since a literal would stop at the NUL.
        QTest::newRow("nul") << QString("a") + QChar(0) + "b";
    }
    void iniRefusesLineBreaks()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        IniFile ini(path);
        QVERIFY(ini.writeString("DBconn", "Database", "mine.db"));
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        QVERIFY(!ini.writeString("DBconn", "password", value));
        // The error text must name the carriage return, line feed and null characters that were
        // refused.
        QVERIFY2(ini.errorString().contains("回车、换行或空字符"), qPrintable(ini.errorString()));
        // setValue refuses the same values and leaves the value already held unchanged.
        QVERIFY(!ini.setValue("DBconn", "Database", value));
        QCOMPARE(ini.readString("DBconn", "Database"), QString("mine.db"));
        // refusal gives the message without writing, for callers that check a value first.
        QVERIFY(!IniFile::refusal("password", value).isEmpty());
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The refused writes must leave the file identical to its bytes before them.
        QCOMPARE(after.readAll(), bytes);
    }

    // A file that holds a password is its owner's only, however it was before.
    void iniFileModes_data()
    {
        QTest::addColumn<int>("before"); // mode of an existing file, -1: none
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ownerOnly");
        QTest::newRow("new file with password") << -1 << "pw" << true;
        QTest::newRow("world-readable file given a password") << 0644 << "pw" << true;
        // A password of one blank still counts as a password and closes the file.
        QTest::newRow("blank password") << 0644 << " " << true;
        // An empty password does not restrict the file, so the earlier 0644 stays open to others.
        QTest::newRow("no password") << 0644 << "" << false;
    }
    void iniFileModes()
    {
        QFETCH(int, before);
        QFETCH(QString, password);
        QFETCH(bool, ownerOnly);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        if (before >= 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[config]\r\nibak=1\r\n");
            f.close();
            // The file is opened to group and others first, so the write must narrow an existing
            // mode.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
        }
        IniFile ini(path);
        QVERIFY(ini.writeString("DBconn", "password", password));
        QT_STATBUF st;
        QVERIFY(QT_STAT(QFile::encodeName(path).constData(), &st) == 0);
        if (ownerOnly)
            QCOMPARE(int(st.st_mode & 0777), 0600);
        else
            QVERIFY((st.st_mode & 0044) != 0);
        // Other writes keep it so.
        QVERIFY(ini.writeString("Config", "CurOperCode", "000"));
        QVERIFY(QT_STAT(QFile::encodeName(path).constData(), &st) == 0);
        // Group and other bits stay clear after a write to another section exactly when the file
        // holds a password.
        QCOMPARE(int(st.st_mode & 0077) == 0, ownerOnly);
    }

    // An older file with a password and open to all is closed by restrictAccess().
    void iniRestrictsAnOpenFileWithAPassword()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[DBconn]\r\npassword=pw\r\n");
        f.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        IniFile ini(path);
        // holdsSecret is true because DBconn has a non-empty password.
        QVERIFY(ini.holdsSecret());
        QVERIFY(ini.restrictAccess());
        QT_STATBUF st;
        QVERIFY(QT_STAT(QFile::encodeName(path).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void missingIniGivesDefaults()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("Config.ini"));
        // The file is never created just by constructing the object.
        QVERIFY(!ini.exists());
        // Loading an absent file succeeds and leaves every section empty.
        QVERIFY(ini.load());
        QCOMPARE(ini.readString("DBconn", "Database", "doRIZuv"), QString("doRIZuv"));
    }

    void passwords()
    {
        // An empty stored form matches only an empty password.
        QVERIFY(Password::verify(QString(), QString()));
        QVERIFY(!Password::verify(QString(), "x"));
        const QString stored = Password::hash("秘密 word");
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(Password::verify(stored, "秘密 word"));
        // A trailing blank is part of the password, so this attempt fails.
        QVERIFY(!Password::verify(stored, "秘密 word "));
        QVERIFY(!Password::verify(stored, QString()));
        // Each hash draws a new salt, so the same password gives different stored forms.
        QVERIFY(Password::hash("a") != Password::hash("a")); // salted
        // An empty password is stored as an empty string, matching the check above.
        QVERIFY(Password::hash(QString()).isEmpty());
    }

    // The proof of a password under the challenge of a stored form is that stored form exactly,
    // and the challenge holds nothing of the digest.
    void passwordProofs()
    {
        const QString stored = Password::hash("秘密 word");
        const QString challenge = Password::challenge(stored);
        // The challenge is the stored form without its last $-field; with four '$' it still
        // carries the method, parameters and salt.
        QVERIFY(stored.startsWith(challenge + "$"));
        QCOMPARE(challenge.count('$'), 4);
        // Passing a challenge again returns it unchanged, since it already lacks the digest.
        QCOMPARE(Password::challenge(challenge), challenge); // already a challenge
        // Recomputing from the challenge's salt and parameters with the right password gives the
        // stored form exactly.
        QCOMPARE(Password::proof(challenge, "秘密 word"), stored);
        QVERIFY(Password::proof(challenge, "秘密 word ") != stored);
        QVERIFY(Password::proof(challenge, QString()) != stored);
        // The empty password: an empty challenge, proved by nothing typed only.
        QCOMPARE(Password::challenge(QString()), QString());
        QCOMPARE(Password::proof(QString(), QString()), QString());
        // A typed password against an empty challenge yields something non-empty, so it never
        // equals the empty stored form.
        QVERIFY(!Password::proof(QString(), "x").isEmpty());
        // Unusable stored forms and challenges never give a proof equal to them.
        for (const QString &bad : {QString("!"), QString("$argon2id$v=19$m=1,t=1,p=1$AAAA"), QString("$argon2i$v=19$x"),
                                   QString("plain text")}) {
            // Malformed text, a short argon2id form, another method and plain text are each
            // checked with and without a typed password.
            QVERIFY(Password::proof(Password::challenge(bad), "x") != bad);
            QVERIFY(Password::proof(Password::challenge(bad), QString()) != bad);
        }
    }

    void scriptedMessages()
    {
        MessageScript script;
        // One answer is queued; it is used by the next question only.
        script.answer(2);
        QCOMPARE(ShowMess("删除吗？", MessQuestion), 2);
        // With the queue empty a question gets 1.
        QCOMPARE(ShowMess("再删除吗？", MessQuestion), 1); // no answer queued: confirm
        // An error message yields 0.
        QCOMPARE(ShowMess("出错", MessError), 0);
        QCOMPARE(script.texts(), (QStringList{"删除吗？", "再删除吗？", "出错"}));
        // Each recorded message keeps its kind as an int alongside its text.
        QCOMPARE(script.shown().at(2).kind, int(MessError));
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
