#pragma once
#include <QString>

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
};
