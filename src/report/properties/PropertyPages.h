#pragma once
#include "EngineProperties.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

// The engine's three property pages, "单元格格式", "页面设置" and "其他", as
// one dialog. A page that was changed writes all of its properties when the
// dialog is applied; the others are left as they were.
class PropertyPagesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PropertyPagesDialog(const EngineProperties& values, QWidget* parent = nullptr);

    // The values with the changed pages applied.
    EngineProperties values() const { return m_values; }
    void apply();

    static QStringList drawModeItems();

private:
    void load();
    void markChanged(int page);
    QLineEdit* edit(const QString& name);
    QTabWidget* m_tabs = nullptr;
    EngineProperties m_values;
    bool m_changed[3] = {false, false, false};
    // 单元格格式
    QLineEdit *m_cellTop, *m_cellBottom, *m_cellLeft, *m_cellRight;
    QComboBox *m_cellRowSpace, *m_rowSpace, *m_fontSizeMin;
    QCheckBox *m_numberMulline, *m_dateMulline;
    // 页面设置
    QRadioButton *m_portrait, *m_landscape;
    QLineEdit *m_top, *m_bottom, *m_left, *m_right;
    // 其他
    QLineEdit *m_drawWidth, *m_printLineTimes;
    QComboBox *m_drawStyle, *m_drawMode, *m_footerFontName, *m_footerFontSize;
    QCheckBox* m_toolBar;
};
