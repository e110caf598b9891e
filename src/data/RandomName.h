#pragma once
#include <QString>

// 随机名: n characters drawn from lower-case letters and digits, from the
// system's random source. Photographs and background pictures are stored
// under such names.
QString 随机名(int length);
