/*
 * Keeps the table of commands by name, splits their arguments and writes their output lines.
 * Commands register through add(), find() picks one, and its run function can use parse() and the
 * output helpers.
 */
#include "Commands.h"

#include "data/Database.h"

#include <QMap>
#include <cstdio>

namespace cli {

namespace {

QMap<QString, Command>& commands() {
    static QMap<QString, Command> registered;
    return registered;
}

void writeLine(FILE* f, const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    // Flushing each line keeps stdout and stderr in order when both go to the same place.
    std::fflush(f);
}

} // namespace

void add(const Command& command) {
    commands().insert(command.name, command);
}

const Command* find(const QString& name) {
    const auto it = commands().constFind(name);
    return it == commands().constEnd() ? nullptr : &*it;
}

QList<Command> all() {
    // QMap keeps its keys sorted, which gives the order by name.
    return commands().values();
}

Options parse(const QStringList& args, const QStringList& valued, const QStringList& flags) {
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A lone "--" counts as positional and does not end option parsing.
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
            o.positional << a;
            continue;
        }
        const QString name = a.mid(2);
        if (valued.contains(name)) {
            if (i + 1 >= args.size()) {
                o.error = QStringLiteral("参数 %1 缺少取值。").arg(a);
                return o;
            }
            // The next argument is taken whatever it looks like: with "to" in valued, "--to --x"
            // stores "--x" under "to".
            o.values.insert(name, args[++i]);
        } else if (flags.contains(name)) {
            o.flags.insert(name);
        } else {
            o.error = QStringLiteral("不认识的参数：%1").arg(a);
            return o;
        }
    }
    return o;
}

bool classExists(const QString& className) {
    try {
        // SELECT without FROM gives one row when a condition holds and none otherwise; the four
        // placeholders all get the same trimmed name.
        const db::Result r = db::Connection::open().query(db::Statement(
            QStringLiteral("SELECT 1 WHERE EXISTS(SELECT 1 FROM [班级] WHERE trim([班级名称])=?) "
                           "OR EXISTS(SELECT 1 FROM [幼儿档案] WHERE trim([班级名称])=?) "
                           "OR EXISTS(SELECT 1 FROM [幼儿收退费] WHERE trim([班级名称])=?) "
                           "OR EXISTS(SELECT 1 FROM [幼儿体检] WHERE trim([班级名称])=?)"),
            QVariantList(4, className.trimmed())));
        if (r.rowCount() > 0) return true;
        err(QStringLiteral("没有这个班级：%1").arg(className.trimmed()));
    } catch (const db::Error& e) {
        err(QStringLiteral("读取数据失败：%1").arg(e.message()));
    }
    return false;
}

void out(const QString& line) {
    writeLine(stdout, line);
}
void err(const QString& line) {
    writeLine(stderr, line);
}

} // namespace cli
