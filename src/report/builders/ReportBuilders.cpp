/*
 * Lays out the printed reports as drawing calls on a ReportEngine. build runs a statement and
 * sends its rows to recordCard, to receipts, or to layTable, which takes its columns from tableFor
 * and its last line from totalsFor; buildJournal feeds layTable with ready texts, and
 * buildPictureSheet draws pictures above a small grid. Page settings come before NewDoc, and
 * NewPage before any drawing. The engine carries font, boldness and position from one helper to
 * the next, so the order of the helpers matters. The loops over database rows let events run and
 * test stopped() between rows.
 */
#include "ReportBuilders.h"

#include "Capitals.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/Money.h"
#include "data/PhotoPath.h"
#include "data/Session.h"
#include "report/engine/ReportEngine.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <charconv>
#include <cmath>
#include <functional>

namespace {

// W is the base width: column widths are mostly fractions of it, and at side margins of 15 mm it
// leaves a little room on a page 210 mm wide. H is the height of an ordinary row. Both are in
// twips, the unit the engine's cells are measured in.
const float W = ReportEngine::CmToTwips(17.86);
const float H = ReportEngine::CmToTwips(1.03);

// The values go straight into the engine's cell calls, so they must keep the engine's own
// numbering.
enum Align { Left = 0, Centre = 2 };

// fiveDigits has layTable pad the text to five digits, and align applies to data rows; header
// captions are centred unless a continuation entry says otherwise.
struct Column {
    QString caption;
    double width;
    QString field; // column name; for the journal the index of the text
    Align align = Centre;
    bool fiveDigits = false;
};

// One row's texts in column order, and the numbers the totals need.
using RowTexts = QStringList;

// tableFor fills everything but the subtitle, which build adds from the rows. sideMarginMm and
// footerNameWidth belong together: narrower margins make the table wider, and the name cell of the
// footer line has to grow with it.
struct TableReport {
    QString title;
    QString subtitle; // under the title (the period of a report over one)
    QString noData = QStringLiteral("没有可用于打印的数据！");
    QList<Column> columns;
    double sideMarginMm = 15;
    double footerNameWidth = 4 * W / 9;
    // Header captions of continuation pages that differ: index → caption, alignment.
    QList<std::tuple<int, QString, Align>> continuation;
};

// Lets the windows repaint and take input while a long report is laid out,
// every 20 ms at most: asking the event loop costs more than laying out a row.
void pump() {
    // One timer serves every report. It restarts after the events have run, so time spent in them
    // does not count towards the 20 ms. Input handled here can run other code in the middle of a
    // report, which is why the row loops test stopped() before going on.
    static QElapsedTimer since;
    if (!QCoreApplication::instance() || (since.isValid() && since.elapsed() < 20)) return;
    QCoreApplication::processEvents();
    since.start();
}

QString todayText() {
    return QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
}

void setFont(ReportEngine& e, const QString& name, double size, bool bold) {
    e.setFontName(name);
    e.setFontSize(size);
    e.setFontBold(bold);
}

// Must run before NewDoc. buildPictureSheet overrides the orientation afterwards, still ahead of
// NewDoc.
void standardPage(ReportEngine& e, double sideMm) {
    e.setPaperSize(9);
    e.setOrientation(1);
    e.setTopMargin(ReportEngine::MmtoTwips(15));
    e.setBottomMargin(ReportEngine::MmtoTwips(15));
    e.setLeftMargin(ReportEngine::MmtoTwips(sideMm));
    e.setRightMargin(ReportEngine::MmtoTwips(sideMm));
}

// Leaves the font at size 10 and still bold, which headerRow relies on for its captions. The
// second Newrow runs with or without a subtitle, so the table starts at the same height either
// way.
void titleRows(ReportEngine& e, const QString& title, const QString& subtitle = QString()) {
    e.setRowSpace(0.2f);
    setFont(e, QStringLiteral("黑体"), 18, true);
    e.TextOut(title, 2);
    e.Newrow();
    e.setFontName(QStringLiteral("宋体"));
    e.setFontSize(10);
    if (!subtitle.isEmpty()) e.TextOut(subtitle, 2);
    e.Newrow();
}

// Draws in the boldness it finds and switches it off at the end, so the data rows that follow are
// plain.
void headerRow(ReportEngine& e, const TableReport& r, bool continuation) {
    for (int i = 0; i < r.columns.size(); ++i) {
        QString caption = r.columns.at(i).caption;
        Align align = Centre;
        // Looks for an override for this column: report 3 has one for index 4, whose caption moves
        // from the centre to the left on later pages.
        if (continuation)
            for (const auto& [index, text, a] : r.continuation)
                if (index == i) {
                    caption = text;
                    align = a;
                }
        e.CellOut(caption, r.columns.at(i).width, align, QStringLiteral("1111"), H);
    }
    e.setFontBold(false);
}

// The cells take nameWidth + W/9 + W/7 + W/9 + dateWidth. With 4W/9 and 4W/21 that is 2W/3 + W/3,
// exactly W; a wider table must pass a larger width to keep the right edges level. The step to a
// new row comes first, so the check asks whether one more row fits from there.
void footerLine(ReportEngine& e, double nameWidth, double dateWidth) {
    e.NewCellRow(H);
    // The line stays whole: where it does not fit it goes to the next page
    // (after a long remark on the record card) instead of being cut.
    if (e.CheckNewPage(H)) e.NewPage();
    e.setFontBold(true);
    e.CellOut(QStringLiteral(" ") + Session::本园名称(), nameWidth, Left, QStringLiteral("1111"), H);
    e.CellOut(QStringLiteral("制 表 人"), W / 9, Centre, QStringLiteral("1111"), H);
    e.setFontBold(false);
    e.CellOut(Session::当前用户(), W / 7, Centre, QStringLiteral("1111"), H);
    e.setFontBold(true);
    e.CellOut(QStringLiteral("制表日期"), W / 9, Centre, QStringLiteral("1111"), H);
    e.setFontBold(false);
    e.CellOut(todayText(), dateWidth, Centre, QStringLiteral("1111"), H);
}

// Lays out a table report: title and header on every page, 22 rows a page,
// the totals line after the last row and the footer line on every page.
// Rows come one at a time (rowAt(0) to rowAt(rowCount - 1)): a long report
// never holds all its texts at once.
void layTable(ReportEngine& e, const TableReport& r, int rowCount, const std::function<RowTexts(int)>& rowAt,
              const QString& totals, double totalsWidth) {
    standardPage(e, r.sideMarginMm);
    e.NewDoc();
    // The extra 3W/640 brings the footer line to about 1.005 W, the width to which the columns of
    // the ordinary tables add up.
    const double dateWidth = 4 * W / 21 + 3 * W / 640;
    e.NewPage();
    titleRows(e, r.title, r.subtitle);
    headerRow(e, r, false);
    int count = 0;
    for (int index = 0; index < rowCount; ++index) {
        // A stop leaves at once, without closing lines or EndDoc; build and buildJournal then
        // return false because they ask stopped() again.
        if (e.stopped()) return;
        const RowTexts row = rowAt(index);
        // The 23rd row opens a new page and becomes its first, so 45 rows fill pages of 22, 22 and
        // 1. The old page gets its footer line before NewPage, since nothing can be added to it
        // afterwards.
        if (++count == 23) {
            footerLine(e, r.footerNameWidth, dateWidth);
            e.NewPage();
            titleRows(e, r.title, r.subtitle);
            // footerLine has switched bold off, and the captions need it on.
            e.setFontBold(true);
            headerRow(e, r, true);
            count = 1;
        }
        e.NewCellRow(H);
        for (int i = 0; i < r.columns.size(); ++i) {
            const Column& c = r.columns.at(i);
            // A row shorter than the column list still gets its bordered cells, left empty.
            QString value = i < row.size() ? row.at(i) : QString();
            if (c.fiveDigits) value = ReportBuilders::fiveDigits(value);
            // The space keeps left-aligned text off the border. It goes in after the padding to
            // five digits, which works on the bare number.
            if (c.align == Left) value.prepend(QLatin1Char(' '));
            e.CellOut(value, c.width, c.align, QStringLiteral("1111"), H);
        }
        pump();
    }
    // The totals line and the footer line close the last page together.
    // When both do not fit below the last row, this page is closed with its
    // own footer line and they move whole to a page of their own, under the
    // title and the header row.
    const double closing = (totals.isEmpty() ? 1 : 2) * H;
    // The position is still that of the last data row, as nothing has stepped past it. The room
    // asked for is therefore that row plus the closing lines: 3H with totals, 2H without.
    if (count > 0 && e.CheckNewPage(H + closing)) {
        footerLine(e, r.footerNameWidth, dateWidth);
        e.NewPage();
        titleRows(e, r.title);
        e.setFontBold(true);
        headerRow(e, r, true);
    }
    if (!totals.isEmpty()) {
        e.NewCellRow(H);
        e.setFontBold(true);
        e.CellOut(totals, totalsWidth, Left, QStringLiteral("1111"), H);
        e.setFontBold(false);
    }
    footerLine(e, r.footerNameWidth, dateWidth);
    e.EndDoc();
}

QString plain(double v);
QString cellText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return plain(v.toDouble());
    return v.toString();
}

// Empty text and words give no value instead of 0, so that callers can leave them out of a sum.
std::optional<double> numberOf(const QString& s) {
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}
QString fixed2(double v) {
    return QString::number(v, 'f', 2);
}
// Three ways lead to the text. 1250 is written as an integer; 1250.5 has five significant digits
// and goes through to_chars; 0.1 + 0.2 needs seventeen digits and is left to Qt, as are infinities
// and NaN. Negative zero prints "0".
QString plain(double v) {
    // As QString::number(v, 'g', 15) writes it, without its slow
    // arbitrary-precision path (a report writes a number in every cell).
    // A value whose shortest form has more than 15 digits may round half way,
    // and Qt rounds those its own way: it writes them itself.
    if (v == 0) return QStringLiteral("0");
    // Whole numbers below 10^15, most amounts: their digits.
    if (std::fabs(v) < 1e15 && std::trunc(v) == v) {
        // Fifteen digits and a sign at most, so 24 bytes are ample. to_chars writes no terminating
        // zero, hence the explicit length.
        char digits[24];
        const auto w = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(v));
        return QString::fromLatin1(digits, w.ptr - digits);
    }
    char shortest[40];
    const auto s = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific);
    // Counts the digits before the exponent only: "1.2505e+03" gives 5.
    int digits = 0;
    for (const char* c = shortest; c < s.ptr && *c != 'e'; ++c)
        digits += *c >= '0' && *c <= '9';
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    if (s.ec != std::errc() || r.ec != std::errc() || digits > 15 || !std::isfinite(v))
        return QString::number(v, 'g', 15);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// The number is the template number given to build. Each field must be a column of that template's
// statement, except for 12, whose rows come from buildJournal by position. Column widths should
// add up to the width of the footer line and the totals line: report 1 comes to about 1.005 W.
// Numbers 0 and 8 have layouts of their own and take only the default message from here.
TableReport tableFor(int no) {
    TableReport r;
    auto col = [](const QString& caption, double width, const QString& field, Align a = Centre,
                  bool five = false) {
        return Column{caption, width, field, a, five};
    };
    switch (no) {
    case 1:
        r.title = QStringLiteral("幼儿基本情况表");
        r.noData = QStringLiteral("没有可用于打印的数据，请在幼儿档案窗口重新选定条件！");
        r.columns = {col("学  号", W / 12, "学号", Centre, true),
                     col("班级名称", W / 9, "班级名称"),
                     col("姓   名", W / 9, "姓名"),
                     col("性别", W / 15, "性别"),
                     col("出生日期", 1.12 * W / 9, "出生年月"),
                     col("入学日期", 1.12 * W / 9, "入学年月"),
                     col("家庭住址", 39 * W / 160, "家庭住址"),
                     col("联系电话", 1.12 * W / 8, "联系电话")};
        break;
    case 2:
        r.title = QStringLiteral("教职工基本情况表");
        r.columns = {col("工  号", W / 12, "工号", Centre, true),
                     col("姓   名", W / 9, "姓名"),
                     col("性 别", W / 15, "性别"),
                     col("籍   贯", W / 9, "籍贯"),
                     col("民   族", 1.12 * W / 9, "民族"),
                     col("手机号码", 1.12 * W / 9, "手机"),
                     col("政治面貌", 1.07 * W / 9, "政治面貌"),
                     col("部   门", 1.12 * W / 8, "部门"),
                     col("职   务", 1.12 * W / 9, "职务")};
        break;
    case 3:
        r.title = QStringLiteral("介绍人信息表");
        r.columns = {col("姓   名", W / 9 + W / 24, "姓名", Left), col("性 别", W / 15, "性别"),
                     col("联系电话", 1.12 * W / 9 + W / 24, "联系电话"),
                     col("家庭住址", 2.12 * W / 9 + 1.12 * W / 16, "家庭住址", Left),
                     col("备注", 2.19 * W / 9 + 1.12 * W / 16, "备注", Left)};
        // Index 4 is the position of 备注 in the list above; moving or adding columns before it
        // means changing this number.
        r.continuation = {{4, QStringLiteral(" 备注"), Left}};
        break;
    case 4:
        r.title = QStringLiteral("借贷登记信息表");
        r.columns = {col("日期", W / 9 + W / 24, "日期"), col("借贷类型", W / 15 + W / 9, "借贷类型"),
                     col("金额", 1.12 * W / 9 + W / 24, "金额"),
                     col("相关人员", 1.12 * W / 9 + 1.12 * W / 16, "相关人员"),
                     col("备注", 2.19 * W / 9 + 1.12 * W / 16, "备注", Left)};
        break;
    case 5:
        r.title = QStringLiteral("其他收支报表");
        r.columns = {col("日期", W / 9 + W / 24, "日期"), col("收支项目", W / 15 + W / 9, "收支项目"),
                     col("类型", 1.12 * W / 9 + W / 24, "类型"),
                     col("金额", 1.12 * W / 9 + 1.12 * W / 16, "金额"),
                     col("备注", 2.19 * W / 9 + 1.12 * W / 16, "备注", Left)};
        break;
    case 6:
        r.title = QStringLiteral("日常工作安排表");
        r.columns = {col("日期", W / 9 + W / 24, "办理日期"), col("工作主题", W / 15 + W / 9, "工作主题"),
                     col("负责人", 1.12 * W / 9 + W / 24, "负责人"),
                     col("联系电话", 1.12 * W / 9 + 1.12 * W / 16, "联系电话"),
                     col("具体安排", 2.19 * W / 9 + 1.12 * W / 16, "具体安排", Left)};
        break;
    case 7: {
        r.title = QStringLiteral("幼儿收退费报表");
        // Side margins of 10 mm instead of 15 give 10 mm more width, which footerNameWidth and the
        // totals width in totalsFor both add.
        r.sideMarginMm = 10;
        r.columns = {col("日    期", W / 9 + W / 320, "日期"), col("金 额", W / 13, "合计金额"),
                     col("学 号", W / 15, "学号"), col("姓 名", W / 14, "学生姓名")};
        const QList<QPair<QString, QString>> items = {
            {"管 理", "管理费"},        {"保 教", "保教费"},        {"保 健", "保健费"}, {"体 检", "体检费"},
            {"伙食预交", "伙食预交费"}, {"生活用品", "生活用品费"}, {"书 本", "书本费"}, {"伙 食", "伙食费"},
            {"接 送", "接送费"},        {"其 他", "其他费用"},      {"退 费", "退费"}};
        // Eleven columns of W/15 each. The order of the pairs is the order on paper, and the
        // second text of a pair is the column of the statement.
        for (const auto& [caption, field] : items)
            r.columns << col(caption, W / 15, field);
        r.footerNameWidth = 4 * W / 9 + W / 640 + ReportEngine::MmtoTwips(10);
        r.continuation = {{0, QStringLiteral("日  期"), Centre}};
        break;
    }
    case 9: {
        r.title = QStringLiteral("幼儿体检情况");
        r.sideMarginMm = 5;
        r.columns = {col("体检日期", W / 11, "体检时间"), col("学号", W / 18, "学号"),
                     col("姓名", W / 13, "学生姓名"),     col("出生日期", W / 11, "出生日期"),
                     col("身高", W / 19, "身高"),         col("体重", W / 19, "体重"),
                     col("左眼视力", W / 18, "左眼视力"), col("右眼视力", W / 18, "右眼视力")};
        for (const char* f : {"牙齿数", "龋齿数", "听力", "心脏", "腹部", "肝功能", "血色素", "肺部", "胸透",
                              "淋巴结", "扁桃体"})
            r.columns << col(QString::fromUtf8(f), W / 19, QString::fromUtf8(f));
        r.footerNameWidth = 4 * W / 9 + W / 48 + ReportEngine::MmtoTwips(15);
        break;
    }
    case 10: {
        r.title = QStringLiteral("教职工工资报表");
        r.columns = {col("日期", W / 9 + W / 200, "日期"), col("金额", W / 9, "合计金额"),
                     col("工号", W / 9, "工号", Centre, true), col("姓名", W / 9, "教师姓名")};
        for (const char* f : {"基本工资", "补贴", "奖金", "其他", "扣除"})
            r.columns << col(QString::fromUtf8(f), W / 9, QString::fromUtf8(f));
        break;
    }
    case 11:
        r.title = QStringLiteral("支付佣金报表");
        r.columns = {col("日期", 1.12 * W / 9 + W / 24.5, "日期"),
                     col("介绍人姓名", 1.12 * W / 9, "介绍人姓名"),
                     col("支付金额", 1.12 * W / 9 + W / 24, "支付金额"),
                     col("备注信息", 4.31 * W / 9 + 1.12 * W / 16, "备注", Left)};
        break;
    case 12:
        r.title = QStringLiteral("收支日记账报表");
        r.noData = QStringLiteral("没有可用于打印的数据,请在收支日记账窗口中选定时间条件查询后再打印！");
        // The fields count the six texts in the order buildJournal receives them. Date comes
        // first, and the amount must stay at 1 and the remark at 5, where buildJournal looks for
        // them.
        r.columns = {col("日期", 1.12 * W / 9 + W / 24.5, "0"),
                     col("金额", 1.12 * W / 9, "1"),
                     col("相关教师", 1.12 * W / 9, "2"),
                     col("相关幼儿", 1.12 * W / 9, "3"),
                     col("相关介绍人", 1.12 * W / 9, "4"),
                     col("备注", 2.31 * W / 9 + 1.12 * W / 16 + W / 65, "5", Left)};
        break;
    case 13: {
        // The numbers as the list shows them, the parents' phones as the list
        // shows them (two lines in one cell), every text on one line.
        r.title = QStringLiteral("幼儿欠费明细表");
        r.sideMarginMm = 10;
        auto cm = [](double v) { return double(ReportEngine::CmToTwips(float(v))); };
        r.columns = {col("学 号", cm(1.3), "学号"),
                     col("姓 名", cm(1.7), "姓名"),
                     col("班级名称", cm(1.9), "班级名称"),
                     col("收费标准", cm(2.5), "收费标准"),
                     col("应 收", cm(1.8), "应收"),
                     col("已 收", cm(1.8), "已收"),
                     col("欠 费", cm(2.4), "欠费"),
                     col("最后缴费", cm(2.1), "最后缴费日期")};
        double used = 0;
        for (const Column& c : r.columns)
            used += c.width;
        // The phones get what is left. The eight columns above take 15.5 cm of the 18.86 cm
        // available (W plus 10 mm), so 3.36 cm remain; widening another column narrows this one.
        r.columns << col("家长电话", W + ReportEngine::MmtoTwips(10) - used, "家长电话");
        r.footerNameWidth = 4 * W / 9 + ReportEngine::MmtoTwips(10);
        break;
    }
    default:
        break;
    }
    return r;
}

// The totals line of a table report and its width (empty: none).
QPair<QString, double> totalsFor(int no, const db::Result& rows) {
    // Adds a column over the rows whose type text equals the given one, or over every row when no
    // type column is named. Values are read through their printed text, so numbers stored as text
    // count too, and cells that hold no number add nothing.
    auto sum = [&rows](const QString& field, const QString& typeField = {}, const QString& type = {}) {
        double s = 0;
        for (int i = 0; i < rows.rowCount(); ++i) {
            if (!typeField.isEmpty() && rows.textAt(i, rows.columnIndex(typeField)).trimmed() != type)
                continue;
            if (auto v = numberOf(cellText(rows.at(i, rows.columnIndex(field))))) s += *v;
        }
        return s;
    };
    // The same terms as the footer line of layTable: name, two labels, user and date. Changing a
    // width there means changing it here.
    const double wide = 6 * W / 9 + W / 7 + 4 * W / 21 + 3 * W / 640;
    // The exact sum of the four columns of report 11: 3 × 1.12 + 4.31 = 7.67 ninths of W, plus the
    // small additions.
    const double narrow = 7.67 * W / 9 + 1.12 * W / 16 + W / 24.5 + W / 24;
    switch (no) {
    // Borrowed 1000, collected 200, repaid 300 and lent 400 print as
    // 1000.00+200.00-300.00-400.00=￥500.00. A row with a type other than these four is printed in
    // the table but takes no part in the total.
    case 4: {
        const QString t = QStringLiteral("借贷类型");
        const double in = sum("金额", t, "借入"), out = sum("金额", t, "借出"), back = sum("金额", t, "收回"),
                     repay = sum("金额", t, "归还");
        return {QStringLiteral(" 金额合计=借入+收回-归还-借出=") + fixed2(in) + "+" + fixed2(back) + "-" +
                    fixed2(repay) + "-" + fixed2(out) + QStringLiteral("=￥") +
                    fixed2(in + back - repay - out),
                wide};
    }
    case 5: {
        const QString t = QStringLiteral("类型");
        const double in = sum("金额", t, "收入"), out = sum("金额", t, "支出");
        return {QStringLiteral(" 金额合计=收入-支出=") + fixed2(in) + "-" + fixed2(out) +
                    QStringLiteral("=￥") + fixed2(in - out),
                wide};
    }
    case 7:
        return {QStringLiteral(" 金额合计=￥") + fixed2(sum("合计金额")),
                wide + W / 640 + ReportEngine::MmtoTwips(10)};
    // plain adds no decimals, so 12500 prints as ￥12500. The width equals nine columns of W/9 plus
    // the W/200 added to the first.
    case 10:
        return {QStringLiteral(" 金额合计=￥") + plain(sum("合计金额")), W + W / 200};
    case 11:
        return {QStringLiteral(" 金额合计=￥") + plain(sum("支付金额")), narrow};
    // Integer addition keeps the total free of binary rounding. The three columns read here are
    // not among the printed ones, so the statement has to supply them in addition.
    case 13: {
        // Whole cents, as the fees owed list adds them.
        auto cents = [&rows](const QString& field) {
            qint64 s = 0;
            const int c = rows.columnIndex(field);
            for (int i = 0; i < rows.rowCount(); ++i)
                s += rows.at(i, c).toLongLong();
            return s;
        };
        return {QStringLiteral(" 合计：%1 名幼儿  应收 ￥%2  已收 ￥%3  欠费 ￥%4")
                    .arg(rows.rowCount())
                    .arg(Money::plain(cents("应收分")), Money::plain(cents("已收分")),
                         Money::plain(cents("欠费分"))),
                W + ReportEngine::MmtoTwips(10)};
    }
    // An empty text tells layTable to draw no totals line and to keep room for the footer line
    // alone.
    default:
        return {};
    }
}

// Turns a database error into false. build handles that like an empty result: the no-data message,
// and nothing drawn.
bool queryRows(const db::Statement& statement, db::Result& out) {
    try {
        db::Connection c = db::Connection::open();
        out = c.query(statement);
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

void noData(QWidget* parent, const QString& text) {
    Msg::info(parent, text);
}

// ---- Report 0: the child's record card ----------------------------------------

QImage photoOf(const QString& stored) {
    // A missing path, an absent file and an undecodable picture all end as a null image, which
    // recordCard replaces with a text.
    const QString path = PhotoPath::resolve(stored);
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    return reader.read();
}

// One card for each row, each starting a page. The steps after the photo depend on its height of
// five rows: the name row and the four rows of pairs stand beside it, and only the rows after them
// may use the full width W.
void recordCard(ReportEngine& e, const db::Result& rows) {
    standardPage(e, 15);
    e.NewDoc();
    const float P = ReportEngine::CmToTwips(4);
    const float F = W - P;
    // Two labels and two values fill the space beside the photo: 2F/7 + 10F/14 = F.
    const float b = F / 7, a = 5 * F / 14;
    const QString box = QStringLiteral("1111");
    for (int i = 0; i < rows.rowCount() && !e.stopped(); ++i) {
        auto v = [&](const char* field) {
            return cellText(rows.at(i, rows.columnIndex(QString::fromUtf8(field))));
        };
        auto label = [&](const QString& text, double width) { e.CellOut(text, width, Centre, box, H); };
        auto value = [&](const QString& text, double width) {
            e.CellOut(QStringLiteral(" ") + text, width, Left, box, H);
        };
        e.NewPage();
        e.setRowSpace(0.2f);
        setFont(e, QStringLiteral("黑体"), 18, true);
        e.TextOut(QStringLiteral("幼儿个人档案资料信息卡"), 2);
        e.Newrow();
        setFont(e, QStringLiteral("宋体"), 11, false);
        e.TextOut(QStringLiteral("学号： ") + ReportBuilders::fiveDigits(v("学号")) + QStringLiteral("  "),
                  1);
        e.Newrow();
        e.Newrow();
        e.setFontBold(true);
        e.CellOut(QStringLiteral("基 本 信 息"), W, Centre, box, H);
        e.setFontBold(false);
        e.NewCellRow(H);

        label(QStringLiteral("姓    名"), b);
        value(v("姓名"), a);
        label(QStringLiteral("性    别"), b);
        // F/14 here, F/10 for the next label and 13F/70 for its value add up to 25F/70 = 5F/14,
        // the width a, so this row ends level with the rows below.
        value(v("性别"), F / 14);
        label(QStringLiteral("民族"), F / 10);
        e.CellOut(v("民族"), 13 * F / 70, Centre, box, H);
        const QImage photo = photoOf(v("照片"));
        if (photo.isNull())
            e.CellOut(QStringLiteral("无相片"), P, Centre, box, 5 * H, true, 2);
        else
            e.CellOutPicture(photo, P, 2, QStringLiteral("0010"), 5 * H, 2);
        // Steps down one row only, although the photo is five high, so the pairs are drawn to its
        // left.
        e.NewCellRow(H);

        const char* pairs[4][4] = {{"出生日期", "出生年月", "入学日期", "入学年月"},
                                   {"班级名称", "班级名称", "收费标准", "收费标准"},
                                   {"父亲姓名", "父亲姓名", "母亲姓名", "母亲姓名"},
                                   {"父亲电话", "父亲电话", "母亲电话", "母亲电话"}};
        for (const auto& row : pairs) {
            label(QString::fromUtf8(row[0]), b);
            value(v(row[1]), a);
            label(QString::fromUtf8(row[2]), b);
            value(v(row[3]), a);
            e.NewCellRow(H);
        }
        label(QStringLiteral("父亲单位"), b);
        value(v("父亲单位"), a);
        label(QStringLiteral("母亲单位"), b);
        // Past the photo the second value also takes the photo's width, which brings the right
        // edge to W.
        value(v("母亲单位"), a + P);
        e.NewCellRow(H);
        label(QStringLiteral("住宅电话"), b);
        value(v("联系电话"), a);
        label(QStringLiteral("介 绍 人"), b);
        value(v("介绍人"), a + P);
        e.NewCellRow(H);
        label(QStringLiteral("家庭住址"), b);
        value(v("家庭住址"), W - F / 7);
        e.NewCellRow(H);
        label(QStringLiteral("评    语"), b);
        value(v("评语"), W - F / 7);
        e.NewCellRow(H);
        e.setFontBold(true);
        e.CellOut(QStringLiteral("幼 儿 信 息 备 注 栏"), W, Centre, box, H);
        e.setFontBold(false);
        e.NewCellRow(H);

        const QString remarks = v("备注").trimmed();
        if (!remarks.isEmpty()) {
            // CellOut is given no height here, and the bottom edge it returns tells where the text
            // ended. Going back by H makes up for footerLine, which steps down one row before
            // drawing; without it a gap of one row would open.
            const float bottom = e.CellOut(remarks, W, Left, box, 0);
            e.setCurrentY(bottom - H);
        } else {
            // An empty remark still gets a tall box, made of three stacked cells of 11.7 H in all.
            // The position stays on the last one, of height H, so the footer line joins on
            // directly.
            e.CellOut(QString(), W, Centre, QStringLiteral("1110"), H);
            e.NewCellRow(H);
            e.CellOut(QString(), W, Centre, QStringLiteral("1010"), 9.7 * H);
            e.NewCellRow(9.7 * H);
            e.CellOut(QString(), W, Centre, QStringLiteral("1011"), H);
        }
        footerLine(e, 4 * W / 9, 4 * W / 21);
        pump();
    }
    e.EndDoc();
}

// ---- Report 8: fee receipts -------------------------------------------------------

void receipts(ReportEngine& e, const db::Result& rows, QWidget* parent) {
    // Draws up to four receipts on a page. build has already turned away an empty result, so the
    // page opened before the loop is never left blank.
    standardPage(e, 15);
    e.NewDoc();
    e.NewPage();
    e.setRowSpace(0.2f);
    // The widths are matched so that the grid closes on the right. The refund row and the total
    // row both add up to full: with D/9 = 1.32W/9, the refund row has 2 × 1.32 + 1.9 + 3.13 = 7.67
    // ninths, and the total row 3 × 1.32 + 3.71 = 7.67. Changing one width means rebalancing its
    // row.
    const double D = 1.32 * W;
    const double full = 7.67 * W / 9 + D / 16 + W / 24.5 + W / 38;
    const double label = D / 9, value = D / 9 + W / 24.5;
    const double refundLabel = 1.9 * W / 9, refundValue = 3.13 * W / 9 + D / 16 + W / 38;
    const double capitals = 3.71 * W / 9 + D / 16 + W / 38;
    const double stamp = 4 * W / 9, signLabel = W / 9, handler = W / 7, approver = 4 * W / 21 + W / 640;
    const double row = ReportEngine::CmToTwips(0.65);
    int count = 0;
    for (int i = 0; i < rows.rowCount() && !e.stopped(); ++i) {
        auto raw = [&](const char* field) { return rows.at(i, rows.columnIndex(QString::fromUtf8(field))); };
        auto amount = [&](const char* field) { return Capitals::amountText(raw(field)); };
        // Receipts 1 to 4 share the first page and the 5th opens the next, where counting starts
        // again at 1.
        if (count < 4) {
            ++count;
        } else {
            e.NewPage();
            count = 1;
        }
        // From the second receipt on a page, a step half a centimetre larger than H sets it apart
        // from the one above.
        if (count != 1) e.NewCellRow(ReportEngine::CmToTwips(1.53));
        setFont(e, QStringLiteral("黑体"), 18, true);
        e.TextOut(Session::本园名称() + QStringLiteral("专用收据"), 2);
        e.Newrow();
        setFont(e, QStringLiteral("宋体"), 10, false);
        const QString dateText = cellText(raw("日期"));
        // The first ten characters are enough, so a date followed by a time is read too. Text that
        // is no date in this form is printed unchanged.
        const QDate day = QDate::fromString(dateText.left(10), QStringLiteral("yyyy-MM-dd"));
        e.TextOut(QStringLiteral("日期： ") +
                      (day.isValid() ? day.toString(QStringLiteral("yyyy年MM月dd日")) : dateText) +
                      QStringLiteral("  "),
                  1);
        e.Newrow();
        e.CellOut(QStringLiteral("  今收到 ") + cellText(raw("学生姓名")) + QStringLiteral(" 交来："), full,
                  Left, QStringLiteral("1110"), H);
        e.NewCellRow(ReportEngine::CmToTwips(0.12));
        e.CellOut(QString(), full, Left, QStringLiteral("1010"), ReportEngine::CmToTwips(0.12));
        e.NewCellRow(row);
        struct Cell {
            QString text;
            double width;
            const char* border;
        };
        // The total in capitals and in figures both come from the stored 合计金额; the single fees are
        // not added up here. A null fee leaves its value empty beside the label. A total that is
        // not a number makes 金额转大写 show a message over parent and leaves its cell empty.
        const QList<QList<Cell>> items = {
            {{"  管理费：", label, "1000"},
             {amount("管理费"), value, "0000"},
             {"保教费：", label, "0000"},
             {amount("保教费"), value, "0000"},
             {"保健费：", label, "0000"},
             {amount("保健费"), value, "0010"}},
            {{"  体检费：", label, "1000"},
             {amount("体检费"), value, "0000"},
             {"伙食预交费：", label, "0000"},
             {amount("伙食预交费"), value, "0000"},
             {"生活用品费：", label, "0000"},
             {amount("生活用品费"), value, "0010"}},
            {{"  书本费：", label, "1000"},
             {amount("书本费"), value, "0000"},
             {"伙食费：", label, "0000"},
             {amount("伙食费"), value, "0000"},
             {"接送费：", label, "0000"},
             {amount("接送费"), value, "0010"}},
            {{"  其他费用：", label, "1000"},
             {amount("其他费用"), value, "0000"},
             {"另，退还给该幼儿：", refundLabel, "0000"},
             {amount("退费"), refundValue, "0010"}},
            {{"  合计(大写)：", label, "1000"},
             {Capitals::金额转大写(raw("合计金额"), parent), capitals, "0000"},
             {"总计：", label, "0000"},
             {amount("合计金额"), value, "0010"}},
        };
        // Each label and value keeps one line (drawn smaller if it must), so
        // that a label stands on the baseline of the value beside it.
        for (const QList<Cell>& cells : items) {
            for (const Cell& c : cells)
                e.CellOut(c.text, c.width, Left, QString::fromLatin1(c.border), row, false);
            e.NewCellRow(row);
        }
        const QString box = QStringLiteral("1111");
        e.CellOut(QStringLiteral(" 单位(盖章)：") + Session::本园名称(), stamp, Left, box, H);
        e.CellOut(QStringLiteral("经手人："), signLabel, Centre, box, H);
        e.CellOut(QString(), handler, Centre, box, H);
        e.CellOut(QStringLiteral("核   准："), signLabel, Centre, box, H);
        e.CellOut(QString(), approver, Centre, box, H);
        pump();
    }
    e.EndDoc();
}

} // namespace

namespace ReportBuilders {

// "12" gives "00012" and 9999 gives "09999". From 10000 on a number has five digits of its own and
// comes back unchanged, as do negative numbers and anything that is not a whole number.
QString fiveDigits(const QString& number) {
    bool ok = false;
    const qlonglong n = number.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n >= 10000) return number;
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

void installPageNumbers(ReportEngine& engine) {
    // The engine is also the context object, so the connection ends with it and the captured
    // reference cannot outlive it. Each call adds another connection, so one call per engine is
    // enough. A report of a single page gets no number.
    QObject::connect(&engine, &ReportEngine::PrintFooter, &engine, [&engine](int, int totalpages) {
        if (totalpages > 1) engine.FooterOut(QString(), QString(), QStringLiteral("第[&P]页 共[&N]页"));
    });
}

// False covers three cases: a number without a statement layout (no message), no rows or a failed
// query (a message), and a report that was stopped, when the engine may already hold some pages.
// Template 12 is turned away because its rows come from the screen through buildJournal.
bool build(ReportEngine& engine, int templateNo, const db::Statement& statement, QWidget* parent) {
    if (templateNo < 0 || templateNo > 13 || templateNo == 12) return false;
    static const QString noDataCard = QStringLiteral("没有可用于打印的数据，请在重新选定打印条件！");
    TableReport table = tableFor(templateNo);
    db::Result rows;
    if (!queryRows(statement, rows) || rows.rowCount() == 0) {
        if (templateNo == 0)
            noData(parent, noDataCard);
        else
            noData(parent, table.noData);
        return false;
    }
    if (templateNo == 0) {
        recordCard(engine, rows);
        return !engine.stopped();
    }
    if (templateNo == 8) {
        receipts(engine, rows, parent);
        return !engine.stopped();
    }
    // Looked up once here, so that each row costs only direct reads. The order is that of
    // table.columns, which layTable matches by position.
    QList<int> indexes;
    for (const Column& c : table.columns)
        indexes << rows.columnIndex(c.field);
    // Optional columns: a negative index means the statement has none, and the subtitle goes
    // without. The text is taken from the first row, so a statement that supplies one should
    // repeat the same value in each row.
    const int period = rows.columnIndex(QStringLiteral("期间"));
    if (period >= 0) table.subtitle = QStringLiteral("期间：") + rows.textAt(0, period);
    const int months = rows.columnIndex(QStringLiteral("计费月份"));
    if (months >= 0 && !rows.textAt(0, months).isEmpty())
        table.subtitle += QStringLiteral("    ") + rows.textAt(0, months);
    // Worked out over all rows before any drawing, because layTable needs to know whether there is
    // a totals line when it decides if the last page has room.
    const auto [totals, width] = totalsFor(templateNo, rows);
    layTable(engine, table, rows.rowCount(),
             [&](int i) {
                 RowTexts row;
                 row.reserve(indexes.size());
                 for (int index : indexes)
                     row << cellText(rows.at(i, index));
                 return row;
             },
             totals, width);
    return !engine.stopped();
}

// Draws the pictures side by side in one band, then the grid, then the footer line. It runs
// through without letting events in, so it has no stop to test and returns true once there is
// something to draw.
bool buildPictureSheet(ReportEngine& e, const PictureSheet& sheet, QWidget* parent) {
    if (sheet.rows.isEmpty() && sheet.pictures.isEmpty()) {
        noData(parent, QStringLiteral("没有可用于打印的数据！"));
        return false;
    }
    const double side = 10;
    standardPage(e, side);
    e.setOrientation(2);
    e.NewDoc();
    e.NewPage();
    titleRows(e, sheet.title, sheet.subtitle);
    e.setFontBold(false);
    // 297 mm less two margins of 10 leaves 277 mm, shared by the pictures, the grid and the footer
    // line.
    const double width = ReportEngine::MmtoTwips(297 - 2 * side);
    const double pictureHeight = ReportEngine::MmtoTwips(sheet.pictureHeightMm);
    // A picture without a share of its own counts as 1. Two pictures with shares 2 and 1 get two
    // thirds and one third of the width, about 185 and 92 mm.
    double shares = 0;
    for (int i = 0; i < sheet.pictures.size(); ++i)
        shares += sheet.pictureShares.value(i, 1.0);
    for (int i = 0; i < sheet.pictures.size(); ++i)
        e.CellOutPicture(sheet.pictures.at(i), width * sheet.pictureShares.value(i, 1.0) / shares, Centre,
                         QStringLiteral("1111"), pictureHeight, 2);
    if (!sheet.pictures.isEmpty()) e.NewCellRow(pictureHeight);
    const double row = ReportEngine::MmtoTwips(6);
    const int columns = int(sheet.headers.size());
    // The headers fix the number of columns, so without them no rows are drawn and nothing is
    // divided by zero.
    if (columns > 0) {
        e.setFontBold(true);
        for (const QString& h : sheet.headers)
            e.CellOut(h, width / columns, Centre, QStringLiteral("1111"), row);
        e.setFontBold(false);
        for (const QStringList& texts : sheet.rows) {
            e.NewCellRow(row);
            // value gives an empty text where a row is short; texts beyond the last header are
            // left out.
            for (int c = 0; c < columns; ++c)
                e.CellOut(texts.value(c), width / columns, Centre, QStringLiteral("1111"), row);
        }
    }
    const double dateWidth = 4 * W / 21;
    // The name cell takes whatever the four other cells leave, so the line ends exactly at the
    // width of the grid.
    footerLine(e, width - W / 9 - W / 7 - W / 9 - dateWidth, dateWidth);
    e.EndDoc();
    return true;
}

// The rows arrive as finished texts, with no query. They are copied and trimmed to shape first,
// because the sum must be known before layTable starts.
bool buildJournal(ReportEngine& engine, const QList<QStringList>& rows, QWidget* parent) {
    const TableReport table = tableFor(12);
    if (rows.isEmpty()) {
        noData(parent, table.noData);
        return false;
    }
    QList<RowTexts> texts;
    double sum = 0;
    for (const QStringList& r : rows) {
        // Exactly six texts for the six columns: extra ones are cut and missing ones filled, so
        // that reading position 1 and changing position 5 below are valid even for an empty row.
        RowTexts row = r.mid(0, 6);
        while (row.size() < 6)
            row << QString();
        // A remark keeps to its row: line breaks of any kind (CR LF, LF, CR) go.
        row[5].remove(QLatin1Char('\r'));
        row[5].remove(QLatin1Char('\n'));
        // An amount that does not read as a number is still printed but adds nothing to the total.
        if (auto v = numberOf(row.at(1))) sum += *v;
        texts << row;
    }
    // The texts are captured by reference, which holds because layTable calls back only before it
    // returns. The totals width repeats narrow from totalsFor, so the two should change together.
    layTable(engine, table, int(texts.size()), [&texts](int i) { return texts.at(i); },
             QStringLiteral(" 金额合计=￥") + plain(sum), 7.67 * W / 9 + 1.12 * W / 16 + W / 24.5 + W / 24);
    return !engine.stopped();
}

} // namespace ReportBuilders
