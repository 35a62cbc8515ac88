#pragma once

#include "document/memory_form.h"

#include <QString>

#include <string_view>
#include <utility>
#include <vector>

/// The example form in the source tree.
QString exampleForm();

/// Writes an LRM file (no photo) holding the example's texts with some
/// controls replaced, texts in UTF-8.
void writeForm(const QString& path,
               const std::vector<std::pair<std::string_view, std::string_view>>& changes = {});

/// Writes a file that is no readable form: a record cut short.
void writeDamagedForm(const QString& path);
