#pragma once
#include <QDate>
#include <QString>
#include <optional>

// Reads a whole date as a clerk types it: 2022-03-05, 2022-3-5, 2022/3/5,
// 2022.3.5, 20220305 or 2022年3月5日 (blanks around the separators allowed).
// Anything that is not one real calendar day gives nothing: no guessing, no
// rolling 2022-02-30 over into March.
std::optional<QDate> parseTypedDate(const QString& text);

// The message shown when a typed date cannot be read, naming the field.
QString badTypedDateMessage(const QString& field);
