/*
 * Offers two batch changes in one modal dialog, each going from the choices on screen through a
 * ChildBatch statement to a connection opened just for it. Both stop with a message when nothing
 * usable is chosen or the database reports an error, and refill the children list only after a
 * success. The deletion also counts the rows first and asks before it goes on.
 */
#include "ChildBatchWindow.h"

#include "ChildArchiveWindow.h"
#include "ChildBatch.h"
#include "ChildRecord.h"
#include "data/Database.h"
#include "data/Session.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QComboBox* choice(QWidget* parent, const QString& name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    // Nothing is selected at first, so currentText is empty until the clerk picks an item;
    // changeClass relies on this to notice a missing choice.
    c->setCurrentIndex(-1);
    c->setMinimumWidth(120);
    return c;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Qt makes push buttons in a dialog auto-default, and Enter pressed in another field could
    // then start a batch change.
    b->setAutoDefault(false);
    return b;
}

QCheckBox* tick(QWidget* parent, const QString& name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// Runs one change with its button disabled; true when it succeeded. A failure
// shows the database's message.
bool runWithButtonOff(QWidget* dialog, QPushButton* button, const db::Statement& statement) {
    // The button stays off while the statement runs. After a database error it is switched on
    // again before the message appears, so the clerk can retry once the message is closed.
    button->setEnabled(false);
    try {
        db::Connection c = db::Connection::open();
        c.execute(statement);
    } catch (const db::Error& e) {
        button->setEnabled(true);
        Msg::failure(dialog, QStringLiteral("批量修改幼儿档案"), e.message());
        return false;
    }
    button->setEnabled(true);
    return true;
}
} // namespace

ChildBatchWindow::ChildBatchWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm批量操作"));
    setWindowTitle(QStringLiteral("批量操作"));
    setModal(true);

    const QStringList classes =
        ChildRecords::namesOf(db::Statement("SELECT * FROM [班级]"), QStringLiteral("班级名称"));
    // Boxes 0 and 1 are the source and the target of the class change; box 2 is the class
    // condition of the deletion.
    for (int i = 0; i < 3; ++i)
        m_classes[i] = choice(this, QStringLiteral("cmbBanji(%1)").arg(i), classes);
    m_ethnic = choice(this, QStringLiteral("cmbMinZu"), Session::民族());
    m_fee =
        choice(this, QStringLiteral("cmbShouFei"),
               ChildRecords::namesOf(db::Statement("SELECT * FROM [收费标准]"), QStringLiteral("标准名称")));

    auto* upper = new QGroupBox(this);
    auto* u = new QHBoxLayout(upper);
    u->addWidget(new QLabel(QStringLiteral("将班级名称"), upper));
    u->addWidget(m_classes[0], 1);
    u->addWidget(new QLabel(QStringLiteral("更改为"), upper));
    u->addWidget(m_classes[1], 1);
    m_change = button(this, QStringLiteral("cmdTiaoBan"), QStringLiteral("批量调班"));
    u->addWidget(m_change);

    auto* lower = new QGroupBox(this);
    auto* g = new QGridLayout(lower);
    m_byClass = tick(lower, QStringLiteral("ckBanji"), QStringLiteral("班级"));
    m_byEthnic = tick(lower, QStringLiteral("ckMinZu"), QStringLiteral("民族"));
    m_byFee = tick(lower, QStringLiteral("ckShouFei"), QStringLiteral("收费类型"));
    g->addWidget(m_byClass, 0, 0);
    g->addWidget(m_classes[2], 0, 1);
    g->addWidget(m_byEthnic, 0, 2);
    g->addWidget(m_ethnic, 0, 3);
    g->addWidget(m_byFee, 1, 0);
    g->addWidget(m_fee, 1, 1);
    m_all = tick(lower, QStringLiteral("ckDelAll"),
                 QStringLiteral("删除学生档案的所有记录(清空所有记录，不理会上述条件)"));
    m_all->setStyleSheet(QStringLiteral("color: red"));
    g->addWidget(m_all, 2, 0, 1, 3);
    m_delete = button(this, QStringLiteral("cmdDel"), QStringLiteral("批量删除"));
    g->addWidget(m_delete, 2, 3);

    connect(m_change, &QPushButton::clicked, this, [this] { changeClass(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteChildren(); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(upper);
    v->addWidget(lower);
    resize(520, 200);
}

void ChildBatchWindow::refillList() {
    ChildArchiveWindow* list = nullptr;
    // Walks up the parents to the list this dialog was opened from, and looks for an open list by
    // name only when no ancestor is one. With no list open there is nothing to refill.
    for (QWidget* w = parentWidget(); w && !list; w = w->parentWidget())
        list = qobject_cast<ChildArchiveWindow*>(w);
    if (!list) list = qobject_cast<ChildArchiveWindow*>(Windows::findOpen(QStringLiteral("frm幼儿档案资料")));
    if (list) list->列出幼儿信息();
}

void ChildBatchWindow::changeClass() {
    const QString source = m_classes[0]->currentText().trimmed();
    const QString target = m_classes[1]->currentText().trimmed();
    // Both are needed: an empty target would blank the class of every child in the source class.
    if (source.isEmpty() || target.isEmpty()) {
        Msg::error(this, QStringLiteral("请设置好需要调整的班级！"));
        return;
    }
    if (!runWithButtonOff(this, m_change, ChildBatch::changeClass(source, target))) return;
    Msg::info(this, QStringLiteral("班级修改成功！"));
    refillList();
}

void ChildBatchWindow::deleteChildren() {
    ChildBatch::DeleteConditions d;
    d.all = m_all->isChecked();
    // A ticked box is a condition even when nothing is selected beside it: the value is then an
    // empty text, which matches blank columns. An unticked box leaves its condition out
    // altogether.
    if (m_byClass->isChecked()) d.className = m_classes[2]->currentText();
    if (m_byFee->isChecked()) d.feeStandard = m_fee->currentText();
    if (m_byEthnic->isChecked()) d.ethnicGroup = m_ethnic->currentText();
    if (!d.any()) {
        Msg::error(this, QStringLiteral("请设置好需要删除的条件！"));
        return;
    }
    // Say how many records go, and go only on a deliberate 是.
    int count = 0;
    // The count serves the question only; the deletion below works from the same conditions, not
    // from the rows counted here. A failed count ends the operation before anything is asked or
    // deleted.
    try {
        db::Connection c = db::Connection::open();
        count = c.query(ChildBatch::countStatement(d)).at(0, 0).toInt();
    } catch (const db::Error& e) {
        Msg::failure(this, QStringLiteral("读取幼儿档案"), e.message());
        return;
    }
    if (!Msg::question(this, ChildBatch::deleteQuestion(count), QStringLiteral("询问"), QMessageBox::No))
        return;
    if (!runWithButtonOff(this, m_delete, ChildBatch::deleteStatement(d))) return;
    Msg::info(this, QStringLiteral("删除成功！"));
    refillList();
}
