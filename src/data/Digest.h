#pragma once
#include <QByteArray>
#include <QString>

// Text in the system's ANSI code page (GBK), as stored files and digests expect it.
QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);

// The password digest: MD5 of the trimmed password's GBK bytes, 32 lower-case hex digits.
QString passwordDigest(const QString& password);
