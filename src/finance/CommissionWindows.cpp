/*
 * Shows the commission payments of a period and takes in new ones through a form. The list side is
 * mostly configuration: description() says what is listed, configuration() how the window looks
 * and which editor it names, and the base class gets both. The two windows are tied by name, the
 * list naming the editor and the editor the list. The editor builds its fields in its constructor,
 * looks up the children whenever an introducer is picked, and lets validate() decide whether the
 * entry is complete.
 */
#include "CommissionWindows.h"

#include "Commission.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/MoneyBox.h"
#include "ui/list/FilterBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>

namespace {
const QString listWindowName = QStringLiteral("frm支付佣金");
const QString editorName = QStringLiteral("frm支付佣金登记");
} // namespace

namespace {
PeriodListConfig commissionPeriod() {
    PeriodListConfig p;
    p.fields = {PeriodField::keyword(QStringLiteral("介绍人姓名："))};
    return p;
}
} // namespace

const ListDescription& CommissionListWindow::description() {
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("commissions");
        d.window = listWindowName;
        d.columns = {ListColumn::hiddenKey(), ListColumn::of(QStringLiteral("日期"), 90),
                     ListColumn::of(QStringLiteral("介绍人姓名"), 100).centered(),
                     ListColumn::of(QStringLiteral("支付金额"), 90).centered(),
                     ListColumn::of(QStringLiteral("备注"), 320)};
        d.reportNo = 11;
        d.exportTitle = QStringLiteral("佣金支付记录表");
        d.filters = ListFilter::Period | ListFilter::Name;
        d.statement = [](const ListFilter& f) { return Commissions::listStatement(f.first, f.last, f.name); };
        return d;
    }();
    return d;
}

ListWindowConfig CommissionListWindow::configuration() {
    const ListDescription& d = description();
    ListWindowConfig c;
    c.caption = QStringLiteral("支付佣金");
    c.listName = QStringLiteral("lvZhiFuYongJin");
    c.size = QSize(760, 480);
    c.editorName = editorName;
    c.addCaption = QStringLiteral("添加支付记录");
    c.modifyCaption = QStringLiteral("修改支付记录");
    c.doubleClick = ListWindowConfig::DoubleClick::ModifySilently;
    c.deleteQuestion = QStringLiteral("确认删除所选佣金支付记录信息吗？");
    // The table name comes from Commissions::table(), so that deleting and listing work on the
    // same table.
    c.deleteSql = Ledger::deleteSql(Commissions::table().table);
    c.buttons = {ListButton::add(QStringLiteral("支付")),
                 ListButton::modify(),
                 ListButton::remove(),
                 ListButton::separator(),
                 ListButton::print(d.reportNo),
                 ListButton::exportList(d.exportTitle),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

CommissionListWindow::CommissionListWindow(QWidget* parent)
    : PeriodListWindow(description(), configuration(), commissionPeriod(), parent) {}

void CommissionListWindow::列出支付佣金(const QString& 开始日期, const QString& 结束日期, const QString& 关键字) {
    fillPeriod(开始日期, 结束日期, 关键字);
}

LedgerEditorConfig CommissionEditor::configuration() {
    LedgerEditorConfig c;
    c.name = editorName;
    c.designCaption = QStringLiteral("支付佣金");
    c.addCaption = QStringLiteral("添加支付记录");
    // The address stays valid because table() returns a function-level static.
    c.table = &Commissions::table();
    c.addedMessage = QStringLiteral("成功添加支付佣金记录");
    c.listWindow = listWindowName;
    return c;
}

CommissionEditor::CommissionEditor(QWidget* parent) : LedgerEditor(configuration(), parent) {
    resize(600, 320);
    addDate();
    QStringList names;
    try {
        names = Commissions::introducerNames();
    } catch (const db::Error&) {
        // The box stays empty.
    }
    m_introducer = addComboBox(QStringLiteral("cmbJieShaoRen"), QStringLiteral("介绍人姓名："), names,
                               QStringLiteral("介绍人姓名"));
    // No introducer is chosen at the start, and validate() refuses the entry until one is picked.
    // This comes before the signals are connected, so it starts no lookup.
    m_introducer->setCurrentIndex(-1);
    m_amount = addMoney(QStringLiteral("txtJine"), QStringLiteral("支付金额："), QStringLiteral("支付金额"));
    setLabelBold(m_amount);
    QPlainTextEdit* remark = addRemark();
    m_amount->setNextOnEnter(remark);
    chainEnter({remark});

    // Beside the form: the children the introducer brought, for information.
    m_children = new ListModel(this);
    m_children->setKeyField(QStringLiteral("学号"));
    m_children->setColumns({ListColumn::of(QStringLiteral("学号"), 60),
                            ListColumn::of(QStringLiteral("学生姓名"), 100).from(QStringLiteral("姓名"))});
    m_childList = new QTreeView(this);
    m_childList->setObjectName(QStringLiteral("lvYouEr"));
    m_childList->setRootIsDecorated(false);
    m_childList->setUniformRowHeights(true);
    m_childList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_childList->setModel(m_children);
    m_childList->setMinimumWidth(200);
    auto* title = new QLabel(QStringLiteral("该介绍人相关幼儿："), this);
    title->setBuddy(m_childList);
    form()->addWidget(title, 0, 2);
    // The title takes row 0 and the list the rows below it: with six rows in the form the span is
    // 5, rows 1 to 5. The count is taken after the fields were added and before the buttons are.
    form()->addWidget(m_childList, 1, 2, form()->rowCount() - 1, 1);

    // currentIndexChanged also covers changes made by code; activated adds the case where the user
    // picks the entry already chosen, which reads the children afresh. Picking another entry
    // raises both, and the second run just rebuilds the list.
    connect(m_introducer, &QComboBox::currentIndexChanged, this, [this] { 列出相关幼儿(); });
    connect(m_introducer, &QComboBox::activated, this, [this] { 列出相关幼儿(); });

    addButtons(QStringLiteral("cmdOK"), QStringLiteral("确定(&O)"), QStringLiteral("cmdCancel"),
               QStringLiteral("取消(&C)"));
}

void CommissionEditor::列出相关幼儿() {
    // Emptied before the query, so that a failed read cannot leave the children of the previous
    // introducer on view.
    m_children->clear();
    try {
        // The temporary connection lives to the end of this statement, so it still exists while
        // setRows() goes through the result.
        m_children->setRows(
            db::Connection::open().query(Commissions::relatedChildren(m_introducer->currentText())));
    } catch (const db::Error&) {
        // The list stays empty.
    }
}

bool CommissionEditor::validate() {
    // The index is tested as well as the text, and a name of blanks alone counts as no introducer.
    if (!m_amount->amount() || m_introducer->currentIndex() < 0 ||
        m_introducer->currentText().trimmed().isEmpty()) {
        Msg::error(this, Commissions::requiredMessage());
        return false;
    }
    return true;
}
