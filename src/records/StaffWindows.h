#pragma once
// Staff records: the list window frm教职工档案资料 over 教职工档案 and the
// record editor frm教职工档案处理 with its three tabs (basic data with the
// photograph, the personal profile, the papers).
#include "StaffRecords.h"
#include "ui/list/EditorFrame.h"
#include "ui/list/ListDescription.h"
#include "ui/list/ListWindow.h"

#include <QHash>

class PhotoFrame;
class QComboBox;
class DateBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace StaffNames {
inline const QString listWindow = QStringLiteral("frm教职工档案资料");
inline const QString editor = QStringLiteral("frm教职工档案处理");
inline const QString departments = QStringLiteral("frm部门设置");
inline const QString addCaption = QStringLiteral("添加教职工档案");
inline const QString modifyCaption = QStringLiteral("修改教职工档案");
} // namespace StaffNames

class StaffListWindow : public ListWindow {
    Q_OBJECT
public:
    explicit StaffListWindow(QWidget* parent = nullptr);
    static ListWindowConfig configuration();
    // The list as the window, its report, its export and "report staff" know it.
    static const ListDescription& description();

    // (Re)fills the list with every staff record; called when the window
    // opens and after each insert.
    void 列出教职工信息();
    // A record modified by the editor: its row takes the values by caption.
    void 更新教职工(qint64 工号, const QHash<QString, QString>& values);
};

class StaffEditor : public EditorFrame {
    Q_OBJECT
public:
    explicit StaffEditor(QWidget* parent = nullptr);

    // Refills the department combo from 部门 (cleared only when there are
    // rows); the department chosen before stays chosen when it still exists.
    void 列出部门();

    // The record as the form holds it (texts not yet trimmed).
    StaffRecord record() const;

    PhotoFrame* photo() const { return m_photo; }
    QTabWidget* tabs() const { return m_tabs; }

    void 选择照片();
    void 拍照();
    void 清除照片();

protected:
    void loadRecord() override;
    bool validate() override;
    void store() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* text(int index) const { return m_texts.value(index); }
    QComboBox* combo(int index) const { return m_combos.value(index); }
    void 列出工资标准();
    void showNextNumber();
    QString storePhoto();
    void updateListRow(const StaffRecord& r);

    QTabWidget* m_tabs = nullptr;
    QHash<int, QLineEdit*> m_texts;  // txtInfo(i)
    QHash<int, QComboBox*> m_combos; // cmbInfo(i)
    QList<QWidget*> m_bound;         // the fields carrying their column in Tag
    DateBox* m_birth = nullptr;
    DateBox* m_joined = nullptr;
    QPlainTextEdit* m_profile = nullptr;
    QPlainTextEdit* m_papers = nullptr;
    PhotoFrame* m_photo = nullptr;
    QHash<QWidget*, QWidget*> m_enterNext; // where Enter moves the focus
};
