#include "HealthWindows.h"

#include "HealthChecks.h"
#include "data/Database.h"
#include "ui/DateBox.h"
#include "ui/GroupTree.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/TreeEntry.h"
#include "ui/Widgets.h"
#include "ui/WindowRegistry.h"
#include "ui/list/EditorFrame.h"
#include "ui/list/FilterBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
QStringList classNames() {
    QStringList names;
    try {
        auto conn = db::Connection::open();
        for (db::Result r = conn.query(db::Statement("SELECT * FROM [班级]")); !r.atEnd(); r.next())
            names << r.text(QStringLiteral("班级名称"));
    } catch (const db::Error&) {
        // The class box then offers all classes only.
    }
    return names;
}

QString itemLabel(const QString& column) {
    if (column == QStringLiteral("身高")) return QStringLiteral("身高(CM)：");
    if (column == QStringLiteral("体重")) return QStringLiteral("体重(KG)：");
    return column + QStringLiteral("：");
}
} // namespace

// ---------------------------------------------------------------- the list

namespace {
PeriodListConfig healthPeriod() {
    PeriodListConfig p;
    p.fields = {PeriodField::choice(ListFilter::Class, QStringLiteral("cmbBanJi"), QStringLiteral("班级名称："),
                                    [] { return QStringList{HealthChecks::allClasses()} + classNames(); }),
                PeriodField::keyword(QStringLiteral("幼儿姓名："))};
    return p;
}
} // namespace

const ListDescription& HealthListWindow::description() {
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("health");
        d.window = HealthNames::listWindow;
        d.columns = {ListColumn::hiddenKey(),
                     ListColumn::of(QStringLiteral("班级名称"), 80),
                     ListColumn::of(QStringLiteral("学号"), 50),
                     ListColumn::of(QStringLiteral("学生姓名"), 70),
                     ListColumn::of(QStringLiteral("出生日期"), 86),
                     ListColumn::of(QStringLiteral("体检时间"), 86)};
        for (const QString& item : HealthChecks::体检项目())
            d.columns << ListColumn::of(item, item == QStringLiteral("备注") ? 160 : 64);
        d.reportNo = 9;
        d.exportTitle = QStringLiteral("学生体检信息");
        d.filters = ListFilter::Period | ListFilter::Class | ListFilter::Name;
        d.statement = [](const ListFilter& f) {
            return HealthChecks::listStatement(
                f.first, f.last, f.name,
                f.className.trimmed().isEmpty() ? HealthChecks::allClasses() : f.className);
        };
        return d;
    }();
    return d;
}

ListWindowConfig HealthListWindow::configuration() {
    const ListDescription& d = description();
    ListWindowConfig c;
    c.caption = QStringLiteral("幼儿体检");
    c.listName = QStringLiteral("lvYouErTiJian");
    c.size = QSize(980, 560);
    c.deleteQuestion = QStringLiteral("确认删除所选幼儿体检信息吗？");
    c.deleteSql = QStringLiteral("Delete  from [幼儿体检] WHERE [ID] IN (");
    c.buttons = {ListButton::custom(QStringLiteral("登记"),
                                    [](ListWindow& w) { Windows::openModal(HealthNames::entryWindow, &w); }),
                 ListButton::remove(),
                 ListButton::separator(),
                 ListButton::print(d.reportNo),
                 ListButton::exportList(d.exportTitle),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

HealthListWindow::HealthListWindow(QWidget* parent)
    : PeriodListWindow(description(), configuration(), healthPeriod(), parent) {}

void HealthListWindow::列出幼儿体检(const QString& 开始日期, const QString& 结束日期, const QString& 关键字) {
    fillPeriod(开始日期, 结束日期, 关键字);
}

// ---------------------------------------------------------- the entry form

HealthEntryWindow::HealthEntryWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(HealthNames::entryWindow);
    setWindowTitle(QStringLiteral("体检登记"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(820, 560);

    TreeEntry parts(this, GroupTreeConfig::classes(),
                    [this](const QString& number, const QString& name) { 选择幼儿(number, name); });
    m_tree = parts.tree;
    QWidget* right = parts.form;
    QGridLayout* grid = parts.grid;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto put = [&](const QString& text, QWidget* field, int r, int c, int span = 1) {
        auto* l = new QLabel(text, right);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(field);
        grid->addWidget(l, r, c);
        grid->addWidget(field, r, c + 1, 1, span);
    };
    auto line = [&](int index) {
        auto* e = new QLineEdit(right);
        e->setObjectName(QStringLiteral("txtInfo(%1)").arg(index));
        selectAllOnFocus(e);
        return e;
    };
    int row = 0;
    m_number = line(0);
    m_name = line(1);
    put(QStringLiteral("学号："), m_number, row, 0);
    put(QStringLiteral("幼儿姓名："), m_name, row++, 2);
    m_birth = makeDatePicker(QStringLiteral("DTPChuSheng"), QDate::currentDate(), right);
    m_checked = makeDatePicker(QStringLiteral("DTPTiJian"), QDate::currentDate(), right);
    put(QStringLiteral("出生日期："), m_birth, row, 0);
    put(QStringLiteral("体检时间："), m_checked, row++, 2);

    const QStringList& items = HealthChecks::体检项目();
    for (int i = 0; i < items.size(); ++i) {
        const int index = 2 + i;
        const QString& column = items.at(i);
        if (column == QStringLiteral("备注")) {
            auto* remark = new QPlainTextEdit(right);
            remark->setObjectName(QStringLiteral("txtInfo(%1)").arg(index));
            remark->setProperty("Tag", column);
            remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            remark->setTabChangesFocus(true);
            if (i % 2) ++row;
            put(itemLabel(column), remark, row, 0, 3);
            grid->setRowStretch(row++, 1);
            m_results << remark;
            continue;
        }
        QLineEdit* e = line(index);
        e->setProperty("Tag", column);
        put(itemLabel(column), e, row, (i % 2) * 2);
        if (i % 2) ++row;
        m_results << e;
    }

    const TreeEntry::Footer footer = parts.addSaveFooter(row++, [this] { 保存(); });
    m_exit = footer.exitAfterSave;
    m_save = footer.save;

    parts.finish();

    m_tree->列出分组();
}

void HealthEntryWindow::选择幼儿(const QString& 学号, const QString& 姓名) {
    try {
        auto conn = db::Connection::open();
        db::Result child =
            conn.query(db::Statement(QStringLiteral("SELECT * FROM [幼儿档案] WHERE [姓名]=? AND [学号]=?"),
                                     {姓名, 学号.toLongLong()}));
        if (child.rowCount() == 0) return;
        m_number->setText(学号);
        m_name->setText(姓名);
        m_class = child.text(QStringLiteral("班级名称"));
        const QDate birth =
            QDate::fromString(child.text(QStringLiteral("出生年月")).left(10), QStringLiteral("yyyy-MM-dd"));
        if (birth.isValid()) m_birth->setDate(birth);
    } catch (const db::Error&) {
        // A child who cannot be read leaves the form as it is.
    }
}

void HealthEntryWindow::保存() {
    m_save->setEnabled(false);
    HealthChecks::HealthForm form;
    form.班级名称 = m_class;
    form.学号 = m_number->text();
    form.学生姓名 = m_name->text();
    form.出生日期 = m_birth->date();
    form.体检时间 = m_checked->date();
    for (const QWidget* box : m_results)
        form.项目 << EditorFrame::textOf(box);
    try {
        HealthChecks::insert(form);
    } catch (const db::Error& e) {
        // The save button stays disabled until the window is opened again.
        Msg::failure(this, QStringLiteral("保存体检记录"), e.message());
        return;
    }
    if (auto* list = qobject_cast<HealthListWindow*>(Windows::findOpen(HealthNames::listWindow)))
        list->列出幼儿体检();
    Msg::info(this, QStringLiteral("体检信息记录成功！"));
    if (m_exit->isChecked()) {
        accept();
        return;
    }
    重置();
}

void HealthEntryWindow::重置() {
    m_number->clear();
    m_name->clear();
    for (QWidget* box : m_results)
        EditorFrame::setTextOf(box, QString());
    m_birth->setDate(QDate::currentDate());
    m_checked->setDate(QDate::currentDate());
    m_save->setEnabled(true);
}
