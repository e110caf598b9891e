/*
 * Edits one child's record, new or existing, matching text and choice fields to database columns
 * through the column name in their Tag property. record gathers the fields into a ChildRecord, and
 * loadRecord fills them from the stored row. Saving stores the photo first and writes the row
 * after it, so that the row can hold the photo's stored path. After adding, the form is made ready
 * for the next child; after a change, the child's row in the open list is updated. Printing a card
 * needs a stored child and saves a new one first.
 */
#include "ChildEditor.h"

#include "Age.h"
#include "ChildArchiveWindow.h"
#include "Photo.h"
#include "PhotoFrame.h"
#include "data/Session.h"
#include "ui/DateBox.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/ReportLauncher.h"
#include "ui/Widgets.h"
#include "ui/WindowRegistry.h"
#include "ui/list/FilterBar.h"
#include "ui/list/OpenEditors.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kListWindow = QStringLiteral("frm幼儿档案资料");

// Names a control by its position: "txtInfo" and 3 give "txtInfo(3)".
QString indexed(const char* prefix, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(prefix)).arg(i);
}

// Reads a date from text that may carry a time after a space. The first ten characters are tried
// as yyyy-MM-dd; if that fails, the part before the first space is read with a month and day of
// one or two digits. For "2015-3-7 0:00:00" the first try sees "2015-3-7 0" and fails, and the
// second reads "2015-3-7" as 7 March 2015. Text that fits neither gives an invalid date.
QDate storedDate(const QString& text) {
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("yyyy-M-d"));
    return d;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter moves from field to field on this form; an auto-default button could take it as a
    // click.
    b->setAutoDefault(false);
    return b;
}
} // namespace

ChildEditor::ChildEditor(QWidget* parent) : EditorFrame(QStringLiteral("添加幼儿档案"), parent) {
    setObjectName(QStringLiteral("frm幼儿信息处理"));

    // txtInfo(i) with the column in its Tag; 4 and 5 are not on the form.
    const QStringList textColumns{QStringLiteral("学号"),
                                  QStringLiteral("姓名"),
                                  QStringLiteral("家庭住址"),
                                  QStringLiteral("联系电话"),
                                  QString(),
                                  QString(),
                                  QStringLiteral("父亲姓名"),
                                  QStringLiteral("父亲单位"),
                                  QStringLiteral("母亲姓名"),
                                  QStringLiteral("母亲单位"),
                                  QStringLiteral("父亲电话"),
                                  QStringLiteral("母亲电话"),
                                  QStringLiteral("评语")};
    for (int i = 0; i < textColumns.size(); ++i) {
        if (textColumns[i].isEmpty()) {
            // The null pointers keep the positions in m_texts equal to the txtInfo numbers. Each
            // loop over m_texts has to test for them.
            m_texts << nullptr;
            continue;
        }
        auto* e = new QLineEdit(this);
        e->setObjectName(indexed("txtInfo", i));
        e->setProperty("Tag", textColumns[i]);
        selectAllOnFocus(e);
        m_texts << e;
    }
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("txtInfo(13)"));
    m_notes->setProperty("Tag", QStringLiteral("备注"));
    m_notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would write a tab character into the notes and never leave the box.
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(70);

    const QStringList comboColumns{QStringLiteral("性别"), QStringLiteral("民族"), QStringLiteral("班级名称"),
                                   QStringLiteral("介绍人"), QStringLiteral("收费标准")};
    for (int i = 0; i < comboColumns.size(); ++i) {
        auto* c = new QComboBox(this);
        c->setObjectName(indexed("cmbInfo", i));
        c->setProperty("Tag", comboColumns[i]);
        m_combos << c;
    }
    m_birth = makeDatePicker(QStringLiteral("DTPChuSheng"), QDate::currentDate(), this);
    m_enrolment = makeDatePicker(QStringLiteral("DTPRuXue"), QDate::currentDate(), this);

    // The number is shown only; focus never stays there.
    text(0)->setReadOnly(true);
    text(0)->setFocusPolicy(Qt::NoFocus);

    QGridLayout* g = form();
    g->setColumnStretch(3, 1);
    // The label goes into column col and its field starts in col + 1. The address, placed at
    // column 0 with a span of 3, has its label in column 0 and its field across columns 1 to 3.
    const auto put = [this, g](int row, int col, const QString& label, QWidget* field, int span = 1) {
        auto* l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(field);
        g->addWidget(l, row, col);
        g->addWidget(field, row, col + 1, 1, span);
    };
    // Wraps a choice box and a "..." button in one widget, so that put can place them as a single
    // field. tool is both the number in the button's name and the index into windows, so it must
    // be 0 to 2.
    const auto withTool = [this](QComboBox* c, int tool) {
        auto* box = new QWidget(this);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(c, 1);
        QPushButton* b = button(this, indexed("cmdTool", tool), QStringLiteral("..."));
        b->setFixedWidth(28);
        h->addWidget(b);
        static const char* windows[] = {"frm班级设置", "frm介绍人信息", "frm收费标准"};
        const QString name = QString::fromUtf8(windows[tool]);
        // The window name is captured by value because the click comes long after withTool has
        // returned.
        connect(b, &QPushButton::clicked, this, [this, name] { Windows::openModal(name, this); });
        return box;
    };
    put(0, 0, QStringLiteral("学号："), text(0));
    put(0, 2, QStringLiteral("姓名(*)："), text(1));
    // Long names (with a middle dot, as many minority names have) show whole.
    text(1)->setMinimumWidth(text(1)->fontMetrics().horizontalAdvance(QStringLiteral("阿依古丽·买买提江")) +
                             16);
    put(1, 0, QStringLiteral("性别："), combo(0));
    put(1, 2, QStringLiteral("民族："), combo(1));
    put(2, 0, QStringLiteral("出生年月："), m_birth);
    put(2, 2, QStringLiteral("入学年月："), m_enrolment);
    put(3, 0, QStringLiteral("家庭住址："), text(2), 3);
    put(4, 0, QStringLiteral("住宅电话："), text(3));
    put(4, 2, QStringLiteral("评语："), text(12));
    put(5, 0, QStringLiteral("父亲姓名："), text(6));
    put(5, 2, QStringLiteral("父亲单位："), text(7));
    put(6, 0, QStringLiteral("母亲姓名："), text(8));
    put(6, 2, QStringLiteral("母亲单位："), text(9));
    put(7, 0, QStringLiteral("父亲电话："), text(10));
    put(7, 2, QStringLiteral("母亲电话："), text(11));
    put(8, 0, QStringLiteral("班级名称："), withTool(combo(2), 0));
    put(8, 2, QStringLiteral("介绍人："), withTool(combo(3), 1));
    put(9, 0, QStringLiteral("收费标准："), withTool(combo(4), 2));
    put(10, 0, QStringLiteral("备注："), m_notes, 3);

    m_photo = new PhotoFrame(this);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(m_photo, 0, Qt::AlignHCenter);
    auto* photoButtons = new QHBoxLayout;
    QPushButton* choose = button(this, QStringLiteral("Command4"), QStringLiteral("选择"));
    QPushButton* camera = button(this, QStringLiteral("cmdPaiZhao"), QStringLiteral("拍照"));
    QPushButton* clear = button(this, QStringLiteral("cmdClear"), QStringLiteral("清除"));
    photoButtons->addWidget(choose);
    photoButtons->addWidget(camera);
    photoButtons->addWidget(clear);
    photoColumn->addLayout(photoButtons);
    auto* note = new QLabel(QStringLiteral("注：学号由系统自动生成"), this);
    note->setAlignment(Qt::AlignHCenter);
    photoColumn->addWidget(note);
    photoColumn->addStretch(1);
    // Column 4 over rows 0 to 10, the eleven rows filled above, so the photo stands beside all the
    // fields.
    g->addLayout(photoColumn, 0, 4, 11, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    QPushButton* print = button(this, QStringLiteral("Command1"), QStringLiteral("打印卡片"));
    QPushButton* save = button(this, QStringLiteral("Command2"), QStringLiteral("保存"));
    QPushButton* cancel = button(this, QStringLiteral("Command3"), QStringLiteral("取消"));
    foot->addWidget(print);
    foot->addWidget(save);
    foot->addWidget(cancel);
    // The cast is unchecked and relies on the frame's outer layout being a QVBoxLayout; with
    // another layout class there, this line would have undefined behaviour.
    static_cast<QVBoxLayout*>(layout())->addLayout(foot);

    connect(choose, &QPushButton::clicked, this, [this] { 选择照片(); });
    connect(camera, &QPushButton::clicked, this, [this] { 拍照(); });
    connect(clear, &QPushButton::clicked, this, [this] { 清除照片(); });
    connect(print, &QPushButton::clicked, this, [this] { 打印卡片(); });
    connect(save, &QPushButton::clicked, this, &EditorFrame::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Enter moves on along the form; in 备注 it breaks the line.
    const QList<QWidget*> order{text(1),     combo(0), combo(1), text(2),  text(3),  m_birth,
                                m_enrolment, text(6),  text(7),  text(8),  text(9),  text(10),
                                text(11),    combo(2), combo(3), text(12), combo(4), m_notes};
    chainEnter(order, false);
    // Tab follows the same path as Enter. The pairs are linked from front to back, since each call
    // places the second widget right after the first.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    fillChoices();
    showNextNumber();
    text(1)->setFocus();
}

// Sex and ethnic group start on their first item, so a new child has a value for both unless the
// clerk changes it. Class, introducer and fee standard start with nothing selected, which record
// reads as an empty text.
void ChildEditor::fillChoices() {
    combo(0)->addItems({QStringLiteral("男"), QStringLiteral("女")});
    combo(1)->addItems(Session::民族());
    combo(0)->setCurrentIndex(0);
    combo(1)->setCurrentIndex(0);
    combo(2)->addItems(
        ChildRecords::namesOf(db::Statement("SELECT * FROM [班级]"), QStringLiteral("班级名称")));
    combo(3)->addItems(
        ChildRecords::namesOf(db::Statement("SELECT * FROM [介绍人]"), QStringLiteral("姓名")));
    combo(4)->addItems(
        ChildRecords::namesOf(db::Statement("SELECT * FROM [收费标准]"), QStringLiteral("标准名称")));
    for (int i = 2; i < 5; ++i)
        combo(i)->setCurrentIndex(-1);
}

void ChildEditor::showNextNumber() {
    // Cleared first, so that a failed query or a missing next number leaves the field empty
    // instead of showing the previous child's number.
    text(0)->clear();
    try {
        db::Connection c = db::Connection::open();
        if (const auto next = ChildRecords::nextNumber(c)) text(0)->setText(QString::number(*next));
    } catch (const db::Error&) {
        // The number stays empty; the database assigns it on saving.
    }
}

// 学号 is kept out of texts because it has a field of its own; an empty number box gives 0, as
// toLongLong does for text that is not a number. The other texts are trimmed and stored under the
// column name from the Tag, so txtInfo(1) becomes the value of 姓名.
ChildRecord ChildEditor::record() const {
    ChildRecord r;
    r.学号 = text(0)->text().trimmed().toLongLong();
    for (QLineEdit* e : m_texts)
        if (e && e != text(0)) r.texts.insert(e->property("Tag").toString(), e->text().trimmed());
    r.texts.insert(QStringLiteral("备注"), m_notes->toPlainText().trimmed());
    for (QComboBox* c : m_combos)
        r.texts.insert(c->property("Tag").toString(), c->currentText().trimmed());
    r.出生年月 = m_birth->date();
    r.入学年月 = m_enrolment->date();
    r.照片 = m_photo->path().trimmed();
    return r;
}

// Database errors are left to the caller. The number comes from tagNumber, so the tag must be set
// before this runs.
void ChildEditor::loadRecord() {
    db::Connection c = db::Connection::open();
    db::Result row = c.query(ChildRecords::recordStatement(tagNumber()));
    // Kept before any field is filled, because store later passes this row to the update together
    // with the changed record. It is kept even when no row was found, in which case the fields
    // stay as they are.
    keepAsLoaded(row);
    if (row.rowCount() == 0) return;
    for (QLineEdit* e : m_texts)
        if (e) e->setText(row.text(e->property("Tag").toString()));
    m_notes->setPlainText(row.text(QStringLiteral("备注")));
    for (QComboBox* box : m_combos)
        setTextOf(box, row.text(box->property("Tag").toString()));
    // The stored text is not always a readable date; the picker is then left as it was instead of
    // receiving an invalid date.
    if (const QDate d = storedDate(row.text(QStringLiteral("出生年月"))); d.isValid()) m_birth->setDate(d);
    if (const QDate d = storedDate(row.text(QStringLiteral("入学年月"))); d.isValid())
        m_enrolment->setDate(d);
    // The stored text stays as it is until the clerk changes the photo, even
    // when its file is elsewhere or cannot be read.
    m_photo->showStored(row.text(QStringLiteral("照片")));
}

// The name is the only required field. 打印卡片 calls this too, because it inserts the child directly
// and not through the frame's save.
bool ChildEditor::validate() {
    return requireFilled({text(1)}, QStringLiteral("姓名是必填项目，请填写完整！"));
}

// Returns the text to write into 照片: empty without a photo, the old text when the stored photo was
// not changed, otherwise the path from Photo::store. A failure there is thrown as a db::Error, so
// it stops the save before the row is written and is handled like a database error.
QString ChildEditor::storePhoto() {
    const QString path = m_photo->path().trimmed();
    if (path.isEmpty()) return {};
    if (m_photo->isStoredUnchanged()) return path;
    QString error;
    const QString stored = Photo::store(path, QApplication::palette().color(QPalette::Button), &error);
    if (!error.isEmpty()) throw db::Error(error);
    // From here on the frame carries the stored path, so another save starts from that file and
    // not from the one first chosen.
    if (stored != path) m_photo->setPicture(m_photo->picture(), stored);
    return stored;
}

namespace {
// Empty when no number was shown or the shown one was used. With 105 shown and 106 assigned, the
// note names both numbers.
QString numberChangedNote(const QString& shown, qint64 number) {
    if (shown.isEmpty() || shown == QString::number(number)) return {};
    return QStringLiteral("\n\n学号 %1 已被其他电脑使用，本档案的学号为 %2。").arg(shown).arg(number);
}
} // namespace

qint64 ChildEditor::insertRecord() {
    ChildRecord r = record();
    // Read before storePhoto, which may replace the path in the frame; the copy object below needs
    // the path from before and the one from after.
    const QString chosen = m_photo->path().trimmed();
    r.照片 = storePhoto();
    StoredPhotoCopy copy(m_photo, chosen, r.照片);
    db::Connection c = db::Connection::open();
    const qint64 number = ChildRecords::insert(c, r);
    // Reached only when the insert did not throw; after a failed insert, copy goes out of scope
    // without keep having been called.
    copy.keep();
    // The number is taken when saving: another desk may have taken the one shown.
    const QString shown = text(0)->text().trimmed();
    Msg::info(this, QStringLiteral("成功添加幼儿 ") + r.text(QStringLiteral("姓名")) +
                        QStringLiteral(" 的档案资料") + numberChangedNote(shown, number));
    return number;
}

void ChildEditor::store() {
    if (isAdding()) {
        insertRecord();
        // Only after insertRecord has returned: if it throws, the clerk's entries are still in the
        // fields and the save can be tried again.
        resetForNextChild();
        stayOpenAfterSave();
        return;
    }
    ChildRecord r = record();
    const QString chosen = m_photo->path().trimmed();
    r.照片 = storePhoto();
    {
        // The block ends the life of the photo copy and the connection before the message box
        // waits for the clerk. As in insertRecord, keep is called only once the row has been
        // written.
        StoredPhotoCopy copy(m_photo, chosen, r.照片);
        db::Connection c = db::Connection::open();
        ChildRecords::update(c, r, asLoaded());
        copy.keep();
    }
    updateListRow(r);
    Msg::info(this, QStringLiteral("修改成功。"));
}

// The list finds values by caption, so the fields that record keeps outside texts are added here
// under their column names. The age is worked out anew from the birth date just saved: born on
// 2015-03-07, a child is 3岁2个月3天 on 2018-05-10. Without an open list nothing happens.
void ChildEditor::updateListRow(const ChildRecord& r) {
    auto* list = qobject_cast<ChildArchiveWindow*>(Windows::findOpen(kListWindow));
    if (!list) return;
    QHash<QString, QString> values = r.texts;
    values.insert(QStringLiteral("学号"), QString::number(r.学号));
    values.insert(QStringLiteral("出生年月"), db::dateText(r.出生年月));
    values.insert(QStringLiteral("入学年月"), db::dateText(r.入学年月));
    values.insert(QStringLiteral("年龄"), 计算年龄(r.出生年月, QDate::currentDate()));
    values.insert(QStringLiteral("照片"), r.照片);
    list->更新幼儿(r.学号, values);
}

void ChildEditor::resetForNextChild() {
    for (QLineEdit* e : m_texts)
        if (e) e->clear();
    m_notes->clear();
    // The same starting choices as in fillChoices; the items themselves stay in the boxes.
    combo(0)->setCurrentIndex(0);
    combo(1)->setCurrentIndex(0);
    for (int i = 2; i < 5; ++i)
        combo(i)->setCurrentIndex(-1);
    m_birth->setDate(QDate::currentDate());
    m_enrolment->setDate(QDate::currentDate());
    // A card printed for the child just saved does not belong to the next one.
    setTag(QString());
    // The number shown until now belongs to the child just saved, so the next one is asked for
    // again.
    showNextNumber();
    text(1)->setFocus();
}

void ChildEditor::选择照片() {
    m_photo->chooseFile();
}

void ChildEditor::拍照() {
    Windows::openModal(QStringLiteral("frm视频拍照"), this);
}

void ChildEditor::清除照片() {
    m_photo->clearPhoto();
}

// The card is printed from the stored row, so a child whose tag is empty is saved first, if the
// clerk agrees. A refusal, a missing name or a database error each end here without printing.
void ChildEditor::打印卡片() {
    if (tag().trimmed().isEmpty()) {
        const auto answer =
            Msg::box(this, QMessageBox::Information, QStringLiteral("提示"),
                     QStringLiteral("幼儿信息尚未保存，打印前需要进行保存，现在是否进行保存？\n"
                                    "选择 “否”将会退出打印返回到当前窗口！"),
                     QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
        if (!validate()) return;
        qint64 number = 0;
        try {
            number = insertRecord();
        } catch (const db::Error& e) {
            Msg::failure(this, QStringLiteral("保存幼儿档案"), e.message());
            return;
        }
        text(0)->setText(QString::number(number));
        // With the tag set, another click on the print button goes straight to the report and does
        // not add the same child a second time.
        setTag(QString::number(number));
    }
    // The statement fetches the row by number, so for a child already stored the card shows the
    // saved data and not changes still waiting in the fields.
    Reports::open(this, 0, ChildRecords::recordStatement(text(0)->text().trimmed().toLongLong()));
}

// The mode is read before the frame closes, so it is the one the window was working in. After
// adding, the list is refilled whatever the result, because children may have been saved one after
// another before the window was closed with 取消.
void ChildEditor::done(int result) {
    const bool adding = isAdding();
    EditorFrame::done(result);
    if (!adding) return;
    if (auto* list = qobject_cast<ChildArchiveWindow*>(Windows::findOpen(kListWindow))) list->列出幼儿信息();
}
