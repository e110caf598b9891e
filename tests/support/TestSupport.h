#pragma once
// Shared fixtures for the tests: a scripted message service, a private copy
// of the installed application directory, and typing Chinese text.
#include "data/Database.h"
#include "ui/Messages.h"

#include <QList>
#include <QQueue>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>

class QDialog;
class QWidget;

// Records every box and dialog and answers from a queue. A box with no queued
// answer gets its default button (or Ok / the first of Yes, Ok); a file dialog
// with no queued answer gets an empty path (cancel).
class ScriptedMessages : public MessageBackend {
public:
    struct Shown {
        QString kind; // "box", "open", "save", "dir", "input"
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QLineEdit::EchoMode echo = QLineEdit::Normal; // of an input prompt
    };

    ScriptedMessages() { Msg::setBackend(this); }
    ~ScriptedMessages() override { Msg::setBackend(nullptr); }

    QList<Shown> shown;
    QQueue<QVariant> answers; // StandardButton for boxes, QString for dialogs

    void answer(QMessageBox::StandardButton b) { answers.enqueue(int(b)); }
    void answer(const QString& path) { answers.enqueue(path); }
    QStringList texts() const;
    Shown last() const { return shown.isEmpty() ? Shown{} : shown.last(); }
    void clear() { shown.clear(); }

    QMessageBox::StandardButton box(QWidget*, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    QString openFile(QWidget*, const QString& caption, const QString&, const QString&) override;
    QString saveFile(QWidget*, const QString& caption, const QString&, const QString&) override;
    QString directory(QWidget*, const QString& caption, const QString&) override;
    std::optional<QString> inputText(QWidget*, const QString& title, const QString& label,
                                     const QString& text, QLineEdit::EchoMode echo) override;

private:
    QString nextPath(const QString& kind, const QString& caption);
};

// A private application directory holding a fresh copy of the installed
// database (and the default background picture); AppPaths points at it.
// With KG_DB_ENGINE=postgres in the environment the installation is set to a
// fresh database of its own on the test cluster (KG_PG_CONNINFO, or the one
// the test run started), made from that copy; it is dropped afterwards.
class TestAppDir {
public:
    TestAppDir();
    ~TestAppDir();
    TestAppDir(const TestAppDir&) = delete;
    TestAppDir& operator=(const TestAppDir&) = delete;
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const;
    QString databaseFile() const;
    // The server database's connection string; empty on SQLite.
    QString serverConnection() const { return m_server; }
    // The installation's database out of reach (its file moved away, or its
    // server unreachable), and back.
    void takeDatabaseAway();
    void bringDatabaseBack();

private:
    QTemporaryDir m_dir;
    QString m_server;
    QString m_serverDb;
};

// Whether the tests run on the PostgreSQL engine (KG_DB_ENGINE=postgres).
bool testsOnServer();
// The test cluster's connection string (to its postgres database); fails the
// test run when there is none.
QString testClusterConnection();
// A fresh empty database on the test cluster, dropped with the object.
class ServerTestDatabase {
public:
    ServerTestDatabase();
    ~ServerTestDatabase();
    ServerTestDatabase(const ServerTestDatabase&) = delete;
    ServerTestDatabase& operator=(const ServerTestDatabase&) = delete;
    QString connection() const { return m_conninfo; }
    QString name() const { return m_name; }

private:
    QString m_name;
    QString m_conninfo;
};

// One statement on the test installation's database, each on a connection
// of its own as the program's operations open them.
void execSql(const db::Statement& statement);
void execSql(const QString& sql, const QVariantList& values = {});
inline void execSql(const char* sql) {
    execSql(QString::fromUtf8(sql));
}
db::Result querySql(const db::Statement& statement);
// The first cell of the first row, as a number (a count).
int countSql(const QString& sql);

// Turns the database file into one as an earlier version of the program made
// it: the installed tables and rows without the date indexes. Works on the
// file directly, without the program's connection (which would add them).
void dropDateIndexes(const QString& databaseFile);
// The names of the indexes the file holds, read directly from the file.
QStringList indexNames(const QString& databaseFile);

class QProcess;

// Runs the program's executable as a process on the installation in `dir`
// (the executable is copied there first, as an installed program sits beside
// its Data folder) with the given command-line arguments.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};
ProgramRun runProgram(const TestAppDir& dir, const QStringList& args, int timeoutMs = 120000);
// Waits for a started program and collects its exit code and output.
ProgramRun waitForProgram(QProcess& p, int timeoutMs = 120000);

// Types text (Chinese too) into the widget with focus semantics of key events.
void typeText(QWidget* widget, const QString& text);

// Runs fn on the next modal dialog while the code that opened it waits in exec().
void onModal(std::function<void(QDialog*)> fn);
