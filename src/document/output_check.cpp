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

} // namespace

std::optional<QString> refusedOutput(const QString& output,
                                     std::initializer_list<std::string_view> extensions,
                                     const std::vector<QString>& inputs)
{
    const bool named = std::ranges::any_of(extensions, [&](std::string_view extension) {
        return output.endsWith(QString::fromUtf8(extension.data(), qsizetype(extension.size())),
                               Qt::CaseInsensitive);
    });
    if (!named) {
        QStringList names;
        for (std::string_view extension : extensions)
            names << QString::fromUtf8(extension.data(), qsizetype(extension.size()));
        return QStringLiteral("不能写入 %1：文件名应以 %2 结尾")
            .arg(displayPath(output), names.join(QStringLiteral(" 或 ")));
    }
    return refusedAsInput(output, inputs);
}

std::optional<QString> refusedFormOutput(const QString& lrmPath, const std::vector<QString>& inputs)
{
    if (auto refusal = refusedOutput(lrmPath, {".lrm"}, inputs))
        return refusal;
    return refusedAsInput(formPhotoFile(lrmPath), inputs);
}

std::vector<QString> formInputs(const QString& lrmPath)
{
    return {lrmPath, formPhotoFile(lrmPath)};
}

} // namespace velmora
