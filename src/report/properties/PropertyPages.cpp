/*
 * Shows a copy of the engine's settings on three tabs and writes the edited tabs back into that
 * copy. The constructor builds the controls, fills them through load and only then starts watching
 * them, so that filling does not count as editing. Each watched change sets the flag of its page;
 * apply reads the controls of flagged pages, converts millimetres to twips and clears the flags.
 * No engine is touched here: the caller fetches the result with values and applies it itself.
 */
#include "PropertyPages.h"

#include "report/engine/ReportDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Empty or unreadable text gives no value, which apply takes as "keep the former one". Spaces
// around the number are allowed.
std::optional<double> numberIn(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}
// Rounds first, then limits to the 16-bit range, so a margin of 600 mm, or 34020 twips, ends as
// 32767. In the default rounding mode a half goes to the even number: 850.5 gives 850.
int toShort(double v) {
    return int(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

// The form layout makes the four fields children of the box. The box itself has no parent until
// the caller puts it in a layout.
QGroupBox* marginFrame(const QString& title, QLineEdit* top, QLineEdit* bottom, QLineEdit* left,
                       QLineEdit* right) {
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("上边:"), top);
    form->addRow(QStringLiteral("下边:"), bottom);
    form->addRow(QStringLiteral("左边:"), left);
    form->addRow(QStringLiteral("右边:"), right);
    return box;
}
// An editable list accepts values outside its items, so its text has to be parsed; a fixed one can
// be read by index.
QComboBox* combo(const QString& name, const QStringList& items, bool editable) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}
} // namespace

// The position of an item carries meaning: load and apply use the index plus one as the draw mode,
// so the item for mode 13 must stay at index 12. Reordering or inserting items would change what
// is stored.
QStringList PropertyPagesDialog::drawModeItems() {
    return {QStringLiteral("1 黑色。 "),
            QStringLiteral("2 非或笔 － 与设置值 15 相反"),
            QStringLiteral("3 与非笔 － 背景色以及画笔反相二者共有颜色的组合。 "),
            QStringLiteral("4 非复制笔 － 设置值 13 (Copy Pen) 的反相 "),
            QStringLiteral("5 与笔非 － 画笔以及显示反相二者共有颜色的组合。 "),
            QStringLiteral("6 反转 － 显示颜色的反相 "),
            QStringLiteral("7 异或笔 － 画笔的颜色以及显示颜色的组合，只取其一。 "),
            QStringLiteral("8 非与笔 － 设置值 9 (Mask Pen) 的反相 "),
            QStringLiteral("9 与笔 － 画笔和显示二者共有颜色的组合。 "),
            QStringLiteral("10 非异或笔 － 方式 7 的反相 (Xor Pen)。  "),
            QStringLiteral("11 无操作 － 输出保持不变。该设置实际上关闭画图。 "),
            QStringLiteral("12 或非笔 － 显示颜色与画笔颜色反相的组合。 "),
            QStringLiteral("13 复制笔（缺省值） － 由 ForeColor 属性指定的颜色。 "),
            QStringLiteral("14 或笔非 － 画笔颜色与显示颜色的反相的组合。 "),
            QStringLiteral("15 或笔 － 画笔颜色与显示颜色的组合。 "),
            QStringLiteral("16 白色。 ")};
}

// The field is created without a parent; the layout it is added to later takes ownership.
QLineEdit* PropertyPagesDialog::edit(const QString& name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

// Works on its own copy of the values, so the caller's struct is not changed by editing.
PropertyPagesDialog::PropertyPagesDialog(const EngineProperties& values, QWidget* parent)
    : QDialog(parent), m_values(values) {
    setObjectName(QStringLiteral("PropertyPages"));
    setWindowTitle(QStringLiteral("属性页"));
    m_tabs = new QTabWidget;

    // 单元格格式
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("单元格格式"));
    m_cellTop = edit(QStringLiteral("txtCellTop"));
    m_cellBottom = edit(QStringLiteral("txtCellBottom"));
    m_cellLeft = edit(QStringLiteral("txtCellLeft"));
    m_cellRight = edit(QStringLiteral("txtCellRight"));
    m_cellRowSpace = combo(QStringLiteral("cmbCellRowSpace"),
                           {"0.2", "0.5", "0.7", "1", "1.2", "1.5", "2", "2.5", "3"}, true);
    m_rowSpace = combo(QStringLiteral("cmbRowSpace"), {"0.5", "1", "1.5", "2", "2.5", "3"}, true);
    QStringList sizes;
    // Whole sizes from 4 to 23. The list is not editable, so load has to find the item by its
    // text.
    for (int i = 4; i <= 23; ++i)
        sizes << QString::number(i);
    m_fontSizeMin = combo(QStringLiteral("cmbFontSizeMin"), sizes, false);
    m_numberMulline = new QCheckBox(QStringLiteral("数字允许多行打印"));
    m_numberMulline->setObjectName(QStringLiteral("chkNumberMulline"));
    m_dateMulline = new QCheckBox(QStringLiteral("日期允许多行打印"));
    m_dateMulline->setObjectName(QStringLiteral("chkDateMulline"));
    auto* cellForm = new QFormLayout;
    cellForm->addRow(QStringLiteral("单元格内文本的行距(行高的倍数)"), m_cellRowSpace);
    cellForm->addRow(QStringLiteral("文本输出时的行距(行高的倍数)"), m_rowSpace);
    cellForm->addRow(QStringLiteral("单元格太小时缩小到的最小字体:"), m_fontSizeMin);
    auto* cellLayout = new QVBoxLayout(cell);
    cellLayout->addWidget(
        marginFrame(QStringLiteral("单元格边距(毫米)"), m_cellTop, m_cellBottom, m_cellLeft, m_cellRight));
    cellLayout->addLayout(cellForm);
    cellLayout->addWidget(m_numberMulline);
    cellLayout->addWidget(m_dateMulline);
    m_tabs->addTab(cell, QStringLiteral("单元格格式"));

    // 页面设置
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("页面设置"));
    // The two buttons exclude each other because they share the group box as parent; checking one
    // unchecks the other.
    m_portrait = new QRadioButton(QStringLiteral("纵向"));
    m_portrait->setObjectName(QStringLiteral("optPortrait"));
    m_landscape = new QRadioButton(QStringLiteral("横向"));
    m_landscape->setObjectName(QStringLiteral("optLandscape"));
    auto* orient = new QGroupBox(QStringLiteral("纸张方向"));
    auto* orientLayout = new QHBoxLayout(orient);
    orientLayout->addWidget(m_portrait);
    orientLayout->addWidget(m_landscape);
    m_top = edit(QStringLiteral("txtTop"));
    m_bottom = edit(QStringLiteral("txtBottom"));
    m_left = edit(QStringLiteral("txtLeft"));
    m_right = edit(QStringLiteral("txtRight"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(orient);
    pageLayout->addWidget(marginFrame(QStringLiteral("页边距(毫米)"), m_top, m_bottom, m_left, m_right));
    pageLayout->addStretch();
    m_tabs->addTab(page, QStringLiteral("页面设置"));

    // 其他
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("其他"));
    m_drawWidth = edit(QStringLiteral("txtDrawWidth"));
    m_printLineTimes = edit(QStringLiteral("txtPrintLineTimes"));
    // The index is the draw style itself, 0 to 6, so the order of these items must not change
    // either.
    m_drawStyle = combo(QStringLiteral("cmbDrawStyle"),
                        {"0实线", "1虚线", "2点线", "3点划线", "4双点划线", "5无线", "6内收实线"}, false);
    m_drawMode = combo(QStringLiteral("cmbDrawMode"), drawModeItems(), false);
    m_toolBar = new QCheckBox(QStringLiteral("显示工具栏"));
    m_toolBar->setObjectName(QStringLiteral("chkToolBar"));
    m_footerFontName = combo(QStringLiteral("cmbFooterFontName"),
                             {"宋体", "楷体_GB2312", "黑体", "隶书", "幼圆", "华文中宋", "华文细黑"}, true);
    QStringList footerSizes;
    for (int i = 4; i <= 20; ++i)
        footerSizes << QString::number(i);
    // This list is editable, unlike the one for the smallest font, so a footer size outside 4 to
    // 20 can be shown and typed.
    m_footerFontSize = combo(QStringLiteral("cmbFooterFontSize"), footerSizes, true);
    auto* otherForm = new QFormLayout(other);
    otherForm->addRow(QStringLiteral("画线宽度:"), m_drawWidth);
    otherForm->addRow(QStringLiteral("打印线宽倍数(请根据打印机不同进行调整):"), m_printLineTimes);
    otherForm->addRow(QStringLiteral("画线样式:(如果线宽或打印倍数大于1,则打印结果总是实线,而不管什么样式)"),
                      m_drawStyle);
    otherForm->addRow(QStringLiteral("画线模式:"), m_drawMode);
    otherForm->addRow(m_toolBar);
    otherForm->addRow(QStringLiteral("页眉页脚字体名称:"), m_footerFontName);
    otherForm->addRow(QStringLiteral("页眉页脚字体大小:"), m_footerFontSize);
    m_tabs->addTab(other, QStringLiteral("其他"));

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Apply)->setText(QStringLiteral("应用"));
    buttons->button(QDialogButtonBox::Apply)->setObjectName(QStringLiteral("cmdApply"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    // The values must be taken over before accept closes the dialog, as a caller waiting on it
    // reads them right afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    // Cancel drops only edits not yet applied. What an earlier press of the apply button wrote
    // stays in the values.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A button with the apply role triggers neither accepted nor rejected, so it needs its own
    // connection; the dialog stays open.
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &PropertyPagesDialog::apply);
    // Installing the layout on the dialog gives it ownership of the tabs and the buttons, which
    // were made without a parent.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    // Must come before the connections below: setting a combo box or a check box from code emits
    // the same signals as a user's change and would mark pages that nobody edited.
    load();
    // Any change marks its page.
    auto watch = [this](QWidget* w, int pageNo) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textEdited, this, [this, pageNo] { markChanged(pageNo); });
        else if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::currentTextChanged, this, [this, pageNo] { markChanged(pageNo); });
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            connect(b, &QAbstractButton::toggled, this, [this, pageNo] { markChanged(pageNo); });
    };
    // The page numbers 0, 1 and 2 are the indexes of m_changed and must match the blocks in apply.
    // A control missing from these lists is still saved, but only when another one on its page was
    // changed.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cellTop, m_cellBottom, m_cellLeft, m_cellRight, m_cellRowSpace,
                                         m_rowSpace, m_fontSizeMin, m_numberMulline, m_dateMulline})
        watch(w, 0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_portrait, m_landscape, m_top, m_bottom, m_left, m_right})
        watch(w, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_drawWidth, m_printLineTimes, m_drawStyle, m_drawMode,
                                                      m_toolBar, m_footerFontName, m_footerFontSize})
        watch(w, 2);
}

void PropertyPagesDialog::load() {
    using PropertyUnits::toMillimetres;
    const EngineProperties& v = m_values;
    m_cellTop->setText(toMillimetres(v.topCellMargin));
    m_cellBottom->setText(toMillimetres(v.bottomCellMargin));
    m_cellLeft->setText(toMillimetres(v.leftCellMargin));
    m_cellRight->setText(toMillimetres(v.rightCellMargin));
    // As the list is editable, a value that is not among its items, such as 0.3, is shown as text.
    m_cellRowSpace->setCurrentText(ReportCommands::number(v.cellRowSpace));
    m_rowSpace->setCurrentText(ReportCommands::number(v.rowSpace));
    // The list holds whole sizes, so the fraction is cut off before the search: 7.5 selects "7".
    m_fontSizeMin->setCurrentIndex(m_fontSizeMin->findText(QString::number(int(v.fontSizeMin))));
    m_numberMulline->setChecked(v.numberMulline);
    m_dateMulline->setChecked(v.dateMulline);
    (v.orientation == 2 ? m_landscape : m_portrait)->setChecked(true);
    m_top->setText(toMillimetres(v.topMargin));
    m_bottom->setText(toMillimetres(v.bottomMargin));
    m_left->setText(toMillimetres(v.leftMargin));
    m_right->setText(toMillimetres(v.rightMargin));
    m_drawWidth->setText(QString::number(v.drawWidth));
    m_printLineTimes->setText(ReportCommands::number(v.printLineTimes));
    // Limits the value to the items there are, so a stored style of 9 shows the last item, index
    // 6.
    m_drawStyle->setCurrentIndex(std::clamp(v.drawStyle, 0, 6));
    // Modes count from 1 and indexes from 0: mode 13 selects index 12, and a mode below 1 selects
    // the first item.
    m_drawMode->setCurrentIndex(std::clamp(v.drawMode - 1, 0, 15));
    m_toolBar->setChecked(v.toolBarVisible);
    m_footerFontName->setCurrentText(v.footerFontName);
    m_footerFontSize->setCurrentText(QString::number(v.footerFontSize));
}

void PropertyPagesDialog::markChanged(int page) {
    m_changed[page] = true;
}

// A flagged page is written whole, including the controls that were not touched. Pages without a
// flag keep their values exactly, with no trip through rounded text.
void PropertyPagesDialog::apply() {
    EngineProperties& v = m_values;
    // A field without a readable number leaves its target alone. "20" gives 20 × 567 ÷ 10 = 1134
    // twips.
    auto mm = [](QLineEdit* e, int& target) {
        if (auto n = numberIn(e->text())) target = toShort(PropertyUnits::fromMillimetres(*n));
    };
    if (m_changed[0]) {
        mm(m_cellTop, v.topCellMargin);
        mm(m_cellBottom, v.bottomCellMargin);
        mm(m_cellLeft, v.leftCellMargin);
        mm(m_cellRight, v.rightCellMargin);
        if (auto n = numberIn(m_cellRowSpace->currentText())) v.cellRowSpace = float(*n);
        if (auto n = numberIn(m_rowSpace->currentText())) v.rowSpace = float(*n);
        v.fontSizeMin = float(m_fontSizeMin->currentText().toInt());
        v.numberMulline = m_numberMulline->isChecked();
        v.dateMulline = m_dateMulline->isChecked();
    }
    if (m_changed[1]) {
        // Any orientation other than 2 was shown as portrait, so applying this page turns it into
        // 1.
        v.orientation = m_landscape->isChecked() ? 2 : 1;
        mm(m_top, v.topMargin);
        mm(m_bottom, v.bottomMargin);
        mm(m_left, v.leftMargin);
        mm(m_right, v.rightMargin);
    }
    if (m_changed[2]) {
        // The line width is a whole number, so "1.7" is stored as 2, while the print factor below
        // keeps its fraction.
        if (auto n = numberIn(m_drawWidth->text())) v.drawWidth = toShort(*n);
        if (auto n = numberIn(m_printLineTimes->text())) v.printLineTimes = float(*n);
        v.drawStyle = m_drawStyle->currentIndex();
        // Undoes the shift made in load, so index 12 is stored as mode 13.
        v.drawMode = m_drawMode->currentIndex() + 1;
        v.toolBarVisible = m_toolBar->isChecked();
        v.footerFontName = m_footerFontName->currentText().trimmed();
        if (auto n = numberIn(m_footerFontSize->currentText())) v.footerFontSize = toShort(*n);
    }
    // With the flags cleared, pressing OK straight after the apply button writes nothing again.
    for (bool& c : m_changed)
        c = false;
}
