/*
 * Lays out payment notices through the report engine, three to a page. build() first drops the
 * children who owe nothing, then sets up the paper, reads the texts shared by the notices once,
 * and gives each child a third of the printable height. notice() writes one child's slot from the
 * position it is handed, working from top to bottom, since each text and cell follows on from the
 * one before. The total owed is held in hundredths of a yuan.
 */
#include "FeeNotices.h"

#include "FeeEntry.h"
#include "data/IniFile.h"
#include "data/Money.h"
#include "data/Session.h"
#include "report/builders/Capitals.h"
#include "report/engine/ReportEngine.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDate>

namespace FeeNotices {

namespace {

constexpr int perPage = 3;

QString kindergartenName() {
    const QString name = Session::本园名称().trimmed();
    return name.isEmpty() ? Settings::read(QStringLiteral("幼儿园信息"), QStringLiteral("幼儿园名称")).trimmed()
                          : name;
}

void font(ReportEngine& e, const QString& name, double size, bool bold) {
    e.setFontName(name);
    e.setFontSize(size);
    e.setFontBold(bold);
}

// One notice from the top of its slot.
void notice(ReportEngine& e, const OwedFees::ChildOwed& c, const OwedFees::Period& period, double top,
            const QString& school, const QString& phone, const QString& today) {
    const double width = e.GetPrintWidth();
    const double row = ReportEngine::CmToTwips(0.8);
    const QString box = QStringLiteral("1111");
    e.setCurrentX(0);
    e.setCurrentY(top);
    e.setRowSpace(0.3f);
    font(e, QStringLiteral("黑体"), 16, true);
    e.TextOut(school + QStringLiteral(" 缴费通知单"), 2);
    e.Newrow();
    font(e, QStringLiteral("宋体"), 11, false);
    e.TextOut(QStringLiteral("幼儿：%1    班级：%2    学号：%3").arg(c.name, c.className, c.number), 0);
    e.Newrow();
    e.TextOut(QStringLiteral("期间：%1（应收按 %2 个月计）    尊敬的家长，以下费用尚未缴清：")
                  .arg(period.text)
                  .arg(c.months),
              0);
    e.Newrow();

    // The items still owed, three to a row.
    const double label = width / 6, amount = width / 6;
    const QStringList& names = Fees::费用项目();
    int inRow = 0;
    for (int i = 0; i < c.items.size() && i < names.size(); ++i) {
        if (c.items.at(i) <= 0) continue;
        // The row is broken only when a further item arrives, so exactly three items leave no
        // empty row before the total.
        if (inRow == 3) {
            e.NewCellRow(row);
            inRow = 0;
        }
        e.CellOut(names.at(i), label, 2, box, row);
        e.CellOut(Money::yuan(c.items.at(i)), amount, 2, box, row);
        ++inRow;
    }
    // Fills up the last row: with four items owed the fourth stands alone, and two blank pairs
    // follow it. A full row of three needs none.
    for (; inRow > 0 && inRow < 3; ++inRow) {
        e.CellOut(QString(), label, 2, box, row);
        e.CellOut(QString(), amount, 2, box, row);
    }
    e.NewCellRow(row);
    e.setFontBold(true);
    e.CellOut(QStringLiteral("合计欠费"), label, 2, box, row);
    e.CellOut(Money::yuan(c.owed), amount, 2, box, row);
    e.CellOut(QStringLiteral("大写"), label, 2, box, row);
    // An owed total of 12345 is passed on as 123.45 to be put into words. The cell takes what the
    // three before it leave, 1 - 2/6 - 1/6, half the width.
    e.CellOut(QStringLiteral(" ") + Capitals::金额转大写(QVariant(double(c.owed) / 100.0)), width - 2 * label - amount,
              0, box, row);
    e.setFontBold(false);
    e.NewCellRow(row);
    e.Newrow();
    e.TextOut(QStringLiteral("请尽快到园办公室缴纳，谢谢配合！") +
                  (phone.isEmpty() ? QString() : QStringLiteral("    联系电话：") + phone),
              0);
    e.Newrow();
    e.TextOut(school + QStringLiteral("    ") + today + QStringLiteral("  "), 1);
    e.Newrow();
}

} // namespace

QString title() {
    return QStringLiteral("缴费通知单");
}

bool build(ReportEngine& e, const QList<OwedFees::ChildOwed>& children, const OwedFees::Period& period,
           QWidget* parent) {
    QList<OwedFees::ChildOwed> owing;
    for (const OwedFees::ChildOwed& c : children)
        if (c.owed > 0) owing << c;
    if (owing.isEmpty()) {
        Msg::info(parent, QStringLiteral("没有需要通知缴费的幼儿！"));
        return false;
    }
    e.setPaperSize(9);
    e.setOrientation(1);
    for (auto set : {&ReportEngine::setTopMargin, &ReportEngine::setBottomMargin, &ReportEngine::setLeftMargin,
                     &ReportEngine::setRightMargin})
        (e.*set)(ReportEngine::MmtoTwips(12));
    e.NewDoc();
    const QString school = kindergartenName();
    const QString phone = Settings::read(QStringLiteral("幼儿园信息"), QStringLiteral("联系电话")).trimmed();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日"));
    const double slot = e.GetPrintHeight() / perPage;
    for (int i = 0; i < owing.size() && !e.stopped(); ++i) {
        // The fifth notice has i = 4, which is place 1 on the second page, one slot down.
        const int place = i % perPage;
        if (place == 0) e.NewPage();
        notice(e, owing.at(i), period, place * slot, school, phone, today);
        // A dashed cut line between the notices of a page.
        if (place < perPage - 1) {
            // The line lies 2 mm above the next slot. It is drawn below the last notice too when
            // that one leaves room on its page.
            const double y = (place + 1) * slot - ReportEngine::MmtoTwips(2);
            e.setDrawStyle(2);
            e.LineOut(0, y, e.GetPrintWidth(), y);
            e.setDrawStyle(0);
        }
        // Lets waiting events run, so a stop asked for meanwhile is seen by the loop's test before
        // the next notice.
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
    e.EndDoc();
    // False here means that the run was stopped part way; unlike the case of nobody owing, no
    // message is shown.
    return !e.stopped();
}

} // namespace FeeNotices
