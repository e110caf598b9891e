#include "EditorFrame.h"
#include "data/Database.h"
#include "ui/DateBox.h"
#include "ui/Failure.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Multi-line fields select their whole text on focus as the single-line ones do.
class SelectAllText : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            auto* t = static_cast<QPlainTextEdit*>(o);
            QTimer::singleShot(0, t, [t] { t->selectAll(); });
        }
        return false;
    }
};
} // namespace

EditorFrame::EditorFrame(const QString& addCaption, QWidget* parent)
    : QDialog(parent), m_addCaption(addCaption), m_form(new QGridLayout) {
    setWindowTitle(addCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    m_form->setColumnStretch(1, 1);
    layout->addLayout(m_form);
}

qint64 EditorFrame::tagNumber() const {
    return m_tag.trimmed().toLongLong();
}

void EditorFrame::addRow(const QString& label, QWidget* field, const QString& column) {
    const int row = m_form->rowCount();
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        l->setBuddy(field);
        m_form->addWidget(l, row, 0);
    }
    m_form->addWidget(field, row, 1);
    if (!column.isEmpty()) {
        field->setProperty("Tag", column);
        m_bound << field;
    }
}

QLineEdit* EditorFrame::addLineEdit(const QString& name, const QString& label, const QString& column) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    selectAllOnFocus(e);
    addRow(label, e, column);
    return e;
}

QPlainTextEdit* EditorFrame::addTextEdit(const QString& name, const QString& label, const QString& column) {
    auto* t = new QPlainTextEdit(this);
    t->setObjectName(name);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setTabChangesFocus(true);
    t->setMinimumHeight(80);
    t->installEventFilter(new SelectAllText(t));
    addRow(label, t, column);
    return t;
}

QComboBox* EditorFrame::addComboBox(const QString& name, const QString& label, const QStringList& items,
                                    const QString& column) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->addItems(items);
    addRow(label, c, column);
    return c;
}

void EditorFrame::addButtons(const QString& okName, const QString& okCaption, const QString& cancelName,
                             const QString& cancelCaption) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_ok = new QPushButton(okCaption, this);
    m_ok->setObjectName(okName);
    auto* cancel = new QPushButton(cancelCaption, this);
    cancel->setObjectName(cancelName);
    // Enter belongs to the fields (moving on, saving from the last one).
    m_ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // A click leaves the focus in its field: the save reads a typed date
    // itself (one message when it is none), a cancel just closes.
    m_ok->setFocusPolicy(Qt::TabFocus);
    cancel->setFocusPolicy(Qt::TabFocus);
    row->addWidget(m_ok);
    row->addWidget(cancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(m_ok, &QPushButton::clicked, this, &EditorFrame::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void EditorFrame::chainEnter(const QList<QWidget*>& fields, bool lastSaves) {
    m_lastSaves = lastSaves;
    for (QWidget* f : m_chain)
        f->removeEventFilter(this);
    m_chain = fields;
    for (QWidget* f : m_chain)
        f->installEventFilter(this);
}

bool EditorFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Ctrl+Enter still breaks a line in a multi-line field.
        if (enter && !(k->modifiers() & Qt::ControlModifier)) {
            // A typed date that is not one keeps the focus (after its message).
            if (auto* date = qobject_cast<DateBox*>(watched); date && !date->commitTyped()) {
                date->selectAll();
                return true;
            }
            const int i = m_chain.indexOf(static_cast<QWidget*>(watched));
            if (i >= 0 && i + 1 < m_chain.size()) {
                m_chain[i + 1]->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (i >= 0 && m_lastSaves) {
                save();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString EditorFrame::textOf(const QWidget* field) {
    if (const auto* e = qobject_cast<const QLineEdit*>(field)) return e->text().trimmed();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(field)) return t->toPlainText().trimmed();
    if (const auto* c = qobject_cast<const QComboBox*>(field)) return c->currentText().trimmed();
    return {};
}

void EditorFrame::setTextOf(QWidget* field, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(field)) {
        e->setText(text);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(field)) {
        t->setPlainText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(field)) {
        const int i = c->findText(text);
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(-1);
    }
}

void EditorFrame::loadColumns(const db::Result& row) {
    for (QWidget* f : m_bound)
        setTextOf(f, row.text(f->property("Tag").toString()));
}

bool EditorFrame::requireFilled(const QList<QWidget*>& fields, const QString& message) {
    for (const QWidget* f : fields) {
        if (textOf(f).isEmpty()) {
            Msg::error(this, message);
            return false;
        }
    }
    return true;
}

void EditorFrame::save() {
    // A date still being typed is read first: one that is not a date stops the save.
    const auto dates = findChildren<DateBox*>();
    for (DateBox* d : dates)
        if (!d->commitTyped()) {
            d->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (!validate()) return;
    m_stayOpen = false;
    try {
        store();
    } catch (const db::Error& e) {
        Msg::failure(this, QStringLiteral("保存"), e.message());
        return;
    }
    if (!m_stayOpen) accept();
}

void EditorFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!isAdding() && !m_loaded) {
        m_loaded = true;
        try {
            loadRecord();
        } catch (const db::Error&) {
            // The record stays unread; the fields keep what they hold.
        }
    }
    // An editor is a form of fixed size, like the sign-in window: it keeps the
    // size it opens with, so window managers draw neither a resize handle
    // along its bottom edge nor a maximise button. This runs before the
    // window is mapped, so the manager sees the size hints from the start.
    if (!m_sizeFixed) {
        m_sizeFixed = true;
        setFixedSize(size().expandedTo(minimumSizeHint()));
    }
}
