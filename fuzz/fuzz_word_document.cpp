// The OOXML package and Word document layer on arbitrary bytes: tables and
// cells in Word's numbering, shapes and their pictures, set-text and saving.

#include "base/error.h"
#include "word/shape_picture.h"
#include "word/word_document.h"

#include "gui_application.h"

#include <cstdint>

// Tables, shapes and saving share one document, so each later step works on what the earlier ones
// changed. An Error from reading the package, listing shapes or saving ends the input normally;
// any other exception escapes and counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velmora;
    ensureGuiApplication();

    try {
        WordDocument document = WordDocument::fromPackage(
            OoxmlPackage::fromBytes(std::string(reinterpret_cast<const char*>(data), size)));
        // Numbering starts at 1. The caps bound the work to 3 × 12 × 8 = 288 cells, and the fixed
        // rows and columns also ask for cells a smaller table lacks.
        for (int table = 1; table <= std::min(document.tableCount(), 3); ++table)
            for (int row = 1; row <= 12; ++row)
                for (int column = 1; column <= 8; ++column) {
                    // Caught per cell, so one that cannot be read or set does not keep the rest
                    // from being tried.
                    try {
                        WordCell cell = document.cell(table, row, column);
                        cell.setText(cell.text() + QStringLiteral("\r\n改"));
                    } catch (const Error&) {
                    }
                }
        for (const auto& shapes : {document.floatingShapes(), document.inlineShapes()})
            for (const WordShape& shape : shapes)
                if (const auto picture = document.picture(shape)) {
                    try {
                        photoFromShapePicture(*picture);
                    } catch (const Error&) {
                    }
                }
        // Saved last, so that the package is written with the changed cell texts in it.
        document.toBytes();
    } catch (const Error&) {
    }
    return 0;
}
