#pragma once

#include "base/message_sink.h"
#include "document/form.h"
#include "word/legacy_conversion.h"

#include <QString>

#include <string>

namespace velmora {

/// How an import or export ended. The user interface has already seen the
/// outcome through the message sink; `failure` tells the command-line tool
/// why (UTF-8).
struct WordExchangeResult {
    bool succeeded = false;
    std::string failure;
};

struct WordExchangeOptions {
    /// The Word template for export; empty: "RMBTmp.dotx" beside the program.
    QString templatePath;
    ConversionOptions conversion;
};

/// Reads a form from a Word document (.docx, or .doc through LibreOffice)
/// into `form`, a new form: fixed cells of the document's first two tables,
/// the birth month with the date for computing ages derived from the age
/// printed beside it, the family ages turned into years of birth, and the
/// first picture as the photo, as the document shows it. Shows
/// "年龄计算时间可能有错请检查！", "文档中没有照片", a message naming a photo
/// that could not be read (the form comes in without it) and, on any other
/// failure, "导入Word失败"; the fields keep what was read up to a failure.
/// `EditMode` becomes "add".
WordExchangeResult importWordFile(Form& form, const QString& path, MessageSink& sink,
                                  const WordExchangeOptions& options = {});

/// Writes the form into a new document made from the Word template and
/// saves it under `path` (.docx, or .doc through LibreOffice), with ages
/// computed against `MemJiSuan` or else `TodayText` and the photo in its
/// cell. Shows "写入Word成功" or "写入Word失败"; on failure no file is written.
WordExchangeResult exportWordFile(const Form& form, const QString& path, MessageSink& sink,
                                  const WordExchangeOptions& options = {});

/// The file name "导出Word" proposes: the form's date for today
/// (`TodayText`) followed by the name.
QString proposedWordFileName(const Form& form);

/// The template export uses by default.
QString wordTemplatePath();

} // namespace velmora
