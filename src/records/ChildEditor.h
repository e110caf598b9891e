#pragma once
#include "ChildRecord.h"
#include "ui/list/EditorFrame.h"

#include <QVector>

class QComboBox;
class DateBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class PhotoFrame;

// frm幼儿信息处理: adds a child's record (staying open and reset for the next
// child after each save) or modifies one (closing after the save, the row of
// the children list updated in place), with the photograph and the record
// card. The "..." buttons open the class, introducer and fee-standard windows,
// which append what they save to the combos here.
class ChildEditor : public EditorFrame {
    Q_OBJECT
public:
    explicit ChildEditor(QWidget* parent = nullptr);

    // The record as the fields hold it (texts trimmed when read).
    ChildRecord record() const;
    PhotoFrame* photoFrame() const { return m_photo; }

    void 选择照片();
    void 拍照();
    void 清除照片();
    void 打印卡片();

    void done(int result) override;

protected:
    void loadRecord() override;
    bool validate() override;
    void store() override;

private:
    QLineEdit* text(int index) const { return m_texts[index]; }
    QComboBox* combo(int index) const { return m_combos[index]; }
    void fillChoices();
    void showNextNumber();
    void resetForNextChild();
    // Stores a picture chosen from outside the Photo folder; throws db::Error
    // with the reason when it cannot.
    QString storePhoto();
    qint64 insertRecord();
    void updateListRow(const ChildRecord& record);

    QVector<QLineEdit*> m_texts;  // txtInfo(0) … txtInfo(12); 4 and 5 unused
    QPlainTextEdit* m_notes;      // txtInfo(13)
    QVector<QComboBox*> m_combos; // cmbInfo(0) … cmbInfo(4)
    DateBox* m_birth;
    DateBox* m_enrolment;
    PhotoFrame* m_photo;
};
