#pragma once

// The pieces of putting a picture into a table cell as an inline shape:
// its part in the package, its namespaces and its drawing.

#include "word/ooxml_package.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace velmora {

struct PicturePart {
    std::string name;
    std::string relationship; ///< its id in the main part's relationships
};

/// Adds the JPEG as a new media part related to the main part.
PicturePart addPicturePart(OoxmlPackage& package, std::string_view mainPart, std::string jpegBytes);

/// Declares on the main part's root the namespaces a picture's drawing uses,
/// where it does not declare them yet.
void declarePictureNamespaces(pugi::xml_node root);

/// The highest drawing object id (`wp:docPr`) in the node and below it; 0
/// where there is none.
unsigned highestDrawingId(pugi::xml_node node);

/// Replaces the cell's content by an inline picture of the given size, the
/// relationship's image, whose drawing object takes the id `drawingId`.
void putInlinePicture(pugi::xml_node cell, std::string_view relationship, unsigned drawingId,
                      double widthPoints, double heightPoints);

} // namespace velmora
