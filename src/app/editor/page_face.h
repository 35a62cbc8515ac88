#pragma once

// The face of a page panel: its ground, bevel, grid and captions, which
// change only with its zoom. The front page's face at its designed size can
// be drawn on a worker thread while the window's thread builds the first
// form window, and then stands in for drawing it afresh.

#include "document/field_table.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <future>
#include <vector>

class QPainter;

namespace velmora {

struct PageCell {
    QRect rect;
    bool filled;
};

struct PageCaption {
    QRect rect;
    QString text;
    int fontPoints;
    bool singleLine;
};

struct PageDesign {
    std::vector<PageCell> cells;
    std::vector<PageCaption> captions;
};

/// The cells and captions of `page` at its designed size, the title first.
PageDesign pageDesign(Page page);

/// Paints the face of a panel of `size`: the ground in the page colour, a
/// raised bevel, the cells and the captions over them.
void paintPageFace(QPainter& painter, QSize size, const PageDesign& design);

/// The front page's face at its designed size for a screen of
/// `devicePixelRatio`, drawn on a worker thread from construction on. While
/// one exists, front page panels at their designed size show it. It waits
/// for its worker when destroyed: make it after the application and destroy
/// it before.
class FrontPageFaceAhead {
public:
    explicit FrontPageFaceAhead(qreal devicePixelRatio);
    ~FrontPageFaceAhead();
    FrontPageFaceAhead(const FrontPageFaceAhead&) = delete;
    FrontPageFaceAhead& operator=(const FrontPageFaceAhead&) = delete;

    /// The face drawn for `devicePixelRatio`, once the worker has drawn it;
    /// null when none is drawn for that ratio.
    static QImage face(qreal devicePixelRatio);

private:
    qreal ratio_;
    std::future<QImage> drawing_;
    QImage face_;
};

} // namespace velmora
