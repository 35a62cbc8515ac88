#pragma once

#include "document/memory_form.h"
#include "print/report.h"

#include <QString>

// The template that ships with the program.
QString shippedTemplatePath();
velmora::report::Report shippedTemplate();

// The example form of the repository, read from its LRM file.
velmora::MemoryForm exampleForm();
