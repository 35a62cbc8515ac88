#pragma once

#include <QStringList>

// The font files fontconfig lists for `pattern` (":fontformat=CFF:lang=zh-cn"),
// sorted; empty when there are none or fc-list cannot run. Usable before a
// Qt application exists.
QStringList fontFilesOf(const char* pattern);
