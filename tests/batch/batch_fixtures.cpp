/*
 * Builds the form files that the batch tests read: the example with some texts replaced, or a
 * deliberately broken file.
 */
#include "batch_fixtures.h"

#include "document/lrm_file.h"

#include <QFile>

QString exampleForm()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
}

void writeForm(const QString& path, const std::vector<std::pair<std::string_view, std::string_view>>& changes)
{
    velmora::MemoryForm form;
    velmora::loadLrmTexts(form, exampleForm());
    // The changes come after loading, so controls not named keep the example's texts.
    for (const auto& [control, text] : changes)
        form.setText(control, velmora::gbk::fromUtf8(text));
    velmora::writeLrmFiles(form, path);
}

void writeDamagedForm(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("\"only\",\"two\"\r\n");
}
