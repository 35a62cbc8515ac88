#pragma once

#include "print/report.h"

#include <QString>

#include <optional>

namespace velmora {

/// A window of the client area that shows forms: the editor window its
/// form, the folder view the forms chosen in it. "检查简历", "导出Word" and
/// "打印" act on the forms of the active one.
class FormsView {
public:
    /// Checks the resumes and shows the result.
    virtual void checkResumes() = 0;
    /// "审核全表": reviews the forms and shows the result.
    virtual void reviewForms() = 0;
    /// Writes the forms into Word documents, asking where.
    virtual void exportToWord() = 0;
    /// The report template filled with the forms, for the print preview;
    /// nothing when the user gave up on it. A form that cannot be printed
    /// throws velmora::Error.
    virtual std::optional<report::Report> preparePrint() = 0;
    /// The caption of the print preview of the forms.
    virtual QString printCaption() const = 0;

protected:
    ~FormsView() = default;
};

} // namespace velmora
