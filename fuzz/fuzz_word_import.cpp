// ImportWordFile end to end on arbitrary package bytes: the fields as far as
// the import got and its messages, never a crash.

#include "document/memory_form.h"
#include "document/message_sink.h"
#include "word/word_exchange.h"

#include "gui_application.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cstdint>

namespace {

struct DiscardingSink final : velmora::MessageSink {
    void showMessage(const velmora::GbkString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureGuiApplication();
    // Only packages: a file that is none would go to LibreOffice.
    if (size < 4 || std::string_view(reinterpret_cast<const char*>(data), 4) != std::string_view("PK\x03\x04", 4))
        return 0;

    // One file for every input, removed when the fuzzer ends.
    static const struct InputFile {
        QString path = QDir::temp().filePath(QStringLiteral("fuzz_word_import_%1.docx").arg(getpid()));
        ~InputFile() { QFile::remove(path); }
    } input;
    const QString& path = input.path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    velmora::MemoryForm form;
    DiscardingSink sink;
    velmora::ImportWordFile(form, path, sink);
    return 0;
}
