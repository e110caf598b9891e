// The command "report owed": the fees owed report of a month as PDF or
// .xlsx, from the same statement, builder and export as the window.
#include "OwedFees.h"
#include "app/CommandLine.h"
#include "report/Export.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportEngine.h"

namespace {

int owedReport(const QStringList& args) {
    const cli::Options o = cli::parse(args,
                                      {QStringLiteral("month"), QStringLiteral("class"),
                                       QStringLiteral("pdf"), QStringLiteral("xlsx")},
                                      {QStringLiteral("all")});
    auto usage = [](const QString& why) {
        cli::err(why);
        cli::err(QStringLiteral("用法：kindergarten report owed --month yyyy-mm [--class 班级] [--all] "
                                "(--pdf 文件|--xlsx 文件)"));
        return 1;
    };
    if (!o.ok()) return usage(o.error);
    if (!o.positional.isEmpty()) return usage(QStringLiteral("多余的参数：") + o.positional.join(' '));
    const QDate month = QDate::fromString(
        o.value(QStringLiteral("month")).trimmed() + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!month.isValid()) return usage(QStringLiteral("请用 --month 指定月份，例如 2024-03"));
    const bool pdf = o.has(QStringLiteral("pdf")), xlsx = o.has(QStringLiteral("xlsx"));
    if (pdf == xlsx) return usage(QStringLiteral("请指定 --pdf 或 --xlsx 之一"));
    const QString path = o.value(pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx")).trimmed();
    if (path.isEmpty()) return usage(QStringLiteral("请指定输出文件"));

    OwedFees::Query q;
    q.period = OwedFees::Period::month(month);
    if (o.has(QStringLiteral("class"))) q.className = o.value(QStringLiteral("class"));
    q.onlyOwing = !o.has(QStringLiteral("all"));
    const db::Statement statement = OwedFees::statement(q);
    try {
        if (xlsx) {
            const QString error = Export::write(
                Export::fromStatement(statement, OwedFees::captions(), OwedFees::title(q.period)), path);
            if (!error.isEmpty()) {
                cli::err(error);
                return 1;
            }
        } else {
            return cli::writeReportPdf(path, [&statement](ReportEngine& engine) {
                return ReportBuilders::build(engine, 13, statement, nullptr);
            });
        }
    } catch (const db::Error& e) {
        cli::err(e.message());
        return 1;
    }
    cli::out(path);
    return 0;
}

} // namespace

void registerFinanceCommands() {
    cli::add({QStringLiteral("report owed"),
              QStringLiteral("report owed --month yyyy-mm [--class 班级] [--all] (--pdf 文件|--xlsx 文件)"),
              QStringLiteral("幼儿欠费明细表（默认只列欠费的幼儿，--all 列出全部在园幼儿）"), owedReport});
}
