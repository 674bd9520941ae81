#pragma once
#include <QIcon>
// Pictures: those of the resources at an exact size, and those of charts
// written to files or the clipboard.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kor {

class Chart;

// Renders a picture of the resources (an SVG or PNG under ":/pictures/") at an
// exact size in pixels.
QPixmap picture(const QString& name, QSize size);

// An icon of a picture of the resources (an SVG under ":/pictures/"), drawn on
// a transparent ground at the size a button or menu asks for, when it is
// first shown: making the icon reads nothing, so a window's start pays only
// for the icons on screen. The disabled look is the style's.
QIcon pictureIcon(const QString& name);

// Starts drawing the icons of pictureIcon(name) for every name at `size`
// (on the screen's scale) off the GUI thread, for a window's first paint to
// find them drawn: the icons of a tool bar, while the rest of the window is
// made. Icons of another size or scale are drawn when shown, as ever.
void drawIconsAhead(const QStringList& names, QSize size);
// ------------------------------------------------------------------ chart pictures
//
// A picture shows one chart, or several stacked top to bottom (the five
// schedules), each at its size on screen: the picture is as wide as the
// widest and as high as all of them together. BMP and PNG hold the pixels
// drawn on screen; SVG and PDF are vector drawings of the same chart at the
// same size (one pixel a unit), the series as lines with each run of points
// in one quarter-pixel column reduced to its first, lowest, highest and last
// point, which changes nothing at that size.

enum class PictureFormat { Bmp, Png, Svg, Pdf };

// The format named by a file's extension (.bmp, .png, .svg, .pdf, in any
// case); false when it names none.
bool pictureFormatOf(const QString& path, PictureFormat* format);
// ".bmp", ".png", ".svg" or ".pdf".
QString pictureExtension(PictureFormat format);

// The size of the picture of the charts.
QSize chartsPictureSize(const QList<Chart*>& charts);
// The pixels of the charts as drawn on screen, stacked.
QImage chartsImage(const QList<Chart*>& charts);
// The picture file's bytes; throws kor::Error when it cannot be made.
// `title` goes into the SVG and PDF documents.
QByteArray chartsPicture(const QList<Chart*>& charts, PictureFormat format, const QString& title = QString());
// Writes the picture through a safe save (the old file survives a failed
// write); throws kor::Error.
void saveChartsPicture(const QList<Chart*>& charts, PictureFormat format, const QString& path);
// Puts the pixels of the charts on the clipboard as an image.
void copyChartsToClipboard(const QList<Chart*>& charts);

}  // namespace kor
