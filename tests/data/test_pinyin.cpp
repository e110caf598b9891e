/*
 * Checks that a name is found by the pinyin typed for it, through the plain matcher, its UTF-8
 * form and the SQL function pinyin_match, which the archive list statement calls. Table-driven
 * slots take their rows from the slot of the same name ending in _data, so a new case is a new row
 * there. Tests that need a database create a TestAppDir before they open a connection. A sweep
 * over the GBK code page compares the readings table with an exception list, and the last tests
 * check that typed text is taken literally in filters.
 */
#include "TestSupport.h"
#include "data/Database.h"
#include "data/Pinyin.h"
#include "records/ChildArchiveQuery.h"

#include <QStringDecoder>
#include <QtTest>
#include <tuple>

class TestPinyin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedFilters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("initials") << "张三"
                                  << "zs" << true;
        QTest::newRow("initials, other name") << "张书"
                                              << "zs" << true;
        QTest::newRow("upper case") << "张三"
                                    << "ZS" << true;
        QTest::newRow("initials of the beginning") << "张三丰"
                                                   << "zs" << true;
        // The typed text is split into one piece per character: 张 takes its whole reading "zhang"
        // and 三 only the beginning "s".
        QTest::newRow("full first reading") << "张三"
                                            << "zhangs" << true;
        // A piece may be any beginning of a reading: "zh" for zhang, then "s" for san.
        QTest::newRow("part of first reading") << "张三"
                                               << "zhs" << true;
        QTest::newRow("first reading alone") << "张三"
                                             << "zhang" << true;
        // A character typed as itself stands for its own piece, so input may change from
        // characters to letters midway.
        QTest::newRow("character then initial") << "张三"
                                                << "张s" << true;
        QTest::newRow("wrong initial") << "张三"
                                       << "zx" << false;
        // The typed text must be used up: z and s serve the two characters, and the f has no
        // character left to take it.
        QTest::newRow("longer than the name") << "张三"
                                              << "zsf" << false;
        // Matching starts at the first character. 小 reads xiao, so z fails although the second
        // character would accept it.
        QTest::newRow("not from the middle") << "小张"
                                             << "z" << false;
        QTest::newRow("plain prefix") << "张三"
                                      << "张" << true;
        QTest::newRow("plain prefix not inside") << "小张"
                                                 << "张" << false;
        // 曾 reads zeng and ceng. Either reading must find the name, so the matcher has to try each
        // one before it gives up.
        QTest::newRow("polyphonic z") << "曾小明"
                                      << "zxm" << true;
        QTest::newRow("polyphonic c") << "曾小明"
                                      << "cxm" << true;
        QTest::newRow("polyphonic d") << "单田芳"
                                      << "dtf" << true;
        QTest::newRow("polyphonic s") << "单田芳"
                                      << "stf" << true;
        QTest::newRow("polyphonic full reading") << "单田芳"
                                                 << "shantf" << true;
        // The ü of 吕 is spelled v. Its initial is still l, and the next row types the reading in
        // full as "lv" plus the b of 布.
        QTest::newRow("lü") << "吕布"
                            << "lb" << true;
        QTest::newRow("lü full reading") << "吕布"
                                         << "lvb" << true;
        QTest::newRow("letters as themselves") << "Anna 李"
                                               << "anna" << true;
        // A Latin word is treated like one character whose reading is the word itself: "a" begins
        // Anna, the blank is passed over, and "l" begins li.
        QTest::newRow("word and initial") << "Anna 李"
                                          << "al" << true;
        QTest::newRow("word whole then initial") << "Anna 李"
                                                 << "annal" << true;
        QTest::newRow("part of word then initial") << "Anna 李"
                                                   << "anl" << true;
        // "a" for Anna and "li" for 李 leave one i over, so the name is refused.
        QTest::newRow("more letters than the name spells") << "Anna 李"
                                                           << "alii" << false;
        QTest::newRow("four characters") << "欧阳娜娜"
                                         << "oynn" << true;
        // m, m and t take the first three characters, the dot takes nothing, and a and l go to 艾力.
        QTest::newRow("middle dot passed over") << "买买提·艾力"
                                                << "mmtal" << true;
        QTest::newRow("percent literal") << "50%"
                                         << "50%" << true;
        // Under LIKE the typed "50%" would find 500 as well. Here the percent sign has to be met
        // by a percent sign in the name.
        QTest::newRow("percent no wildcard") << "500"
                                             << "50%" << false;
        QTest::newRow("underscore no wildcard") << "张三"
                                                << "张_" << false;
        QTest::newRow("apostrophe") << "O'Neil"
                                    << "o'n" << true;
        // Blanks alone count as nothing typed, and that matches no name. The next row shows blanks
        // around real letters being ignored.
        QTest::newRow("empty typed") << "张三"
                                     << "  " << false;
        QTest::newRow("blanks around typed") << "张三"
                                             << " zs " << true;
    }
    void typedFilters() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QCOMPARE(Pinyin::matches(name, typed), found);
    }

    // Names typed in pinyin syllable by syllable: whole syllables, their
    // beginnings and initials in any mix, through the plain function and
    // through the SQL function on the same rows.
    void wholeSyllables_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // Labels, names and typed texts are UTF-8 literals, decoded in the loop below. The blank
        // rows fix where a blank may stand: "zhang san" ends the piece for 张 after its whole
        // reading, while "zhan gsan" ends it at "zhan" and leaves "gsan", which begins no reading
        // of 三. "zhangsan" fails for 张山 because san is no beginning of shan.
        const QList<std::tuple<const char*, const char*, const char*, bool>> rows = {
            {"whole name", "张三", "zhangsan", true},
            {"whole name, two syllables", "李四", "lisi", true},
            {"whole name, three syllables", "王小明", "wangxiaoming", true},
            {"three syllables, last one begun", "张晓燕", "zhangxiaoy", true},
            {"initial then whole syllables", "张晓燕", "zxiaoyan", true},
            {"whole, initial, whole", "张晓燕", "zhangxyan", true},
            {"whole then initials", "张晓燕", "zhangxy", true},
            {"two of three whole", "张晓燕", "zhangxiao", true},
            {"all three whole", "张晓燕", "zhangxiaoyan", true},
            {"blank between syllables", "张三", "zhang san", true},
            {"blanks between each", "王小明", "wang xiao ming", true},
            {"blank inside a syllable", "张三", "zhan gsan", false},
            {"upper case syllables", "张三", "ZhangSan", true},
            {"wrong last syllable", "张三", "zhangsi", false},
            {"syllable of another name", "张山", "zhangsan", false},
            {"one syllable too many", "张三", "zhangsanfeng", false},
            {"not from the second character", "张三", "san", false},
            {"polyphone first reading", "曾小明", "zengxiaoming", true},
            {"polyphone second reading", "曾小明", "cengxiaoming", true},
            {"polyphone in the middle", "李单田", "lishantian", true},
            {"polyphone in the middle, other reading", "李单田", "lidantian", true},
            {"lü spelled v", "吕布", "lvbu", true},
            {"word then whole syllable", "Anna 李", "annali", true},
            {"middle dot passed over", "买买提·艾力", "maimaitiaili", true},
            {"character then syllable", "张三", "张san", true},
        };
        for (const auto& [label, name, typed, found] : rows)
            QTest::newRow(label) << QString::fromUtf8(name) << QString::fromUtf8(typed) << found;
    }
    void wholeSyllables() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QCOMPARE(Pinyin::matches(name, typed), found);
        // matchUtf8 takes bare pointers with lengths in bytes, not characters, so the two arrays
        // are named to stay alive during the call.
        const QByteArray n = name.toUtf8(), t = typed.toUtf8();
        QCOMPARE(Pinyin::matchUtf8(n.constData(), int(n.size()), t.constData(), int(t.size())), found);
        TestAppDir dir;
        const db::Result r = db::Connection::open().query(
            db::Statement(QStringLiteral("SELECT pinyin_match(?, ?)"), {name, typed}));
        // The SQL function gives the number 1 or 0, so a row passes only if all three ways agree
        // with the expected result.
        QCOMPARE(r.at(0, 0).toInt(), found ? 1 : 0);
    }

    // Typed texts longer than the matcher keeps on its stack (a name written
    // out in full, over 64 letters).
    void longTypedText() {
        // 40 characters read "a" need 40 letters, which is still below the 64 named above. The
        // last check doubles both to 80 and so goes past it.
        QString name, typed;
        for (int i = 0; i < 40; ++i) {
            name += QStringLiteral("啊");
            typed += QStringLiteral("a");
        }
        QVERIFY(Pinyin::matches(name, typed));
        // The 40 characters are used up by the 40 letters, so the added b has to make the match
        // fail in long text too.
        QVERIFY(!Pinyin::matches(name, typed + QStringLiteral("b")));
        QVERIFY(Pinyin::matches(name + name, typed + typed));
    }

    // Where a character has several readings the test asks only that they are present, not in
    // which order. For 张 the first reading is fixed, and value(0) gives an empty string instead of
    // asserting if the list is empty.
    void readingsOfPolyphonicCharacters() {
        QCOMPARE(Pinyin::readings(U'张').value(0), QStringLiteral("zhang"));
        QVERIFY(Pinyin::readings(U'曾').contains(QStringLiteral("zeng")));
        QVERIFY(Pinyin::readings(U'曾').contains(QStringLiteral("ceng")));
        QVERIFY(Pinyin::readings(U'单').contains(QStringLiteral("dan")));
        QVERIFY(Pinyin::readings(U'单').contains(QStringLiteral("shan")));
        QCOMPARE(Pinyin::readings(U'吕'), QStringList{QStringLiteral("lv")});
        // Latin letters have no readings; the matcher compares them as themselves.
        QVERIFY(Pinyin::readings(U'A').isEmpty());
    }

    // Every Chinese character of the GBK code page has a reading, but for the
    // few the Unicode Han database gives none (unit characters such as 兙,
    // the Hangzhou numerals, 々 and 〇, twelve compatibility ideographs);
    // those are found by the character itself.
    void everyGbkCharacterHasAReading() {
        // Only a missing reading is checked against this list. A character listed here that does
        // have a reading passes as well.
        const QString noReading =
            QStringLiteral("兙兡嗧桛烪々〡〢〣〤〥〦〧〨〩〇瓧瓰瓱瓼甅﨎﨏﨑﨓﨔﨟﨡﨣﨤﨧﨨﨩");
        QStringDecoder gbk("GBK");
        // Qt looks GBK up by name at run time, and whether it is found depends on the Qt build and
        // platform. This check fails plainly when it is not.
        QVERIFY(gbk.isValid());
        int han = 0;
        QStringList missing;
        // Lead bytes 0x81 to 0xFE with trail bytes 0x40 to 0xFE, less 0x7F, make 126 × 190 = 23940
        // pairs to try.
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                const char bytes[2] = {char(lead), char(trail)};
                const QString s = gbk.decode(QByteArrayView(bytes, 2));
                // Pairs that do not decode to a single UTF-16 unit, or decode to symbols, kana and
                // other scripts, need no reading.
                if (s.size() != 1 || s.at(0).script() != QChar::Script_Han) continue;
                ++han;
                // Gaps are collected instead of failing at the first, so one run names them all.
                if (Pinyin::readings(s.at(0).unicode()).isEmpty() && !noReading.contains(s)) missing << s;
            }
        // Without a lower bound the test would pass with nothing checked, since a decoder that
        // yields no characters also leaves the missing list empty.
        QVERIFY(han > 20900);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        // A compatibility ideograph reads as the character it stands for.
        QCOMPARE(Pinyin::readings(U'\uF92C'), Pinyin::readings(U'郎'));
        // 〇 is in the exception list, so it can be found only by typing the character itself.
        QVERIFY(Pinyin::matches(QStringLiteral("〇一"), QStringLiteral("〇")));
    }

    // The list statement finds by initials through the SQL function, with
    // the typed text bound.
    void filterIsOneBoundStatement() {
        TestAppDir dir;
        db::Connection c = db::Connection::open();
        // The rows come in near pairs: 500 would answer to "50%" and 李大四 to "李_" if these were
        // LIKE patterns. Their order matters too, because the statement has no ORDER BY and the
        // lists below expect insertion order.
        for (const char* name : {"张三", "张书", "小张", "曾小明", "50%", "500", "李_四", "李大四"})
            c.execute(db::Statement(QStringLiteral("INSERT INTO [幼儿档案]([姓名]) VALUES(?)"),
                                    {QString::fromUtf8(name)}));
        // Runs the list statement for a typed text and collects the names. "所有班级" and "不限" add no
        // condition, as the SQL compared below shows, so the typed text alone decides the result.
        const auto names = [&](const QString& typed) {
            const db::Statement s =
                ChildArchiveQuery::statement(QStringLiteral("所有班级"), typed, QStringLiteral("不限"));
            QStringList out;
            for (db::Result r = c.query(s); !r.atEnd(); r.next())
                out << r.text(QStringLiteral("姓名"));
            return out;
        };
        const db::Statement zs = ChildArchiveQuery::statement(QStringLiteral("所有班级"),
                                                              QStringLiteral(" zs "), QStringLiteral("不限"));
        // The SQL holds only a placeholder, and the typed " zs " arrives trimmed as the one bound
        // value. Typed text thus cannot change the statement.
        QCOMPARE(zs.sql(), QStringLiteral("SELECT * FROM [幼儿档案] WHERE pinyin_match([姓名], ?)"));
        QCOMPARE(zs.values(), QVariantList{QStringLiteral("zs")});
        QCOMPARE(names(QStringLiteral("zs")), (QStringList{"张三", "张书"}));
        QCOMPARE(names(QStringLiteral("cxm")), QStringList{"曾小明"});
        QCOMPARE(names(QStringLiteral("张")), (QStringList{"张三", "张书"}));
        QCOMPARE(names(QStringLiteral("50%")), QStringList{"50%"});
        QCOMPARE(names(QStringLiteral("李_")), QStringList{"李_四"});
        // A row without a name gives 0, so the WHERE clause leaves it out like any other name that
        // does not match.
        QCOMPARE(c.query(db::Statement("SELECT pinyin_match(NULL, 'a')")).at(0, 0).toInt(), 0);
    }

    // Other typed filters (not names) take % and _ literally too.
    void prefixFilterIsLiteral_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // As a wildcard, "50%" would find 500 too; "5_" in the next row would find all three names
        // beginning with 5.
        QTest::newRow("percent") << "50%" << QStringList{"50%"};
        QTest::newRow("underscore") << "5_" << QStringList{"5_0"};
        // In C++ this is the two characters a and \. SQLite string literals have no backslash
        // escapes, so the stored value is a\b.
        QTest::newRow("backslash") << "a\\" << QStringList{"a\\b"};
        QTest::newRow("plain") << "5" << QStringList{"50%", "500", "5_0"};
        // Letters are compared without regard to ASCII case, so A finds the value beginning with
        // a.
        QTest::newRow("ascii case") << "A" << QStringList{"a\\b"};
    }
    void prefixFilterIsLiteral() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        TestAppDir dir;
        db::Connection c = db::Connection::open();
        // The WITH clause supplies four rows without creating a table. The text ends at WHERE
        // because append adds the condition from prefixMatch, so the blank at the end is needed.
        db::Statement s(QStringLiteral("WITH t([x]) AS (VALUES ('50%'),('500'),('5_0'),('a\\b')) "
                                       "SELECT [x] FROM t WHERE "));
        s.append(db::prefixMatch(QStringLiteral("x"), typed));
        QStringList out;
        for (db::Result r = c.query(s); !r.atEnd(); r.next())
            out << r.text(QStringLiteral("x"));
        // The list is compared in order, which follows the VALUES above.
        QCOMPARE(out, found);
    }
};

QTEST_MAIN(TestPinyin)
#include "test_pinyin.moc"
