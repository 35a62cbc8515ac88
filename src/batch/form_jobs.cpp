#include "batch/form_jobs.h"

#include "batch/export_names.h"
#include "batch/ordered_work.h"
#include "document/lrm_file.h"
#include "print/print_report.h"
#include "print/resume_lines.h"
#include "word/word_exchange.h"

#include <QFileInfo>

#include <exception>

namespace velmora {

namespace {

// The outcome of each form of a batch is its caller's to tell; "写入Word成功"
// for every form would only repeat it.
class SilentSink final : public MessageSink {
public:
    void showMessage(const GbkString&) override {}
};

} // namespace

void loadFormForExport(MemoryForm& form, const QString& path, const GbkString& today)
{
    loadLrmFile(form, path);
    form.state.editMode = EditMode::Edit;
    form.state.fileName = path;
    form.state.todayText = today;
}

std::optional<QString> exportFormDocument(const QString& path, const QString& document,
                                          const GbkString& today)
{
    try {
        MemoryForm form;
        loadFormForExport(form, path, today);
        SilentSink sink;
        const WordExchangeResult result = exportWordFile(form, document, sink);
        if (!result.succeeded)
            return QString::fromStdString(result.failure);
        return std::nullopt;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

std::vector<std::optional<QString>> exportDocumentNames(const QStringList& forms, const GbkString& today,
                                                        const QString& extension)
{
    std::vector<std::optional<QString>> names(std::size_t(forms.size()));
    runInOrder(
        names.size(),
        [&](std::size_t i) {
            const QString& path = forms[qsizetype(i)];
            try {
                MemoryForm form;
                loadLrmTexts(form, path);
                form.state.todayText = today;
                names[i] = exportDocumentName(form, QFileInfo(path).completeBaseName(), extension);
            } catch (const std::exception&) {
                // An unreadable form gets no name; its export says why.
            }
        },
        [](std::size_t) { return true; });
    QStringList proposed;
    for (const auto& name : names)
        proposed.append(name.value_or(QString()));
    const QStringList distinct = distinctFileNames(proposed);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i])
            names[i] = distinct[qsizetype(i)];
    }
    return names;
}

PrintedForm prepareFormPrint(const QString& path, const report::Report& blank)
{
    MemoryForm form;
    PrintedForm printed;
    printed.warning = lrmLoadWarning(loadLrmFile(form, path));
    printed.resumeLines = measureResumeLines(form.text("MemJianLi"));
    printed.report = preparePrintReport(form, printed.resumeLines, blank);
    return printed;
}

} // namespace velmora
