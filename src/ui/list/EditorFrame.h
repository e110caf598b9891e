#pragma once
// The editor every module shares: a modal dialog whose caption decides
// between adding and modifying (the add caption means add, any other caption
// modify), whose Tag property carries the record key, and which reads its
// record once per opening (the record-loaded flag). A module subclasses it:
//
//     class ClassEditor : public EditorFrame {
//     public:
//         ClassEditor(QWidget* parent) : EditorFrame(QStringLiteral("添加班级"), parent) {
//             setObjectName("frm班级处理");
//             name = addLineEdit("txtName", "班级名称：");        // selects its text on focus
//             notes = addTextEdit("txtMiaoShu", "简要描述：");
//             addButtons("Command1", "确定(&O)", "Command2", "取消(&C)");
//             chainEnter({name, teacher, notes});                // Enter moves on; the last saves
//         }
//     protected:
//         void loadRecord() override;   // modify mode, first activation: read the row of tagNumber()
//         bool validate() override {    // "错误" message when a required field is blank
//             return requireFilled({name, teacher}, "班级名称与班主任是必填项目，请填写完整！");
//         }
//         void store() override;        // insert or update; throw db::Error on failure
//     };
//
// save() (the OK button, Enter in the last field) runs validate(), then
// store(); a db::Error from store() is shown in the "错误" box with SQLite's
// message and the editor stays open with the user's input; otherwise it
// closes. For simple tables RecordEditor (RecordEditor.h) does all of it
// from a description of the fields.
//
// Another desk may change or delete the record while it is open here. So
// loadRecord() keeps the row it read (keepAsLoaded(row)) and store() hands
// asLoaded() to its update (db::LoadedRow): a record no longer as it was
// read is left as the other desk made it, the clerk is told, and the editor
// stays open.
#include "data/LoadedRow.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Result;
}

class EditorFrame : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Tag READ tag WRITE setTag)
public:
    explicit EditorFrame(const QString& addCaption, QWidget* parent = nullptr);

    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    // The key in Tag as a number (leading blanks allowed); 0 when not a number.
    qint64 tagNumber() const;

    const QString& addCaption() const { return m_addCaption; }
    bool isAdding() const { return windowTitle() == m_addCaption; }
    bool recordLoaded() const { return m_loaded; }

    // Form building: a label (right-aligned) and a field per row of a grid.
    QGridLayout* form() const { return m_form; }
    QLineEdit* addLineEdit(const QString& name, const QString& label, const QString& column = QString());
    QPlainTextEdit* addTextEdit(const QString& name, const QString& label, const QString& column = QString());
    QComboBox* addComboBox(const QString& name, const QString& label, const QStringList& items,
                           const QString& column = QString());
    // Adds a control of the module's own kind on a row of the form.
    void addRow(const QString& label, QWidget* field, const QString& column = QString());
    // OK and Cancel at the foot; OK saves, Cancel closes without saving.
    void addButtons(const QString& okName, const QString& okCaption, const QString& cancelName,
                    const QString& cancelCaption);
    QPushButton* okButton() const { return m_ok; }

    // Enter in each field moves the focus to the next; Enter in the last
    // saves, unless lastSaves is false (the last field keeps its own Enter: a
    // multi-line field breaks the line).
    void chainEnter(const QList<QWidget*>& fields, bool lastSaves = true);

    // A field's text, trimmed (line edit, text edit, combo box).
    static QString textOf(const QWidget* field);
    static void setTextOf(QWidget* field, const QString& text);
    // Every field added with a column takes that column's value from the
    // current row of the result (text as stored, NULL as empty).
    void loadColumns(const db::Result& row);
    // The fields added with a column, in the order they were added.
    const QList<QWidget*>& boundFields() const { return m_bound; }

    // Shows the "错误" box with the message and answers false when one of
    // the fields is blank after trimming.
    bool requireFilled(const QList<QWidget*>& fields, const QString& message);

public slots:
    // Validate, store, close; a database error keeps the editor open.
    void save();

protected:
    // Modify mode, first activation only: read the record (silently on failure).
    virtual void loadRecord() {}
    virtual bool validate() { return true; }
    // The writes and what follows them (message, list refill, hooks). Throws
    // db::Error on failure.
    virtual void store() = 0;
    // Called from loadRecord() with the record's row ("SELECT *" of its
    // table; no rows when it is gone): what store() checks before writing.
    void keepAsLoaded(const db::Result& row) { m_asLoaded = db::LoadedRow(row); }
    const db::LoadedRow& asLoaded() const { return m_asLoaded; }
    // Called from store(): this save leaves the editor open (an editor that
    // is reset for the next record after each save).
    void stayOpenAfterSave() { m_stayOpen = true; }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_addCaption;
    QString m_tag;
    bool m_loaded = false;
    bool m_sizeFixed = false;
    QGridLayout* m_form;
    QPushButton* m_ok = nullptr;
    QList<QWidget*> m_chain;
    bool m_lastSaves = true;
    bool m_stayOpen = false;
    QList<QWidget*> m_bound;
    db::LoadedRow m_asLoaded;
};
