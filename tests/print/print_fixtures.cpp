/*
 * Loads the shipped template and the example form for print tests, from paths under
 * VELMORA_SOURCE_DIR fixed at compile time, anew on each call.
 */
#include "print_fixtures.h"

#include "document/lrm_file.h"
#include "print/report_template.h"

QString shippedTemplatePath()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/resources/print/RMBPrint.rmf");
}

velmora::report::Report shippedTemplate()
{
    return velmora::report::loadReportTemplate(shippedTemplatePath());
}

velmora::MemoryForm exampleForm()
{
    velmora::MemoryForm form;
    velmora::loadLrmFile(form, QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm"));
    return form;
}
