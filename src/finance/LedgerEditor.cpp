/*
 * Carries one money record between the editor's bound fields and its table row. A field is matched
 * to its column by its "Tag" property: values() goes through the table's columns and looks for the
 * field, loadRecord() goes through the fields and looks up the column. What loadRecord() has read
 * is kept as loaded, and store() hands it back when it updates. After a save the list window is
 * refilled if it is open.
 */
#include "LedgerEditor.h"

#include "FeeEntry.h"
#include "ui/DateBox.h"
#include "ui/Messages.h"
#include "ui/MoneyBox.h"
#include "ui/list/FilterBar.h"
#include "ui/list/ListWindow.h"
#include "ui/list/OpenEditors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

LedgerEditor::LedgerEditor(const LedgerEditorConfig& config, QWidget* parent)
    : EditorFrame(config.addCaption, parent), m_config(config) {
    setObjectName(m_config.name);
    if (!m_config.designCaption.isEmpty()) setWindowTitle(m_config.designCaption);
}

DateBox* LedgerEditor::addDate(const QString& column) {
    DateBox* d = makeDatePicker(QStringLiteral("DTPRiQi"), QDate::currentDate(), this);
    addRow(QStringLiteral("日期："), d, column);
    return d;
}

MoneyBox* LedgerEditor::addMoney(const QString& name, const QString& label, const QString& column) {
    auto* box = new MoneyBox(this);
    box->setObjectName(name);
    addRow(label, box, column);
    return box;
}

QPlainTextEdit* LedgerEditor::addRemark(const QString& column) {
    return addTextEdit(QStringLiteral("txtBeiZhu"), QStringLiteral("备注："), column);
}

void LedgerEditor::setLabelBold(QWidget* field) {
    for (QLabel* l : findChildren<QLabel*>()) {
        // A label is matched to the field through its buddy, so a label without one is passed
        // over.
        if (l->buddy() != field) continue;
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
}

QVariantList LedgerEditor::values() const {
    QVariantList out;
    // The columns, not the fields, set the order, because Ledger::insert and Ledger::update take
    // the values by position. A column without a field still adds a null, so later values do not
    // shift.
    for (const QString& column : m_config.table->columns) {
        QVariant v;
        for (QWidget* f : boundFields()) {
            if (f->property("Tag").toString() != column) continue;
            if (const auto* d = qobject_cast<const DateBox*>(f)) {
                v = db::dateText(d->date());
            } else if (const auto* m = qobject_cast<const MoneyBox*>(f)) {
                if (const auto amount = m->amount()) v = *amount;
            } else {
                v = textOf(f);
            }
            break;
        }
        out << v;
    }
    return out;
}

void LedgerEditor::loadRecord() {
    const db::Result row = Ledger::read(*m_config.table, tagNumber());
    keepAsLoaded(row);
    if (row.rowCount() == 0) return;
    for (QWidget* f : boundFields()) {
        const QVariant v = row.value(f->property("Tag").toString());
        if (auto* d = qobject_cast<DateBox*>(f)) {
            // Of "2024-03-05 00:00:00" only "2024-03-05" is read. A text that gives no date leaves
            // the picker at the day it already shows.
            if (const auto day = Fees::readDate(v.toString().left(10))) d->setDate(*day);
        } else if (auto* m = qobject_cast<MoneyBox*>(f)) {
            // A NULL amount converts to 0 here.
            m->setAmount(v.toDouble());
        } else {
            setTextOf(f, v.toString());
        }
    }
    loaded(row);
}

void LedgerEditor::store() {
    const QVariantList v = values();
    // db::Error is not caught here, so a failed insert or update skips the message and the refill.
    if (isAdding()) {
        Ledger::insert(*m_config.table, v);
        Msg::info(this, m_config.addedMessage);
    } else {
        Ledger::update(*m_config.table, tagNumber(), v, asLoaded());
        Msg::info(this, m_config.modifiedMessage);
    }
    // The save stands; a list that cannot be read now stays as it was.
    if (ListWindow* list = openListWindow(m_config.listWindow)) list->refill();
}
