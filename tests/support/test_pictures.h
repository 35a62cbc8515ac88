#pragma once

// Camera-like JPEG files for the tests, made row by row so that a picture
// of many megapixels costs the test one row of memory.

#include <QColor>

#include <string>
#include <vector>

namespace velmora::test {

/// A baseline JPEG of `width` x `height` pixels in quarters: `colours` are
/// top left, top right, bottom left, bottom right (one colour: all four).
std::string QuartersJpeg(int width, int height, const std::vector<QColor>& colours);

/// A JPEG of vertical stripes of equal width, left to right.
std::string StripedJpeg(int width, int height, const std::vector<QColor>& stripes);

/// The JPEG with an Exif segment after its start that names `orientation`
/// (1 to 8), in the byte order `bigEndian` says (cameras write both).
std::string WithExifOrientation(const std::string& jpeg, int orientation, bool bigEndian = false);

} // namespace velmora::test
