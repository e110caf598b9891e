// "report NAME": the list a window would show with the given filters, built by
// the window's own statement builder, written as the window's printed report
// (PDF, through the same replay as the preview) or as its spreadsheet export.
#include "ReportCommand.h"
#include "CommandLine.h"

#include "daily/HealthChecks.h"
#include "daily/HealthWindows.h"
#include "data/IniFile.h"
#include "data/Session.h"
#include "data/TypedDate.h"
#include "data/Database.h"
#include "finance/CashJournal.h"
#include "finance/CashJournalWindow.h"
#include "finance/Commission.h"
#include "finance/FeeEntry.h"
#include "finance/Loans.h"
#include "finance/OtherIncome.h"
#include "finance/SalaryPayments.h"
#include "finance/SalaryWindows.h"
#include "records/ChildArchiveQuery.h"
#include "records/StaffRecords.h"
#include "records/StaffWindows.h"
#include "report/Export.h"
#include "report/builders/ReportBuilders.h"
#include "report/engine/ReportEngine.h"
#include "ui/WindowRegistry.h"
#include "ui/list/ListWindow.h"

#include <QFileInfo>
#include <QTreeView>
#include <memory>

namespace {

// The filters given on the command line; dates already read.
struct Filters {
    QDate first, last;
    QString className; // empty: every class
    QString name;      // empty: no name condition
};

// One report: the window whose list it is, its report number and export
// title, which filters it takes, and how its statement is made.
struct ReportKind {
    QString name;
    QString window;
    int templateNo;
    QString exportTitle;
    bool dates, byClass, byName;
    std::function<db::Statement(const Filters&)> statement;
};

QString orAll(const QString& text, const QString& all) {
    return text.trimmed().isEmpty() ? all : text;
}

const QList<ReportKind>& kinds() {
    static const QList<ReportKind> all = {
        {QStringLiteral("children"), QStringLiteral("frm幼儿档案资料"), 1, QStringLiteral("学生档案信息"),
         false, true, true,
         [](const Filters& f) {
             return ChildArchiveQuery::statement(f.className, f.name, QStringLiteral("不限"));
         }},
        {QStringLiteral("staff"), StaffNames::listWindow, 2, QStringLiteral("教职工档案信息"), false, false,
         false, [](const Filters&) { return StaffRecords::all(); }},
        {QStringLiteral("introducers"), QStringLiteral("frm介绍人信息"), 3, QStringLiteral("介绍人基本信息"),
         false, false, false, [](const Filters&) { return db::Statement("SELECT * FROM [介绍人]"); }},
        {QStringLiteral("fees"), QStringLiteral("frm幼儿收退费"), 7, QStringLiteral("收退费信息"), true, true,
         true,
         [](const Filters& f) {
             return Fees::listStatement(f.first, f.last, f.name, orAll(f.className, Fees::allClasses()));
         }},
        {QStringLiteral("salaries"), SalaryNames::listWindow, 10, QStringLiteral("工资支付记录"), true, false,
         true, [](const Filters& f) { return Salaries::listStatement(f.first, f.last, f.name); }},
        {QStringLiteral("commissions"), QStringLiteral("frm支付佣金"), 11, QStringLiteral("佣金支付记录表"),
         true, false, true,
         [](const Filters& f) { return Commissions::listStatement(f.first, f.last, f.name); }},
        // --name chooses the item of other income and the type of loans, as the windows' boxes do.
        {QStringLiteral("other"), QStringLiteral("frm其他收支"), 5, QStringLiteral("其他收支信息记录表"),
         true, false, true,
         [](const Filters& f) {
             return OtherIncome::listStatement(f.first, f.last, orAll(f.name, OtherIncome::allItems()),
                                               OtherIncome::allTypes());
         }},
        {QStringLiteral("loans"), QStringLiteral("frm借贷登记"), 4, QStringLiteral("借贷信息记录表"), true,
         false, true,
         [](const Filters& f) {
             return Loans::listStatement(f.first, f.last, orAll(f.name, Loans::allTypes()));
         }},
        {QStringLiteral("journal"), QStringLiteral("frm收支日记账"), 12, QString(), true, false, false, {}},
        {QStringLiteral("health"), HealthNames::listWindow, 9, QStringLiteral("学生体检信息"), true, true,
         true,
         [](const Filters& f) {
             return HealthChecks::listStatement(f.first, f.last, f.name,
                                                orAll(f.className, HealthChecks::allClasses()));
         }},
    };
    return all;
}

QStringList kindNames() {
    QStringList names;
    for (const ReportKind& k : kinds())
        names << k.name;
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

int reportCommand(const QStringList& args) {
    const cli::Options o = cli::parse(
        args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("class"), QStringLiteral("name"),
               QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("operator")});
    if (!o.ok()) {
        cli::err(o.error);
        return 1;
    }
    const QString name = o.positional.value(0);
    const auto kind =
        std::find_if(kinds().begin(), kinds().end(), [&](const ReportKind& k) { return k.name == name; });
    if (o.positional.size() != 1 || kind == kinds().end()) {
        cli::err(QStringLiteral("请给出一个报表名称：%1").arg(kindNames().join(QStringLiteral("、"))));
        return 1;
    }
    if (o.has(QStringLiteral("pdf")) == o.has(QStringLiteral("xlsx"))) {
        cli::err(QStringLiteral("请用 --pdf 文件 或 --xlsx 文件 给出一个输出文件。"));
        return 1;
    }
    const QList<QPair<QString, bool>> accepted = {{QStringLiteral("from"), kind->dates},
                                                  {QStringLiteral("to"), kind->dates},
                                                  {QStringLiteral("class"), kind->byClass},
                                                  {QStringLiteral("name"), kind->byName}};
    for (const auto& [option, ok] : accepted)
        if (o.has(option) && !ok) {
            cli::err(QStringLiteral("报表 %1 不按 --%2 筛选。").arg(name, option));
            return 1;
        }

    // The windows' period when none is given: one month before today, and today.
    const QDate today = QDate::currentDate();
    Filters f;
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
    f.name = o.value(QStringLiteral("name")).trimmed();
    if (!f.className.isEmpty() && !cli::classExists(f.className)) return 1;

    // The window itself, never shown, supplies the list as the export takes it.
    std::unique_ptr<QWidget> window(Windows::create(kind->window, nullptr));
    auto* list = qobject_cast<ListWindow*>(window.get());
    if (!list) {
        cli::err(QStringLiteral("内部错误：窗口 %1 不可用。").arg(kind->window));
        return 1;
    }
    db::Statement statement;
    QString title = kind->exportTitle;
    int rows = 0;
    try {
        if (auto* journal = qobject_cast<CashJournalWindow*>(list)) {
            // A journal that cannot be read fails here, before any file is made.
            rows = db::Connection::open()
                       .query(CashJournal::statement(f.first, f.last))
                       .rowCount();
            journal->列出收支日记账(db::dateText(f.first), db::dateText(f.last));
            title = journal->exportTitle();
            rows = int(journal->日记账行().size());
        } else {
            statement = kind->statement(f);
            if (o.has(QStringLiteral("xlsx"))) {
                list->fillOrThrow(statement);
                rows = list->list()->model()->rowCount();
            } else {
                rows = db::Connection::open().query(statement).rowCount();
            }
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
        const QString why = Export::write(Export::fromView(list->list(), title), path);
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
            return kind->templateNo == 12
                       ? ReportBuilders::buildJournal(engine, static_cast<CashJournalWindow*>(list)->日记账行(),
                                                      nullptr)
                       : ReportBuilders::build(engine, kind->templateNo, statement, nullptr);
        },
        o.value(QStringLiteral("operator")));
}

} // namespace

void registerReportCommand() {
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
