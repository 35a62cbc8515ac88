#include "batch/roster.h"

#include "base/error.h"
#include "batch/ordered_work.h"
#include "batch/roster_csv.h"
#include "batch/roster_xlsx.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <thread>

namespace velmora {

std::vector<RosterHead> rosterHeads(const RosterOptions& options)
{
    std::vector<RosterHead> heads{
        {QStringLiteral("序号")},
        {QStringLiteral("姓名")},
        {QStringLiteral("性别")},
        {QStringLiteral("民族")},
        {QStringLiteral("出生年月")},
        {QStringLiteral("年龄")},
        {QStringLiteral("籍贯")},
        {QStringLiteral("入党时间")},
        {QStringLiteral("参加工作时间")},
        {QStringLiteral("全日制教育"), {QStringLiteral("学历"), QStringLiteral("学位")}},
        {QStringLiteral("毕业院校系及专业")},
        {QStringLiteral("在职教育"), {QStringLiteral("学历"), QStringLiteral("学位")}},
        {QStringLiteral("毕业院校系及专业")},
        {QStringLiteral("专业技术职务")},
        {QStringLiteral("现任职务")},
        {QStringLiteral("拟任职务")},
        {QStringLiteral("拟免职务")},
    };
    if (options.withReview)
        heads.push_back({QStringLiteral("审核")});
    return heads;
}

int rosterColumnCount(const RosterOptions& options)
{
    int columns = 0;
    for (const RosterHead& head : rosterHeads(options))
        columns += std::max(1, int(head.subheads.size()));
    return columns;
}

QStringList rosterCells(const FormRecord& r, int number, const RosterOptions& options)
{
    QStringList cells{QString::number(number),
                      r.name,
                      r.sex,
                      r.ethnicity,
                      r.birthMonth,
                      r.age,
                      r.nativePlace,
                      r.joinedParty,
                      r.startedWork,
                      r.fullTimeEducation,
                      r.fullTimeDegree,
                      r.fullTimeSchools,
                      r.inServiceEducation,
                      r.inServiceDegree,
                      r.inServiceSchools,
                      r.technicalPost,
                      r.currentPost,
                      r.proposedPost,
                      r.removedPost};
    if (options.withReview)
        cells << r.reviewText();
    return cells;
}

bool isRosterNumber(const QString& text, int column)
{
    constexpr int kAgeColumn = 5;
    return (column == 0 || column == kAgeColumn) && !text.isEmpty() && text.size() <= 9 &&
           std::ranges::all_of(text, [](QChar c) { return c.isDigit(); });
}

void RosterWriter::addRows(std::span<const FormRecord> records, RosterRows rows)
{
    if (records.empty())
        return;
    if (rows.firstNumber != rows_ + 1 || rows.count != int(records.size()))
        rows = makeRows(records, rows_ + 1);
    writeRows(rows);
    rows_ += rows.count;
}

void RosterWriter::addRow(const FormRecord& record)
{
    addRows({&record, 1}, {});
}

namespace {

// A form's record takes some microseconds to read: the rows of this many
// go out as one piece, so that handing them over costs little.
constexpr std::size_t kFormsPerPiece = 32;

// How many pieces a worker may finish ahead of the one the calling thread
// takes next: enough that a thread the system holds back a moment does not
// stop the others.
constexpr std::size_t kPiecesAheadPerThread = 16;

struct RosterPiece {
    std::vector<FormRecord> records; // read, in order
    std::vector<FormRecord> readable;
    RosterRows rows;
};

} // namespace

void addRosterRows(RosterWriter& writer, std::size_t count,
                   const std::function<FormRecord(std::size_t)>& read,
                   const std::function<void(const FormRecord&)>& handed, unsigned threads)
{
    // A worker numbers its rows as if every form before them was readable
    // but those the calling thread has already found unreadable; a guess
    // that misses is mended by addRows, which makes those rows again.
    std::atomic<std::size_t> unreadable = 0;
    const unsigned workers = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    const std::size_t pieces = (count + kFormsPerPiece - 1) / kFormsPerPiece;
    forEachInOrder<RosterPiece>(
        pieces,
        [&](std::size_t p) {
            RosterPiece piece;
            const std::size_t first = p * kFormsPerPiece;
            const std::size_t end = std::min(count, first + kFormsPerPiece);
            for (std::size_t i = first; i < end; ++i) {
                piece.records.push_back(read(i));
                if (!piece.records.back().error)
                    piece.readable.push_back(piece.records.back());
            }
            try {
                piece.rows = writer.makeRows(piece.readable, int(first + 1 - unreadable.load()));
            } catch (const std::exception&) {
                // Made again in order, where a failure is one of these rows'.
                piece.rows = {};
            }
            return piece;
        },
        [&](std::size_t, RosterPiece& piece) {
            for (const FormRecord& record : piece.records) {
                handed(record);
                if (record.error)
                    ++unreadable;
            }
            writer.addRows(piece.readable, std::move(piece.rows));
            return true;
        },
        {.threads = threads, .window = kPiecesAheadPerThread * std::size_t(workers)});
}

bool RosterWriter::isRosterPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"xlsx" || suffix == u"csv";
}

std::unique_ptr<RosterWriter> RosterWriter::create(const QString& path, const RosterOptions& options)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx")
        return createXlsxRosterWriter(path, options);
    if (suffix == u"csv")
        return createCsvRosterWriter(path, options);
    throw Error(QStringLiteral("花名册只能写成 .xlsx 或 .csv：%1").arg(path).toStdString());
}

} // namespace velmora
