// importWordFile end to end on arbitrary bytes named as a .doc file, so that
// every input goes through the content detection that tells a package, an
// encrypted document and a legacy document apart: the fields as far as the
// import got and its messages, never a crash. The converter is a program
// that does not exist, so a legacy document fails at once instead of
// starting LibreOffice.

#include "base/message_sink.h"
#include "document/memory_form.h"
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

    // One file for every input, removed when the fuzzer ends.
    static const struct InputFile {
        QString path = QDir::temp().filePath(QStringLiteral("fuzz_word_import_%1.doc").arg(getpid()));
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
    velmora::WordExchangeOptions options;
    options.conversion.program = QStringLiteral("/nonexistent/soffice");
    velmora::importWordFile(form, path, sink, options);
    return 0;
}
