/*
 * Describes the children list once, as columns, filters and a statement builder, and sets up the
 * window from that description. A query reads the search bar through searchStatement, which hands
 * the three texts to the description's statement function, so the window and other users of the
 * description build their SELECT the same way. The constructor fills the class choices from the
 * database. After that the list is refilled from the bar, while a single modified child is written
 * into its row without a new query.
 */
#include "ChildArchiveWindow.h"

#include "Age.h"
#include "ChildArchiveQuery.h"
#include "ChildRecord.h"
#include "ImportWindow.h"
#include "ui/WindowRegistry.h"
#include "ui/list/FilterBar.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

namespace {
QVector<ListColumn> archiveColumns() {
    QVector<ListColumn> columns;
    for (const QString& caption : ChildArchiveQuery::captions()) {
        if (caption == QStringLiteral("年龄")) {
            // The age is worked out from 出生年月 against the current date at the moment the function
            // is called, so it does not depend on a stored age; a blank or unreadable birth date
            // gives an empty text.
            columns << ListColumn::computed(
                caption,
                [](const ListRow& row) {
                    return ageTextFrom(row.text(QStringLiteral("出生年月")), QDate::currentDate());
                },
                90);
        } else {
            int width = 80;
            if (caption == QStringLiteral("学号") || caption == QStringLiteral("性别") ||
                caption == QStringLiteral("民族"))
                width = 55;
            else if (caption == QStringLiteral("家庭住址") || caption == QStringLiteral("评语") ||
                     caption == QStringLiteral("备注"))
                width = 140;
            columns << ListColumn::of(caption, width);
        }
    }
    return columns;
}

void openByName(ListWindow& list, const QString& name) {
    Windows::openModal(name, &list);
}

ListWindowConfig archiveConfig() {
    const ListDescription& d = ChildArchiveWindow::description();
    ListWindowConfig c = d.config();
    c.caption = QStringLiteral("幼儿档案资料");
    c.listName = QStringLiteral("lvYouErDangan");
    c.size = QSize(900, 560);
    c.keyField = QStringLiteral("学号");
    // The cast holds because only ChildArchiveWindow's constructor uses this configuration. The
    // function must not be called before that constructor has set the three search fields, since
    // searchStatement reads them.
    c.query = [](ListWindow& w) { return static_cast<ChildArchiveWindow&>(w).searchStatement(); };
    c.editorName = QStringLiteral("frm幼儿信息处理");
    c.addCaption = QStringLiteral("添加幼儿档案");
    c.modifyCaption = QStringLiteral("修改幼儿档案信息");
    c.doubleClick = ListWindowConfig::DoubleClick::ModifySilently;
    c.deleteQuestion = QStringLiteral("确认删除所选幼儿信息吗？");
    // Ends at the open bracket: the numbers of the chosen children and the closing bracket have to
    // follow before it can run.
    c.deleteSql = QStringLiteral("Delete from [幼儿档案] WHERE [学号] IN (");
    c.buttons = {
        ListButton::add(),
        ListButton::modify(),
        ListButton::remove(),
        ListButton::separator(),
        ListButton::custom(QStringLiteral("详细查询"),
                           [](ListWindow& w) { openByName(w, QStringLiteral("frm学生档案查询")); }),
        ListButton::custom(QStringLiteral("批量处理"),
                           [](ListWindow& w) { openByName(w, QStringLiteral("frm批量操作")); }),
        ListButton::separator(),
        ListButton::exportList(d.exportTitle),
        ListButton::print(d.reportNo, QStringLiteral("打印资料表")),
        ListButton::print(0, QStringLiteral("打印资料卡")),
        ListButton::separator(),
        ListButton::exit(),
        // After the buttons of fixed position.
        ListButton::custom(QStringLiteral("导入"),
                           [](ListWindow& w) { RosterImportUi::run(w, RosterImport::Kind::Children); }),
    };
    return c;
}
} // namespace

const ListDescription& ChildArchiveWindow::description() {
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("children");
        d.window = QStringLiteral("frm幼儿档案资料");
        d.columns = archiveColumns();
        d.reportNo = 1;
        d.exportTitle = QStringLiteral("学生档案信息");
        d.filters = ListFilter::Class | ListFilter::Name;
        // The sex travels in the filter's kind. An empty kind becomes "不限" here, because the query
        // would otherwise look for children whose 性别 is empty.
        d.statement = [](const ListFilter& f) {
            return ChildArchiveQuery::statement(f.className, f.name,
                                                f.kind.isEmpty() ? QStringLiteral("不限") : f.kind);
        };
        return d;
    }();
    return d;
}

ChildArchiveWindow::ChildArchiveWindow(QWidget* parent) : ListWindow(archiveConfig(), parent) {
    FilterBar* bar = filterBar();
    m_class = bar->addComboBox(
        QStringLiteral("cmbBanJi"), QStringLiteral("所在班级："),
        QStringList{QStringLiteral("所有班级")} +
            ChildRecords::namesOf(db::Statement("SELECT * FROM [班级]"), QStringLiteral("班级名称")));
    m_name = bar->addLineEdit(QStringLiteral("txtName"), QStringLiteral("幼儿姓名："));
    m_sex = bar->addComboBox(QStringLiteral("cmbXingBie"), QStringLiteral("性别："),
                             {QStringLiteral("不限"), QStringLiteral("男"), QStringLiteral("女")}, 60);
    m_class->setCurrentIndex(0);
    m_sex->setCurrentIndex(0);
    // The name is cleared only after the list is filled, because the statement takes it from the
    // box. A later refill therefore no longer filters by that name, while class and sex stay as
    // chosen.
    bar->addQueryButton([this] {
        列出幼儿信息();
        m_name->clear();
    });
}

db::Statement ChildArchiveWindow::searchStatement() const {
    ListFilter f;
    f.className = m_class->currentText();
    f.name = m_name->text();
    f.kind = m_sex->currentText();
    return description().statement(f);
}

void ChildArchiveWindow::列出幼儿信息() {
    refill();
}

// A child that is not in the current list is skipped. The loop starts at 1 because column 0 is 学号,
// the key by which the row was found; a column whose caption has no value keeps its cell, and a
// value without a column, such as 照片, is ignored.
void ChildArchiveWindow::更新幼儿(qint64 学号, const QHash<QString, QString>& values) {
    const int row = model()->rowOfKey(学号);
    if (row < 0) return;
    const QVector<ListColumn>& columns = model()->columns();
    for (int c = 1; c < columns.size(); ++c) {
        const auto it = values.constFind(columns[c].caption);
        if (it != values.constEnd()) model()->setValue(row, c, *it);
    }
}
