/*
 * Converts text to and from GBK, falling back to the local 8-bit encoding when Qt offers no GBK
 * converter; password digests use the same conversion.
 */
#include "Digest.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toGbk(const QString& text) {
    QStringEncoder enc("GBK");
    if (!enc.isValid()) return text.toLocal8Bit();
    return enc.encode(text);
}

QString fromGbk(const QByteArray& bytes) {
    QStringDecoder dec("GBK");
    if (!dec.isValid()) return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

QString passwordDigest(const QString& password) {
    // Trimming drops only outer whitespace: " a b " and "a b" give one digest.
    return QString::fromLatin1(
        QCryptographicHash::hash(toGbk(password.trimmed()), QCryptographicHash::Md5).toHex());
}
