// "report NAME": the list a window would show with the given filters, built by
// the window's own statement builder, written as the window's printed report
// (PDF, through the same replay as the preview) or as its spreadsheet export.
#include "ReportCommand.h"
#include "CommandLine.h"

#include "app/Registry.h"
#include "data/Database.h"
#include "data/TypedDate.h"
#include "report/Export.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportEngine.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"

#include <QFileInfo>
#include <QTreeView>
#include <memory>

namespace {

QStringList kindNames() {
    QStringList names;
    for (const ListDescription* d : Lists::all())
        names << d->command;
    return names;
}

std::optional<QDate> readDate(const cli::Options& o, const QString& option, const QString& field,
                              const QDate& fallback) {
    if (!o.has(option)) return fallback;
    const auto day = parseTypedDate(o.value(option));
    if (!day)
        cli::err(badTypedDateMessage(field) + QStringLiteral("（--%1 %2）").arg(option, o.value(option)));
    return day;
}

// The texts of the rows as the list shows them, without its first (number or
// key) column.
QList<QStringList> shownRows(const ListWindow& list) {
    QList<QStringList> lines;
    const ListModel* m = list.model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList line;
        for (int c = 1; c < m->columnCount(); ++c)
            line << m->text(r, c);
        lines << line;
    }
    return lines;
}

int reportCommand(const QStringList& args) {
    const cli::Options o = cli::parse(
        args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("class"), QStringLiteral("name"),
               QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("operator")});
    if (!o.ok()) {
        cli::err(o.error);
        return 1;
    }
    const QString name = o.positional.value(0);
    const ListDescription* kind = Lists::find(name);
    if (o.positional.size() != 1 || !kind) {
        cli::err(QStringLiteral("请给出一个报表名称：%1").arg(kindNames().join(QStringLiteral("、"))));
        return 1;
    }
    if (o.has(QStringLiteral("pdf")) == o.has(QStringLiteral("xlsx"))) {
        cli::err(QStringLiteral("请用 --pdf 文件 或 --xlsx 文件 给出一个输出文件。"));
        return 1;
    }
    const bool named = kind->takes(ListFilter::Name) || kind->takes(ListFilter::Item);
    const QList<QPair<QString, bool>> accepted = {{QStringLiteral("from"), kind->takes(ListFilter::Period)},
                                                  {QStringLiteral("to"), kind->takes(ListFilter::Period)},
                                                  {QStringLiteral("class"), kind->takes(ListFilter::Class)},
                                                  {QStringLiteral("name"), named}};
    for (const auto& [option, ok] : accepted)
        if (o.has(option) && !ok) {
            cli::err(QStringLiteral("报表 %1 不按 --%2 筛选。").arg(name, option));
            return 1;
        }

    // The windows' period when none is given: one month before today, and today.
    const QDate today = QDate::currentDate();
    ListFilter f;
    const auto first = readDate(o, QStringLiteral("from"), QStringLiteral("开始日期"), today.addMonths(-1));
    const auto last = readDate(o, QStringLiteral("to"), QStringLiteral("结束日期"), today);
    if (!first || !last) return 1;
    if (*last < *first) {
        cli::err(QStringLiteral("开始日期 %1 晚于结束日期 %2，请检查 --from 和 --to。")
                     .arg(db::dateText(*first), db::dateText(*last)));
        return 1;
    }
    f.first = *first;
    f.last = *last;
    f.className = o.value(QStringLiteral("class")).trimmed();
    // --name is the name's beginning, or the item or type the list is chosen by.
    (kind->takes(ListFilter::Item) ? f.item : f.name) = o.value(QStringLiteral("name")).trimmed();
    if (!f.className.isEmpty() && !cli::classExists(f.className)) return 1;

    // The window itself, never shown, supplies the list as the export takes it.
    std::unique_ptr<QWidget> window(Windows::create(kind->window, nullptr));
    auto* list = qobject_cast<ListWindow*>(window.get());
    if (!list) {
        cli::err(QStringLiteral("内部错误：窗口 %1 不可用。").arg(kind->window));
        return 1;
    }
    // The export, and a report made from the shown rows, take the rows as
    // the window's own fill shows them; a printed report runs the statement.
    const db::Statement statement = kind->statement(f);
    int rows = 0;
    try {
        if (o.has(QStringLiteral("xlsx")) || kind->reportFromShownRows) {
            list->fillOrThrow(statement);
            rows = list->model()->rowCount();
        } else {
            rows = db::Connection::open().query(statement).rowCount();
        }
    } catch (const db::Error& e) {
        cli::err(QStringLiteral("读取数据失败：%1").arg(e.message()));
        return 1;
    }
    // Nothing to write: the same for both formats, and no file.
    if (rows == 0) {
        cli::err(QStringLiteral("没有符合条件的记录，没有写出文件。"));
        return 1;
    }

    if (o.has(QStringLiteral("xlsx"))) {
        const QString path = QFileInfo(o.value(QStringLiteral("xlsx"))).absoluteFilePath();
        const QString why = Export::write(Export::fromView(list->list(), kind->titleFor(f)), path);
        if (!why.isEmpty()) {
            cli::err(QStringLiteral("导出失败：%1").arg(why));
            return 1;
        }
        cli::out(path);
        return 0;
    }

    // Without rows the builder says so on stderr; past the page limit too.
    return cli::writeReportPdf(
        o.value(QStringLiteral("pdf")),
        [&](ReportEngine& engine) {
            return kind->reportFromShownRows
                       ? ReportBuilders::buildJournal(engine, shownRows(*list), nullptr)
                       : ReportBuilders::build(engine, kind->reportNo, statement, nullptr);
        },
        o.value(QStringLiteral("operator")));
}

} // namespace

void registerReportCommand() {
    // The lists are described beside their windows.
    registerAllWindows();
    cli::add({QStringLiteral("report"),
              QStringLiteral("report 名称 [--from yyyy-mm-dd] [--to yyyy-mm-dd] [--class 班级] [--name 文本] "
                             "[--operator 制表人] (--pdf 文件 | --xlsx 文件)"),
              QStringLiteral(
                  "把窗口按这些条件列出的记录写成打印报表（PDF）或导出的表格（xlsx）。名称：%1。"
                  "不给日期时为一个月前到今天；--name 为姓名开头（other 为收支项目，loans 为借贷类型）；"
                  "制表人默认为“超级管理员”。")
                  .arg(kindNames().join(QStringLiteral("、"))),
              reportCommand});
}
