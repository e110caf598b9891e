/*
 * Shows the salary payments in a list window and records new ones in a modal form. The list's
 * columns, filters and statement come from one shared description, from which its buttons take the
 * report number and export title. In the form, a pick in the tree fills in the staff member and,
 * if the option is on, the salary standard, which fills the item boxes; each change there
 * recomputes the total through textChanged. Saving hands the raw texts to Salaries::insert,
 * refills an open list, and then closes the form or empties it for the next payment.
 */
#include "SalaryWindows.h"
#include "records/ChildRecord.h"

#include "SalaryPayments.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "ui/DateBox.h"
#include "ui/GroupTree.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/MoneyBox.h"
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
#include <QVBoxLayout>

namespace {
const QString optionsSection = QStringLiteral("窗口设置");
const QString useStandardKey = QStringLiteral("支付工资时使用工资标准");
const QString remarkText = QStringLiteral("支付工资");
} // namespace

// ---------------------------------------------------------------- the list

namespace {
PeriodListConfig salaryPeriod() {
    PeriodListConfig p;
    p.fields = {PeriodField::keyword(QStringLiteral("教师姓名："))};
    return p;
}
} // namespace

const ListDescription& SalaryListWindow::description() {
    // Built once, on the first call, and then shared, so references to it stay valid for the whole
    // run.
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("salaries");
        d.window = SalaryNames::listWindow;
        d.columns = {ListColumn::hiddenKey(), ListColumn::of(QStringLiteral("日期"), 86).centered(),
                     ListColumn::of(QStringLiteral("合计金额"), 76).centered(),
                     ListColumn::of(QStringLiteral("工号"), 50).centered(),
                     ListColumn::of(QStringLiteral("教师姓名"), 76).centered()};
        // The item columns come from the same list that the payment form builds its boxes from, so
        // names and order agree in both.
        for (const QString& item : Salaries::工资项目())
            d.columns << ListColumn::of(item, 70).centered();
        d.columns << ListColumn::of(QStringLiteral("扣除"), 66).centered()
                  << ListColumn::of(QStringLiteral("备注"), 200);
        d.reportNo = 10;
        d.exportTitle = QStringLiteral("工资支付记录");
        d.filters = ListFilter::Period | ListFilter::Name;
        d.statement = [](const ListFilter& f) { return Salaries::listStatement(f.first, f.last, f.name); };
        return d;
    }();
    return d;
}

ListWindowConfig SalaryListWindow::configuration() {
    const ListDescription& d = description();
    ListWindowConfig c;
    c.caption = QStringLiteral("支付工资");
    c.listName = QStringLiteral("lvZhiFu");
    c.size = QSize(900, 520);
    c.deleteQuestion = QStringLiteral("确认删除所选工资支付记录信息吗？");
    // The text stops at the open parenthesis: the chosen IDs and the closing one have to be added
    // by whoever runs it.
    c.deleteSql = QStringLiteral("Delete  from [支付工资] WHERE [ID] IN (");
    c.buttons = {
        ListButton::custom(QStringLiteral("支付"),
                           [](ListWindow& w) { Windows::openModal(SalaryNames::paymentWindow, &w); }),
        ListButton::remove(),
        ListButton::separator(),
        ListButton::print(d.reportNo),
        ListButton::exportList(d.exportTitle),
        ListButton::separator(),
        ListButton::exit()};
    return c;
}

// The base is constructed before this object exists, so its arguments come from static and free
// functions and not from members.
SalaryListWindow::SalaryListWindow(QWidget* parent)
    : PeriodListWindow(description(), configuration(), salaryPeriod(), parent) {}

void SalaryListWindow::列出支付工资(const QString& 开始日期, const QString& 结束日期, const QString& 关键字) {
    fillPeriod(开始日期, 结束日期, 关键字);
}

// ------------------------------------------------------- the payment form

SalaryPaymentWindow::SalaryPaymentWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(SalaryNames::paymentWindow);
    setWindowTitle(QStringLiteral("支付工资"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 480);

    // The callback runs on a pick in the tree, which is filled only at the end of the constructor,
    // once the boxes it writes to exist.
    TreeEntry parts(this, GroupTreeConfig::departments(),
                    [this](const QString& number, const QString& name) { 选择教师(number, name); });
    m_tree = parts.tree;
    QWidget* right = parts.form;
    QGridLayout* grid = parts.grid;
    int row = 0;
    auto label = [&](const QString& text, int r, int c) {
        auto* l = new QLabel(text, right);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, r, c);
        return l;
    };
    // Makes a captioned text box in the cell to the right of its label. The Tag property keeps the
    // name of the table column that the box stands for.
    auto line = [&](int index, const QString& column, const QString& caption, int r, int c) {
        auto* e = new QLineEdit(right);
        e->setObjectName(QStringLiteral("txtInfo(%1)").arg(index));
        e->setProperty("Tag", column);
        label(caption, r, c)->setBuddy(e);
        grid->addWidget(e, r, c + 1);
        return e;
    };
    m_number = line(0, QStringLiteral("工号"), QStringLiteral("工号："), row, 0);
    m_date = makeDatePicker(QStringLiteral("DTPFaFang"), QDate::currentDate(), right);
    label(QStringLiteral("发放日期："), row, 2)->setBuddy(m_date);
    grid->addWidget(m_date, row++, 3);
    m_name = line(1, QStringLiteral("教师姓名"), QStringLiteral("教师姓名："), row, 0);
    selectAllOnFocus(m_name);

    m_standard = new QComboBox(right);
    m_standard->setObjectName(QStringLiteral("cmbInfo"));
    auto* more = new QPushButton(QStringLiteral("..."), right);
    more->setObjectName(QStringLiteral("Command1"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a text box could press
    // this one and open the standards window.
    more->setAutoDefault(false);
    more->setFixedWidth(28);
    auto* standardRow = new QHBoxLayout;
    standardRow->addWidget(m_standard, 1);
    standardRow->addWidget(more);
    label(QStringLiteral("工资标准："), row, 2)->setBuddy(m_standard);
    grid->addLayout(standardRow, row++, 3);
    // activated is emitted for a choice by the user and not for setCurrentIndex, which is why 选择教师
    // calls 选择工资标准 itself.
    connect(m_standard, &QComboBox::activated, this, [this] { 选择工资标准(); });
    connect(more, &QPushButton::clicked, this,
            [this] { Windows::openModal(QStringLiteral("frm工资标准"), this); });

    m_useStandard = new QCheckBox(QStringLiteral("使用档案中默认的工资标准"), right);
    m_useStandard->setObjectName(QStringLiteral("Check2"));
    grid->addWidget(m_useStandard, row++, 1, 1, 3);

    // Works like the line helper but also hands back the label, because the deduction's caption
    // gets its own style below.
    auto money = [&](int index, const QString& column, const QString& caption, int r, int c) {
        auto* box = new MoneyBox(right);
        box->setObjectName(QStringLiteral("txtInfo(%1)").arg(index));
        box->setProperty("Tag", column);
        QLabel* l = label(caption, r, c);
        l->setBuddy(box);
        grid->addWidget(box, r, c + 1);
        return std::pair{box, l};
    };
    const QStringList& items = Salaries::工资项目();
    // Lays the items out two to a row: items 0 and 1 share one row, 2 and 3 the next, in grid
    // columns 0 and 2. The row moves on only after an odd index, so an even number of items is
    // needed for the deduction to start on a fresh row. The four boxes take the indexes 2 to 5,
    // and the deduction follows with 6.
    for (int i = 0; i < items.size(); ++i) {
        m_items << money(2 + i, items.at(i), items.at(i) + QStringLiteral("："), row, (i % 2) * 2).first;
        if (i % 2) ++row;
    }
    auto [deduction, deductionLabel] = money(6, QStringLiteral("扣除"), QStringLiteral("各项扣除："), row, 0);
    m_deduction = deduction;
    deductionLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_total = money(7, QStringLiteral("合计金额"), QStringLiteral("合计："), row++, 2).first;
    for (MoneyBox* box : m_items)
        connect(box, &QLineEdit::textChanged, this, [this] { 计算合计(); });
    connect(m_deduction, &QLineEdit::textChanged, this, [this] { 计算合计(); });
    // The total is always the computed one: what is typed there is replaced.
    connect(m_total, &QLineEdit::textChanged, this, [this] { 计算合计(); });

    m_remark = new QPlainTextEdit(right);
    m_remark->setObjectName(QStringLiteral("txtInfo(8)"));
    m_remark->setProperty("Tag", QStringLiteral("备注"));
    m_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field instead of putting a tab character into the remark.
    m_remark->setTabChangesFocus(true);
    selectAllOnFocus(m_remark);
    label(QStringLiteral("备注："), row, 0)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_remark, row++, 1, 1, 3);
    // The row counter has already moved on, so row - 1 is the remark's row, which takes up the
    // spare height.
    grid->setRowStretch(row - 1, 1);

    const TreeEntry::Footer footer = parts.addSaveFooter(row++, [this] { 保存(); });
    m_exit = footer.exitAfterSave;
    m_save = footer.save;

    parts.finish();

    // The kept option, written at each click.
    m_useStandard->setChecked(Settings::readNumber(optionsSection, useStandardKey) != 0);
    // clicked is not emitted by the setChecked above, so loading the option does not write it
    // back; toggled would do so.
    connect(m_useStandard, &QCheckBox::clicked, this, [](bool on) {
        Settings::write(optionsSection, useStandardKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    });

    // The tree and the standards are filled only now that every box exists. The amounts set next
    // already run 计算合计 through their signals.
    m_tree->列出分组();
    列出工资标准();
    for (MoneyBox* box : m_items)
        box->setAmount(0);
    m_deduction->setAmount(0);
    // The trailing line break is not stored if nothing is typed after it, since Salaries::insert
    // trims the remark.
    m_remark->setPlainText(remarkText + QLatin1Char('\n'));
    计算合计();
}

void SalaryPaymentWindow::列出工资标准() {
    // A failing query leaves the box as it is.
    m_standard->addItems(
        ChildRecords::namesOf(db::Statement("SELECT * FROM [工资标准]"), QStringLiteral("标准名称")));
    // Adding entries to an empty combo box selects the first one; -1 undoes that, so no standard
    // looks chosen before the user or 选择教师 picks one.
    m_standard->setCurrentIndex(-1);
}

void SalaryPaymentWindow::选择教师(const QString& 工号, const QString& 姓名) {
    try {
        auto conn = db::Connection::open();
        // Name and number must both match. A number text that cannot be read turns into 0 in the
        // query, and when no row is found the form is left untouched.
        db::Result member =
            conn.query(db::Statement(QStringLiteral("SELECT * FROM [教职工档案] WHERE [姓名]=? AND [工号]=?"),
                                     {姓名, 工号.toLongLong()}));
        if (member.rowCount() == 0) return;
        m_number->setText(工号);
        m_name->setText(姓名);
        const QString standard = member.text(QStringLiteral("工资标准")).trimmed();
        // The standard on file is applied only when the option is on, the name is not blank and
        // the box lists it; otherwise the item amounts stay as they are.
        if (m_useStandard->isChecked() && !standard.isEmpty()) {
            const int i = m_standard->findText(standard);
            if (i >= 0) {
                // The index has to be set first, because 选择工资标准 looks up the text that the box
                // currently shows.
                m_standard->setCurrentIndex(i);
                选择工资标准();
            }
        }
    } catch (const db::Error&) {
        // A member who cannot be read leaves the form as it is.
    }
}

void SalaryPaymentWindow::选择工资标准() {
    try {
        auto conn = db::Connection::open();
        db::Result standard =
            conn.query(db::Statement(QStringLiteral("SELECT * FROM [工资标准] WHERE [标准名称]=?"),
                                     {m_standard->currentText().trimmed()}));
        // Each box finds its own column through the Tag given in the constructor, so no order is
        // assumed here. The new amounts reach the total through textChanged, and an unknown
        // standard changes nothing.
        if (standard.rowCount() > 0)
            for (MoneyBox* box : m_items)
                box->setAmount(standard.value(box->property("Tag").toString()).toDouble());
    } catch (const db::Error&) {
        // The salary items keep their amounts.
    }
}

void SalaryPaymentWindow::计算合计() {
    QStringList items;
    for (const MoneyBox* box : m_items)
        items << box->text();
    const QString sum = Money::text(Salaries::total(items, m_deduction->text()));
    // The comparison ends the recursion: setting the text fires the total's own textChanged, which
    // comes back here, finds the texts equal and stops.
    if (m_total->text() != sum) m_total->setText(sum);
}

void SalaryPaymentWindow::保存() {
    // Disabled before the insert so that a second click cannot store the same payment twice; 重置
    // enables it again for the next one.
    m_save->setEnabled(false);
    Salaries::SalaryForm form;
    form.日期 = m_date->date();
    form.合计金额 = m_total->text();
    form.工号 = m_number->text();
    form.教师姓名 = m_name->text();
    for (const MoneyBox* box : m_items)
        form.项目 << box->text();
    form.扣除 = m_deduction->text();
    form.备注 = m_remark->toPlainText();
    try {
        Salaries::insert(form);
    } catch (const db::Error& e) {
        // The save button stays disabled until the window is opened again.
        Msg::failure(this, QStringLiteral("保存工资支付记录"), e.message());
        return;
    }
    // The list may not be open, in which case the cast gives null and there is nothing to refill.
    // Called without arguments, it shows its default period.
    if (auto* list = qobject_cast<SalaryListWindow*>(Windows::findOpen(SalaryNames::listWindow)))
        list->列出支付工资();
    Msg::info(this, QStringLiteral("支付工资记录保存成功！"));
    if (m_exit->isChecked()) {
        accept();
        return;
    }
    重置();
}

void SalaryPaymentWindow::重置() {
    m_number->clear();
    m_name->clear();
    // Each box cleared here runs 计算合计, where an empty box counts as 0. Clearing the total does so
    // too, and the computed zero is written straight back into it.
    for (MoneyBox* box : m_items)
        box->clear();
    m_deduction->clear();
    m_total->clear();
    m_remark->setPlainText(remarkText);
    m_date->setDate(QDate::currentDate());
    m_save->setEnabled(true);
}
