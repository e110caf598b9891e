// Lays out files of the installed application directory:
//   kg_install db <schema.sql> <seed.sql> <factory password> <out.db>
//   kg_install background <out.jpg>
//   kg_install banner <out.h>     the sign-in banner's pixels, for the executable
#include "data/Digest.h"
#include "ui/LoginBanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

// Returns 1 so that a command can report an error and hand back the process exit code in one
// statement.
static int fail(const QString& what) {
    std::fprintf(stderr, "kg_install: %s\n", qPrintable(what));
    return 1;
}

// On failure the target string is left untouched; only the return value tells an unreadable file
// from an empty one.
static bool readText(const QString& path, QString* text) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    *text = QString::fromUtf8(f.readAll());
    return true;
}

// Builds the database under a temporary name beside the target and moves it into place only once
// all the SQL has run, so a failing script leaves an existing database as it was.
static int makeDatabase(const QStringList& args) {
    if (args.size() != 4) return fail("usage: db <schema> <seed> <password> <out>");
    QString schema, seed;
    if (!readText(args[0], &schema) || !readText(args[1], &seed)) return fail("cannot read the SQL files");
    // Only the seed is searched for the placeholder, and every occurrence is replaced; the schema
    // runs as written.
    seed.replace(QStringLiteral("@FACTORY_DIGEST@"), passwordDigest(args[2]));
    const QString out = args[3];
    QDir().mkpath(QFileInfo(out).absolutePath());
    const QString tmp = out + QStringLiteral(".new");
    // A leftover from an interrupted run would otherwise be opened with its old contents, and the
    // schema would run on top of them.
    QFile::remove(tmp);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmp.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return fail("cannot create " + tmp);
    char* err = nullptr;
    // The parts are joined with nothing between them, so the schema has to end its last statement
    // with a semicolon. Neither script may open or commit a transaction of its own, since this one
    // wraps both.
    const QByteArray sql = ("BEGIN;" + schema + seed + "COMMIT;").toUtf8();
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // Copy the message before freeing it, as SQLite allocated the buffer.
        const QString msg = QString::fromUtf8(err);
        sqlite3_free(err);
        sqlite3_close(db);
        QFile::remove(tmp);
        return fail(msg);
    }
    sqlite3_close(db);
    // QFile::rename refuses to overwrite, so the old file has to go first.
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) return fail("cannot write " + out);
    return 0;
}

// A quiet default picture for the main window's free area.
static int makeBackground(const QStringList& args) {
    if (args.size() != 1) return fail("usage: background <out.jpg>");
    QImage img(1600, 1000, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 1000);
    sky.setColorAt(0, QColor(0xcf, 0xe8, 0xfb));
    sky.setColorAt(1, QColor(0xfd, 0xf6, 0xe3));
    // A new QImage holds uninitialised pixels; this fill covers all of them.
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe0, 0x8a));
    p.drawEllipse(QPointF(1320, 210), 110, 110);
    QPainterPath hills;
    hills.moveTo(0, 820);
    hills.cubicTo(300, 700, 600, 760, 900, 820);
    hills.cubicTo(1150, 870, 1400, 740, 1600, 780);
    hills.lineTo(1600, 1000);
    hills.lineTo(0, 1000);
    p.setBrush(QColor(0xa8, 0xd5, 0x8c));
    p.drawPath(hills);
    const QColor blocks[] = {QColor(0xf2, 0x8b, 0x82), QColor(0x8a, 0xb4, 0xf8), QColor(0xfb, 0xbc, 0x04)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(blocks[i]);
        // Each block is 110 wide on a step of 130, leaving gaps of 20, and sits 10 higher than the
        // one before: x 220, 350, 480 and y 700, 690, 680.
        p.drawRoundedRect(QRectF(220 + i * 130, 700 - i * 10, 110, 110), 14, 14);
    }
    // The painter must finish before the image is saved.
    p.end();
    QDir().mkpath(QFileInfo(args[0]).absolutePath());
    return img.save(args[0], "JPG", 90) ? 0 : fail("cannot write " + args[0]);
}

// The banner painted here, with the fonts the program uses, as a C array.
// The file is rewritten only when its text changes.
static int makeBanner(const QStringList& args) {
    if (args.size() != 1) return fail("usage: banner <out.h>");
    const QByteArray packed = LoginBanner::pack(LoginBanner::paint());
    QByteArray text = "// Made by kg_install: the sign-in banner's pixels, compressed.\n"
                      "static const unsigned char loginBannerPacked[] = {";
    for (qsizetype i = 0; i < packed.size(); ++i) {
        if (i % 24 == 0) text += "\n   ";
        // The cast keeps bytes above 127 positive: 0xFF is written as 255, not -1, which would not
        // fit an unsigned char initialiser.
        text += ' ' + QByteArray::number(uchar(packed[i])) + ',';
    }
    text += "\n};\n";
    QFile old(args[0]);
    // Returning here keeps the file's timestamp, so a build need not recompile what includes it. A
    // missing file fails to open and falls through to the write.
    if (old.open(QIODevice::ReadOnly) && old.readAll() == text) return 0;
    old.close();
    QDir().mkpath(QFileInfo(args[0]).absolutePath());
    QFile out(args[0]);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return fail("cannot write " + args[0]);
    return 0;
}

int main(int argc, char** argv) {
    // Decided from the raw arguments because the application object does not exist yet. Drawing
    // text needs QGuiApplication's fonts; the background is only shapes on a QImage and does
    // without.
    const bool painting = argc > 1 && QByteArray(argv[1]) == "banner";
    std::unique_ptr<QCoreApplication> app(painting ? new QGuiApplication(argc, argv)
                                                   : new QCoreApplication(argc, argv));
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty()) return fail("usage: db|background ...");
    // Removing the command name leaves just its operands, which is what each command counts.
    const QString cmd = args.takeFirst();
    if (cmd == QLatin1String("db")) return makeDatabase(args);
    if (cmd == QLatin1String("background")) return makeBackground(args);
    if (cmd == QLatin1String("banner")) return makeBanner(args);
    return fail("unknown command " + cmd);
}
