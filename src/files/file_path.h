#pragma once

// File names as the system gives them. On Linux a name is a string of bytes
// that need not be valid UTF-8: a form copied from Windows often carries its
// name in GBK. Qt's own conversions (QFile::decodeName, fromLocal8Bit) turn
// such bytes into U+FFFD and cannot give them back, so paths travel through
// the program as QStrings that keep every byte: valid UTF-8 decodes as
// usual, and each byte that is not part of valid UTF-8 is held as the lone
// surrogate U+DC80 + its value ("surrogate escape"), which no decoded name
// can contain. Every file access of the core turns such a path back into its
// bytes (nativePath) and goes through file_system.h, capped_file.h and
// atomic_save.h, never through QFile. Where paths are Unicode (Windows) a
// QString already holds every name, and those layers use Qt's file classes.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <string_view>

namespace velmora {

/// The path for the bytes the system gave, losslessly.
QString pathFromNative(std::string_view bytes);

/// The bytes of a path: the exact inverse of pathFromNative.
QByteArray nativePath(const QString& path);

/// The local file a file URL names (a drop from a file manager), keeping
/// the bytes of its percent-encoded path, which QUrl::toLocalFile decodes
/// as UTF-8 only.
QString pathFromFileUrl(const QUrl& url);

/// A path as messages show it, with native separators: a name that is not
/// valid UTF-8 is shown decoded as GBK when it decodes so, else with each
/// undecodable byte written as \xNN.
QString displayPath(const QString& path);

} // namespace velmora
