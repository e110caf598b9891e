#pragma once
#include <QString>

// Where the picture of a stored 照片 text is on this installation. Stored texts
// are full paths, often of another computer or of the program's old folder
// (D:\幼儿园\Photo\x.jpg): the same file name is looked for in this
// installation's Photo folder. The stored text itself is never changed here.
namespace PhotoPath {
// The text itself when it names a file; else the file of the same name in the
// Photo folder; else the text relative to the application folder; else empty.
QString resolve(const QString& stored);
// The last part of a path written with "/" or "\".
QString fileNameOf(const QString& stored);
} // namespace PhotoPath
