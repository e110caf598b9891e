/*
 * Builds the query dialog from one table of fields and turns its ticked boxes into a statement.
 * The constructor walks the table, creates a tick box and its input for each entry, connects text
 * fields and combos to their boxes, and fills the combos last. On OK the ticked fields become
 * conditions, and the statement made of them goes to the children list if one is found; then the
 * dialog closes.
 */
#include "ChildQueryWindow.h"

#include "ChildArchiveWindow.h"
#include "ChildRecord.h"
#include "data/Session.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"
#include "ui/WindowRegistry.h"
#include "ui/list/FilterBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Builds names in control-array style: "txtInfo" and 3 give "txtInfo(3)".
QString indexed(const char* prefix, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(prefix)).arg(i);
}

enum class Input { Text, Choice, Days };

struct FieldDescription {
    const char* caption;
    Input input;
    int index; // txtInfo / cmbInfo index, or the picker name for days
    // The column searched, which can differ from the caption: the box 住宅电话 queries 联系电话.
    const char* column;
};

// The tick boxes in order, with the field each one belongs to.
const FieldDescription kFields[] = {
    {"学号", Input::Text, 0, "学号"},           {"姓名", Input::Text, 1, "姓名"},
    {"性别", Input::Choice, 0, "性别"},         {"民族", Input::Choice, 1, "民族"},
    {"家庭住址", Input::Text, 2, "家庭住址"},   {"住宅电话", Input::Text, 3, "联系电话"},
    {"父亲姓名", Input::Text, 4, "父亲姓名"},   {"父亲单位", Input::Text, 5, "父亲单位"},
    {"母亲姓名", Input::Text, 6, "母亲姓名"},   {"母亲单位", Input::Text, 7, "母亲单位"},
    {"父亲电话", Input::Text, 8, "父亲电话"},   {"母亲电话", Input::Text, 9, "母亲电话"},
    {"班级名称", Input::Choice, 2, "班级名称"}, {"介绍人", Input::Choice, 3, "介绍人"},
    {"评语", Input::Text, 10, "评语"},          {"收费标准", Input::Choice, 4, "收费标准"},
    {"备注", Input::Text, 11, "备注"},          {"出生年月", Input::Days, 0, "出生年月"},
    {"入学年月", Input::Days, 1, "入学年月"},
};

// Looks up the chain of parents first, so the list this dialog was opened from wins over one found
// by window name. Null when neither search finds a list.
ChildArchiveWindow* childrenList(QWidget* from) {
    for (QWidget* w = from; w; w = w->parentWidget())
        if (auto* list = qobject_cast<ChildArchiveWindow*>(w)) return list;
    return qobject_cast<ChildArchiveWindow*>(Windows::findOpen(QStringLiteral("frm幼儿档案资料")));
}
} // namespace

ChildQueryWindow::ChildQueryWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm学生档案查询"));
    setWindowTitle(QStringLiteral("学生档案查询"));
    setModal(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    const QDate today = QDate::currentDate();
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        const FieldDescription& desc = kFields[i];
        Field f;
        f.column = QString::fromUtf8(desc.column);
        f.tick = new QCheckBox(QString::fromUtf8(desc.caption), this);
        f.tick->setObjectName(indexed("ckZiDuan", i));
        QWidget* input = nullptr;
        switch (desc.input) {
        case Input::Text: {
            f.text = new QLineEdit(this);
            f.text->setObjectName(indexed("txtInfo", desc.index));
            f.text->setProperty("Tag", f.column);
            selectAllOnFocus(f.text);
            QCheckBox* tick = f.tick;
            // The box follows the text in both directions: typing ticks it, and clearing the field
            // or leaving only blanks unticks it again.
            connect(f.text, &QLineEdit::textChanged, tick,
                    [tick](const QString& t) { tick->setChecked(!t.trimmed().isEmpty()); });
            input = f.text;
            break;
        }
        case Input::Choice: {
            f.choice = new QComboBox(this);
            f.choice->setObjectName(indexed("cmbInfo", desc.index));
            f.choice->setProperty("Tag", f.column);
            // fillChoices() addresses the combos by position in this list, so the Choice entries
            // of kFields must stand in the order of their index, 0 to 4. Swapping two of them
            // would put the wrong entries into both combos.
            m_choices << f.choice;
            input = f.choice;
            break;
        }
        case Input::Days: {
            const QString name = desc.index == 0 ? QStringLiteral("DTPChuSheng") : QStringLiteral("DTPRuXue");
            // The ranges open on 1 January seven years back for births and three years back for
            // enrolments, and end today: during 2024 they start at 2017-01-01 and 2021-01-01. The
            // pickers are not connected to the tick box, so a range counts only once its box is
            // ticked by hand.
            const QDate first =
                desc.index == 0 ? QDate(today.year() - 7, 1, 1) : QDate(today.year() - 3, 1, 1);
            f.first = makeDatePicker(indexed(name.toLatin1().constData(), 0), first, this);
            f.last = makeDatePicker(indexed(name.toLatin1().constData(), 1), today, this);
            auto* box = new QWidget(this);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(f.first, 1);
            h->addWidget(new QLabel(QStringLiteral("至"), box));
            h->addWidget(f.last, 1);
            input = box;
            break;
        }
        }
        if (desc.input == Input::Days) {
            // The seventeen entries before the dates fill rows 0 to 8 in pairs, so the two ranges
            // take rows 9 and 10. Another text or choice entry beyond the free half of row 8 needs
            // a larger offset here.
            const int row = 9 + desc.index;
            grid->addWidget(f.tick, row, 0);
            grid->addWidget(input, row, 1, 1, 3);
        } else {
            // Two fields share a row, each with a box column and an input column: entry 5 lands in
            // row 2, columns 2 and 3.
            const int row = i / 2;
            const int col = (i % 2) * 2;
            grid->addWidget(f.tick, row, col);
            grid->addWidget(input, row, col + 1);
        }
        m_fields << f;
    }
    for (const Field& f : std::as_const(m_fields)) {
        if (!f.choice) continue;
        QCheckBox* tick = f.tick;
        // Index -1 means no entry is chosen and leaves the box as it is. The signal comes only
        // when the index changes, so picking the current entry again does not tick a box that was
        // unticked by hand.
        connect(f.choice, &QComboBox::currentIndexChanged, tick, [tick](int index) {
            if (index >= 0) tick->setChecked(true);
        });
    }

    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, [this] { runQuery(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addStretch(1);
    v->addLayout(buttons);
    resize(560, 420);

    fillChoices();
}

void ChildQueryWindow::fillChoices() {
    const auto fill = [this](int index, const QStringList& items) {
        // Adding entries to an empty combo makes the first one current, and that change would tick
        // the box through the constructor's connection. Signals therefore stay blocked until the
        // index is back at -1, and the dialog opens with these boxes unticked.
        const QSignalBlocker block(m_choices[index]);
        m_choices[index]->addItems(items);
        m_choices[index]->setCurrentIndex(-1);
    };
    fill(0, {QStringLiteral("男"), QStringLiteral("女")});
    fill(1, Session::民族());
    fill(2, ChildRecords::namesOf(db::Statement("SELECT * FROM [班级]"), QStringLiteral("班级名称")));
    fill(3, ChildRecords::namesOf(db::Statement("SELECT * FROM [介绍人]"), QStringLiteral("姓名")));
    fill(4, ChildRecords::namesOf(db::Statement("SELECT * FROM [收费标准]"), QStringLiteral("标准名称")));
}

QList<ChildQuery::Condition> ChildQueryWindow::tickedConditions() const {
    QList<ChildQuery::Condition> out;
    for (const Field& f : m_fields) {
        if (!f.tick->isChecked()) continue;
        ChildQuery::Condition c;
        c.column = f.column;
        // The pointers tell the kind of field: the constructor sets text, choice or the pair of
        // pickers, and leaves the others null.
        if (f.text) {
            c.kind = ChildQuery::Kind::Prefix;
            c.text = f.text->text();
        } else if (f.choice) {
            c.kind = ChildQuery::Kind::Equals;
            c.text = f.choice->currentText();
        } else {
            c.kind = ChildQuery::Kind::Days;
            c.first = f.first->date();
            c.last = f.last->date();
        }
        out << c;
    }
    return out;
}

void ChildQueryWindow::runQuery() {
    const db::Statement s = statement();
    // Reached with no box ticked, or with ticked boxes whose values are blank. The dialog stays
    // open so that the input can be completed.
    if (s.isEmpty()) {
        Msg::error(this, QStringLiteral("请正确选择搜索条件及填写或选择条件的值"));
        return;
    }
    if (ChildArchiveWindow* list = childrenList(parentWidget())) list->显示查询结果(s);
    accept();
}
