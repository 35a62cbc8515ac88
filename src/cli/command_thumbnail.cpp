// velmora-cli thumbnail: the picture a file manager shows for a form, run
// as its .thumbnailer entry says (resources/desktop/velmora.thumbnailer).

#include "cli/cli_command.h"
#include "cli/terminal.h"

#include "base/error.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "document/output_check.h"
#include "picture/photo_image.h"
#include "print/print_report.h"
#include "print/report_renderer.h"
#include "print/resume_lines.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <charconv>

namespace velmora::cli {

namespace {

constexpr int kDefaultSize = 128;
constexpr int kLargestSize = 1024; // the freedesktop thumbnail sizes go to xx-large

// The form's first printed page, `size` pixels on its longer side.
QImage firstPage(const Form& form, int size)
{
    // The report depends on how many lines the resume takes, so these are measured first.
    const report::Report report = preparePrintReport(form, measureResumeLines(form.text("MemJianLi")));
    if (report.pages.empty())
        throw Error("the report template has no page");
    const report::ReportPage& page = report.pages.front();
    // Keeps the page's proportions: a page of 210 by 297 at size 128 becomes about 90.5 by 128,
    // rounded to 91 by 128. The lower bound of 1 keeps a very narrow page from giving a null
    // image.
    const QSizeF paper = page.size.scaled(size, size, Qt::KeepAspectRatio);
    QImage image(qMax(1, qRound(paper.width())), qMax(1, qRound(paper.height())), QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the page is painted over them, so the paper has to be
    // filled in first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    report::paintReportPage(painter, page, report::fitPage(page, QRectF(image.rect()), image));
    return image;
}

} // namespace

int runThumbnail(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const std::string sizeText = takeOption(rest, "--size");
    int size = kDefaultSize;
    if (!sizeText.empty()) {
        // from_chars stops at the first character that is no digit, so the end is compared too:
        // "128px" parses as 128 but is refused. Without --size the default stays.
        const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
        if (error != std::errc() || end != sizeText.data() + sizeText.size() || size < 1 ||
            size > kLargestSize) {
            printErr("velmora-cli thumbnail: --size must be a number of pixels from 1 to " +
                     std::to_string(kLargestSize) + "\n");
            return kExitBadInput;
        }
    }
    if (rest.size() != 2 || holdsUnknownOption(rest)) {
        printErr("usage: velmora-cli thumbnail FORM.lrm OUT.png [--size N]\n");
        return kExitBadInput;
    }
    const QString input = pathArgument(rest[0]);
    const QString output = pathArgument(rest[1]);
    // The form's own files count as inputs here, so the picture cannot overwrite them.
    if (const auto refused = refuseOutput(refusedOutput(output, {".png"}, formInputs(input))))
        return *refused;

    MemoryForm form;
    try {
        loadLrmFile(form, input);
    } catch (const Error& error) {
        printErr(shownPath(rest[0]) + ": " + error.what() + "\n");
        return kExitBadInput;
    }
    const std::optional<Photo>& photo = form.photo();
    QImage picture = photo ? photoImage(*photo) : QImage();
    // The image is null both when the form has no photo and when its photo gives no picture;
    // either way the first page stands in.
    if (picture.isNull())
        picture = firstPage(form, size);
    // Pictures are only ever shrunk. A photo of 300 by 400 becomes 96 by 128 at the default size,
    // while one of 90 by 120 keeps its size. A page drawn by firstPage fits already.
    if (picture.width() > size || picture.height() > size)
        picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QImageWriter writer(output, "png");
    if (!writer.write(picture))
        throw WriteError(shownPath(rest[1]) + ": " + writer.errorString().toStdString());
    return kExitOk;
}

} // namespace velmora::cli
