// The report catalogue: builders over fixture rows, receipts and capitals.
#include "TestSupport.h"
#include "data/Database.h"
#include "data/Session.h"
#include "report/builders/Capitals.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportEngine.h"
#include "report/preview/PrintPreview.h"
#include "report/window/ReportWindow.h"

#include "report/engine/PrintSet.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {
// Collects the first field of the "t" commands of one page, in the order they were recorded. Pages
// count from 1. Tests rely on that order, for instance to find a value right after its label.
QStringList texts(const ReportEngine& e, int page) {
    QStringList out;
    for (const ReportCommand& c : ReportCommands::parse(e.pageText(page)))
        if (c.word == u"t") out << c.field(0);
    return out;
}
QStringList allTexts(const ReportEngine& e) {
    QStringList out;
    for (int i = 1; i <= e.GetPages(); ++i)
        out << texts(e, i);
    return out;
}
// Numbers run from firstNo, but the names restart at 孩子0 on each call. All children get the same
// sex, class and birth date, so a test can count rows by counting one of those texts.
void addChildren(int n, int firstNo = 1) {
    for (int i = 0; i < n; ++i)
        execSql(QStringLiteral(
                    "INSERT INTO [幼儿档案] ([学号],[姓名],[性别],[班级名称],[出生年月]) VALUES (?,?,?,?,?)"),
                {firstNo + i, QStringLiteral("孩子%1").arg(i), QStringLiteral("男"), QStringLiteral("大一班"),
                 QStringLiteral("2020-01-02")});
}
// Needs the pdftotext program on the path; "-" sends its result to standard output. If the program
// cannot be started the text is empty, so checks for expected words fail instead of passing.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
// Selects the whole table with no condition, so a test sees whatever rows are in it. The table
// name is pasted into the SQL and must be a plain name.
db::Statement all(const QString& table) {
    return db::Statement(QStringLiteral("SELECT * FROM [%1]").arg(table));
}

// The words of a PDF as pdftotext splits them.
QStringList pdfWords(const QString& pdf) {
    return pdfText(pdf).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A recorded text with where it stands: page space, twips.
struct Piece {
    QString text;
    double x, y, size;
    // Turns the size from points into twips, 20 to the point, and goes 0.88 of that down from the
    // top of the text. At size 12 this is 0.88 * 240 = 211.2 twips below y. Texts of different
    // sizes can thus be compared by where they stand.
    double baseline() const { return y + 0.88 * std::lround(size * 20); }
};
// Replays the page as a small state machine: "x", "y" and "s" change the current position and
// size, and a "t" takes a snapshot of them. A text without its own "s" command therefore inherits
// the size set before it, or 12 at the start of the page.
QList<Piece> pieces(const ReportEngine& e, int page) {
    QList<Piece> out;
    double x = 0, y = 0, size = 12;
    for (const ReportCommand& c : ReportCommands::parse(e.pageText(page))) {
        if (c.word == u"x") x = c.number(0);
        if (c.word == u"y") y = c.number(0);
        if (c.word == u"s") size = c.number(0);
        if (c.word == u"t") out.append({c.field(0), x, y, size});
    }
    return out;
}

// Word boxes of a page, in points from the paper's top-left corner.
QList<std::pair<QString, QRectF>> wordBoxes(const QString& pdf, int page) {
    QProcess p;
    // First and last page are the same, so the boxes belong to one page and can be compared with
    // that page's cells.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Captures 1 to 4 are the corners and 5 is the word. The word is taken as it stands in the
    // markup, so an escaped character such as an ampersand stays escaped.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<std::pair<QString, QRectF>> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// The boxes of the cells of a page, in points on the paper.
QList<QRectF> cellBoxes(const ReportEngine& e, int page) {
    QList<QRectF> out;
    // An "e" command holds two opposite corners measured from the margins, so the margins are
    // added to reach paper coordinates. normalized() gives a proper rectangle whichever corner
    // came first.
    for (const ReportCommand& c : ReportCommands::parse(e.pageText(page)))
        if (c.word == u"e")
            out.append(QRectF(QPointF(e.LeftMargin() + c.number(0), e.TopMargin() + c.number(1)),
                              QPointF(e.LeftMargin() + c.number(2), e.TopMargin() + c.number(3)))
                           .normalized());
    // Twenty twips make a point, the unit in which pdftotext reports its boxes, so both can be
    // compared directly.
    for (QRectF& r : out)
        r = QRectF(r.topLeft() / 20.0, r.bottomRight() / 20.0);
    return out;
}
} // namespace

// Builds reports from fixture rows and checks them at three levels: the commands recorded in the
// engine, the text and word boxes of an exported PDF, and the report window with its preview.
// init() gives each test a new directory and known session values, and the PDF checks depend on
// pdftotext.
class TestBuilders : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;

private Q_SLOTS:
    // Runs before each test and before each row of a data-driven one. The session values are
    // global and some tests change them, so they are set again here.
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        Session::本园名称() = QStringLiteral("阳光幼儿园");
        Session::当前用户() = QStringLiteral("超级管理员");
        // The page and text counts need tables holding only the test's own rows. A table missing
        // from this list, such as 日常工作, has to be emptied by the test that counts on it, as
        // pdfTextReadsBack does.
        for (const char* t :
             {"幼儿档案", "幼儿收退费", "借贷登记", "其他收支", "支付工资", "教职工档案", "支付佣金"})
            execSql(QStringLiteral("DELETE FROM [%1]").arg(QString::fromUtf8(t)));
    }
    // Qt calls this after a failed test too, so the directory is released either way, once the
    // test's local objects are gone.
    void cleanup() { m_dir.reset(); }

    void capitals_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("capitals");
        // The pairs fix the reading rules. A run of zeros gives a single 零, as in 10005, and
        // trailing zeros give none, as in 1010. A missing tenth before a hundredth is spoken, so
        // 12.05 has 零角. 整 appears only without decimals. Decimals stop at the fourth place and are
        // cut, not rounded: 12.34567 ends in 陆毫.
        const char* rows[][2] = {
            {"0", "零元整"},
            {"5", "伍元整"},
            {"10", "壹拾元整"},
            {"105", "壹佰零伍元整"},
            {"1010", "壹仟零壹拾元整"},
            {"2680", "贰仟陆佰捌拾元整"},
            {"10005", "壹万零伍元整"},
            {"120000", "壹拾贰万元整"},
            {"1000500", "壹佰万零伍佰元整"},
            {"10010000", "壹仟零壹万元整"},
            {"100010000", "壹亿零壹万元整"},
            {"1000000000000", "壹万亿元整"},
            {"0.5", "零元伍角"},
            {"12.05", "壹拾贰元零角伍分"},
            {"1250.5", "壹仟贰佰伍拾元伍角"},
            {"3000.75", "叁仟元柒角伍分"},
            {"-200", "负贰佰元整"},
            {"12.34567", "壹拾贰元叁角肆分伍厘陆毫"},
        };
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]);
    }
    void capitals() {
        QFETCH(QString, amount);
        QFETCH(QString, capitals);
        QCOMPARE(Capitals::金额转大写(amount), capitals);
        // The number overload has to agree with the text overload, including for negative amounts
        // and for the value with five decimals.
        QCOMPARE(Capitals::金额转大写(amount.toDouble()), capitals);
    }

    void wholeNumbers() {
        QCOMPARE(Capitals::整数转大写(QStringLiteral("100000000")), QStringLiteral("壹亿"));
        QCOMPARE(Capitals::整数转大写(QStringLiteral("110000000")), QStringLiteral("壹亿壹仟万"));
        // Fifteen digits are the longest number accepted here. They are read in groups of four
        // from the right, 123 | 4567 | 8901 | 2345, with the units 万亿, 亿 and 万 after the first
        // three.
        QCOMPARE(Capitals::整数转大写(QStringLiteral("123456789012345")),
                 QStringLiteral("壹佰贰拾叁万亿肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍"));
        QCOMPARE(Capitals::整数转大写(QStringLiteral("0")), QStringLiteral("零"));
        ScriptedMessages msgs;
        // The sixteenth digit makes it too long: the result is empty and a message is shown.
        QCOMPARE(Capitals::整数转大写(QStringLiteral("1234567890123456")), QString());
        QCOMPARE(msgs.last().text, QStringLiteral("数字位数太长"));
        // Too many digits leave the capitals empty rather than reading as a smaller sum.
        QCOMPARE(Capitals::金额转大写(QStringLiteral("1234567890123456.5")), QString());
        QCOMPARE(Capitals::金额转大写(QStringLiteral("abc")), QString());
        QCOMPARE(msgs.last().text, QStringLiteral("无效的数字"));
        // Blank input also gives an empty result but must stay silent, unlike "abc", so the
        // earlier messages are cleared first.
        msgs.clear();
        QCOMPARE(Capitals::金额转大写(QStringLiteral("  ")), QString());
        QVERIFY(msgs.shown.isEmpty());
    }

    void nineReceiptsOnThreePages() {
        // Nine receipts at four to a page fill two pages and leave one for the third. The first
        // has no name, to show what the sentence looks like around a gap.
        for (int i = 0; i < 9; ++i)
            execSql(QStringLiteral(
                        "INSERT INTO [幼儿收退费] ([日期],[合计金额],[学生姓名],[管理费],[保教费],[退费]) "
                        "VALUES ('2024-03-05', ?, ?, 300, 2380, NULL)"),
                    {2680, i == 0 ? QString() : QStringLiteral("小明%1").arg(i)});
        ReportEngine e;
        QVERIFY(ReportBuilders::build(e, 8, all(QStringLiteral("幼儿收退费")), nullptr));
        QCOMPARE(e.GetPages(), 3);
        QCOMPARE(texts(e, 1).count(QStringLiteral("阳光幼儿园专用收据")), 4);
        QCOMPARE(texts(e, 2).count(QStringLiteral("阳光幼儿园专用收据")), 4);
        QCOMPARE(texts(e, 3).count(QStringLiteral("阳光幼儿园专用收据")), 1);
        const QStringList t = texts(e, 1);
        QVERIFY(t.contains(QStringLiteral("日期： 2024年03月05日  ")));
        QVERIFY(t.contains(QStringLiteral("  今收到  交来："))); // the empty name
        QVERIFY(t.contains(QStringLiteral("  今收到 小明1 交来：")));
        QVERIFY(t.contains(QStringLiteral("贰仟陆佰捌拾元整")));
        // The value is recorded right after its label, so the next text in the list is the total
        // amount.
        const qsizetype total = t.indexOf(QStringLiteral("总计："));
        QCOMPARE(t.at(total + 1), QStringLiteral("2680"));
        QVERIFY(t.contains(QStringLiteral("300")));
        QVERIFY(t.contains(QStringLiteral(" 单位(盖章)：阳光幼儿园")));
        QVERIFY(t.contains(QStringLiteral("核   准：")));
        // One-page-per-four: no page number on receipts without the window's handler.
        QVERIFY(!allTexts(e).join(QString()).contains(QStringLiteral("共")));

        // An empty kindergarten name.
        Session::本园名称().clear();
        ReportEngine f;
        ReportBuilders::build(f, 8, all(QStringLiteral("幼儿收退费")), nullptr);
        QVERIFY(texts(f, 1).contains(QStringLiteral("专用收据")));
        QVERIFY(texts(f, 1).contains(QStringLiteral(" 单位(盖章)：")));
    }

    // A page holds 22 rows, so the 23rd child is the first to need a second page.
    void childrenTable_data() {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("pages");
        QTest::newRow("22 children") << 22 << 1;
        QTest::newRow("23 children") << 23 << 2;
    }
    void childrenTable() {
        QFETCH(int, children);
        QFETCH(int, pages);
        // Numbering starts at 40, so the third child has number 42 and must be printed as 00042.
        addChildren(children, 40);
        ReportEngine e;
        // Installed before the build, so that the handler is there while the pages are made.
        ReportBuilders::installPageNumbers(e);
        QVERIFY(ReportBuilders::build(e, 1, all(QStringLiteral("幼儿档案")), nullptr));
        QCOMPARE(e.GetPages(), pages);
        const QStringList first = texts(e, 1);
        QVERIFY(first.contains(QStringLiteral("幼儿基本情况表")));
        QVERIFY(first.contains(QStringLiteral("00042")));
        QCOMPARE(first.count(QStringLiteral("男")), 22);
        QVERIFY(first.contains(QStringLiteral(" 阳光幼儿园")));
        QVERIFY(first.contains(QStringLiteral("超级管理员")));
        QVERIFY(first.contains(QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"))));
        // A report that fits on one page carries no page number; from two pages on, each shows its
        // own number and the count.
        if (pages == 1) {
            QVERIFY(!first.join(QString()).contains(QStringLiteral("第1页")));
        } else {
            QVERIFY(first.contains(QStringLiteral("第1页 共2页")));
            const QStringList second = texts(e, 2);
            QVERIFY(second.contains(QStringLiteral("第2页 共2页")));
            QVERIFY(second.contains(QStringLiteral("幼儿基本情况表")));
            QVERIFY(second.contains(QStringLiteral("学  号")));
            // Of 23 children, 22 are on the first page, which leaves one here below a repeated
            // title, heading and footer.
            QCOMPARE(second.count(QStringLiteral("男")), 1);
            QVERIFY(second.contains(QStringLiteral("制 表 人")));
        }
    }

    // Over the table reports: how many pages a fixture prints, that every
    // cell stands whole (each box one row high, inside the bottom margin),
    // that every page is closed by one whole footer line, that the totals
    // line shares the last page with it, and that numbers are never broken.
    void pagesFootersAndTotals_data() {
        // The totals line takes the place of one row on a page of 22. So 21 rows plus totals fill
        // one page, 22 need two, 43 plus totals are exactly 44 and still fit on two, and 44 need a
        // third. The children and staff reports have no totals line.
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("children 22") << 1 << 22 << 1;
        QTest::newRow("staff mobile") << 2 << 3 << 1;
        QTest::newRow("loans 22 + totals") << 4 << 22 << 2;
        QTest::newRow("income 22 + totals") << 5 << 22 << 2;
        QTest::newRow("fees 21 + totals") << 7 << 21 << 1;
        QTest::newRow("fees 22 + totals") << 7 << 22 << 2;
        QTest::newRow("fees 43 + totals") << 7 << 43 << 2;
        QTest::newRow("fees 44 + totals") << 7 << 44 << 3;
        QTest::newRow("salaries 22 + totals") << 10 << 22 << 2;
        QTest::newRow("commissions 22 + totals") << 11 << 22 << 2;
        QTest::newRow("journal 21 + totals") << 12 << 21 << 1;
        QTest::newRow("journal 22 + totals") << 12 << 22 << 2;
    }
    void pagesFootersAndTotals() {
        QFETCH(int, report);
        QFETCH(int, rows);
        QFETCH(int, pages);
        // The text that must appear once for each row. It is compared with whole recorded texts,
        // so a number broken over two lines would not be counted. Reports without an amount use a
        // date or a phone number instead.
        QString number = QStringLiteral("1662.55");
        QList<QStringList> journal;
        for (int i = 0; i < rows; ++i) {
            const QString name = QStringLiteral("小儿%1").arg(i);
            switch (report) {
            case 1:
                number = QStringLiteral("2020-01-02"); // the birth date of every child
                addChildren(1, i + 1);
                break;
            case 2:
                number = QStringLiteral("13900000000");
                execSql(QStringLiteral("INSERT INTO [教职工档案] ([工号],[姓名],[手机]) VALUES (?,?,?)"),
                        {i + 1, name, number});
                break;
            case 4:
                execSql(QStringLiteral("INSERT INTO [借贷登记] ([日期],[借贷类型],[金额],[相关人员]) "
                                       "VALUES ('2024-01-01','借入',1662.55,?)"),
                        {name});
                break;
            case 5:
                execSql(QStringLiteral("INSERT INTO [其他收支] ([日期],[类型],[金额],[收支项目]) "
                                       "VALUES ('2024-01-01','收入',1662.55,?)"),
                        {name});
                break;
            case 7:
                // The second amount differs from the total so that the two columns can be counted
                // separately at the end.
                execSql(
                    QStringLiteral("INSERT INTO [幼儿收退费] ([日期],[合计金额],[学号],[学生姓名],[保教费]) "
                                   "VALUES ('2024-01-01',1662.55,?,?,662.55)"),
                    {i + 1, name});
                break;
            case 10:
                execSql(QStringLiteral("INSERT INTO [支付工资] ([日期],[合计金额],[工号],[教师姓名]) "
                                       "VALUES ('2024-01-01',1662.55,?,?)"),
                        {i + 1, name});
                break;
            case 11:
                execSql(QStringLiteral("INSERT INTO [支付佣金] ([日期],[介绍人姓名],[支付金额]) "
                                       "VALUES ('2024-01-01',?,1662.55)"),
                        {name});
                break;
            case 12:
                // A journal row is a list of six texts rather than a database record: date first,
                // amount second, the name in the fourth place.
                journal << QStringList{"2024-01-01", number, "", name, "", ""};
                break;
            }
        }
        // The last branch also catches report 12, whose rows come from the list above, so the
        // table chosen for it is not used.
        const QString table = report == 1    ? QStringLiteral("幼儿档案")
                              : report == 2  ? QStringLiteral("教职工档案")
                              : report == 4  ? QStringLiteral("借贷登记")
                              : report == 5  ? QStringLiteral("其他收支")
                              : report == 7  ? QStringLiteral("幼儿收退费")
                              : report == 10 ? QStringLiteral("支付工资")
                                             : QStringLiteral("支付佣金");
        ReportEngine e;
        ReportBuilders::installPageNumbers(e);
        if (report == 12)
            QVERIFY(ReportBuilders::buildJournal(e, journal, nullptr));
        else
            QVERIFY(ReportBuilders::build(e, report, all(table), nullptr));
        QCOMPARE(e.GetPages(), pages);

        // The nominal height of a row, about 584 twips. The boxes below are compared with it to
        // within one twip, which allows for rounding.
        const double rowHeight = ReportEngine::CmToTwips(1.03);
        const double bottom = e.GetPrintHeight();
        // Stays 0 if no totals line turns up, which is what the children and staff reports expect.
        // For the others it must end up as the last page.
        int totalsPage = 0;
        for (int page = 1; page <= pages; ++page) {
            const QStringList t = texts(e, page);
            // Exactly one of each footer text on a page: none would mean a page left open, two a
            // footer split or printed twice.
            QCOMPARE(t.count(QStringLiteral("制 表 人")), 1);
            QCOMPARE(t.count(QStringLiteral(" 阳光幼儿园")), 1);
            QCOMPARE(t.count(QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"))), 1);
            QVERIFY(t.first().endsWith(QStringLiteral("表"))); // the title on every page
            for (const QString& text : t)
                if (text.contains(QStringLiteral("金额合计"))) totalsPage = page;
            double lowest = 0;
            for (const ReportCommand& c : ReportCommands::parse(e.pageText(page))) {
                if (c.word != u"e") continue;
                // Fields 1 and 3 are the top and bottom of a cell. A cell cut at the page break or
                // stretched by its text would differ from the row height.
                QVERIFY2(qAbs(c.number(3) - c.number(1) - rowHeight) < 1, qPrintable(e.pageText(page)));
                lowest = std::max(lowest, c.number(3));
            }
            QVERIFY2(lowest <= bottom, qPrintable(QString::number(lowest)));
        }
        QCOMPARE(totalsPage, report == 1 || report == 2 ? 0 : pages);
        // Numbers stand whole in their cells.
        const QStringList everything = allTexts(e);
        QCOMPARE(everything.count(number), rows);
        if (report == 7) QCOMPARE(everything.count(QStringLiteral("662.55")), rows);
    }

    // Every character of an exported PDF reads back as itself, also those whose
    // glyph the font shares with a CJK radical (儿 ⼉, 小 ⼩, 日 ⽇, 食 ⻝).
    void pdfTextReadsBack_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QStringList>("expected");
        // Contains 小, 儿 and 日, whose glyphs may be shared with radicals, so a wrong mapping back
        // to text shows up here.
        const QString name = QStringLiteral("王小儿一日");
        QTest::newRow("children") << 1 << QStringLiteral("幼儿档案")
                                  << QStringLiteral(
                                         "INSERT INTO [幼儿档案] ([学号],[姓名],[性别],[班级名称]) "
                                         "VALUES (1,'王小儿一日','男','大一班')")
                                  << QStringList{QStringLiteral("幼儿基本情况表"), name};
        QTest::newRow("loans") << 4 << QStringLiteral("借贷登记")
                               << QStringLiteral(
                                      "INSERT INTO [借贷登记] ([日期],[借贷类型],[金额],[相关人员]) "
                                      "VALUES ('2024-01-01','借入',10,'王小儿一日')")
                               << QStringList{QStringLiteral("借贷登记信息表"), name};
        QTest::newRow("daily work") << 6 << QStringLiteral("日常工作")
                                    << QStringLiteral(
                                           "INSERT INTO [日常工作] ([办理日期],[工作主题],[负责人]) "
                                           "VALUES ('2024-01-01','伙食','王小儿一日')")
                                    << QStringList{QStringLiteral("日常工作安排表"), QStringLiteral("伙食"),
                                                   name};
        // 伙食 is not in the inserted record, so it has to come from the report's own headings. This
        // covers the fixed texts as well as the data.
        QTest::newRow("fees") << 7 << QStringLiteral("幼儿收退费")
                              << QStringLiteral(
                                     "INSERT INTO [幼儿收退费] ([日期],[合计金额],[学号],[学生姓名]) "
                                     "VALUES ('2024-01-01',100,'1','一小日')")
                              << QStringList{QStringLiteral("幼儿收退费报表"), QStringLiteral("伙食"),
                                             QStringLiteral("一小日")};
        // The rest of the catalogue, each with a short name that fits its narrowest column.
        const QString shortName = QStringLiteral("一小日");
        // The strings are plain UTF-8 literals to keep the table compact, and are converted when
        // the rows are added below.
        const struct {
            const char* row;
            int report;
            const char* table;
            const char* insert;
        } more[] = {
            {"card", 0, "幼儿档案", "INSERT INTO [幼儿档案] ([学号],[姓名],[性别]) VALUES (1,'一小日','男')"},
            {"staff", 2, "教职工档案",
             "INSERT INTO [教职工档案] ([工号],[姓名],[性别]) VALUES (1,'一小日','女')"},
            {"introducers", 3, "介绍人", "INSERT INTO [介绍人] ([姓名],[性别]) VALUES ('一小日','女')"},
            {"other", 5, "其他收支",
             "INSERT INTO [其他收支] ([日期],[收支项目],[类型],[金额]) VALUES "
             "('2024-01-01','一小日','收入',10)"},
            {"receipt", 8, "幼儿收退费",
             "INSERT INTO [幼儿收退费] ([日期],[合计金额],[学号],[学生姓名]) VALUES "
             "('2024-01-01',100,'1','一小日')"},
            {"health", 9, "幼儿体检",
             "INSERT INTO [幼儿体检] ([体检时间],[学号],[学生姓名]) VALUES ('2024-01-01','1','一小日')"},
            {"salaries", 10, "支付工资",
             "INSERT INTO [支付工资] ([日期],[合计金额],[工号],[教师姓名]) VALUES "
             "('2024-01-01',10,1,'一小日')"},
            {"commissions", 11, "支付佣金",
             "INSERT INTO [支付佣金] ([日期],[介绍人姓名],[支付金额]) VALUES ('2024-01-01','一小日',10)"},
        };
        for (const auto& m : more)
            QTest::newRow(m.row) << m.report << QString::fromUtf8(m.table) << QString::fromUtf8(m.insert)
                                 << QStringList{shortName};
    }
    void pdfTextReadsBack() {
        QFETCH(int, report);
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(QStringList, expected);
        // Some of the tables used here are not emptied by init(), so the test clears its own
        // before inserting.
        execSql(QStringLiteral("DELETE FROM [%1]").arg(table));
        execSql(insert);
        ReportEngine e;
        ReportBuilders::installPageNumbers(e);
        QVERIFY(ReportBuilders::build(e, report, all(table), nullptr));
        const QString pdf = QDir(m_dir->path()).filePath(QStringLiteral("r.pdf"));
        QVERIFY(e.exportPdf(pdf));
        const QString text = pdfText(pdf);
        for (const QString& t : expected)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" in\n") + text));
        // The range U+2E80 to U+2FDF holds the CJK and Kangxi radicals. The ordinary 儿 is U+513F
        // and passes, while its look-alike radical U+2F09 would fail, although both look the same
        // on paper.
        for (QChar c : text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(text));
    }

    // Amounts, numbers and dates are never broken: each reads back from the
    // PDF as one word, drawn smaller where its column is narrow.
    void numbersAndDatesStayWhole() {
        // Covers signs and lengths up to nine characters. Each value goes into five money columns
        // of one record, so it is tried in columns of different width.
        const QStringList amounts{"1234.56", "-1234.56", "9999.99", "123456.78", "-99999.99"};
        for (const QString& a : amounts)
            execSql(QStringLiteral("INSERT INTO [幼儿收退费] ([日期],[合计金额],[学号],[学生姓名],[管理费],"
                                   "[保教费],[伙食预交费],[退费]) VALUES ('2026-11-20',?,'20260101','王小明',"
                                   "?,?,?,?)"),
                    {a, a, a, a, a});
        execSql(QStringLiteral("INSERT INTO [幼儿体检] ([体检时间],[学号],[学生姓名],[出生日期],[身高],[体重]) "
                               "VALUES ('2026-11-20','20260101','王小明','2020-12-31','112.5','19.25')"));
        const QString pdf = QDir(m_dir->path()).filePath(QStringLiteral("n.pdf"));
        {
            ReportEngine e;
            QVERIFY(ReportBuilders::build(e, 7, all(QStringLiteral("幼儿收退费")), nullptr));
            QVERIFY(e.exportPdf(pdf));
            const QStringList words = pdfWords(pdf);
            // The words are split at white space, so a number wrapped inside its cell would come
            // back as two words and not be found.
            for (const QString& t : amounts + QStringList{"20260101", "2026-11-20"})
                QVERIFY2(words.contains(t), qPrintable(t + QStringLiteral(" in ") + words.join(u' ')));
            // None drawn below a legible size, none cut.
            for (const Piece& p : pieces(e, 1)) {
                // Shrinking to fit may go down to 6 points but no further, and these values have
                // to fit by then without being cut.
                QVERIFY2(p.size >= 6, qPrintable(p.text));
                QVERIFY2(!p.text.contains(u'…'), qPrintable(p.text));
            }
        }
        {
            ReportEngine e;
            QVERIFY(ReportBuilders::build(e, 9, all(QStringLiteral("幼儿体检")), nullptr));
            QVERIFY(e.exportPdf(pdf));
            const QStringList words = pdfWords(pdf);
            for (const char* t : {"2026-11-20", "2020-12-31", "20260101", "112.5", "19.25"})
                QVERIFY2(words.contains(QString::fromUtf8(t)), qPrintable(words.join(u' ')));
        }
        // Below the legible size a number is cut visibly, never wrapped.
        ReportEngine e;
        e.NewDoc();
        e.NewPage();
        // Calls the cell drawing directly with twenty digits in a cell far too narrow for them,
        // even at the smallest size.
        e.CellOut(QStringLiteral("12345678901234567890"), 400, 2, QStringLiteral("1111"), 400);
        const QList<Piece> cut = pieces(e, 1);
        // A single piece shows that the number was not wrapped. It keeps its first digit and ends
        // in an ellipsis, so a reader can see that it is incomplete.
        QCOMPARE(cut.size(), 1);
        QVERIFY2(cut.first().text.endsWith(u'…') && cut.first().text.startsWith(u'1'), qPrintable(cut.first().text));
        QCOMPARE(cut.first().size, 6.0);
        // The reduced size applies only to that cell; the engine's own font size is back at 12 for
        // whatever is drawn next.
        QCOMPARE(e.FontSize(), 12.0f);
    }

    // Long addresses and three-line names in the children report's fixed
    // rows: every word stays inside its cell and no two words overlap; a
    // 2,000-character address is cut with an ellipsis and the report goes on.
    void textStaysInsideItsCell() {
        const QString address =
            QStringLiteral("新疆维吾尔自治区乌鲁木齐市沙依巴克区西山街道友好北路幸福花园小区十二号楼三单元五零二室东户靠北");
        QCOMPARE(address.size(), 47); // 51 with the building number
        const QStringList names{QStringLiteral("迪丽热巴·买买提"), QStringLiteral("阿卜杜热合曼·买买提江·艾力"),
                                QStringLiteral("王小明")};
        // The three names take turns, so short and long ones stand next to each other in fixed
        // rows. Each address gets four more characters, which makes 51.
        for (int i = 0; i < 40; ++i)
            execSql(QStringLiteral("INSERT INTO [幼儿档案] ([学号],[姓名],[性别],[班级名称],[出生年月],[入学年月],"
                                   "[家庭住址],[联系电话]) VALUES (?,?,'女','大一班','2020-01-02','2023-09-01',?,?)"),
                    {i + 1, names.at(i % names.size()), address + QStringLiteral("附%1号楼").arg(i % 10),
                     QStringLiteral("13912345678")});
        execSql(QStringLiteral("INSERT INTO [幼儿档案] ([学号],[姓名],[家庭住址]) VALUES (99,'长地址',?)"),
                {QString(2000, QChar(u'路'))});
        ScriptedMessages msgs;
        ReportEngine e;
        ReportBuilders::installPageNumbers(e);
        QVERIFY(ReportBuilders::build(e, 1, all(QStringLiteral("幼儿档案")), nullptr));
        const QString pdf = QDir(m_dir->path()).filePath(QStringLiteral("c.pdf"));
        QVERIFY(e.exportPdf(pdf));
        // Cutting the very long address is normal operation and must not raise a message.
        QVERIFY(msgs.shown.isEmpty());
        QVERIFY(allTexts(e).join(QString()).contains(QStringLiteral("路…")));
        // Counts the words that were really compared with a cell, so that the loops cannot pass by
        // finding nothing.
        int checked = 0;
        for (int page = 1; page <= e.GetPages(); ++page) {
            const QList<QRectF> cells = cellBoxes(e, page);
            const auto words = wordBoxes(pdf, page);
            for (qsizetype i = 0; i < words.size(); ++i) {
                const auto& [text, box] = words.at(i);
                // Each pair of words is compared once. The box is shrunk by 0.3 point on each
                // side, so neighbours that merely touch do not count as overlapping.
                for (qsizetype j = i + 1; j < words.size(); ++j)
                    QVERIFY2(!box.adjusted(0.3, 0.3, -0.3, -0.3).intersects(words.at(j).second),
                             qPrintable(text + QStringLiteral(" over ") + words.at(j).first));
                // A word belongs to the first cell that contains its centre, and must then lie
                // inside that cell to within half a point. Words whose centre is in no cell are
                // skipped here but still take part in the overlap check.
                for (const QRectF& cell : cells)
                    if (cell.contains(box.center())) {
                        QVERIFY2(cell.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box),
                                 qPrintable(QStringLiteral("%1 on page %2").arg(text).arg(page)));
                        ++checked;
                        break;
                    }
            }
        }
        // At least eight words for each of the 40 children. A lower count would mean that the
        // words or the cells were not recognised.
        QVERIFY(checked > 40 * 8);
    }

    // The receipt's labels keep one line, on the baseline of their values.
    void receiptLabelsOnOneLine() {
        execSql(QStringLiteral("INSERT INTO [幼儿收退费] ([日期],[合计金额],[学生姓名],[管理费],[伙食预交费],"
                               "[生活用品费]) VALUES ('2026-11-20',9999.99,'迪丽热巴·买买提',9999.99,1234.56,"
                               "1234.56)"));
        ReportEngine e;
        QVERIFY(ReportBuilders::build(e, 8, all(QStringLiteral("幼儿收退费")), nullptr));
        // From here on this list hides the all() helper of the same name, so the statement for the
        // build has to be made before it.
        const QList<Piece> all = pieces(e, 1);
        // Matches the whole text, blanks included, so a label wrapped onto two lines is not found.
        // A missing text gives an empty Piece, which the callers test for.
        auto find = [&](const QString& t) {
            for (const Piece& p : all)
                if (p.text == t) return p;
            return Piece{};
        };
        for (const char* label : {"  合计(大写)：", "伙食预交费：", "生活用品费：", "另，退还给该幼儿：", "  其他费用："})
            QVERIFY2(!find(QString::fromUtf8(label)).text.isEmpty(), label);
        const Piece label = find(QStringLiteral("  合计(大写)："));
        const Piece capitals = find(QStringLiteral("玖仟玖佰玖拾玖元玖角玖分"));
        QVERIFY(!capitals.text.isEmpty());
        // Baselines are compared rather than tops, because a label drawn smaller to fit has a
        // different top even when it stands on the same line. One twip is allowed for rounding.
        QVERIFY2(std::abs(label.baseline() - capitals.baseline()) < 1,
                 qPrintable(QStringLiteral("%1 %2").arg(label.baseline()).arg(capitals.baseline())));
        const QString pdf = QDir(m_dir->path()).filePath(QStringLiteral("r.pdf"));
        QVERIFY(e.exportPdf(pdf));
        // The leading blanks are gone here because the PDF text is split at white space.
        QVERIFY(pdfWords(pdf).contains(QStringLiteral("合计(大写)：")));
    }

    // Pads with zeros on the left to five places; a full number and a text that is not a number
    // come back unchanged.
    void fiveDigits() {
        QCOMPARE(ReportBuilders::fiveDigits(QStringLiteral("42")), QStringLiteral("00042"));
        QCOMPARE(ReportBuilders::fiveDigits(QStringLiteral("12345")), QStringLiteral("12345"));
        QCOMPARE(ReportBuilders::fiveDigits(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    void totalsLines() {
        // The first pair fixes the element type for the other three. Each kind of loan gets its
        // own amount, so a wrong sign changes the result: 1000 + 200 - 300 - 100 = 800.
        for (auto [type, amount] :
             {std::pair{"借入", 1000.0}, {"收回", 200.0}, {"归还", 300.0}, {"借出", 100.0}})
            execSql(QStringLiteral(
                        "INSERT INTO [借贷登记] ([日期],[借贷类型],[金额]) VALUES ('2024-01-01', ?, ?)"),
                    {QString::fromUtf8(type), amount});
        ReportEngine loans;
        ReportBuilders::build(loans, 4, all(QStringLiteral("借贷登记")), nullptr);
        QVERIFY(texts(loans, 1).contains(
            QStringLiteral(" 金额合计=借入+收回-归还-借出=1000.00+200.00-300.00-100.00=￥800.00")));

        execSql(QStringLiteral(
            "INSERT INTO [其他收支] ([日期],[类型],[金额]) VALUES ('2024-01-01','收入',500.5)"));
        execSql(
            QStringLiteral("INSERT INTO [其他收支] ([日期],[类型],[金额]) VALUES ('2024-01-01','支出',20)"));
        ReportEngine income;
        ReportBuilders::build(income, 5, all(QStringLiteral("其他收支")), nullptr);
        QVERIFY(texts(income, 1).contains(QStringLiteral(" 金额合计=收入-支出=500.50-20.00=￥480.50")));

        execSql(QStringLiteral(
            "INSERT INTO [支付工资] ([日期],[合计金额],[工号]) VALUES ('2024-01-01',1500,'7')"));
        execSql(QStringLiteral(
            "INSERT INTO [支付工资] ([日期],[合计金额],[工号]) VALUES ('2024-01-01',1250.5,'8')"));
        ReportEngine salary;
        ReportBuilders::build(salary, 10, all(QStringLiteral("支付工资")), nullptr);
        // The salary total is 1500 + 1250.5 and is printed without padding, whereas the loan and
        // income lines show two decimals.
        QVERIFY(texts(salary, 1).contains(QStringLiteral(" 金额合计=￥2750.5")));
        QVERIFY(texts(salary, 1).contains(QStringLiteral("00007")));
        QVERIFY(texts(salary, 1).contains(QStringLiteral("1500")));
    }

    void journalRows() {
        ScriptedMessages msgs;
        ReportEngine e;
        // No rows at all: the builder returns false and tells the user to run a query first.
        QVERIFY(!ReportBuilders::buildJournal(e, {}, nullptr));
        QCOMPARE(msgs.last().text,
                 QStringLiteral("没有可用于打印的数据,请在收支日记账窗口中选定时间条件查询后再打印！"));
        // The remarks mix the three kinds of line break and end in two of them. All are removed,
        // so the text stays on one line with its leading blank. The amounts add up to 100 - 20.5 =
        // 79.5.
        QVERIFY(ReportBuilders::buildJournal(e,
                                             {{"2024-01-01", "100", "", "小明", "", "学费\r\n三月"},
                                              {"2024-01-02", "-20.5", "王老师", "", "", "一\n二\r三\n\n"}},
                                             nullptr));
        QVERIFY(texts(e, 1).contains(QStringLiteral(" 学费三月")));
        QVERIFY(texts(e, 1).contains(QStringLiteral(" 一二三")));
        QVERIFY(texts(e, 1).contains(QStringLiteral(" 金额合计=￥79.5")));
    }

    void journalRowsFromTheJournalWindow() {
        QWidget journal;
        auto* list = new QTableView(&journal);
        // The list is looked up by this object name below the window that is passed in.
        list->setObjectName(QStringLiteral("lvShouZhi"));
        QStandardItemModel model(2, 7);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 7; ++c)
                model.setItem(r, c, new QStandardItem(QStringLiteral("%1-%2").arg(r).arg(c)));
        list->setModel(&model);
        const QList<QStringList> rows = journalRowsOf(&journal);
        QCOMPARE(rows.size(), 2);
        // Column 0 of the list is left out and the next six are taken in order, which is the row
        // shape that buildJournal reads.
        QCOMPARE(rows.at(1), QStringList({"1-1", "1-2", "1-3", "1-4", "1-5", "1-6"}));
        // Without a journal window there are simply no rows.
        QVERIFY(journalRowsOf(nullptr).isEmpty());
    }

    void noRowsMessages_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("message");
        QTest::newRow("card") << 0 << "没有可用于打印的数据，请在重新选定打印条件！";
        QTest::newRow("children") << 1 << "没有可用于打印的数据，请在幼儿档案窗口重新选定条件！";
        QTest::newRow("receipts") << 8 << "没有可用于打印的数据！";
        QTest::newRow("salaries") << 10 << "没有可用于打印的数据！";
    }
    void noRowsMessages() {
        QFETCH(int, report);
        QFETCH(QString, message);
        ScriptedMessages msgs;
        ReportEngine e;
        // Picks a table that fits the report number; init() has emptied all three, so the builder
        // meets a result without rows.
        const QString table = report == 8    ? QStringLiteral("幼儿收退费")
                              : report == 10 ? QStringLiteral("支付工资")
                                             : QStringLiteral("幼儿档案");
        QVERIFY(!ReportBuilders::build(e, report, all(table), nullptr));
        QCOMPARE(msgs.texts(), QStringList{message});
        QCOMPARE(msgs.last().title, QStringLiteral("提示"));
        QCOMPARE(msgs.last().icon, QMessageBox::Information);
        // The refusal comes without a page being started, so there is nothing for a preview to
        // show.
        QCOMPARE(e.GetPages(), 0);
    }

    void missingColumnsPrintEmptyCells() {
        addChildren(2);
        ReportEngine e;
        // Only the number is selected. The columns the report looks for but does not find are
        // printed empty and do not stop the build.
        QVERIFY(ReportBuilders::build(e, 1, db::Statement(QStringLiteral("SELECT [学号] FROM [幼儿档案]")),
                                      nullptr));
        QCOMPARE(e.GetPages(), 1);
        QVERIFY(texts(e, 1).contains(QStringLiteral("00001")));
    }

    void recordCard() {
        const QString photo = QDir(m_dir->path()).filePath(QStringLiteral("Photo/abc123.jpg"));
        QDir().mkpath(QFileInfo(photo).path());
        // A real picture file is needed, because the card loads it from the path stored with the
        // child.
        QImage img(60, 80, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(photo));
        execSql(QStringLiteral("INSERT INTO [幼儿档案] ([学号],[姓名],[照片],[备注]) VALUES (42,'甲',?,'')"),
                {photo});
        // Tries two things at once: a picture path that leads nowhere, and a remark of 600
        // characters that cannot fit on one line.
        execSql(QStringLiteral(
                    "INSERT INTO [幼儿档案] ([学号],[姓名],[照片],[备注]) VALUES (43,'乙','/no/such.jpg',?)"),
                {QString(600, QChar(u'长'))});
        execSql(QStringLiteral("INSERT INTO [幼儿档案] ([学号],[姓名],[照片]) VALUES (44,'丙','')"));
        ReportEngine e;
        ReportBuilders::installPageNumbers(e);
        QVERIFY(ReportBuilders::build(e, 0, all(QStringLiteral("幼儿档案")), nullptr));
        // Three children need at least three pages. The number is left open because the long
        // remark may take more room.
        QVERIFY(e.GetPages() >= 3);
        auto pictures = [&e](int page) {
            int n = 0;
            for (const ReportCommand& c : ReportCommands::parse(e.pageText(page)))
                n += c.word == u"p";
            return n;
        };
        QCOMPARE(pictures(1), 1);
        QVERIFY(!texts(e, 1).contains(QStringLiteral("无相片")));
        QVERIFY(texts(e, 1).contains(QStringLiteral("学号： 00042  ")));
        QVERIFY(texts(e, 2).contains(QStringLiteral("无相片")));
        // Only the picture that could be loaded is kept in the document; the missing file and the
        // empty path leave no entry.
        QCOMPARE(e.document().pictureCount(), 1);
        // The empty remark is a ruled box: 1110, 1010 and 1011 edges, no text.
        QVERIFY(texts(e, 1).contains(QStringLiteral("幼 儿 信 息 备 注 栏")));
        // The long remark wraps into many lines of its own cell.
        int remarkLines = 0;
        // Counts the texts that begin with the repeated character, with or without a blank in
        // front. More than five show that the remark was broken into lines and not cut to one.
        for (const QString& t : allTexts(e))
            remarkLines += t.startsWith(QChar(u'长')) || t.startsWith(QStringLiteral(" 长"));
        QVERIFY(remarkLines > 5);
        QVERIFY(allTexts(e).contains(QStringLiteral("无相片")));
    }

    void windowAsksTheGate() {
        ScriptedMessages msgs;
        addChildren(1);
        // A user name that is not known has no rights, so the window must refuse and leave its
        // engine without pages.
        Session::当前用户() = QStringLiteral("没有这个人");
        ReportWindow w;
        // The report number and the query are handed over before buildOnce(), which works from
        // them.
        w.打印模版 = 1;
        w.查询条件命令 = all(QStringLiteral("幼儿档案"));
        QVERIFY(!w.buildOnce());
        QCOMPARE(msgs.last().text, QStringLiteral("您无权浏览或进行此项操作，请联系管理员！"));
        QCOMPARE(w.preview().engine().GetPages(), 0);

        // With the administrator back, a second window is used, so that nothing carries over from
        // the refused one.
        Session::当前用户() = QStringLiteral("超级管理员");
        ReportWindow ok;
        QCOMPARE(ok.objectName(), QStringLiteral("frm打印处理"));
        ok.打印模版 = 1;
        ok.查询条件命令 = all(QStringLiteral("幼儿档案"));
        QVERIFY(ok.buildOnce());
        QCOMPARE(ok.preview().engine().GetPages(), 1);
        QCOMPARE(ok.preview().shownPage(), 1);
        QVERIFY(ok.buildOnce()); // built once only
        QCOMPARE(ok.preview().engine().GetPages(), 1);
    }

    // The preview opens over the whole screen the first time and then at the
    // size it was left at.
    void previewSizeKept() {
        ScriptedMessages msgs;
        {
            ReportWindow first;
            QVERIFY(first.windowState().testFlag(Qt::WindowMaximized));
            // The window leaves the maximized state first, so that the size set next is its
            // ordinary size.
            first.setWindowState(Qt::WindowNoState);
            first.resize(900, 560);
            // Ends the dialog the way Escape does. The block then destroys it before the second
            // window is made, so the size can only come from what was kept.
            first.reject();
        }
        ReportWindow again;
        QVERIFY(!again.windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(again.size(), QSize(900, 560));
    }

    // In the report window (a dialog) Enter in the page box or the zoom box
    // does only that box's "确定": no print dialog, however often it is pressed.
    void enterInThePreviewBoxesPrintsNothing() {
        ScriptedMessages msgs;
        // Forty children at 22 to a page give two pages, so there is a page 2 to jump to.
        addChildren(40);
        int printDialogs = 0;
        // Replaces the print dialog with a counter that declines, so a stray Enter is noticed
        // without anything blocking the test.
        clsPrintSet::setPrintDialog([&](QPrinter&, clsPrintSet&) {
            ++printDialogs;
            return false;
        });
        ReportWindow w;
        w.打印模版 = 1;
        w.查询条件命令 = all(QStringLiteral("幼儿档案"));
        w.show();
        w.activateWindow();
        // Key events depend on focus, and focus needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The pages may come only after the window is shown, so the check is repeated until they
        // are there.
        QTRY_VERIFY(w.preview().engine().GetPages() > 1);
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("Toolbar1"))->isVisible());

        auto* page = w.findChild<QLineEdit*>(QStringLiteral("txtPage"));
        page->setFocus();
        typeText(page, QStringLiteral("2"));
        QTest::keyClick(page, Qt::Key_Return);
        QCOMPARE(w.preview().shownPage(), 2);
        // The second Enter finds the page already shown. This is the case in which the key might
        // go on to a button of the dialog.
        QTest::keyClick(page, Qt::Key_Return);

        QLineEdit* zoom = w.findChild<QComboBox*>(QStringLiteral("cmbZoom"))->lineEdit();
        zoom->setFocus();
        // Selecting the old text makes the typed 50 replace it instead of being added to it.
        zoom->selectAll();
        typeText(zoom, QStringLiteral("50"));
        QTest::keyClick(zoom, Qt::Key_Return);
        QCOMPARE(w.preview().engine().Zoom(), 50);
        QTest::keyClick(zoom, Qt::Key_Return);

        // The counter above is a local variable held by reference, so the replacement is removed
        // before the closing checks, which leave the function when they fail.
        clsPrintSet::setPrintDialog({});
        QCOMPARE(printDialogs, 0);
        QVERIFY(w.isVisible());
        // In a dialog Enter presses the default button, so no button in the window may be one.
        for (const QPushButton* b : w.findChildren<QPushButton*>())
            QVERIFY2(!b->isDefault(), qPrintable(b->objectName()));
    }
};

QTEST_MAIN(TestBuilders)
#include "test_builders.moc"
