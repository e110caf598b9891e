#include "AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// The installed faces standing in for each font name. Each list starts with a
// face whose Latin letters and digits are half an em wide, as in the Chinese
// system fonts the reports were laid out for, and which holds all of GB2312;
// the faces after it fill in the rest of GBK (rare characters in names).
// The choice was made by measurement: tests/app/test_setup.cpp keeps it.
const QString SungtiGB = QStringLiteral("AR PL SungtiL GB");      // fonts-arphic-gbsn00lp
const QString KaitiGB = QStringLiteral("AR PL KaitiM GB");        // fonts-arphic-gkai00mp
const QString UMing = QStringLiteral("AR PL UMing CN");           // fonts-arphic-uming
const QString UKai = QStringLiteral("AR PL UKai CN");             // fonts-arphic-ukai
const QString SansMono = QStringLiteral("Noto Sans Mono CJK SC"); // fonts-noto-cjk
const QString Sans = QStringLiteral("Noto Sans CJK SC");
const QString Serif = QStringLiteral("Noto Serif CJK SC");

const QStringList& songFaces() {
    static const QStringList l{SungtiGB, UMing, Serif, Sans};
    return l;
}
const QStringList& heiFaces() {
    static const QStringList l{SansMono, Sans, Serif, UMing};
    return l;
}
const QStringList& kaiFaces() {
    static const QStringList l{KaitiGB, UKai, UMing, Serif};
    return l;
}
} // namespace

const QList<QPair<QString, QStringList>>& chineseFontSubstitutes() {
    static const QList<QPair<QString, QStringList>> table{
        {QStringLiteral("宋体"), songFaces()},        {QStringLiteral("新宋体"), songFaces()},
        {QStringLiteral("SimSun"), songFaces()},      {QStringLiteral("华文中宋"), songFaces()},
        {QStringLiteral("仿宋_GB2312"), songFaces()}, {QStringLiteral("黑体"), heiFaces()},
        {QStringLiteral("SimHei"), heiFaces()},       {QStringLiteral("幼圆"), heiFaces()},
        {QStringLiteral("华文细黑"), heiFaces()},     {QStringLiteral("楷体_GB2312"), kaiFaces()},
        {QStringLiteral("楷体"), kaiFaces()},         {QStringLiteral("隶书"), kaiFaces()},
    };
    return table;
}

void registerChineseFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const auto& [name, faces] : chineseFontSubstitutes())
        QFont::insertSubstitutions(name, faces);
}

void setupApplication(QApplication& app) {
    registerChineseFonts();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    QFont f(QStringLiteral("宋体"), 9);
    app.setFont(f);
}
