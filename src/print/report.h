#pragma once

#include "print/pdf_metadata.h"
#include "print/report_objects.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace velmora::report {

/// One page: its paper size in millimetres and its objects in painting
/// order, later ones over earlier ones.
struct ReportPage {
    QSizeF size;
    std::vector<std::unique_ptr<ReportObject>> objects;

    ReportPage() = default;
    /// Copies every object: a template loaded once is copied for each print.
    ReportPage(const ReportPage& other);
    ReportPage& operator=(const ReportPage& other);
    ReportPage(ReportPage&&) = default;
    ReportPage& operator=(ReportPage&&) = default;
};

/// One of the forms a report of several holds: its name, and the page (from
/// 0) it starts on.
struct ReportPart {
    QString name;
    int firstPage;
};

/// A report as loaded from a template file and filled for one print.
class Report {
public:
    QString sourcePath; ///< the template file it was loaded from
    std::vector<ReportPage> pages;
    PdfMetadata metadata; ///< what a PDF of it tells about itself
    /// The forms it holds, in page order, when it was joined from several
    /// reports by appendPart; empty otherwise.
    std::vector<ReportPart> parts;

    /// Appends the pages of `part` as a part named `name`; the first part
    /// brings its template path and metadata too.
    void appendPart(Report&& part, const QString& name);

    /// The object of that name on any page, or nullptr.
    ReportObject* findObject(QStringView name) const;

    /// The object of that name when it is of kind T, or nullptr.
    template <class T> T* find(QStringView name) const { return dynamic_cast<T*>(findObject(name)); }
};

} // namespace velmora::report
