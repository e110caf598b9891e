/*
 * Builds an editor from its configuration and moves one record between the table and the fields.
 * The fields are created in configuration order, and an insert binds them in that same order, so
 * it must match the table's columns. Loading keeps the row as it was read, and an update goes
 * through that kept row. A save writes first, then shows its message, refills the list window and
 * extends open combos.
 */
#include "RecordEditor.h"
#include "ListWindow.h"
#include "OpenEditors.h"
#include "data/Database.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

RecordEditor::RecordEditor(const RecordEditorConfig& config, QWidget* parent)
    : EditorFrame(config.addCaption, parent), m_config(config) {
    setObjectName(m_config.name);
    for (const RecordField& f : m_config.fields) {
        switch (f.kind) {
        case RecordField::Kind::Line:
            m_fields << addLineEdit(f.name, f.label, f.column);
            break;
        case RecordField::Kind::Text:
            m_fields << addTextEdit(f.name, f.label, f.column);
            break;
        case RecordField::Kind::Choice:
            m_fields << addComboBox(f.name, f.label, f.items, f.column);
            break;
        }
    }
    addButtons(m_config.okName, m_config.okCaption, m_config.cancelName, m_config.cancelCaption);
    if (m_config.enterMoves) chainEnter(m_fields);
    resize(420, sizeHint().height());
}

QWidget* RecordEditor::field(const QString& name) const {
    for (QWidget* f : m_fields)
        if (f->objectName() == name) return f;
    return nullptr;
}

void RecordEditor::loadRecord() {
    db::Connection c = db::Connection::open();
    // Table and column names can't be bound as parameters, so they are put into the text; the key
    // is bound.
    const db::Result r = c.query(db::Statement(
        QStringLiteral("SELECT * FROM [%1] WHERE [%2]=?").arg(m_config.table, m_config.keyColumn),
        {tagNumber()}));
    keepAsLoaded(r);
    if (r.rowCount() > 0) loadColumns(r);
}

bool RecordEditor::validate() {
    QList<QWidget*> required;
    // Names without a matching field are left out, so requireFilled() gets no null widgets.
    for (const QString& n : m_config.required)
        if (QWidget* f = field(n)) required << f;
    return requireFilled(required, m_config.requiredMessage);
}

void RecordEditor::store() {
    const bool adding = isAdding();
    const QString name = textOf(field(m_config.nameField));
    {
        // The inner block destroys the connection before the message box opens and the list is
        // refilled.
        db::Connection c = db::Connection::open();
        if (adding) {
            db::Transaction t(c);
            // The extra value is the key in position 1, which stays unbound. Field i therefore
            // goes to i + 2: three fields make four values, bound at 2 to 4.
            db::PreparedInsert insert(c, m_config.table, int(m_fields.size()) + 1);
            for (int i = 0; i < m_fields.size(); ++i)
                insert.bindText(i + 2, textOf(m_fields[i]));
            insert.run();
            t.commit();
        } else {
            QStringList sets;
            QVariantList values;
            // Values must follow the order of the placeholders. Fields with the tags A and B give
            // "[A]=?,[B]=?", and the key comes last for the WHERE.
            for (QWidget* f : m_fields) {
                sets << QStringLiteral("[%1]=?").arg(f->property("Tag").toString());
                values << textOf(f);
            }
            values << tagNumber();
            asLoaded().update(
                c, db::Statement(QStringLiteral("UPDATE [%1] SET %2 WHERE [%3]=?")
                                     .arg(m_config.table, sets.join(QLatin1Char(',')), m_config.keyColumn),
                                 values));
        }
    }
    Msg::info(this, adding ? m_config.addedMessage + name : m_config.modifiedMessage);
    if (ListWindow* list = openListWindow(m_config.listWindow)) list->refillOrThrow();
    for (const OpenComboHook& h : m_config.hooks)
        if (adding ? h.onAdd : h.onModify) appendToOpenCombo(h.window, h.combo, name);
}
