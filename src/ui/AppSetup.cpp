#include "AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void registerChineseFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    const QString kai = QStringLiteral("AR PL UKai CN");
    QFont::insertSubstitutions(QStringLiteral("宋体"), {serif, sans});
    QFont::insertSubstitutions(QStringLiteral("新宋体"), {serif, sans});
    QFont::insertSubstitutions(QStringLiteral("SimSun"), {serif, sans});
    QFont::insertSubstitutions(QStringLiteral("黑体"), {sans, serif});
    QFont::insertSubstitutions(QStringLiteral("SimHei"), {sans, serif});
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), {kai, serif});
    QFont::insertSubstitutions(QStringLiteral("楷体"), {kai, serif});
    QFont::insertSubstitutions(QStringLiteral("仿宋_GB2312"), {serif});
    QFont::insertSubstitutions(QStringLiteral("隶书"), {kai, serif});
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
