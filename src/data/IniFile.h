#pragma once
#include <QString>

// A Windows-style initialisation file in GBK: "[section]" lines followed by
// "key=value" lines. Every call reads or writes the file anew; nothing is
// cached, and lines the call does not touch are kept byte for byte.
class IniFile {
public:
    // The value, at most 254 bytes of GBK; empty when the file, section or key
    // is missing or unreadable.
    static QString read(const QString& path, const QString& section, const QString& key);
    // Replaces the key's line or adds it (and the section, and the file).
    static bool write(const QString& path, const QString& section, const QString& key, const QString& value);

    // The numeric value of the leading digits: "1abc" is 1, "yes" and "" are 0.
    static int toNumber(const QString& text);

    static constexpr int MaxValueBytes = 254;
};

// The application's own settings file, Setting.ini in the application directory.
namespace Settings {
QString read(const QString& section, const QString& key);
int readNumber(const QString& section, const QString& key);
bool write(const QString& section, const QString& key, const QString& value);
} // namespace Settings
