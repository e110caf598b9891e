#pragma once
// How list windows show values and carry record keys. No widgets here.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace ListText {

// A database value as a list cell shows it: text as stored, a number in its
// shortest decimal form (300, 1250.5), NULL as an empty cell.
QString display(const QVariant& value);
// The same text on one line, each line break shown as "↵", so that a
// multi-line remark keeps its row single-height (the tooltip holds it whole).
QString oneLine(const QString& text);

// The key a list item carries: "K_" followed by the record key ("K_12").
QString itemKey(const QVariant& key);

// The record key taken back from an item key: "K_" removed, the rest read
// as a whole number (leading blanks allowed). Nothing when it is not one.
std::optional<qint64> keyNumber(const QString& itemKey);

// Numbers joined by "," without blanks, as they go into an IN (…) list.
QString joinKeys(const QList<qint64>& keys);

// A JSON array of texts, the one bound value of "IN (SELECT value FROM
// json_each(?))" when rows are chosen by name.
QString jsonArray(const QStringList& texts);

} // namespace ListText
