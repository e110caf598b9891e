/*
 * Checks the settings file byte for byte: a write may change or add one key's line and has to
 * leave the rest as it was, in the file's own encoding and line endings. A test puts raw bytes in
 * place, calls IniFile on the same path, and then compares the whole file or reads the value back.
 * The tests share one temporary directory and one file name, and cleanup removes the file so that
 * each starts without one.
 */
#include "data/Digest.h"
#include "data/IniFile.h"
#include "data/SafeFile.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("Setting.ini")); }
    // Opened without the Text flag, so CR and LF come back as they are on disk and the tests can
    // compare line endings.
    QByteArray bytes() const {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Replaces the whole content. The file is closed, and so flushed, when f goes out of scope,
    // before IniFile opens it.
    void put(const QByteArray& b) {
        QFile f(path());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(b);
    }

private Q_SLOTS:
    // Runs after each data row as well as after each plain test.
    void cleanup() { QFile::remove(path()); }

    void firstWriteCreatesFileInGbk() {
        // A file that does not exist reads as an empty value; the write after it creates file,
        // section and key together.
        QVERIFY(IniFile::read(path(), QStringLiteral("登录"), QStringLiteral("上次登录用户")).isEmpty());
        QVERIFY(IniFile::write(path(), QStringLiteral("登录"), QStringLiteral("上次登录用户"), QStringLiteral("王'老师")));
        QCOMPARE(bytes(), toGbk(QStringLiteral("[登录]\r\n上次登录用户=王'老师\r\n")));
        QCOMPARE(IniFile::read(path(), QStringLiteral("登录"), QStringLiteral("上次登录用户")), QStringLiteral("王'老师"));
    }

    void writeReplacesOrAddsAndKeepsOtherLines() {
        // The escapes \xff\xfe are characters in this literal, not raw bytes. The expected text
        // below sends them through the same toGbk, so both sides agree.
        const QByteArray original = toGbk(QStringLiteral("; 注释\r\n[提醒]\r\n系统运行时显示每日提示=0\r\n"
                                                         "garbage line \xff\xfe\r\n\r\n[其他]\r\n背景图=C:\\a.jpg\r\n"));
        put(original);
        // The three writes take three ways: an existing key is replaced in its place, a new key
        // goes after the last filled line of its section and before the blank line, and a new
        // section goes to the end of the file.
        IniFile::write(path(), QStringLiteral("提醒"), QStringLiteral("系统运行时显示每日提示"), QStringLiteral("1"));
        IniFile::write(path(), QStringLiteral("提醒"), QStringLiteral("幼儿生日提前几天提醒"), QStringLiteral("3"));
        IniFile::write(path(), QStringLiteral("备份"), QStringLiteral("备份文件保存目录"), QStringLiteral("/tmp/备份"));
        QCOMPARE(bytes(), toGbk(QStringLiteral("; 注释\r\n[提醒]\r\n系统运行时显示每日提示=1\r\n"
                                               "garbage line \xff\xfe\r\n幼儿生日提前几天提醒=3\r\n\r\n[其他]\r\n"
                                               "背景图=C:\\a.jpg\r\n[备份]\r\n备份文件保存目录=/tmp/备份\r\n")));
        QCOMPARE(IniFile::read(path(), QStringLiteral("其他"), QStringLiteral("背景图")), QStringLiteral("C:\\a.jpg"));
    }

    void valueCutAt254Bytes_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("300 ascii") << QString(300, QLatin1Char('a')) << QString(254, QLatin1Char('a'));
        // 园 takes 2 bytes in GBK, so 254 bytes hold 127 of them.
        QTest::newRow("200 chinese") << QString(200, QChar(0x56ed)) << QString(127, QChar(0x56ed));
        // x takes 1 byte and leaves 253, enough for 126 characters of 2 bytes. The half character
        // at the cut is dropped, so 253 bytes are returned.
        QTest::newRow("odd cut") << QStringLiteral("x") + QString(200, QChar(0x56ed))
                                 << QStringLiteral("x") + QString(126, QChar(0x56ed));
    }
    void valueCutAt254Bytes() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        put(toGbk(QStringLiteral("[幼儿园信息]\r\n幼儿园名称=") + value + QStringLiteral("\r\n")));
        QCOMPARE(IniFile::read(path(), QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称")), expected);
        // A write elsewhere keeps the long line whole.
        IniFile::write(path(), QStringLiteral("提醒"), QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(bytes().contains(toGbk(value)));
    }

    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("1") << "1" << 1;
        // Leading digits count and the rest is ignored; text that does not begin with a digit
        // gives 0, as does empty text.
        QTest::newRow("1abc") << "1abc" << 1;
        QTest::newRow("yes") << "yes" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("15") << "15" << 15;
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(IniFile::toNumber(text), number);
    }

    void malformedFilesReadEmpty() {
        // The explicit length keeps the leading NUL byte, which would otherwise end the literal.
        // The section bracket is left open, so the section is not found and the value reads as
        // empty.
        put(QByteArray("\x00\x01[[[=\n=\n[提醒\nx", 16) + QByteArray(100000, 'z'));
        QVERIFY(IniFile::read(path(), QStringLiteral("提醒"), QStringLiteral("x")).isEmpty());
        // A write into such a file must still succeed and be readable afterwards.
        QVERIFY(IniFile::write(path(), QStringLiteral("提醒"), QStringLiteral("x"), QStringLiteral("1")));
        QCOMPARE(IniFile::read(path(), QStringLiteral("提醒"), QStringLiteral("x")), QStringLiteral("1"));
        QVERIFY(IniFile::read(m_dir.filePath(QStringLiteral("none/none.ini")), QStringLiteral("a"), QStringLiteral("b"))
                    .isEmpty());
    }

    // Lines may end in CR alone, also the last one: every key stays its own line.
    void lineEndings_data() {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("CR only") << QByteArray("[登录]\r上次登录用户=a\r[备份]\r备份文件保存目录=/b\r")
                                 << QByteArray("[登录]\r上次登录用户=超级管理员\r[备份]\r备份文件保存目录=/b\r");
        // A replaced line keeps its own ending: the last one stays with its lone CR although the
        // lines before it end in CR LF.
        QTest::newRow("trailing lone CR") << QByteArray("[备份]\r\nx=1\r\n[登录]\r\n上次登录用户=a\r")
                                          << QByteArray("[备份]\r\nx=1\r\n[登录]\r\n上次登录用户=超级管理员\r");
        // The added line ends in LF like the section line, not in CR like the line it follows.
        QTest::newRow("mixed, key added") << QByteArray("[登录]\n其他=1\r[备份]\r\n")
                                          << QByteArray("[登录]\n其他=1\r上次登录用户=超级管理员\n[备份]\r\n");
    }
    void lineEndings() {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, expected);
        // The rows are written in UTF-8 and turned into GBK here, for the expected bytes as well.
        put(toGbk(QString::fromUtf8(original)));
        QVERIFY(IniFile::write(path(), QStringLiteral("登录"), QStringLiteral("上次登录用户"), QStringLiteral("超级管理员")));
        QCOMPARE(bytes(), toGbk(QString::fromUtf8(expected)));
        QCOMPARE(IniFile::read(path(), QStringLiteral("登录"), QStringLiteral("上次登录用户")), QStringLiteral("超级管理员"));
        // The key after the changed one must still be read as a line of its own. The mixed row has
        // no such key and skips this.
        if (original.contains("备份文件保存目录"))
            QCOMPARE(IniFile::read(path(), QStringLiteral("备份"), QStringLiteral("备份文件保存目录")), QStringLiteral("/b"));
    }

    // A file a modern editor saved as UTF-8 is read as UTF-8 and written back
    // in the same encoding, its byte order mark kept.
    void utf8FilesStayUtf8_data() {
        QTest::addColumn<QByteArray>("bom");
        QTest::newRow("with byte order mark") << QByteArray("\xEF\xBB\xBF");
        // With no mark the encoding has to be recognised from the content alone.
        QTest::newRow("without") << QByteArray();
    }
    void utf8FilesStayUtf8() {
        QFETCH(QByteArray, bom);
        put(bom + QStringLiteral("[备份]\r\n自动备份=0\r\n[幼儿园信息]\r\n幼儿园名称=澄林幼儿园\r\n").toUtf8());
        QCOMPARE(IniFile::read(path(), QStringLiteral("备份"), QStringLiteral("自动备份")), QStringLiteral("0"));
        QCOMPARE(IniFile::read(path(), QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称")),
                 QStringLiteral("澄林幼儿园"));
        QVERIFY(IniFile::write(path(), QStringLiteral("备份"), QStringLiteral("自动备份"), QStringLiteral("1")));
        QVERIFY(IniFile::write(path(), QStringLiteral("提醒"), QStringLiteral("幼儿生日提前几天提醒"), QStringLiteral("3")));
        // The mark stands once at the front after two writes, and the section added by the second
        // is in UTF-8 too.
        QCOMPARE(bytes(), bom + QStringLiteral("[备份]\r\n自动备份=1\r\n[幼儿园信息]\r\n幼儿园名称=澄林幼儿园\r\n"
                                               "[提醒]\r\n幼儿生日提前几天提醒=3\r\n")
                                    .toUtf8());
        // A long value is cut on a whole UTF-8 character.
        IniFile::write(path(), QStringLiteral("其他"), QStringLiteral("x"), QString(100, QChar(0x56ed)));
        // 园 takes 3 bytes in UTF-8, so 254 bytes hold 84 whole characters, 252 bytes.
        QCOMPARE(IniFile::read(path(), QStringLiteral("其他"), QStringLiteral("x")), QString(84, QChar(0x56ed)));
    }

    // A write that fails part-way (a full disk) reports failure and leaves
    // the file exactly as it was, with no temporary file beside it.
    void failedWriteKeepsTheFile() {
        const QByteArray original = toGbk(QStringLiteral("[登录]\r\n上次登录用户=王老师\r\n"));
        put(original);
        // Makes the next write fail. It is switched off again before the first check, because a
        // failing QVERIFY leaves the function at once and would carry the setting into later
        // tests.
        SafeFile::failNthWrite(1);
        const bool written = IniFile::write(path(), QStringLiteral("备份"), QStringLiteral("上次备份"), QStringLiteral("x"));
        SafeFile::failNthWrite(0);
        QVERIFY(!written);
        QCOMPARE(bytes(), original);
        // Hidden files are listed too, so a leftover temporary file with a dotted name would be
        // noticed.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Setting.ini")});
    }

    void namesIgnoreAsciiCase() {
        // Both the section and the key are asked for in another case than the file has.
        put("[Email]\r\nQQ=12345\r\n");
        QCOMPARE(IniFile::read(path(), QStringLiteral("email"), QStringLiteral("qq")), QStringLiteral("12345"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
