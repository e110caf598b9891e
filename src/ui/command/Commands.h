#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// The program's command-line face: the same executable, given a command name
// as its first argument, does that work without a window and exits 0 on
// success, 1 on failure. Results go to stdout, messages to stderr, in Chinese.
// Every command calls the same functions the windows call. Modules add their
// commands here, as they add their windows to the window registry; the
// application reads the registry and runs the one asked for.
namespace cli {

struct Command {
    // First argument, e.g. "backup"; or two words, e.g. "import children",
    // which is chosen before a one-word command of the same first word.
    QString name;
    QString usage;   // e.g. "backup [--to 目录]"
    QString summary; // one line for --help
    // Runs with the arguments after the name; returns the exit code.
    std::function<int(const QStringList& args)> run;
};

// The application's name, as the windowed program and every command give it.
inline QString applicationName() {
    return QStringLiteral("澄林幼儿园管理系统");
}

// Adds a command (a later one with the same name replaces it).
void add(const Command& command);
// The command of that name, or nullptr.
const Command* find(const QString& name);
// Every command, by name.
QList<Command> all();

// Arguments after the command name: "--name value" for the names in
// `valued`, bare "--name" for the names in `flags`, the rest positional.
struct Options {
    QStringList positional;
    QHash<QString, QString> values;
    QSet<QString> flags;
    QString error; // set when an option is unknown or lacks its value

    bool ok() const { return error.isEmpty(); }
    bool has(const QString& name) const { return values.contains(name) || flags.contains(name); }
    QString value(const QString& name) const { return values.value(name); }
};
Options parse(const QStringList& args, const QStringList& valued, const QStringList& flags = {});

// True when a class of that name is known (in 班级, or named by a child,
// a fee or a health check);
// otherwise says so on stderr ("没有这个班级：…") and answers false. A
// database that cannot be read is said too.
bool classExists(const QString& className);

// One line to stdout / stderr (UTF-8, newline added).
void out(const QString& line);
void err(const QString& line);

} // namespace cli
