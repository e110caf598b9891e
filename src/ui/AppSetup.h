#pragma once
#include <QList>
#include <QPair>
#include <QStringList>

class QApplication;

// Font names the program's windows and reports ask for ("宋体", "黑体",
// "楷体_GB2312", …) mapped to the installed CJK fonts. Safe to call before
// any application object exists; called again it does nothing.
void registerChineseFonts();

// The font names and the installed faces standing in for each, first choice
// first (the first face holds all of GB2312 with half-em Latin letters).
const QList<QPair<QString, QStringList>>& chineseFontSubstitutes();

// Fonts, Qt's own dialogs in Chinese, the default window font.
void setupApplication(QApplication& app);
