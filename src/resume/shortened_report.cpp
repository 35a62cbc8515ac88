/*
 * Shortens a check report to a given number of messages, keeping its first and last line.
 */
#include "resume/shortened_report.h"

#include <QStringList>

namespace velmora {

QString shortenedReport(std::string_view report, qsizetype maxMessages)
{
    QString text = gbk::toUnicode(report);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // With 12 messages there are 14 lines; for a limit of 10, hidden is 2 and 11 lines stay before
    // the notice.
    const qsizetype hidden = lines.size() - 2 - maxMessages; // header and footer stay
    if (hidden > 0) {
        const QString footer = lines.constLast();
        lines.resize(1 + maxMessages);
        lines << QStringLiteral("……（另有 %1 条未显示）").arg(hidden) << footer;
    }
    return lines.join(u'\n');
}

} // namespace velmora
