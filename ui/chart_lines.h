#pragma once
// Turning a run of series points into the integer polylines that the chart
// draws without antialiasing, and painting them pixel by pixel.
//
// Points are mapped to pixels and rounded to the pixel grid. A stretch of
// consecutive points in one pixel column is replaced by at most four points
// (first, lowest, highest, last): the vertical strokes between them cover the
// same pixels as the original zigzag, and the strokes into and out of the
// column are unchanged, so the picture is the same pixel for pixel while a
// series of 65,000 points over 1,000 pixels draws about 4,000 vertices.
// Because the reduction never changes a pixel, drawing points 0..k now and
// k..n later gives the same picture as drawing 0..n at once.
//
// Segments leaving a generous box around the plot are clipped to it in
// floating point before rounding (a zoomed view may put points millions of
// pixels away); points that are not finite break the line.
#include <QImage>
#include <QPoint>
#include <QPolygonF>
#include <QRect>

#include <cstdint>
#include <vector>

namespace kor::chartlines {

class MinMaxPyramid;

struct PixelMap {
    double xLo = 0, xScale = 1, xOff = 0;  // px = xOff + (x - xLo) * xScale
    double yLo = 0, yScale = 1, yOff = 0;  // py = yOff - (y - yLo) * yScale
    double safeLeft = -1e4, safeTop = -1e4, safeRight = 1e4, safeBottom = 1e4;

    // The map of a plot rectangle showing [x0, x1] x [y0, y1]; the safe box
    // is the rectangle grown by `margin` pixels on every side.
    static PixelMap forRect(const QRect& r, double x0, double x1, double y0, double y1, int margin = 2000);
};

class Polylines {
public:
    // Builds the polylines through points from..to-1 of xy (x0, y0, x1, y1, ...).
    void build(const double* xy, int from, int to, const PixelMap& m);
    // The same polylines for xs non-decreasing (and never NaN) over from..to-1,
    // much faster: points wholly beside the view are skipped and each pixel
    // column is taken in one sweep over its values, or, with a pyramid of the
    // points (ui/chart_decimation.h), in one look-up.
    void buildSorted(const double* xy, int from, int to, const PixelMap& m, const MinMaxPyramid* pyramid = nullptr);
    void clear();

    int count() const { return int(m_ends.size()); }
    const QPoint* points(int i) const { return m_pts.data() + (i == 0 ? 0 : m_ends[size_t(i - 1)]); }
    int size(int i) const { return m_ends[size_t(i)] - (i == 0 ? 0 : m_ends[size_t(i - 1)]); }
    int vertexCount() const { return int(m_pts.size()); }
    // Bounding rectangle of every vertex (empty when there is none).
    QRect bounds() const;

    // The polylines cut to a rectangle: the parts inside it, in order, as
    // lines of their own (where a line leaves and comes back it is split).
    // Vector pictures clip so on devices that cannot clip themselves.
    std::vector<QPolygonF> clippedTo(const QRectF& clip) const;

private:
    struct Tracer;
    void finish(Tracer& t);

    std::vector<QPoint> m_pts;
    std::vector<int> m_ends;
    int m_bx0 = 0, m_by0 = 0, m_bx1 = -1, m_by1 = -1;
};

// The picture of every series of a chart, kept as one byte per pixel: the
// rank of what painted it (0: nothing), and a palette from rank to colour.
// A pixel is only painted over by an equal or higher rank, so painting the
// ranks in any order, or a series in pieces after the ones above it, gives
// the picture painted bottom to top. The colour image is brought up to date
// for a rectangle at a time (compose).
//
// Lines are rasterised here rather than by QPainter: its aliased line drawing
// treats joins and ends by context, so the same segments drawn in two pieces
// differ from one stroke by a few pixels; a segment here is always the same
// set of pixels, both ends included.
class Canvas {
public:
    // Makes the canvas `size` big and empty.
    void reset(const QSize& size);
    bool isNull() const { return m_size.isEmpty(); }
    QSize size() const { return m_size; }
    const QImage& image() const { return m_img; }
    // The part of the image that holds anything.
    QRect usedRect() const { return m_used; }
    void setColor(int rank, QRgb colour);

    // Paints the pixels of the polylines, each pixel widened to a w x w
    // square and moved by every offset in turn, within clip, with rank
    // (1..255). Returns the rectangle touched; compose() shows it.
    QRect paint(const Polylines& pl, int rank, const QRect& clip, int w, const QPoint* offsets, int offsetCount);
    // Paints the 3D ribbon of the polylines with rank: the line moved by
    // (k, -k + 1) and (k, -k) for k = 1..depth, each pixel widened to w x w,
    // within clip. The same pixels as paint() with those offsets, with the
    // overlaps merged first.
    QRect paintRibbon(const Polylines& pl, int rank, const QRect& clip, int w, int depth);
    // Gives the pixels of the polylines (widened to w x w, within clip) that
    // hold rank `from` the lower rank `to`: a stretch of a line handed to a
    // paler rank of its own. Returns the rectangle touched.
    QRect demote(const Polylines& pl, int from, int to, const QRect& clip, int w);
    // Brings the colour image up to date within r.
    void compose(const QRect& r);

private:
    // Makes the buffers for the canvas's size if not made yet; false when
    // the canvas has no size.
    bool allocate();
    void rasterise(const Polylines& pl);
    void addRun(int x, int y, int w, int h);
    QRect fillRuns(const std::vector<QRect>& runs, int rank, const QRect& clip, int w);

    QSize m_size;
    QImage m_img;  // null until something is painted at m_size
    std::vector<std::uint8_t> m_rank;
    quint32 m_palette[256] = {};
    QRect m_used;   // everything painted since the last reset
    QRect m_stale;  // colours left from before the last reset
    std::vector<QRect> m_runs, m_ribbon;
};

}  // namespace kor::chartlines
