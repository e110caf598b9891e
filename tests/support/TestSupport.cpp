/*
 * Gives the tests throwaway installations and databases, scripted answers in place of dialogs, and
 * ways to run the program and look at its data. KG_DB_ENGINE decides, when a TestAppDir is made,
 * whether its data stays in the copied file or is also loaded into a new server database that the
 * installation then uses. The SQL helpers open the installation's current database, so they need a
 * TestAppDir first and follow later switches. Server databases are dropped by the destructors of
 * the objects that made them.
 */
#include "TestSupport.h"

#include <memory>
#include "data/AppPaths.h"
#include "data/Indexes.h"
#include "data/ServerMode.h"
#include "data/ServerSetup.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

QStringList ScriptedMessages::texts() const {
    QStringList t;
    for (const Shown& s : shown)
        t << s.text;
    return t;
}

// Records the box, then takes the next scripted answer if it is a button. A path or text at the
// head of the queue stays there for the dialog it was meant for. Without an answer it presses the
// default button, else Ok, else Yes: a Yes/No box with default No gives No.
QMessageBox::StandardButton ScriptedMessages::box(QWidget*, QMessageBox::Icon icon, const QString& title,
                                                  const QString& text, QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) {
    shown.append({QStringLiteral("box"), icon, title, text, buttons, defaultButton});
    if (!answers.isEmpty() && answers.head().typeId() == QMetaType::Int)
        return QMessageBox::StandardButton(answers.dequeue().toInt());
    if (defaultButton != QMessageBox::NoButton) return defaultButton;
    if (buttons & QMessageBox::Ok) return QMessageBox::Ok;
    if (buttons & QMessageBox::Yes) return QMessageBox::Yes;
    return QMessageBox::NoButton;
}

// Serves the three file dialogs. Without a scripted path it returns an empty string, as Qt's file
// dialogs do when cancelled.
QString ScriptedMessages::nextPath(const QString& kind, const QString& caption) {
    shown.append({kind, QMessageBox::NoIcon, caption, QString(), {}});
    if (!answers.isEmpty() && answers.head().typeId() == QMetaType::QString)
        return answers.dequeue().toString();
    return {};
}

QString ScriptedMessages::openFile(QWidget*, const QString& caption, const QString&, const QString&) {
    return nextPath(QStringLiteral("open"), caption);
}
QString ScriptedMessages::saveFile(QWidget*, const QString& caption, const QString&, const QString&) {
    return nextPath(QStringLiteral("save"), caption);
}
QString ScriptedMessages::directory(QWidget*, const QString& caption, const QString&) {
    return nextPath(QStringLiteral("dir"), caption);
}
// The label is recorded as the text, and the echo mode too, so a test can check that typing is
// hidden. No scripted text means nullopt, a cancelled dialog, which differs from an empty text
// that was confirmed.
std::optional<QString> ScriptedMessages::inputText(QWidget*, const QString& title, const QString& label,
                                                   const QString&, QLineEdit::EchoMode echo) {
    shown.append(
        {QStringLiteral("input"), QMessageBox::NoIcon, title, label, {}, QMessageBox::NoButton, echo});
    if (!answers.isEmpty() && answers.head().typeId() == QMetaType::QString)
        return answers.dequeue().toString();
    return std::nullopt;
}

TestAppDir::TestAppDir() {
    const QString installed = QStringLiteral(KG_INSTALLED_DB);
    QDir().mkpath(file(QStringLiteral("Data")));
    QFile::copy(installed, databaseFile());
    // QFile::copy carries the permissions over, so a read-only original would give a database that
    // cannot be written.
    QFile(databaseFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString bg = QFileInfo(installed).dir().filePath(QStringLiteral("../Background/Background.jpg"));
    QDir().mkpath(file(QStringLiteral("Background")));
    if (QFile::exists(bg)) QFile::copy(bg, file(QStringLiteral("Background/Background.jpg")));
    // Must come before setConnection() below, which stores the server in this installation's
    // settings.
    AppPaths::setAppDir(m_dir.path());
    if (testsOnServer()) {
        static int made = 0;
        // The process number keeps test programs sharing one cluster apart, and the counter the
        // installations within one: the second in process 4321 is kg_4321_2.
        m_serverDb = QStringLiteral("kg_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        const QString admin = testClusterConnection();
        // The C locale orders texts by their bytes. PostgreSQL accepts a locale and encoding other
        // than the cluster's own with template0.
        db::Connection::openServer(admin).execute(
            db::Statement(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' "
                                         "LC_COLLATE 'C' LC_CTYPE 'C'")
                              .arg(m_serverDb)));
        m_server = db::ServerSetup::withDatabase(admin, m_serverDb);
        auto server = db::Connection::openServer(m_server);
        db::ServerSetup::installSchema(server);
        auto file = db::Connection::open(databaseFile());
        // The tables have to exist before the rows are copied. Both ends are opened explicitly,
        // since the installation is switched to the server afterwards.
        db::ServerSetup::copyRows(file, server);
        db::ServerMode::setConnection(m_server);
    }
}

TestAppDir::~TestAppDir() {
    // The name is empty for an installation on its file, where there is no server database to
    // drop.
    if (!m_serverDb.isEmpty()) {
        try {
            db::Connection::openServer(testClusterConnection())
                .execute(db::Statement(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_serverDb)));
        } catch (const db::Error& e) {
            // An exception leaving a destructor would end the test program, so a failed drop is
            // just reported.
            qWarning("%s", qPrintable(e.message()));
        }
    }
}

// Makes the data unreachable without destroying it: the server connection points at a port where
// nothing should answer, or the file gets another name. bringDatabaseBack() undoes either.
void TestAppDir::takeDatabaseAway() {
    if (!m_server.isEmpty())
        db::ServerMode::setConnection(QStringLiteral("host=127.0.0.1 port=1 dbname=away connect_timeout=2"));
    else
        QFile::rename(databaseFile(), databaseFile() + QStringLiteral(".away"));
}

void TestAppDir::bringDatabaseBack() {
    if (!m_server.isEmpty())
        db::ServerMode::setConnection(m_server);
    else
        QFile::rename(databaseFile() + QStringLiteral(".away"), databaseFile());
}

// Read afresh at each call, so a test can choose the engine with qputenv() before it makes its
// TestAppDir. Unset or another value means the file.
bool testsOnServer() {
    return qEnvironmentVariable("KG_DB_ENGINE") == QLatin1String("postgres");
}

// The environment variable wins over the file in the build folder. With neither, qFatal ends the
// whole test program instead of letting each test fail by itself.
QString testClusterConnection() {
    QString conninfo = qEnvironmentVariable("KG_PG_CONNINFO");
    if (conninfo.isEmpty()) {
        QFile f(QStringLiteral(KG_BINARY_DIR "/pgcluster/conninfo"));
        if (f.open(QIODevice::ReadOnly)) conninfo = QString::fromUtf8(f.readAll()).trimmed();
    }
    if (conninfo.isEmpty())
        qFatal("No PostgreSQL test cluster: run scripts/test.sh, or start one with scripts/pgcluster.sh and set "
               "KG_PG_CONNINFO");
    return conninfo;
}

// Makes a database with no tables and leaves the installation's setting alone. The "e" keeps its
// name apart from a TestAppDir's, which has a counter of its own: kg_4321_e1 beside kg_4321_1.
ServerTestDatabase::ServerTestDatabase() {
    static int made = 0;
    m_name = QStringLiteral("kg_%1_e%2").arg(QCoreApplication::applicationPid()).arg(++made);
    const QString admin = testClusterConnection();
    db::Connection::openServer(admin).execute(db::Statement(
        QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
            .arg(m_name)));
    m_conninfo = db::ServerSetup::withDatabase(admin, m_name);
}

// FORCE ends sessions still connected to the database, which would otherwise make the drop fail.
ServerTestDatabase::~ServerTestDatabase() {
    try {
        db::Connection::openServer(testClusterConnection())
            .execute(db::Statement(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name)));
    } catch (const db::Error& e) {
        qWarning("%s", qPrintable(e.message()));
    }
}

QString TestAppDir::file(const QString& relative) const {
    return QDir(m_dir.path()).filePath(relative);
}
QString TestAppDir::databaseFile() const {
    return file(QStringLiteral("Data/Data.db"));
}

namespace {
// Runs SQL through SQLite directly and returns the first column of the result rows as text.
// Without the CREATE flag a missing file gives an empty list, not a new database.
QStringList execOnFile(const QString& databaseFile, const QString& sql) {
    sqlite3* db = nullptr;
    QStringList first;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_exec(
            db, sql.toUtf8().constData(),
            [](void* out, int, char** values, char**) {
                // Returning 0 tells SQLite to go on with the next row.
                static_cast<QStringList*>(out)->append(QString::fromUtf8(values[0]));
                return 0;
            },
            &first, nullptr);
    }
    // SQLite can hand out a handle even when opening fails, so it is closed on both paths; closing
    // null does nothing.
    sqlite3_close(db);
    return first;
}
} // namespace

// Joins the statements into one script, which sqlite3_exec runs in turn.
void dropDateIndexes(const QString& databaseFile) {
    QString sql;
    for (const db::DateIndex& index : db::dateIndexes())
        sql += QStringLiteral("DROP INDEX IF EXISTS [%1];").arg(index.name);
    execOnFile(databaseFile, sql);
}

QStringList indexNames(const QString& databaseFile) {
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no SQL text, so the
    // condition leaves them out.
    QStringList names =
        execOnFile(databaseFile,
                   QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"));
    names.sort();
    return names;
}

ProgramRun runProgram(const TestAppDir& dir, const QStringList& args, int timeoutMs) {
    const QString exe = dir.file(QStringLiteral("kindergarten"));
    // The program is copied in once, beside the installation's Data folder, and later runs reuse
    // it.
    if (!QFile::exists(exe)) QFile::copy(QStringLiteral(KG_EXECUTABLE), exe);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program picks its own headless platform
    p.setProcessEnvironment(env);
    p.start(exe, args);
    return waitForProgram(p, timeoutMs);
}

ProgramRun waitForProgram(QProcess& p, int timeoutMs) {
    ProgramRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to be gone before its QProcess can be destroyed.
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    // After a crash the exit code means nothing, so -1 stands for it.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Sends each character as the event's text with an unknown key, so Chinese can be typed although
// it has no key codes.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Returns at once; the handler runs later, inside the event loop of the modal dialog. So it has to
// be called before the action that opens the dialog. It serves one dialog.
void onModal(std::function<void(QDialog*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Shared because the lambda's own captures are constant. At 10 ms a tick, the handler runs
    // after about a second even if the window never becomes active.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, waited] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Keys typed by the handler go to the focus widget, which a dialog
            // only has once it is the active window: on a loaded machine that
            // can take a few ticks after it is shown.
            if (!d->isActiveWindow() && ++*waited < 100) {
                d->activateWindow();
                return;
            }
            // Stopped before the handler, which may run an event loop of its own in which the
            // timer would fire again. It is deleted later because its own signal is still being
            // delivered.
            timer->stop();
            timer->deleteLater();
            fn(d);
        }
    });
    timer->start();
}

void execSql(const db::Statement& statement) {
    db::Connection::open().execute(statement);
}

void execSql(const QString& sql, const QVariantList& values) {
    execSql(db::Statement(sql, values));
}

db::Result querySql(const db::Statement& statement) {
    return db::Connection::open().query(statement);
}

// Expects a query that gives at least one row, as a count does.
int countSql(const QString& sql) {
    return querySql(db::Statement(sql)).at(0, 0).toInt();
}
