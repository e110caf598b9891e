// kindergarten server init|migrate|use|off: setting an installation up on a
// PostgreSQL server, or back on its own file.
#include "CommandLine.h"
#include "data/AppPaths.h"
#include "data/Database.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"

namespace {

using namespace db;

// The connection string of "server init|migrate|use": one argument, no password.
bool connectionArgument(const QStringList& args, QString* conninfo) {
    // Shared by the three commands that take a server. It prints its own message on failure, so
    // callers just return 1, and *conninfo may be used only after true.
    const cli::Options o = cli::parse(args, {});
    if (!o.ok()) {
        cli::err(o.error);
        return false;
    }
    if (o.positional.size() != 1 || o.positional.first().trimmed().isEmpty()) {
        cli::err(QStringLiteral("请给出一个连接字符串，例如 \"host=服务器 dbname=kindergarten user=园长\"。"));
        return false;
    }
    *conninfo = o.positional.first().trimmed();
    // Checked here, before any command connects or stores the string, so that a password never
    // reaches the settings file through these commands.
    if (ServerMode::hasPassword(*conninfo)) {
        cli::err(QStringLiteral("连接字符串中不能写密码（设置文件不保存密码）：请把密码写在 ~/.pgpass 中。"));
        return false;
    }
    return true;
}

// Prepares a database but leaves this machine's setting alone; switching over is the job of
// "server use".
int initCommand(const QStringList& args) {
    QString conninfo;
    if (!connectionArgument(args, &conninfo)) return 1;
    try {
        Connection server = Connection::openServer(conninfo);
        // The tables must exist before the seed rows can go into them.
        ServerSetup::installSchema(server);
        ServerSetup::installSeed(server);
    } catch (const Error& e) {
        cli::err(QStringLiteral("建立数据库失败：%1").arg(e.message()));
        return 1;
    }
    cli::out(QStringLiteral("已在%1建立数据库。").arg(ServerMode::describe(conninfo)));
    return 0;
}

// Copies the local file to a server and switches this machine over only after the comparison. Each
// failure before that returns 1 with the setting unchanged, so work goes on with the local file.
int migrateCommand(const QStringList& args) {
    QString conninfo;
    if (!connectionArgument(args, &conninfo)) return 1;
    // A stored connection means the local file is not the data in use, and copying it would move
    // the wrong records.
    if (!ServerMode::connection().isEmpty()) {
        cli::err(QStringLiteral("本机已经使用%1，只有本机数据文件可以迁移。")
                     .arg(ServerMode::describe(ServerMode::connection())));
        return 1;
    }
    try {
        Connection file = Connection::open(AppPaths::databaseFile());
        Connection server = Connection::openServer(conninfo);
        ServerSetup::installSchema(server);
        // No seed is installed here, unlike in initCommand(): the rows come from the file.
        ServerSetup::copyRows(file, server);
        // Every table, every value, compared before the desk is switched.
        const QList<ServerSetup::TableSum> here = ServerSetup::checksums(file);
        const QList<ServerSetup::TableSum> there = ServerSetup::checksums(server);
        // Tables are matched by position, so both checksum lists must come in the same order. A
        // server list that is too short counts as a mismatch and is reported with 0 rows. The
        // first difference ends the command.
        for (int i = 0; i < here.size(); ++i) {
            if (i >= there.size() || !(here[i] == there[i])) {
                cli::err(QStringLiteral("迁移后数据表“%1”与本机数据不一致（本机 %2 行，服务器 %3 行），"
                                        "本机仍使用原来的数据文件。")
                             .arg(here[i].table)
                             .arg(here[i].rows)
                             .arg(i < there.size() ? there[i].rows : 0));
                return 1;
            }
        }
        qint64 rows = 0;
        for (const ServerSetup::TableSum& s : here)
            rows += s.rows;
        // Comes last on purpose: once this is written, the machine works on the server. If writing
        // fails, the copied rows stay on the server and the message says so.
        if (!ServerMode::setConnection(conninfo)) {
            cli::err(QStringLiteral("数据已复制，但无法写入设置文件 %1。").arg(AppPaths::settingsFile()));
            return 1;
        }
        cli::out(QStringLiteral("已把 %1 张数据表共 %2 行迁移到%3，逐表核对无误；本机改用服务器，原数据文件保留不变。")
                     .arg(here.size())
                     .arg(rows)
                     .arg(ServerMode::describe(conninfo)));
    } catch (const Error& e) {
        cli::err(QStringLiteral("迁移失败：%1").arg(e.message()));
        return 1;
    }
    return 0;
}

// Switches to a database that is already set up, without changing its contents. Connecting and
// checking the tables come first, so a wrong address or a foreign database is never stored.
int useCommand(const QStringList& args) {
    QString conninfo;
    if (!connectionArgument(args, &conninfo)) return 1;
    try {
        Connection server = Connection::openServer(conninfo);
        const QStringList tables = ServerSetup::serverTables(server);
        QStringList missing;
        // Only missing tables are an objection; further tables on the server are ignored.
        for (const QString& t : ServerSetup::programTables())
            if (!tables.contains(t)) missing << t;
        if (!missing.isEmpty()) {
            cli::err(QStringLiteral("%1不是本程序的数据库（缺少数据表：%2）。先用 server init 或 server migrate 建立。")
                         .arg(ServerMode::describe(conninfo), missing.join(QStringLiteral("、"))));
            return 1;
        }
    } catch (const Error& e) {
        cli::err(e.message());
        return 1;
    }
    if (!ServerMode::setConnection(conninfo)) {
        cli::err(QStringLiteral("无法写入设置文件 %1。").arg(AppPaths::settingsFile()));
        return 1;
    }
    cli::out(QStringLiteral("本机改用%1。").arg(ServerMode::describe(conninfo)));
    return 0;
}

// Clears the stored connection, which is how the local file is chosen. Nothing is copied back, so
// records entered on the server are not brought into the file.
int offCommand(const QStringList& args) {
    const cli::Options o = cli::parse(args, {});
    if (!o.ok() || !o.positional.isEmpty()) {
        // One message for two cases: the parser's own error, or the list of surplus arguments when
        // parsing went well.
        cli::err(o.ok() ? QStringLiteral("多余的参数：%1").arg(o.positional.join(QLatin1Char(' '))) : o.error);
        return 1;
    }
    if (!ServerMode::setConnection(QString())) {
        cli::err(QStringLiteral("无法写入设置文件 %1。").arg(AppPaths::settingsFile()));
        return 1;
    }
    cli::out(QStringLiteral("本机改用本机数据文件 %1。").arg(AppPaths::databaseFile()));
    return 0;
}

} // namespace

// Hands over each function with its usage and help text. The functions are only passed on, so no
// server is contacted until a command is run.
void registerServerCommands() {
    cli::add({QStringLiteral("server init"), QStringLiteral("server init \"连接字符串\""),
              QStringLiteral("在 PostgreSQL 服务器的空数据库中建立本程序的数据表和初始数据；已有数据表的数据库不动。"),
              initCommand});
    cli::add({QStringLiteral("server migrate"), QStringLiteral("server migrate \"连接字符串\""),
              QStringLiteral("把本机数据文件的全部数据复制到服务器的空数据库，逐表核对行数和校验和后本机改用服务器；"
                             "原数据文件保留不变。"),
              migrateCommand});
    cli::add({QStringLiteral("server use"), QStringLiteral("server use \"连接字符串\""),
              QStringLiteral("本机改用服务器上已建立的数据库（连接字符串不含密码，密码写在 ~/.pgpass）。"),
              useCommand});
    cli::add({QStringLiteral("server off"), QStringLiteral("server off"),
              QStringLiteral("本机改回使用自己的数据文件。"), offCommand});
}
