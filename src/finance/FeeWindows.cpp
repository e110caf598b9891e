/*
 * Lists fee and refund rows and takes in new ones through an entry form. In the form, picking a
 * child in the tree, or a call of 预选幼儿() or 预填欠费(), fills the number, date, name and class, and a
 * fee standard can then fill the item amounts. Changes to an item or to the refund run 计算合计(),
 * which rewrites the total. 保存() passes the texts to Fees::insert() and then prints, closes or
 * clears the form as the check boxes say. done() refreshes the list window if anything was saved.
 */
#include "FeeWindows.h"
#include "records/ChildRecord.h"

#include "FeeEntry.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "data/Statement.h"
#include "ui/DateBox.h"
#include "ui/GroupTree.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/MoneyBox.h"
#include "ui/ReportLauncher.h"
#include "ui/TreeEntry.h"
#include "ui/Widgets.h"
#include "ui/WindowRegistry.h"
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
#include <QTreeView>
#include <QVBoxLayout>

namespace {
const QString listWindowName = QStringLiteral("frm幼儿收退费");
const QString entryWindowName = QStringLiteral("frm幼儿收退费设置");
const QString optionsSection = QStringLiteral("窗口设置");
const QString useStandardKey = QStringLiteral("收退费时使用收费标准");
const QString printKey = QStringLiteral("保存后打印单据");
const QString remarkText = QStringLiteral("幼儿收退费");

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
} // namespace

// ---------------------------------------------------------------- the list

namespace {
PeriodListConfig feePeriod() {
    PeriodListConfig p;
    // The entry for all classes stands first, so the box has a usable choice even when the classes
    // cannot be read.
    p.fields = {PeriodField::choice(ListFilter::Class, QStringLiteral("cmbBanJi"), QStringLiteral("班级名称："),
                                    [] { return QStringList{Fees::allClasses()} + classNames(); }),
                PeriodField::keyword(QStringLiteral("幼儿姓名："))};
    return p;
}
} // namespace

const ListDescription& FeeListWindow::description() {
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("fees");
        d.window = listWindowName;
        d.columns = {ListColumn::hiddenKey(),
                     ListColumn::of(QStringLiteral("日期"), 86).centered(),
                     ListColumn::of(QStringLiteral("合计金额"), 76).centered(),
                     ListColumn::of(QStringLiteral("班级名称"), 80).centered(),
                     ListColumn::of(QStringLiteral("学号"), 50).centered(),
                     ListColumn::of(QStringLiteral("学生姓名"), 70).centered()};
        for (const QString& item : Fees::费用项目())
            d.columns << ListColumn::of(item, 66).centered();
        d.columns << ListColumn::of(QStringLiteral("退费"), 60).centered()
                  << ListColumn::of(QStringLiteral("备注"), 160);
        d.reportNo = 7;
        d.exportTitle = QStringLiteral("收退费信息");
        d.filters = ListFilter::Period | ListFilter::Class | ListFilter::Name;
        d.statement = [](const ListFilter& f) {
            // A filter without a class means all classes. Passed on blank, it would be taken as a
            // class with an empty name and become a condition of the query.
            return Fees::listStatement(f.first, f.last, f.name,
                                       f.className.trimmed().isEmpty() ? Fees::allClasses() : f.className);
        };
        return d;
    }();
    return d;
}

ListWindowConfig FeeListWindow::configuration() {
    const ListDescription& d = description();
    ListWindowConfig c;
    c.caption = QStringLiteral("幼儿收退费");
    c.listName = QStringLiteral("lvYouErShouTuiFei");
    c.size = QSize(980, 560);
    c.deleteQuestion = QStringLiteral("确认删除所选幼儿收退费信息吗？");
    // The text ends inside the bracket: the IDs and the closing bracket have to be added to it.
    c.deleteSql = QStringLiteral("Delete  from [幼儿收退费] WHERE [ID] IN (");
    c.buttons = {ListButton::custom(QStringLiteral("收费"),
                                    [](ListWindow& w) { Windows::openModal(entryWindowName, &w); }),
                 ListButton::remove(),
                 ListButton::separator(),
                 ListButton::custom(QStringLiteral("重打单据"),
                                    [](ListWindow& w) { static_cast<FeeListWindow&>(w).重打单据(); }),
                 ListButton::print(d.reportNo, QStringLiteral("打印汇总")),
                 ListButton::exportList(d.exportTitle),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

FeeListWindow::FeeListWindow(QWidget* parent)
    : PeriodListWindow(description(), configuration(), feePeriod(), parent) {}

void FeeListWindow::列出幼儿收退费(const QString& 开始日期, const QString& 结束日期, const QString& 关键字) {
    fillPeriod(开始日期, 结束日期, 关键字);
}

void FeeListWindow::重打单据() {
    // An empty list gets a message, while a list with nothing selected just returns further down.
    if (model()->rowCount() == 0) {
        Msg::info(this, QStringLiteral("没有可用于打印的数据！"));
        return;
    }
    try {
        const QList<int> rows = selectedRows();
        QList<qint64> ids;
        // The rows are walked from last to first. That does not decide the order of the receipts,
        // since IN only tests whether an ID belongs to the list.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            ids << model()->keyValue(*it).toLongLong();
        if (ids.isEmpty()) return;
        Reports::open(this, 8, Fees::receiptsStatement(ids));
    } catch (const db::Error& e) {
        Msg::failure(this, QStringLiteral("读取收费记录"), e.message());
    }
}

// ---------------------------------------------------------- the entry form

FeeEntryWindow::FeeEntryWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(entryWindowName);
    setWindowTitle(QStringLiteral("收退费"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(820, 560);

    // The callback uses fields created further down, so the tree is filled only at the end of the
    // constructor.
    TreeEntry parts(this, GroupTreeConfig::classes(),
                    [this](const QString& number, const QString& name) { 选择幼儿(number, name); });
    m_tree = parts.tree;
    QWidget* right = parts.form;
    QGridLayout* grid = parts.grid;
    // The next free grid row. Paired fields have label and box in columns 0 and 1, then in 2 and
    // 3, so row++ stands at the second field of a pair.
    int row = 0;
    auto label = [&](const QString& text, int r, int c) {
        auto* l = new QLabel(text, right);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, r, c);
        return l;
    };
    auto line = [&](int index, const QString& caption, int r, int c) {
        auto* e = new QLineEdit(right);
        e->setObjectName(QStringLiteral("txtInfo(%1)").arg(index));
        selectAllOnFocus(e);
        label(caption, r, c)->setBuddy(e);
        grid->addWidget(e, r, c + 1);
        return e;
    };
    m_number = line(0, QStringLiteral("学号："), row, 0);
    m_date = line(1, QStringLiteral("收费日期："), row++, 2);
    // A date typed in any of the usual forms is shown as it will be stored;
    // what is not a date stays as typed and is refused on saving.
    connect(m_date, &QLineEdit::editingFinished, this, [this] {
        if (const auto day = Fees::readDate(m_date->text())) m_date->setText(db::dateText(*day));
    });
    m_name = line(2, QStringLiteral("幼儿姓名："), row, 0);

    m_standard = new QComboBox(right);
    m_standard->setObjectName(QStringLiteral("cmbInfo"));
    auto* more = new QPushButton(QStringLiteral("..."), right);
    more->setObjectName(QStringLiteral("cmdTool(1)"));
    more->setAutoDefault(false);
    more->setFixedWidth(28);
    auto* standardRow = new QHBoxLayout;
    standardRow->addWidget(m_standard, 1);
    standardRow->addWidget(more);
    label(QStringLiteral("收费标准："), row, 2)->setBuddy(m_standard);
    grid->addLayout(standardRow, row++, 3);
    // activated reports only picks by the user. Code that calls setCurrentIndex() has to call
    // 选择收费标准() itself, as 选择幼儿() and 预选幼儿() do.
    connect(m_standard, &QComboBox::activated, this, [this] { 选择收费标准(); });
    connect(more, &QPushButton::clicked, this,
            [this] { Windows::openModal(QStringLiteral("frm收费标准"), this); });

    // Makes one money box with its label. The column name goes into the property Tag, by which
    // 选择收费标准() finds the amount in a row of 收费标准, so an item and its column there must share the
    // name.
    auto money = [&](int index, const QString& column, int r, int c) {
        auto* box = new MoneyBox(right);
        box->setObjectName(QStringLiteral("txtInfo(%1)").arg(index));
        box->setProperty("Tag", column);
        box->setSelectOnFocus(false);
        QLabel* l = label(column + QStringLiteral("："), r, c);
        l->setBuddy(box);
        grid->addWidget(box, r, c + 1);
        return std::pair{box, l};
    };
    const QStringList& items = Fees::费用项目();
    // Items 0 and 1 share a row, 2 and 3 the next: an even i goes to column 0, an odd one to
    // column 2 and ends the row. The count must be even, or the refund below would land on the
    // last item's place. Numbered from 3, ten items end at 12, which leaves 13 and 14 for refund
    // and total.
    for (int i = 0; i < items.size(); ++i) {
        m_items << money(3 + i, items.at(i), row, (i % 2) * 2).first;
        if (i % 2) ++row;
    }
    auto [refund, refundLabel] = money(13, QStringLiteral("退费"), row, 0);
    m_refund = refund;
    refundLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto [total, totalLabel] = money(14, QStringLiteral("合计金额"), row++, 2);
    // 保存() stores the text of this box, not a sum worked out anew.
    m_total = total;
    totalLabel->setText(QStringLiteral("收费合计："));
    m_total->setStyleSheet(QStringLiteral("color: red;"));
    // QLineEdit emits textChanged for changes made by code too, so amounts filled in from a
    // standard also update the total. The total box itself is not connected, which keeps 计算合计()
    // from setting itself off.
    for (MoneyBox* box : m_items)
        connect(box, &QLineEdit::textChanged, this, [this] { 计算合计(); });
    connect(m_refund, &QLineEdit::textChanged, this, [this] { 计算合计(); });

    auto* note = new QLabel(QStringLiteral("单纯退费时请保持无关费用为 ￥0.00"), right);
    note->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(note, row++, 1, 1, 3);
    // What the child owes, when the window was opened to collect it.
    m_owed = new QLabel(right);
    m_owed->setObjectName(QStringLiteral("lblQianFei"));
    m_owed->setStyleSheet(QStringLiteral("color: blue;"));
    m_owed->hide();
    grid->addWidget(m_owed, row++, 1, 1, 3);

    m_remark = new QPlainTextEdit(right);
    m_remark->setObjectName(QStringLiteral("txtInfo(15)"));
    m_remark->setProperty("Tag", QStringLiteral("备注"));
    m_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_remark->setTabChangesFocus(true);
    label(QStringLiteral("备注："), row, 0)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_remark, row++, 1, 1, 3);
    // row has already moved on, so row - 1 is the row of the remark, which takes the spare height.
    grid->setRowStretch(row - 1, 1);

    m_useStandard = new QCheckBox(QStringLiteral("使用幼儿档案中预设的收费标准"), right);
    m_useStandard->setObjectName(QStringLiteral("ckUseBiaoZhun"));
    m_print = new QCheckBox(QStringLiteral("保存后打印此单据"), right);
    m_print->setObjectName(QStringLiteral("ckPrint"));
    m_exit = new QCheckBox(QStringLiteral("保存后退出窗口"), right);
    m_exit->setObjectName(QStringLiteral("ckExitMe"));
    auto* options = new QHBoxLayout;
    options->addWidget(m_useStandard);
    options->addWidget(m_print);
    options->addWidget(m_exit);
    options->addStretch(1);
    grid->addLayout(options, row++, 0, 1, 4);

    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), right);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), right);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without this, Enter in one of the line edits could press a button of the dialog.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row++, 0, 1, 4);
    connect(ok, &QPushButton::clicked, this, [this] { 保存(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    parts.finish();

    // The kept options, written at each click.
    m_useStandard->setChecked(Settings::readNumber(optionsSection, useStandardKey) != 0);
    m_print->setChecked(Settings::readNumber(optionsSection, printKey) != 0);
    // setChecked() does not emit clicked, so loading the options above writes nothing back. m_exit
    // is not kept and starts unchecked.
    connect(m_useStandard, &QCheckBox::clicked, this, [](bool on) {
        Settings::write(optionsSection, useStandardKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(m_print, &QCheckBox::clicked, this, [](bool on) {
        Settings::write(optionsSection, printKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    });

    m_tree->列出分组();
    列出收费标准();
    m_remark->setPlainText(remarkText + QLatin1Char('\n'));
    计算合计();
}

void FeeEntryWindow::列出收费标准() {
    // A failing query leaves the box as it is.
    m_standard->addItems(
        ChildRecords::namesOf(db::Statement("SELECT * FROM [收费标准]"), QStringLiteral("标准名称")));
    // Qt makes the first entry current when an empty box is filled. Without the reset, a standard
    // nobody picked would look chosen.
    m_standard->setCurrentIndex(-1);
}

// Number and name must both match a row of 幼儿档案 before the fields are filled. Then the option
// decides about the items: with it on, the child's own standard sets them if the box lists it;
// with it off, they go to 0. The values of the query follow its question marks, name first.
void FeeEntryWindow::选择幼儿(const QString& 学号, const QString& 姓名) {
    try {
        auto conn = db::Connection::open();
        db::Result child = conn.query(db::Statement(
            QStringLiteral("SELECT * FROM [幼儿档案] WHERE [姓名]=? AND [学号]=?"), {姓名, 学号}));
        if (child.rowCount() > 0) {
            m_number->setText(学号);
            m_date->setText(db::dateText(QDate::currentDate()));
            m_name->setText(姓名);
            // The class has no box in the form; it is kept here for 保存().
            m_class = child.text(QStringLiteral("班级名称"));
            if (m_useStandard->isChecked()) {
                const int i = m_standard->findText(child.text(QStringLiteral("收费标准")));
                if (i >= 0) {
                    m_standard->setCurrentIndex(i);
                    选择收费标准();
                }
            }
        }
        if (!m_useStandard->isChecked())
            for (MoneyBox* box : m_items)
                box->setAmount(0);
        m_refund->setAmount(0);
    } catch (const db::Error&) {
        // A child that cannot be read leaves the form as it is, amounts included.
    }
}

// Copies the amounts of the standard named in the box into the items, each found by its Tag. A
// name without a row leaves the items alone. The refund is set to 0 in each case, even after a
// failed read.
void FeeEntryWindow::选择收费标准() {
    try {
        auto conn = db::Connection::open();
        db::Result standard = conn.query(db::Statement(
            QStringLiteral("SELECT * FROM [收费标准] WHERE [标准名称]=?"), {m_standard->currentText()}));
        if (standard.rowCount() > 0)
            for (MoneyBox* box : m_items)
                box->setAmount(standard.value(box->property("Tag").toString()).toDouble());
    } catch (const db::Error&) {
        // The fee items keep their amounts.
    }
    m_refund->setAmount(0);
}

void FeeEntryWindow::预选幼儿(const QString& 学号, const QString& 姓名, const QString& 收费标准) {
    // This comes first because it may apply the child's own standard, which the one given here
    // then replaces. A standard the box does not list leaves the earlier result in place.
    选择幼儿(学号, 姓名);
    const int i = m_standard->findText(收费标准);
    if (i < 0) return;
    m_standard->setCurrentIndex(i);
    选择收费标准();
}

void FeeEntryWindow::预填欠费(const QString& 学号, const QString& 姓名, const QString& 收费标准,
                              const QList<double>& 项目, const QString& 说明) {
    预选幼儿(学号, 姓名, 收费标准);
    // The amounts are set after the standard so that they win over it. value(i) gives 0 past the
    // end: three amounts fill three boxes and set the others to 0.
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setAmount(项目.value(i));
    m_refund->setAmount(0);
    m_owed->setText(说明);
    m_owed->setVisible(!说明.isEmpty());
}

void FeeEntryWindow::计算合计() {
    // The sum is made from the texts, so an entry that cannot be read yet counts as 0. Items of
    // ￥300.00 and ￥20.00 with a refund of ￥50.00 show 270.
    QStringList items;
    for (const MoneyBox* box : m_items)
        items << box->text();
    m_total->setAmount(Fees::total(items, m_refund->text()));
}

void FeeEntryWindow::保存() {
    Fees::FeeForm form;
    form.日期 = m_date->text();
    form.合计金额 = m_total->text();
    form.班级名称 = m_class;
    form.学号 = m_number->text();
    form.学生姓名 = m_name->text();
    for (const MoneyBox* box : m_items)
        form.项目 << box->text();
    form.退费 = m_refund->text();
    form.备注 = m_remark->toPlainText();
    qint64 id = 0;
    // A bad date arrives as db::Error just like a database failure. The form is then left as
    // filled in, so the entry can be corrected and saved again.
    try {
        id = Fees::insert(form);
    } catch (const db::Error& e) {
        Msg::failure(this, QStringLiteral("保存收费记录"), e.message());
        return;
    }
    // Stays set until the window closes, so several saves in a row refresh the list once, in
    // done().
    m_saved = true;
    Msg::info(this, QStringLiteral("收退费信息记录成功！"));
    if (m_print->isChecked()) Reports::open(this, 8, Fees::receiptStatement(id));
    if (m_exit->isChecked()) {
        accept();
        return;
    }
    重置();
}

void FeeEntryWindow::重置() {
    m_number->clear();
    // The date goes blank too: picking the next child sets it to today, and without a date
    // insert() refuses the entry.
    m_date->clear();
    m_name->clear();
    m_standard->setCurrentIndex(-1);
    for (MoneyBox* box : m_items)
        box->setAmount(0);
    m_refund->setAmount(0);
    m_total->setAmount(0);
    m_remark->setPlainText(remarkText);
}

// accept() and reject() both pass through done(), so rows saved earlier reach the list even when
// the user then cancels. The list is looked up by name, and nothing is refreshed when it is not
// found. m_saved is cleared so that another closing without a new save leaves the list alone.
void FeeEntryWindow::done(int result) {
    if (m_saved)
        if (auto* list = qobject_cast<FeeListWindow*>(Windows::findOpen(listWindowName)))
            list->列出幼儿收退费();
    m_saved = false;
    QDialog::done(result);
}
