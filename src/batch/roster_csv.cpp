#include "batch/roster_csv.h"

#include "files/atomic_save.h"

namespace velmora {

namespace {

// RFC 4180: a field with a comma, quote or line break goes in quotes, its
// quotes doubled.
QByteArray quotedField(QByteArray bytes)
{
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

// The longest text a spreadsheet's formula holds as a string.
constexpr qsizetype kLongestFormulaText = 255;

// A cell as Calc and Excel show it: what they would take as a formula (a
// leading =, +, -, @, tab or carriage return) starts with an apostrophe;
// text that they may read as a number or date (1970.10 becoming 1970.1,
// (1) becoming -1) is given as the formula ="1970.10", which both show as
// that text.
QByteArray csvField(const QString& text, int column)
{
    if (text.isEmpty() || isRosterNumber(text, column))
        return quotedField(text.toUtf8());
    const QChar first = text.front();
    if (QStringView(u"=+-@\t\r").contains(first))
        return quotedField("'" + text.toUtf8());
    const QString trimmed = text.trimmed();
    const bool numberLike = !trimmed.isEmpty() &&
                            (trimmed.front().isDigit() || trimmed.front() == u'.' || trimmed.front() == u'(');
    if (numberLike && text.size() <= kLongestFormulaText && !text.contains(u'\n') && !text.contains(u'\r'))
        return quotedField("=\"" + text.toUtf8().replace("\"", "\"\"") + "\"");
    return quotedField(text.toUtf8());
}

class CsvRosterWriter final : public RosterWriter {
public:
    CsvRosterWriter(const QString& path, const RosterOptions& options) : file_(path), options_(options)
    {
        file_.device().write("\xEF\xBB\xBF");
        QStringList title(rosterColumnCount(options_));
        title[0] = kRosterTitle;
        writeLine(title);
        QStringList top, bottom;
        for (const RosterHead& head : rosterHeads(options_)) {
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

    RosterRows makeRows(std::span<const FormRecord> records, int firstNumber) const override
    {
        RosterRows rows{.firstNumber = firstNumber, .count = int(records.size())};
        int number = firstNumber;
        for (const FormRecord& record : records) {
            const QByteArray line = csvLine(rosterCells(record, number++, options_));
            rows.bytes.append(line.constData(), std::size_t(line.size()));
        }
        return rows;
    }

    void finish() override { file_.commit(); }

protected:
    void writeRows(const RosterRows& rows) override
    {
        file_.device().write(rows.bytes.data(), qint64(rows.bytes.size()));
    }

private:
    static QByteArray csvLine(const QStringList& cells)
    {
        QByteArray line;
        for (qsizetype i = 0; i < cells.size(); ++i)
            line += (i ? "," : "") + csvField(cells[i], int(i));
        return line + "\r\n";
    }

    void writeLine(const QStringList& cells) { file_.device().write(csvLine(cells)); }

    AtomicFileWriter file_; // write errors are told by commit()
    RosterOptions options_;
};

} // namespace

std::unique_ptr<RosterWriter> createCsvRosterWriter(const QString& path, const RosterOptions& options)
{
    return std::make_unique<CsvRosterWriter>(path, options);
}

} // namespace velmora
