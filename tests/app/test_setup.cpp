#include "data/Session.h"
#include "report/engine/TextMeasure.h"
#include "ui/AppSetup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringDecoder>
#include <QTest>
#include <QTextLayout>

namespace {
// The characters of GB2312 (rows 0xA1 to 0xF7) and those GBK adds, without
// the user-defined areas.
std::pair<QString, QString> gbkCharacters() {
    QString gb2312, rest;
    QStringDecoder gbk("GBK");
    for (int hi = 0x81; hi <= 0xFE; ++hi)
        for (int lo = 0x40; lo <= 0xFE; ++lo) {
            if (lo == 0x7F) continue;
            const char bytes[2] = {char(hi), char(lo)};
            const QString c = gbk.decode(QByteArrayView(bytes, 2));
            if (c.size() != 1 || c.at(0) == QChar::ReplacementCharacter) continue;
            if (c.at(0).unicode() >= 0xE000 && c.at(0).unicode() < 0xF900) continue;
            if (hi >= 0xA1 && hi <= 0xF7 && lo >= 0xA1)
                gb2312 += c;
            else
                rest += c;
        }
    return {gb2312, rest};
}
} // namespace

class TestSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ethnicGroups() {
        const QStringList groups = Session::民族();
        QCOMPARE(groups.size(), 57);
        QCOMPARE(groups.first(), QStringLiteral("汉族"));
        QCOMPARE(groups.last(), QStringLiteral("其他民族"));
        QCOMPARE(QSet<QString>(groups.begin(), groups.end()).size(), 57);
    }

    // The seven fonts of the report footers and the names the reports use,
    // measured on the report engine's fixed device: Latin letters and digits
    // half an em wide (100 twips at 10 points, as in the Chinese system
    // fonts), ideographs a whole em, every GB2312 character in the first
    // face, and no GBK character without a glyph. A font package that
    // changes these would move every line and page break of the reports.
    void chineseFontsMeasureLikeTheOriginals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        const QList<std::tuple<const char*, const char*>> names{
            {"宋体", "AR PL SungtiL GB"},       {"黑体", "Noto Sans Mono CJK SC"},
            {"楷体_GB2312", "AR PL KaitiM GB"}, {"楷体", "AR PL KaitiM GB"},
            {"隶书", "AR PL KaitiM GB"},        {"幼圆", "Noto Sans Mono CJK SC"},
            {"华文中宋", "AR PL SungtiL GB"},   {"华文细黑", "Noto Sans Mono CJK SC"},
        };
        for (const auto& [name, family] : names)
            for (bool bold : {false, true})
                QTest::addRow("%s%s", name, bold ? " bold" : "")
                    << QString::fromUtf8(name) << QString::fromUtf8(family) << bold;
    }
    void chineseFontsMeasureLikeTheOriginals() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        setupApplication(*qApp);
        QCOMPARE(QFontInfo(QFont(name, 12)).family(), family);

        FontSpec spec;
        spec.name = name;
        spec.size = 10;
        spec.bold = bold;
        spec.weight = bold ? 700 : 400;
        TextMeasure m;
        m.setFont(spec);
        for (QChar c : QStringLiteral("0123456789.-,:ABCMWXabcmwx"))
            QCOMPARE(m.width(QString(c)), 100.0);
        QCOMPARE(m.width(u"13900000000"), 1100.0);
        QCOMPARE(m.width(u"中文"), 400.0);

        // Glyph by glyph: which face draws each character.
        static const auto [gb2312, gbkRest] = gbkCharacters();
        const QFont font = TextMeasure::fontFor(spec);
        auto faces = [&](const QString& text, int* missing) {
            QSet<QString> used;
            QTextLayout layout(text, font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(1e9);
            layout.endLayout();
            for (const QGlyphRun& run : line.glyphRuns()) {
                used << run.rawFont().familyName().toLower();
                for (quint32 g : run.glyphIndexes())
                    if (g == 0) ++*missing;
            }
            return used;
        };
        int missing = 0;
        QCOMPARE(faces(gb2312, &missing), QSet<QString>{family.toLower()});
        QCOMPARE(missing, 0);
        const QSet<QString> ours = [&] {
            QSet<QString> s;
            for (const auto& [n, list] : chineseFontSubstitutes())
                if (n == name)
                    for (const QString& f : list)
                        s << f.toLower();
            return s;
        }();
        QVERIFY(faces(gbkRest, &missing).subtract(ours).isEmpty());
        QCOMPARE(missing, 0);
    }

    void qtDialogsSpeakChinese() {
        setupApplication(*qApp);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }
};

QTEST_MAIN(TestSetup)
#include "test_setup.moc"
