/*
 * Turns the arguments of a command on owed fees into a period, a query and an output file, and
 * writes the report's workbook. readOwedRequest parses first, then has periodOf and outputPath
 * judge the options, so a bad command line is turned down before the report's statement is built.
 * owedReport makes one statement from the query and gives it either to the export or to the PDF
 * function passed in.
 */
#include "PeriodCommands.h"

#include <QFileInfo>

namespace PeriodCommands {

const QString owedUsage = QStringLiteral(
    "report owed (--month yyyy-mm | --from yyyy-mm --to yyyy-mm) [--class 班级] [--all] [--operator 制表人] "
    "(--pdf 文件|--xlsx 文件)");

int refuse(const QString& why, const QString& usage) {
    cli::err(why);
    cli::err(QStringLiteral("用法：kindergarten ") + usage);
    return 1;
}

std::optional<OwedFees::Period> periodOf(const cli::Options& o, QString* why) {
    const bool month = o.has(QStringLiteral("month"));
    const bool range = o.has(QStringLiteral("from")) || o.has(QStringLiteral("to"));
    // Equal flags mean that neither form was given or both were. A lone --from counts as a range
    // here and is turned down further below.
    if (month == range) {
        *why = QStringLiteral("请用 --month 指定月份，或用 --from 和 --to 指定起止月份，例如 2024-03");
        return std::nullopt;
    }
    if (month) {
        const auto m = OwedFees::readMonth(o.value(QStringLiteral("month")));
        if (!m) {
            *why = QStringLiteral("月份不对：%1（例如 2024-03）").arg(o.value(QStringLiteral("month")));
            return std::nullopt;
        }
        return OwedFees::Period::month(*m);
    }
    // The range's end relies on readMonth giving the first day of a month: --to 2024-03 is 1
    // March, a month later 1 April, less a day 31 March.
    const auto from = OwedFees::readMonth(o.value(QStringLiteral("from")));
    const auto to = OwedFees::readMonth(o.value(QStringLiteral("to")));
    if (!o.has(QStringLiteral("from")) || !o.has(QStringLiteral("to")) || !from || !to) {
        *why = QStringLiteral("请用 --from 和 --to 给出起止月份，例如 --from 2024-01 --to 2024-03");
        return std::nullopt;
    }
    // Equal months pass and make a range of one month.
    if (*to < *from) {
        *why = QStringLiteral("起始月份 %1 晚于结束月份 %2")
                   .arg(o.value(QStringLiteral("from")).trimmed(), o.value(QStringLiteral("to")).trimmed());
        return std::nullopt;
    }
    // A range of whole months names its days.
    return OwedFees::Period::range(*from, to->addMonths(1).addDays(-1));
}

QString outputPath(const cli::Options& o, bool allowXlsx, const QString& usage, bool* xlsx, int* code) {
    const bool pdf = o.has(QStringLiteral("pdf")), sheet = o.has(QStringLiteral("xlsx"));
    // Equal flags mean no output option or both. The code is written only on a refusal and
    // otherwise keeps the caller's value.
    if (pdf == sheet || (sheet && !allowXlsx)) {
        *code = refuse(allowXlsx ? QStringLiteral("请指定 --pdf 或 --xlsx 之一") : QStringLiteral("请用 --pdf 指定输出文件"),
                       usage);
        return {};
    }
    const QString path = o.value(pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx")).trimmed();
    // A blank file name is refused but still falls through: the empty path returned is what tells
    // the caller to stop.
    if (path.isEmpty()) *code = refuse(QStringLiteral("请指定输出文件"), usage);
    *xlsx = sheet;
    return path;
}

int writeTable(const Export::Table& table, const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    const QString error = Export::write(table, file);
    if (!error.isEmpty()) {
        cli::err(QStringLiteral("导出失败：%1").arg(error));
        return 1;
    }
    cli::out(file);
    return 0;
}

std::optional<OwedRequest> readOwedRequest(const QStringList& args, bool allowXlsx, const QString& usage, int* code) {
    QStringList valued{QStringLiteral("month"), QStringLiteral("from"), QStringLiteral("to"),
                       QStringLiteral("class"), QStringLiteral("pdf")};
    QStringList flags;
    if (allowXlsx) {
        valued << QStringLiteral("operator") << QStringLiteral("xlsx");
        flags << QStringLiteral("all");
    }
    *code = 1;
    // The code stays 1 until the last step, so each early return below leaves a failing exit code
    // with the caller.
    OwedRequest r;
    r.options = cli::parse(args, valued, flags);
    const cli::Options& o = r.options;
    if (!o.ok()) {
        refuse(o.error, usage);
        return std::nullopt;
    }
    if (!o.positional.isEmpty()) {
        refuse(QStringLiteral("多余的参数：") + o.positional.join(' '), usage);
        return std::nullopt;
    }
    QString why;
    const auto period = periodOf(o, &why);
    if (!period) {
        refuse(why, usage);
        return std::nullopt;
    }
    r.path = outputPath(o, allowXlsx, usage, &r.xlsx, code);
    if (r.path.isEmpty()) return std::nullopt;
    r.query.period = *period;
    if (o.has(QStringLiteral("class"))) {
        r.query.className = o.value(QStringLiteral("class")).trimmed();
        // The name standing for all classes is let through without a lookup, as it is a choice and
        // not a class on record.
        if (r.query.className != OwedFees::allClasses() && !cli::classExists(r.query.className))
            return std::nullopt;
    }
    // Without --all the query keeps to those who owe, which also decides the wording when the
    // workbook has no rows.
    r.query.onlyOwing = !o.has(QStringLiteral("all"));
    *code = 0;
    return r;
}

int owedReport(const QStringList& args, const OwedPdf& pdf) {
    int code = 0;
    const std::optional<OwedRequest> r = readOwedRequest(args, true, owedUsage, &code);
    if (!r) return code;
    const OwedFees::Query& q = r->query;
    const db::Statement statement = OwedFees::statement(q);
    if (r->xlsx) {
        try {
            const Export::Table table = OwedFees::exportTable(statement, OwedFees::title(q.period));
            // Nothing to write: refused as the PDF's builder refuses it.
            if (table.rows.isEmpty()) {
                cli::err(q.onlyOwing ? QStringLiteral("没有欠费的幼儿，没有写出文件。")
                                     : QStringLiteral("没有在园的幼儿，没有写出文件。"));
                return 1;
            }
            return writeTable(table, r->path);
        } catch (const db::Error& e) {
            cli::err(QStringLiteral("读取数据失败：%1").arg(e.message()));
            return 1;
        }
    }
    // Calling an empty std::function would throw std::bad_function_call, so a caller that passes
    // none gets the usage instead.
    if (!pdf) return refuse(QStringLiteral("请指定 --pdf 或 --xlsx 之一"), owedUsage);
    return pdf(r->path, statement, r->options.value(QStringLiteral("operator")));
}

} // namespace PeriodCommands
