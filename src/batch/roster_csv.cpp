#include "batch/roster_csv.h"

#include "files/atomic_save.h"

namespace velmora {

namespace {

// RFC 4180: a field with a comma, quote or line break goes in quotes, its
// quotes doubled.
QByteArray csvField(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

class CsvRosterWriter final : public RosterWriter {
public:
    explicit CsvRosterWriter(const QString& path) : file_(path)
    {
        file_.device().write("\xEF\xBB\xBF");
        QStringList title(rosterColumnCount());
        title[0] = kRosterTitle;
        writeLine(title);
        QStringList top, bottom;
        for (const RosterHead& head : rosterHeads()) {
            top.append(head.text);
            if (head.subheads.isEmpty()) {
                bottom.append(QString());
                continue;
            }
            for (qsizetype i = 1; i < head.subheads.size(); ++i)
                top.append(QString());
            bottom.append(head.subheads);
        }
        writeLine(top);
        writeLine(bottom);
    }

    void addRow(const FormRecord& record) override { writeLine(rosterCells(record, ++rows_)); }

    void finish() override { file_.commit(); }

private:
    void writeLine(const QStringList& cells)
    {
        QByteArray line;
        for (qsizetype i = 0; i < cells.size(); ++i)
            line += (i ? "," : "") + csvField(cells[i]);
        file_.device().write(line + "\r\n");
    }

    AtomicFileWriter file_; // write errors are told by commit()
    int rows_ = 0;
};

} // namespace

std::unique_ptr<RosterWriter> createCsvRosterWriter(const QString& path)
{
    return std::make_unique<CsvRosterWriter>(path);
}

} // namespace velmora
