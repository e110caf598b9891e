#include "DailyWorkWindows.h"

#include "data/Database.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"
#include "ui/list/FilterBar.h"
#include "ui/list/OpenEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

// ---------------------------------------------------------------- the list

ListWindowConfig DailyWorkListWindow::configuration() {
    ListWindowConfig c;
    c.name = DailyWorkNames::listWindow;
    c.caption = QStringLiteral("日常工作");
    c.listName = QStringLiteral("lvRiChang");
    c.size = QSize(860, 500);
    c.columns = {
        ListColumn::hiddenKey(),
        ListColumn::of(QStringLiteral("办理日期"), 90),
        ListColumn::of(QStringLiteral("工作主题"), 160),
        ListColumn::of(QStringLiteral("负责人"), 80),
        ListColumn::of(QStringLiteral("联系电话"), 100),
        ListColumn::computed(
            QStringLiteral("是否已办理"),
            [](const ListRow& row) { return DailyWork::statusText(row.value(QStringLiteral("是否已办理"))); },
            80)
            .centered(),
        ListColumn::of(QStringLiteral("具体安排"), 300)};
    c.query = [](ListWindow& w) {
        const auto& self = static_cast<DailyWorkListWindow&>(w);
        return DailyWork::listStatement(DailyWork::defaultFirst(), DailyWork::defaultLast(), QString(),
                                        self.m_status ? self.m_status->currentText() : DailyWork::allTypes());
    };
    c.editorName = DailyWorkNames::editor;
    c.addCaption = DailyWorkNames::addCaption;
    c.modifyCaption = DailyWorkNames::modifyCaption;
    c.doubleClick = ListWindowConfig::DoubleClick::ModifySilently;
    c.deleteQuestion = QStringLiteral("确认删除所选日常工作安排信息吗？");
    c.deleteSql = QStringLiteral("Delete  from [日常工作] WHERE [ID] IN (");
    c.buttons = {ListButton::add(QStringLiteral("增加")),
                 ListButton::modify(),
                 ListButton::remove(),
                 ListButton::separator(),
                 ListButton::print(6),
                 ListButton::exportList(QStringLiteral("日常工作安排表")),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

DailyWorkListWindow::DailyWorkListWindow(QWidget* parent) : ListWindow(configuration(), parent) {
    FilterBar* bar = filterBar();
    std::tie(m_first, m_last) =
        bar->addDateRange(QStringLiteral("查询日期："), DailyWork::defaultFirst(), DailyWork::defaultLast());
    m_key = bar->addLineEdit(QStringLiteral("txtKey"), QStringLiteral("工作主题："));
    m_status = bar->addComboBox(QStringLiteral("cmbLeiXing"), QStringLiteral("类型："),
                                {DailyWork::allTypes(), DailyWork::doneText(), DailyWork::pendingText()});
    bar->addQueryButton([this] { 查询(); });
}

void DailyWorkListWindow::列出日常工作(const QString& 开始日期, const QString& 结束日期,
                                       const QString& 关键字) {
    QDate first = QDate::fromString(开始日期, QStringLiteral("yyyy-MM-dd"));
    QDate last = QDate::fromString(结束日期, QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid()) first = DailyWork::defaultFirst();
    if (!last.isValid()) last = DailyWork::defaultLast();
    fill(DailyWork::listStatement(first, last, 关键字, m_status->currentText()));
}

void DailyWorkListWindow::查询() {
    列出日常工作(db::dateText(m_first->date()), db::dateText(m_last->date()), m_key->text().trimmed());
    m_key->clear();
}

// -------------------------------------------------------------- the editor

DailyWorkEditor::DailyWorkEditor(QWidget* parent) : EditorFrame(DailyWorkNames::addCaption, parent) {
    setObjectName(DailyWorkNames::editor);
    resize(480, 360);
    m_date = makeDatePicker(QStringLiteral("DTPRiQi"), QDate::currentDate(), this);
    addRow(QStringLiteral("办理日期："), m_date);
    m_subject =
        addLineEdit(QStringLiteral("txtInfo(0)"), QStringLiteral("工作主题："), QStringLiteral("工作主题"));
    m_person =
        addLineEdit(QStringLiteral("txtInfo(1)"), QStringLiteral("负责人："), QStringLiteral("负责人"));
    m_phone =
        addLineEdit(QStringLiteral("txtInfo(2)"), QStringLiteral("联系电话："), QStringLiteral("联系电话"));
    m_details =
        addTextEdit(QStringLiteral("txtInfo(3)"), QStringLiteral("具体安排："), QStringLiteral("具体安排"));
    m_done = new QCheckBox(QStringLiteral("该工作已经办理，无需再次提示"), this);
    m_done->setObjectName(QStringLiteral("Check1"));
    addRow(QString(), m_done);
    addButtons(QStringLiteral("cmdOK"), QStringLiteral("确定(&O)"), QStringLiteral("cmdCancel"),
               QStringLiteral("取消(&C)"));
    chainEnter({m_subject, m_person, m_phone, m_details});
}

DailyWork::WorkItem DailyWorkEditor::item() const {
    DailyWork::WorkItem w;
    w.ID = tagNumber();
    w.办理日期 = m_date->date();
    w.工作主题 = m_subject->text();
    w.负责人 = m_person->text();
    w.联系电话 = m_phone->text();
    w.具体安排 = m_details->toPlainText();
    w.已办理 = m_done->isChecked();
    return w;
}

void DailyWorkEditor::loadRecord() {
    db::Result row;
    {
        auto conn = db::Connection::open();
        row = conn.query(DailyWork::recordStatement(tagNumber()));
    }
    if (row.rowCount() == 0) return;
    const QDate day =
        QDate::fromString(row.text(QStringLiteral("办理日期")).left(10), QStringLiteral("yyyy-MM-dd"));
    if (day.isValid()) m_date->setDate(day);
    loadColumns(row);
    m_done->setChecked(row.value(QStringLiteral("是否已办理")).toLongLong() != 0);
}

bool DailyWorkEditor::validate() {
    return requireFilled({m_subject}, QStringLiteral("工作主题是必填项目，请填写完整！"));
}

void DailyWorkEditor::store() {
    const DailyWork::WorkItem w = item();
    if (isAdding()) {
        DailyWork::insert(w);
        Msg::info(this, QStringLiteral("成功添加日常工作安排 ") + w.工作主题.trimmed());
    } else {
        DailyWork::update(w);
        Msg::info(this, QStringLiteral("修改成功。"));
    }
    if (auto* list = qobject_cast<DailyWorkListWindow*>(openListWindow(DailyWorkNames::listWindow)))
        list->列出日常工作();
}
