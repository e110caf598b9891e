/*
 * Draws each character independently; a length of zero gives an empty string.
 */
#include "RandomName.h"

#include <QRandomGenerator>

QString 随机名(int length) {
    // The bound 36 below must equal the number of characters here, excluding the terminating null.
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    s.reserve(length);
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        s += QLatin1Char(alphabet[rng->bounded(36)]);
    return s;
}
