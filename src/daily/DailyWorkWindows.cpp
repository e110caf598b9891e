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

namespace {
PeriodListConfig dailyPeriod() {
    PeriodListConfig p;
    p.fields = {PeriodField::keyword(QStringLiteral("工作主题：")),
                PeriodField::choice(ListFilter::Choice, QStringLiteral("cmbLeiXing"), QStringLiteral("类型："), [] {
                    return QStringList{DailyWork::allTypes(), DailyWork::doneText(), DailyWork::pendingText()};
                })};
    p.defaultFirst = &DailyWork::defaultFirst;
    p.defaultLast = &DailyWork::defaultLast;
    return p;
}
} // namespace

const ListDescription& DailyWorkListWindow::description() {
    static const ListDescription d = [] {
        ListDescription d;
        d.window = DailyWorkNames::listWindow;
        d.columns = {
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
        d.reportNo = 6;
        d.exportTitle = QStringLiteral("日常工作安排表");
        d.filters = ListFilter::Period | ListFilter::Name | ListFilter::Choice;
        d.statement = [](const ListFilter& f) {
            return DailyWork::listStatement(f.first, f.last, f.name,
                                            f.kind.isEmpty() ? DailyWork::allTypes() : f.kind);
        };
        return d;
    }();
    return d;
}

ListWindowConfig DailyWorkListWindow::configuration() {
    const ListDescription& d = description();
    ListWindowConfig c;
    c.caption = QStringLiteral("日常工作");
    c.listName = QStringLiteral("lvRiChang");
    c.size = QSize(860, 500);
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
                 ListButton::print(d.reportNo),
                 ListButton::exportList(d.exportTitle),
                 ListButton::separator(),
                 ListButton::exit()};
    return c;
}

DailyWorkListWindow::DailyWorkListWindow(QWidget* parent)
    : PeriodListWindow(description(), configuration(), dailyPeriod(), parent) {}

void DailyWorkListWindow::列出日常工作(const QString& 开始日期, const QString& 结束日期,
                                       const QString& 关键字) {
    fillPeriod(开始日期, 结束日期, 关键字);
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
    keepAsLoaded(row);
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
        DailyWork::update(w, asLoaded());
        Msg::info(this, QStringLiteral("修改成功。"));
    }
    if (auto* list = qobject_cast<DailyWorkListWindow*>(openListWindow(DailyWorkNames::listWindow)))
        list->列出日常工作();
}
