/*
 * Names and writes the Word documents of many forms in two separate steps. The first reads the
 * forms' texts in parallel and proposes distinct names; the second loads one form, marks it as
 * opened on the given day and writes its document. Both catch standard exceptions for each form,
 * so one that fails does not stop the rest.
 */
#include "batch/form_export.h"

#include "batch/export_names.h"
#include "batch/ordered_work.h"
#include "document/gbk.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "word/word_exchange.h"

#include <QFileInfo>

#include <exception>

namespace velmora {

namespace {

// A batch lists its outcomes; "写入Word成功" for every form would only
// repeat them.
class SilentSink final : public MessageSink {
public:
    void showMessage(const GbkString&) override {}
};

} // namespace

void OpenAsInProgram(MemoryForm& form, const QString& path, const QString& today)
{
    form.state.EditMode = GbkString(kEditModeEdit);
    form.state.FileName = path;
    form.state.TodayText = today.toStdString();
}

std::vector<std::optional<QString>> ExportDocumentNames(const QStringList& forms, const QString& today,
                                                        const QString& extension)
{
    // Sized before the work starts, so each job writes only its own element and the vector never
    // reallocates under the others.
    std::vector<std::optional<QString>> names(std::size_t(forms.size()));
    RunInOrder(
        names.size(),
        [&](std::size_t i) {
            const QString& path = forms[qsizetype(i)];
            try {
                MemoryForm form;
                LoadLrmTexts(form, path);
                names[i] = ProposedExportName(today, gbk::toUnicode(form.text("MemXingMing")),
                                              QFileInfo(path).completeBaseName(), extension);
            } catch (const std::exception&) {
                // Named as unreadable when its export is tried.
            }
        },
        [](std::size_t) { return true; });
    QStringList proposed;
    // An unreadable form adds an empty text to keep both lists on the same indexes; whatever name
    // that text is given is dropped below.
    for (const auto& name : names)
        proposed.append(name.value_or(QString()));
    const QStringList distinct = DistinctFileNames(proposed);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i])
            names[i] = distinct[qsizetype(i)];
    }
    return names;
}

std::optional<QString> ExportFormDocument(const QString& form, const QString& document, const QString& today)
{
    try {
        MemoryForm opened;
        LoadLrmFile(opened, form);
        OpenAsInProgram(opened, form, today);
        SilentSink sink;
        const WordExchangeResult result = ExportWordFile(opened, document, sink);
        if (!result.succeeded)
            return QString::fromStdString(result.failure);
        // Empty means success here, whereas an empty entry among the document names means a form
        // that could not be read.
        return std::nullopt;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace velmora
