// The help pages: they name every command of the main window's menus and
// toolbar and every command-line command the program has, their links lead
// to pages and places that exist, and the program's own help window follows
// them.
#include "TestSupport.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/Registry.h"
#include "data/Session.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

namespace {

// KG_SOURCE_DIR has to be defined by the build as a string literal, since it is joined to the path
// at compile time. The pages are read from the source tree.
QString helpDir() {
    return QStringLiteral(KG_SOURCE_DIR "/docs/help");
}

// Keyed by bare file name, the form in which the pages link to each other. A page that cannot be
// read is left out, so links to it count as broken.
QHash<QString, QString> pages() {
    QHash<QString, QString> out;
    const QDir dir(helpDir());
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) out.insert(name, QString::fromUtf8(f.readAll()));
    }
    return out;
}

// The text a reader sees on all pages together.
QString allText() {
    QString text;
    const auto all = pages();
    for (const QString& html : all) {
        QTextDocument d;
        d.setHtml(html);
        // Plain text leaves out tags and attributes, so a caption that stands only in a link
        // target does not count as described. The line end keeps words of two pages from running
        // together into a false match.
        text += d.toPlainText() + QLatin1Char('\n');
    }
    return text;
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<ScriptedMessages> m_msg;

private Q_SLOTS:
    void initTestCase() { registerAllWindows(); }
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_msg = std::make_unique<ScriptedMessages>();
        Session::当前用户() = QStringLiteral("超级管理员");
    }
    // Taken down in the reverse order of init().
    void cleanup() {
        m_msg.reset();
        m_dir.reset();
    }

    void everyMenuAndToolbarCommandIsDescribed() {
        const QString text = allText();
        MainWindow w;
        QStringList captions;
        // Goes one level deep: a submenu counts by its own caption, and its entries are not looked
        // at.
        for (QAction* menu : w.menuBar()->actions())
            if (menu->menu())
                for (QAction* a : menu->menu()->actions())
                    if (!a->isSeparator()) captions << a->text();
        for (QAction* a : w.findChild<QToolBar*>(QStringLiteral("tbBar"))->actions())
            if (!a->isSeparator()) captions << a->text();
        // With no captions found the loop below would have nothing to miss and the test would
        // pass, so a minimum is asked for first.
        QVERIFY(captions.size() > 25);
        QStringList missing;
        for (QString c : std::as_const(captions)) {
            // The dots on a caption that opens a dialog are not expected in the running text of
            // the help.
            c.remove(QStringLiteral("..."));
            if (!text.contains(c)) missing << c;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        // What the lists offer beside their menu entries.
        for (const char* topic : {"导入", "自动备份", "欠费查询", "收支概览", "拼音", "命令行", "导出PDF",
                                  "没有可用的打印机", "详细查询", "批量处理", "每日提醒"})
            QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
    }

    void everyCommandLineCommandIsDescribed() {
        const ProgramRun help = runProgram(*m_dir, {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QStringList commands;
        // Takes one or two lower-case words after the program's name and stops before options: an
        // indented "kindergarten report fees --from" gives "report fees". The leading space is
        // required, so a line that begins with 用法 is not taken for a command.
        static const QRegularExpression usage(QStringLiteral("^\\s+kindergarten ([a-z]+(?: [a-z]+)?)"));
        for (const QString& line : help.out.split(QLatin1Char('\n'))) {
            const auto m = usage.match(line);
            if (m.hasMatch()) commands << m.captured(1);
        }
        QVERIFY(commands.size() >= 5);
        // The raw HTML is searched here, so a command must stand in one piece there, without tags
        // between its words. An absent page gives an empty string and fails on the first command.
        const QString page = pages().value(QStringLiteral("commandline.html"));
        for (const QString& c : std::as_const(commands))
            QVERIFY2(page.contains(QStringLiteral("kindergarten ") + c), qPrintable(c));
    }

    // Every link leads to a page of the help and, with a place, to a place
    // on it.
    void linksLeadSomewhere() {
        const auto all = pages();
        QVERIFY(all.contains(QStringLiteral("index.html")));
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        QStringList broken;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            for (auto m = href.globalMatch(it.value()); m.hasNext();) {
                const QString target = m.next().captured(1);
                // "input.html#pinyin" splits into the page input.html and the place pinyin.
                // "#pinyin" alone has an empty file part and is looked up on the page that
                // contains it.
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                const QString place = target.section(QLatin1Char('#'), 1);
                const QString page = file.isEmpty() ? it.key() : file;
                // A link to an outside address counts as broken too, as its target is no key in
                // the map. The place must be written as id="..." with double quotes to be found.
                if (!all.contains(page) ||
                    (!place.isEmpty() && !all.value(page).contains(QStringLiteral("id=\"%1\"").arg(place))))
                    broken << it.key() + QStringLiteral(" → ") + target;
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    // The program's own window shows the pages and follows their links.
    void helpWindowFollowsLinks() {
        HelpWindow w(helpDir() + QStringLiteral("/index.html"));
        QVERIFY(w.browser()->toPlainText().contains(QStringLiteral("目录")));
        // A relative address, resolved against the page now open, so index.html has to be loaded
        // first.
        w.browser()->setSource(QUrl(QStringLiteral("input.html#pinyin")));
        QVERIFY(w.browser()->toPlainText().contains(QStringLiteral("zhangxiaoy")));
        // path() leaves out the #pinyin part, so the comparison is with the file name alone.
        QVERIFY(w.browser()->source().path().endsWith(QStringLiteral("input.html")));
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
