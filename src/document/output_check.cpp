/*
 * Decides whether an output path may be written, answering with a refusal text for the user, or
 * nullopt when nothing speaks against it. The path's own extension is tested first, then whether
 * it is one of the inputs, then the extension of the file a symbolic link leads to. For a form,
 * the photo file is compared with the inputs as well.
 */
#include "document/output_check.h"

#include "document/lrm_file.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <algorithm>

namespace velmora {
namespace {

std::optional<QString> refusedAsInput(const QString& output, const std::vector<QString>& inputs)
{
    const FileStatus written = fileStatus(output);
    for (const QString& input : inputs)
        if (written.sameFileAs(fileStatus(input)))
            return QStringLiteral("不能写入 %1：它就是输入文件 %2，写入会毁掉它")
                .arg(displayPath(output), displayPath(input));
    return std::nullopt;
}

std::optional<QString> refusedExtension(const QString& output, const QString& name,
                                        std::initializer_list<std::string_view> extensions)
{
    const bool named = std::ranges::any_of(extensions, [&](std::string_view extension) {
        return name.endsWith(QString::fromUtf8(extension.data(), qsizetype(extension.size())),
                             Qt::CaseInsensitive);
    });
    if (named)
        return std::nullopt;
    QStringList names;
    for (std::string_view extension : extensions)
        names << QString::fromUtf8(extension.data(), qsizetype(extension.size()));
    // The names differ only when a link was resolved: out.lrm pointing to data.txt passes the
    // first test and is refused below, with both names shown.
    if (name == output)
        return QStringLiteral("不能写入 %1：文件名应以 %2 结尾")
            .arg(displayPath(output), names.join(QStringLiteral(" 或 ")));
    return QStringLiteral("不能写入 %1：它是指向 %2 的链接，链接所指的文件名应以 %3 结尾")
        .arg(displayPath(output), displayPath(name), names.join(QStringLiteral(" 或 ")));
}

} // namespace

std::optional<QString> refusedOutput(const QString& output,
                                     std::initializer_list<std::string_view> extensions,
                                     const std::vector<QString>& inputs)
{
    if (auto refusal = refusedExtension(output, output, extensions))
        return refusal;
    if (auto refusal = refusedAsInput(output, inputs))
        return refusal;
    // A save through a link writes the file it names: that file's name
    // must carry the extension too.
    return refusedExtension(output, resolveSymbolicLinks(output), extensions);
}

std::optional<QString> refusedFormOutput(const QString& lrmPath, const std::vector<QString>& inputs)
{
    if (auto refusal = refusedOutput(lrmPath, {".lrm"}, inputs))
        return refusal;
    // A form save replaces this photo file, or may remove it when the form has no photo, so an
    // input there would be lost.
    return refusedAsInput(formPhotoFile(lrmPath), inputs);
}

std::vector<QString> formInputs(const QString& lrmPath)
{
    // The photo path is listed even when no such file exists.
    return {lrmPath, formPhotoFile(lrmPath)};
}

} // namespace velmora
