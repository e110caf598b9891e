// The commands "report owed", "report notices" and "report overview": the
// fees owed report of a period as PDF or .xlsx, the fee notices of a period
// as PDF, and the income and expense overview as PDF or .xlsx, from the same
// statements, builders and exports as the windows.
#include "FeeNotices.h"
#include "Overview.h"
#include "OverviewWindow.h"
#include "OwedFees.h"
#include "PeriodCommands.h"
#include "report/ReportPdf.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportEngine.h"
#include "ui/command/Commands.h"

using namespace PeriodCommands;

namespace {

const QString noticesUsage =
    QStringLiteral("report notices (--month yyyy-mm | --from yyyy-mm --to yyyy-mm) [--class 班级] --pdf 文件");
const QString overviewUsage = QStringLiteral(
    "report overview (--year yyyy | --last12) [--operator 制表人] (--pdf 文件 | --xlsx 文件)");

// Parses, reads, then prints. When readOwedRequest gives nothing, `code` holds the exit code to
// return. A failed read ends with 1 before writeReportPdf is called, so no PDF is begun without
// its figures.
int noticesReport(const QStringList& args) {
    int code = 0;
    const std::optional<OwedRequest> r = readOwedRequest(args, false, noticesUsage, &code);
    if (!r) return code;
    const OwedFees::Query& q = r->query;
    QList<OwedFees::ChildOwed> children;
    try {
        children = OwedFees::owedItems(q);
    } catch (const db::Error& e) {
        cli::err(QStringLiteral("读取数据失败：%1").arg(e.message()));
        return 1;
    }
    // The builder holds `children` and `q` by reference, and `q` itself refers into `r`, so it has
    // to run before this function returns.
    return cli::writeReportPdf(r->path, [&](ReportEngine& engine) {
        return FeeNotices::build(engine, children, q.period, nullptr);
    });
}

int overviewReport(const QStringList& args) {
    const cli::Options o = cli::parse(
        args, {QStringLiteral("year"), QStringLiteral("operator"), QStringLiteral("pdf"), QStringLiteral("xlsx")},
        {QStringLiteral("last12")});
    if (!o.ok()) return refuse(o.error, overviewUsage);
    if (!o.positional.isEmpty())
        return refuse(QStringLiteral("多余的参数：") + o.positional.join(' '), overviewUsage);
    // Exactly one of the two must be given: equal answers mean both or neither, and either case is
    // refused.
    if (o.has(QStringLiteral("year")) == o.has(QStringLiteral("last12")))
        return refuse(QStringLiteral("请用 --year 指定年度，或用 --last12 列出最近12个月"), overviewUsage);
    // Stays 0 for --last12, and firstMonth() then gets that 0 in place of a year.
    int year = 0;
    if (o.has(QStringLiteral("year"))) {
        bool ok = false;
        // toInt clears `ok` for "abc" or an empty value, while " 2024 " passes because it is
        // trimmed first; the message quotes the value as typed.
        year = o.value(QStringLiteral("year")).trimmed().toInt(&ok);
        if (!ok || year < 1900 || year > 9999)
            return refuse(QStringLiteral("年度不对：%1（例如 2024）").arg(o.value(QStringLiteral("year"))),
                          overviewUsage);
    }
    bool xlsx = false;
    int code = 0;
    // outputPath reports a refusal through `code`, so that is tested rather than the path.
    const QString path = outputPath(o, true, overviewUsage, &xlsx, &code);
    if (code != 0) return code;

    QList<Overview::Month> months;
    QList<QPair<QString, int>> classes;
    try {
        // The date is taken once, so that firstMonth() and months() agree even when the run
        // crosses midnight.
        const QDate today = QDate::currentDate();
        months = Overview::months(Overview::firstMonth(year, today), today);
        classes = OverviewWindow::classesFor(months);
    } catch (const db::Error& e) {
        cli::err(QStringLiteral("读取数据失败：%1").arg(e.message()));
        return 1;
    }
    // The table needs the months alone; the classes go only into the printed sheet.
    if (xlsx) return writeTable(Overview::exportTable(months), path);
    const ReportBuilders::PictureSheet sheet = OverviewWindow::printSheet(months, classes);
    return cli::writeReportPdf(
        path, [&sheet](ReportEngine& engine) { return ReportBuilders::buildPictureSheet(engine, sheet, nullptr); },
        o.value(QStringLiteral("operator")));
}

} // namespace

// Ties each command's name, usage and help text to its handler. The owed report goes through
// owedReport(), which is handed the PDF writing as a callback; the other two handlers are plain
// functions.
void registerFinanceCommands() {
    cli::add({QStringLiteral("report owed"), owedUsage,
              QStringLiteral("幼儿欠费明细表（默认只列欠费的幼儿，--all 列出全部在园幼儿；起止月份内每个在园月份按一个月的收费标准计）"),
              [](const QStringList& args) {
                  // Without rows the builder says so on stderr and no file is written.
                  return owedReport(args, [](const QString& path, const db::Statement& statement,
                                             const QString& maker) {
                      return cli::writeReportPdf(
                          path,
                          [&statement](ReportEngine& engine) {
                              // 13 is the number under which OwedWindow.cpp opens this same
                              // report.
                              return ReportBuilders::build(engine, 13, statement, nullptr);
                          },
                          maker);
                  });
              }});
    cli::add({QStringLiteral("report notices"), noticesUsage,
              QStringLiteral("欠费幼儿的缴费通知单，每页三份，带裁剪线"), noticesReport});
    cli::add({QStringLiteral("report overview"), overviewUsage,
              QStringLiteral("收支概览：各月收入、支出、结余、借贷、应收、已收和收费率（PDF 含图表）"), overviewReport});
}
