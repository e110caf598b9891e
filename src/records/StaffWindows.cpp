/*
 * Shows the staff list from one column description and runs the tabbed form that adds or edits a
 * staff record. Text fields and combos of the basic tab carry their database column in the Tag
 * property, so loading and saving walk one list of fields; the dates, the long texts and the photo
 * are handled separately. A save collects the form into a StaffRecord, settles the photo path,
 * writes the record and then brings the list window up to date: a refill after an insert, a single
 * row after an update. The constructor creates the fields first, because the Enter chain and the
 * opening values look them up by index.
 */
#include "StaffWindows.h"

#include "ImportWindow.h"
#include "PhotoFrame.h"
#include "data/Session.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"
#include "ui/WindowRegistry.h"
#include "ui/list/FilterBar.h"
#include "ui/list/OpenEditors.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The window that the second "..." button opens; it has to stay equal to listWindow of
// StandardKind::salaries().
const QString salaryStandards = QStringLiteral("frm工资标准");

// Works on a copy of the record columns, so dropping the photo here affects the list and its
// export but not the record itself.
QStringList listCaptions() {
    QStringList c = StaffRecords::columns();
    c.removeAll(QStringLiteral("照片"));
    return c;
}

QPushButton* plainButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter belongs to the fields; a button is pressed with the mouse or Space.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// ---------------------------------------------------------------- the list

const ListDescription& StaffListWindow::description() {
    // Built once, on the first call, and shared from then on; configuration() reads its report
    // number and export title from here, so the buttons and the description cannot drift apart.
    static const ListDescription d = [] {
        ListDescription d;
        d.command = QStringLiteral("staff");
        d.window = StaffNames::listWindow;
        for (const QString& caption : listCaptions())
            d.columns << ListColumn::of(caption, caption == QStringLiteral("工号") ? 60 : 90);
        d.reportNo = 2;
        d.exportTitle = QStringLiteral("教职工档案信息");
        // The filter is ignored: whatever is passed, the statement selects the whole staff table.
        // That is why configuration() can hand over an empty one.
        d.statement = [](const ListFilter&) { return StaffRecords::all(); };
        return d;
    }();
    return d;
}

ListWindowConfig StaffListWindow::configuration() {
    const ListDescription& d = description();
    ListWindowConfig c = d.config();
    c.caption = QStringLiteral("教职工档案资料");
    c.listName = QStringLiteral("lvJiaoGong");
    c.size = QSize(900, 520);
    c.keyField = QStringLiteral("工号");
    c.query = [](ListWindow&) { return description().statement({}); };
    c.keepWhenEmpty = true;
    c.editorName = StaffNames::editor;
    c.addCaption = StaffNames::addCaption;
    c.modifyCaption = StaffNames::modifyCaption;
    c.doubleClick = ListWindowConfig::DoubleClick::ModifySilently;
    c.deleteQuestion = QStringLiteral("确认删除所选教职工档案信息吗？");
    // Ends at the open parenthesis on purpose: the keys of the chosen rows and the closing
    // parenthesis have to follow it.
    c.deleteSql = QStringLiteral("Delete from [教职工档案] WHERE [工号] IN (");
    c.buttons = {ListButton::add(),
                 ListButton::modify(),
                 ListButton::remove(),
                 ListButton::separator(),
                 ListButton::print(d.reportNo).with(d.statement({})),
                 ListButton::exportList(d.exportTitle).with(d.statement({})),
                 ListButton::separator(),
                 ListButton::exit(),
                 ListButton::custom(QStringLiteral("导入"), [](ListWindow& w) {
                     RosterImportUi::run(w, RosterImport::Kind::Staff);
                 })};
    return c;
}

StaffListWindow::StaffListWindow(QWidget* parent) : ListWindow(configuration(), parent) {}

void StaffListWindow::列出教职工信息() {
    refill();
}

// Matches by caption, not by position: a column without an entry in values keeps its text, and an
// entry without a column is ignored. When the list holds no row with this number, nothing happens.
void StaffListWindow::更新教职工(qint64 工号, const QHash<QString, QString>& values) {
    const int row = model()->rowOfKey(工号);
    if (row < 0) return;
    for (int c = 0; c < model()->columnCount(); ++c) {
        const QString caption = model()->columns().at(c).caption;
        if (values.contains(caption)) model()->setValue(row, c, values.value(caption));
    }
}

// -------------------------------------------------------------- the editor

StaffEditor::StaffEditor(QWidget* parent) : EditorFrame(StaffNames::addCaption, parent) {
    setObjectName(StaffNames::editor);
    resize(760, 480);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    // The cast relies on the frame's own layout being a QVBoxLayout. The stretch of 1 gives the
    // tabs the spare height.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_tabs, 1);

    auto* basic = new QWidget(m_tabs);
    auto* g = new QGridLayout(basic);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Registers a field for record() and loadRecord(). A field that skips this step is neither
    // filled from the database nor saved with the texts.
    auto bind = [this](QWidget* field, const QString& column) {
        field->setProperty("Tag", column);
        m_bound << field;
    };
    // Puts the label in col and the field in col + 1, so a row takes pairs starting at columns 0
    // and 2. A holder is passed when the field already sits in a layout with its button; that
    // layout then goes into the cell instead of the field.
    auto put = [&](int row, int col, const QString& label, QWidget* field, QLayout* holder = nullptr) {
        auto* l = new QLabel(label, basic);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(field);
        g->addWidget(l, row, col);
        if (holder)
            g->addLayout(holder, row, col + 1);
        else
            g->addWidget(field, row, col + 1);
    };
    // The index is only the key in m_texts and part of the object name; it has gaps and says
    // nothing about the place on the form. text(i) returns null for an index that was not created
    // here.
    auto line = [&](int index, const QString& column) {
        auto* e = new QLineEdit(basic);
        e->setObjectName(QStringLiteral("txtInfo(%1)").arg(index));
        selectAllOnFocus(e);
        bind(e, column);
        m_texts.insert(index, e);
        return e;
    };
    auto choice = [&](int index, const QString& column, const QStringList& items) {
        auto* c = new QComboBox(basic);
        // Other windows find the combo by this name: StandardKind::salaries() gives cmbInfo(2) of
        // this editor as the list that receives a new salary standard.
        c->setObjectName(QStringLiteral("cmbInfo(%1)").arg(index));
        c->addItems(items);
        // A combo selects its first entry by itself when items are added to an empty one; -1 takes
        // that back, so nothing counts as chosen until a preset, the record or the clerk sets it.
        c->setCurrentIndex(-1);
        bind(c, column);
        m_combos.insert(index, c);
        return c;
    };
    auto withTool = [&](QComboBox* c, int index) {
        auto* row = new QHBoxLayout;
        row->addWidget(c, 1);
        QPushButton* b = plainButton(basic, QStringLiteral("cmdTool(%1)").arg(index), QStringLiteral("..."));
        b->setFixedWidth(28);
        row->addWidget(b);
        // The index is captured by value because the lambda runs long after this constructor has
        // returned. Index 0 opens the departments, any other the salary standards.
        connect(b, &QPushButton::clicked, this, [this, index] {
            Windows::openModal(index == 0 ? StaffNames::departments : salaryStandards, this);
        });
        return row;
    };

    QLineEdit* number = line(0, QStringLiteral("工号"));
    number->setReadOnly(true);
    number->setFocusPolicy(Qt::NoFocus); // the focus goes on to the name
    put(0, 0, QStringLiteral("工号："), number);
    put(0, 2, QStringLiteral("姓名："), line(1, QStringLiteral("姓名")));
    put(1, 0, QStringLiteral("性别："),
        choice(0, QStringLiteral("性别"), {QStringLiteral("男"), QStringLiteral("女")}));
    put(1, 2, QStringLiteral("民族："), choice(1, QStringLiteral("民族"), Session::民族()));
    m_birth = makeDatePicker(QStringLiteral("DTPChuSheng"), QDate(1980, 1, 1), basic);
    put(2, 0, QStringLiteral("出生日期："), m_birth);
    put(2, 2, QStringLiteral("籍贯："), line(3, QStringLiteral("籍贯")));
    put(3, 0, QStringLiteral("政治面貌："),
        choice(3, QStringLiteral("政治面貌"),
               {QStringLiteral("党员"), QStringLiteral("团员"), QStringLiteral("民主人士"),
                QStringLiteral("群众")}));
    put(3, 2, QStringLiteral("学历："),
        choice(4, QStringLiteral("学历"),
               {QStringLiteral("本科以上"), QStringLiteral("大专"), QStringLiteral("中专"),
                QStringLiteral("高中"), QStringLiteral("初中"), QStringLiteral("其他")}));
    put(4, 0, QStringLiteral("证件号码："), line(6, QStringLiteral("证件号码")));
    put(4, 2, QStringLiteral("家庭住址："), line(7, QStringLiteral("家庭住址")));
    put(5, 0, QStringLiteral("住宅电话："), line(8, QStringLiteral("住宅电话")));
    put(5, 2, QStringLiteral("手机："), line(9, QStringLiteral("手机")));
    put(6, 0, QStringLiteral("电子信箱："), line(10, QStringLiteral("电子信箱")));
    // Created empty and filled further down by 列出部门(). It needs a variable because put() takes it
    // twice, as the label's buddy and inside the row with its button.
    QComboBox* department = choice(5, QStringLiteral("部门"), {});
    put(6, 2, QStringLiteral("部门："), department, withTool(department, 0));
    put(7, 0, QStringLiteral("职务："), line(12, QStringLiteral("职务")));
    put(7, 2, QStringLiteral("技术职称："), line(14, QStringLiteral("职称")));
    QComboBox* standard = choice(2, QStringLiteral("工资标准"), {});
    put(8, 0, QStringLiteral("工资标准："), standard, withTool(standard, 1));
    m_joined = makeDatePicker(QStringLiteral("DTPRuYuan"), QDate::currentDate(), basic);
    put(8, 2, QStringLiteral("入园日期："), m_joined);
    put(9, 0, QStringLiteral("证书编号："), line(15, QStringLiteral("证书编号")));
    g->setRowStretch(10, 1);

    m_photo = new PhotoFrame(basic);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(m_photo, 0, Qt::AlignHCenter);
    auto* photoButtons = new QHBoxLayout;
    QPushButton* choose = plainButton(basic, QStringLiteral("Command4"), QStringLiteral("选择"));
    QPushButton* camera = plainButton(basic, QStringLiteral("cmdPaiZhao"), QStringLiteral("拍照"));
    QPushButton* clear = plainButton(basic, QStringLiteral("cmdClear"), QStringLiteral("清除"));
    photoButtons->addWidget(choose);
    photoButtons->addWidget(camera);
    photoButtons->addWidget(clear);
    photoColumn->addLayout(photoButtons);
    auto* note = new QLabel(QStringLiteral("注：工号由系统自动生成"), basic);
    note->setAlignment(Qt::AlignHCenter);
    photoColumn->addWidget(note);
    photoColumn->addStretch(1);
    // The fields use columns 0 to 3, so the photo takes column 4 and spans 11 rows: the ten field
    // rows 0 to 9 and the stretching row 10.
    g->addLayout(photoColumn, 0, 4, 11, 1);
    connect(choose, &QPushButton::clicked, this, [this] { 选择照片(); });
    connect(camera, &QPushButton::clicked, this, [this] { 拍照(); });
    connect(clear, &QPushButton::clicked, this, [this] { 清除照片(); });

    // These boxes are not added to m_bound although they carry a Tag; record() and loadRecord()
    // read and fill them by name, as StaffRecord keeps them in members of their own.
    auto longText = [&](const QString& name, const QString& column) {
        auto* t = new QPlainTextEdit(m_tabs);
        t->setObjectName(name);
        t->setProperty("Tag", column);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return t;
    };
    m_profile = longText(QStringLiteral("txtGeRen"), QStringLiteral("个人简介"));
    m_papers = longText(QStringLiteral("txtLunWen"), QStringLiteral("论文"));
    m_tabs->addTab(basic, QStringLiteral("基本资料"));
    m_tabs->addTab(m_profile, QStringLiteral("个人简介"));
    m_tabs->addTab(m_papers, QStringLiteral("论文"));
    // The indexes follow the order of the addTab() calls above: 1 is the profile, 2 the papers.
    // Reordering the tabs means changing them here too.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) m_profile->setFocus();
        if (index == 2) m_papers->setFocus();
    });

    addButtons(QStringLiteral("cmdSave"), QStringLiteral("保存(&S)"), QStringLiteral("Command2"),
               QStringLiteral("取消(&C)"));

    // Enter moves along three runs of fields; a date field moves on by itself.
    const QList<QList<QWidget*>> runs{{text(1), combo(0), combo(1), m_birth},
                                      {text(3), combo(3), combo(4), text(6), text(7), text(8), text(9),
                                       text(10), combo(5), text(12), m_joined},
                                      {combo(2), text(14), text(15), choose}};
    // Links each field to its successor, so a run of n fields gives n - 1 links. The first run has
    // four fields and three links: name, sex, nationality, birth date. The last field of a run
    // gets neither a link nor the filter here and handles Enter in its own way.
    for (const QList<QWidget*>& run : runs)
        for (int i = 0; i + 1 < run.size(); ++i) {
            m_enterNext.insert(run[i], run[i + 1]);
            run[i]->installEventFilter(this);
        }

    // Opening: 汉族 and 女, the entry date today, the choice lists, the next number.
    combo(1)->setCurrentIndex(combo(1)->findText(QStringLiteral("汉族")));
    combo(0)->setCurrentIndex(1);
    列出工资标准();
    列出部门();
    // With nothing chosen before, 列出部门() leaves the combo at -1, so a new record starts with the
    // first department. The check covers a list that is empty or could not be read.
    if (combo(5)->count() > 0) combo(5)->setCurrentIndex(0);
    showNextNumber();
    text(1)->setFocus();
}

// Appends without clearing first, which fits its single call from the constructor; a repeated call
// would list each name twice.
void StaffEditor::列出工资标准() {
    try {
        const QStringList names =
            StaffRecords::valuesOf(db::Statement("SELECT * FROM [工资标准]"), QStringLiteral("标准名称"));
        combo(2)->addItems(names);
        combo(2)->setCurrentIndex(-1);
    } catch (const db::Error&) {
        // The list stays empty.
    }
}

void StaffEditor::列出部门() {
    QComboBox* c = combo(5);
    try {
        // Read before the combo is touched: if this throws, the old entries and the choice are
        // still there.
        const QStringList names = Departments::names();
        if (names.isEmpty()) return;
        const QString chosen = c->currentIndex() >= 0 ? c->currentText() : QString();
        c->clear();
        c->addItems(names);
        // Restores the choice by its text, since its position may have moved. If the chosen
        // department is gone, findText() gives -1 and the combo ends up with nothing selected.
        c->setCurrentIndex(chosen.isEmpty() ? -1 : c->findText(chosen));
    } catch (const db::Error&) {
        // The combo keeps its entries.
    }
}

// Only a preview for the clerk: the number is not reserved, and store() goes by the one that
// insert() returns. Without a next number the field is emptied.
void StaffEditor::showNextNumber() {
    try {
        const std::optional<qint64> next = StaffRecords::nextNumber();
        text(0)->setText(next ? QString::number(*next) : QString());
    } catch (const db::Error&) {
        // The number field stays as it is.
    }
}

StaffRecord StaffEditor::record() const {
    StaffRecord r;
    // An empty or non-numeric field gives 0, because toLongLong() returns 0 when it cannot
    // convert.
    r.工号 = text(0)->text().trimmed().toLongLong();
    for (QWidget* f : m_bound) {
        const QString column = f->property("Tag").toString();
        // The number has a typed member of its own, so it stays out of the texts; updateListRow()
        // adds it again for the list.
        if (column != QStringLiteral("工号")) r.texts.insert(column, textOf(f));
    }
    r.出生日期 = m_birth->date();
    r.入园日期 = m_joined->date();
    r.个人简介 = m_profile->toPlainText();
    r.论文 = m_papers->toPlainText();
    r.照片 = m_photo->path();
    return r;
}

void StaffEditor::loadRecord() {
    // Declared outside the block so that the result outlives the connection, which is needed for
    // the query alone.
    db::Result row;
    {
        auto connection = db::Connection::open();
        row = connection.query(StaffRecords::recordStatement(tagNumber()));
    }
    // Has to come before any field is filled: store() hands this copy to the update as the row the
    // clerk started from.
    keepAsLoaded(row);
    if (row.rowCount() == 0) return;
    for (QWidget* f : m_bound)
        setTextOf(f, row.text(f->property("Tag").toString()));
    const auto setDate = [&row](DateBox* picker, const QString& column) {
        // Takes just the day part of a stored date with time: "1985-03-07 00:00:00" is cut to
        // "1985-03-07". An empty or unreadable value leaves the picker at the date the constructor
        // gave it.
        const QDate day = QDate::fromString(row.text(column).left(10), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid()) picker->setDate(day);
    };
    setDate(m_birth, QStringLiteral("出生日期"));
    setDate(m_joined, QStringLiteral("入园日期"));
    m_profile->setPlainText(row.text(QStringLiteral("个人简介")));
    m_papers->setPlainText(row.text(QStringLiteral("论文")));
    // The stored text stays as it is until the clerk changes the photo, even
    // when its file is elsewhere or cannot be read.
    m_photo->showStored(row.text(QStringLiteral("照片")));
}

// Stops at the first missing field, so the clerk sees one message at a time: the name first, then
// the department.
bool StaffEditor::validate() {
    if (!requireFilled({text(1)}, QStringLiteral("姓名是必填项目，请填写完整！"))) return false;
    return requireFilled({combo(5)}, QStringLiteral("部门是必填项目，请填写完整！"));
}

// Returns the path to write into the record. A photo the clerk has not touched keeps its stored
// text and no file work is done; otherwise StaffRecords::storePhoto() decides the path, and the
// frame is switched to it if it differs, still showing the same picture.
QString StaffEditor::storePhoto() {
    const QString path = m_photo->path().trimmed();
    if (m_photo->isStoredUnchanged()) return path;
    const QString stored = StaffRecords::storePhoto(path);
    if (stored != path) m_photo->setPicture(m_photo->picture(), stored);
    return stored;
}

void StaffEditor::store() {
    StaffRecord r = record();
    // Remembered before storePhoto() runs, because that call may replace the path in the frame and
    // the guard below needs both the old and the new one.
    const QString chosen = m_photo->path().trimmed();
    r.照片 = storePhoto();
    // keep() is called only after the insert or update has returned. If either throws, the guard
    // is destroyed without it, so keep() must not move ahead of the database call.
    StoredPhotoCopy copy(m_photo, chosen, r.照片);
    if (isAdding()) {
        const QString shown = text(0)->text().trimmed();
        const qint64 number = StaffRecords::insert(r);
        copy.keep();
        // A new record may belong anywhere in the list, so the list is read again as a whole; an
        // update touches just its own row. Without a staff list window this is skipped.
        if (auto* list = qobject_cast<StaffListWindow*>(openListWindow(StaffNames::listWindow)))
            list->列出教职工信息();
        // The number is taken when saving: another desk may have taken the one shown.
        const QString changed = shown.isEmpty() || shown == QString::number(number)
                                    ? QString()
                                    : QStringLiteral("\n\n工号 %1 已被其他电脑使用，本档案的工号为 %2。").arg(shown).arg(number);
        Msg::info(this, QStringLiteral("成功添加教职工 ") + r.text(QStringLiteral("姓名")) +
                            QStringLiteral(" 的档案资料") + changed);
        return;
    }
    // Passes the row as it was loaded along with the new values. An exception here skips the list
    // update and the success message.
    StaffRecords::update(r, asLoaded());
    copy.keep();
    updateListRow(r);
    Msg::info(this, QStringLiteral("修改成功。"));
}

// The bound texts lack the number, the dates and the long texts, so these are added under their
// column names, the keys that 更新教职工() compares with the captions. The photo is left out because
// the list has no column for it.
void StaffEditor::updateListRow(const StaffRecord& r) {
    auto* list = qobject_cast<StaffListWindow*>(openListWindow(StaffNames::listWindow));
    if (!list) return;
    QHash<QString, QString> values = r.texts;
    values.insert(QStringLiteral("工号"), QString::number(r.工号));
    values.insert(QStringLiteral("出生日期"), db::dateText(r.出生日期));
    values.insert(QStringLiteral("入园日期"), db::dateText(r.入园日期));
    values.insert(QStringLiteral("个人简介"), r.个人简介);
    values.insert(QStringLiteral("论文"), r.论文);
    list->更新教职工(r.工号, values);
}

void StaffEditor::选择照片() {
    m_photo->chooseFile();
}

void StaffEditor::拍照() {
    Windows::openModal(QStringLiteral("frm视频拍照"), this);
}

void StaffEditor::清除照片() {
    m_photo->clearPhoto();
}

bool StaffEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // value() gives null for a widget without a successor; the key then goes on to the
            // frame's own handling.
            if (QWidget* next = m_enterNext.value(static_cast<QWidget*>(watched))) {
                // With the Tab reason a line edit selects its whole text, just as if the clerk had
                // pressed Tab.
                next->setFocus(Qt::TabFocusReason);
                // Consumes the key, so that the field and the windows above it do not act on Enter
                // as well.
                return true;
            }
        }
    }
    return EditorFrame::eventFilter(watched, event);
}
