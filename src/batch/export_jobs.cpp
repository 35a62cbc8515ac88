#include "batch/export_jobs.h"

#include "batch/export_names.h"
#include "batch/ordered_work.h"
#include "document/lrm_file.h"
#include "word/word_exchange.h"

#include <QFileInfo>

#include <exception>
#include <utility>

namespace velmora {

namespace {

// The outcome of each form of a batch is its caller's to tell; "写入Word成功"
// for every form would only repeat it.
class SilentSink final : public MessageSink {
public:
    void showMessage(const GbkString&) override {}
};

void setExportState(MemoryForm& form, const QString& path, const GbkString& today)
{
    form.state.editMode = EditMode::Edit;
    form.state.fileName = path;
    form.state.todayText = today;
}

std::optional<QString> writeDocument(const MemoryForm& form, const QString& document)
{
    SilentSink sink;
    const WordExchangeResult result = exportWordFile(form, document, sink);
    if (!result.succeeded)
        return QString::fromStdString(result.failure);
    return std::nullopt;
}

} // namespace

void loadFormForExport(MemoryForm& form, const QString& path, const GbkString& today)
{
    loadLrmFile(form, path);
    setExportState(form, path, today);
}

std::vector<ExportForm> readFormsForExport(const QStringList& forms, const GbkString& today,
                                           const QString& extension, const QStringList& taken)
{
    std::vector<ExportForm> read(std::size_t(forms.size()));
    // Reading a form's texts takes some tens of microseconds: workers take
    // them sixteen at a time rather than one by one.
    runInOrder(
        read.size(),
        [&](std::size_t i) {
            ExportForm& entry = read[i];
            entry.path = forms[qsizetype(i)];
            try {
                MemoryForm form;
                loadLrmTexts(form, entry.path);
                setExportState(form, entry.path, today);
                entry.documentName =
                    exportDocumentName(form, QFileInfo(entry.path).completeBaseName(), extension);
                entry.form = std::move(form);
            } catch (const std::exception& error) {
                entry.failure = QString::fromUtf8(error.what());
            }
        },
        [](std::size_t) { return true; }, {.chunk = 16});
    QStringList names = taken;
    for (const ExportForm& entry : read)
        names.append(entry.documentName);
    names = distinctFileNames(names).mid(taken.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i].form)
            read[i].documentName = names[qsizetype(i)];
    return read;
}

std::optional<QString> exportFormDocument(ExportForm& form, const QString& document)
{
    if (!form.form)
        return form.failure;
    // The form is done with once written: a batch holds no photo longer.
    MemoryForm read = *std::move(form.form);
    form.form.reset();
    try {
        readLrmPhoto(read, form.path);
        return writeDocument(read, document);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace velmora
