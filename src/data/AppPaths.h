#pragma once
#include <QString>
#include <QStringList>

// Where the application's files live. Everything the program reads or writes
// beside its executable is found through here; tests point it at a
// temporary copy of the installed application directory.
class AppPaths {
public:
    static QString appDir();
    static void setAppDir(const QString& dir);

    static QString databaseFile();  // Data/Data.db
    static QString settingsFile();  // Setting.ini
    static QString photoDir();      // Photo
    static QString backgroundDir(); // Background
    static QString defaultBackground();
    static QString tempHtml(); // Temp.htm
    // The lock file that admits one windowed program per installation.
    static QString instanceLockFile();
    static QString file(const QString& relative);
    // Where the program's components (the program module, the PDF writer)
    // are looked for: beside the executable (as installed), then the build's
    // application folder (tests, benchmarks and copies of the executable
    // laid out elsewhere). Not moved by setAppDir().
    static QStringList componentFolders();
};
