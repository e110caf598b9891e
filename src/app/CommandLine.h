#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class ReportEngine;

// The program's command-line face: the same executable, given a command name
// as its first argument, does that work without a window and exits 0 on
// success, 1 on failure. Results go to stdout, messages to stderr, in Chinese.
// Every command calls the same functions the windows call.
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

// Adds a command (a later one with the same name replaces it).
void add(const Command& command);

// True when there are arguments other than the windowed program's own (Qt's
// single-dash options): a command, help, or something unknown to refuse.
bool isCommandLine(int argc, char** argv);

// Makes the headless application, routes every message to stderr and runs
// the command. Call only when isCommandLine() is true.
int run(int argc, char** argv);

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

// A printed report written as a PDF file, as the window prints it: the
// kindergarten's name and the operator (制表人, "超级管理员" when empty) set
// for the footer line, the report properties and page numbers set up,
// `build` fills the engine (false: it has said why on stderr), then the file
// is written and its full path printed. Returns the exit code. Every report
// command writes its PDF through here.
int writeReportPdf(const QString& path, const std::function<bool(ReportEngine&)>& build,
                   const QString& operatorName = {});

// True when a class of that name is known (in 班级, or named by a child,
// a fee or a health check);
// otherwise says so on stderr ("没有这个班级：…") and answers false. A
// database that cannot be read is said too.
bool classExists(const QString& className);

// One line to stdout / stderr (UTF-8, newline added).
void out(const QString& line);
void err(const QString& line);

} // namespace cli

// Registers every command of the program (commands are added by their modules).
void registerAllCommands();
