#include "ui/window_look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIconEngine>
#include <QImageReader>
#include <QThreadPool>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif

namespace kor {

namespace {

// A standard icon of `style`'s base style, read at its first use.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QProxyStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : m_style(const_cast<QProxyStyle*>(style)), m_which(which), m_direction(direction),
          m_icon(std::make_shared<std::optional<QIcon>>())
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("korvane.deferred"); }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon& icon()
    {
        // The optional tells "not fetched yet" from "fetched but empty", so an empty result is
        // kept and not looked up again.
        if (!*m_icon) {
            // The base style is asked, not m_style itself, whose standardIcon would answer with
            // another deferred icon without end. Once the style is destroyed, the QPointer is null
            // and the icon is empty.
            QStyleOption option;
            option.direction = m_direction;
            *m_icon = m_style && m_style->baseStyle() ? m_style->baseStyle()->standardIcon(m_which, &option) : QIcon();
        }
        return **m_icon;
    }

    QPointer<QProxyStyle> m_style;
    QStyle::StandardPixmap m_which;
    Qt::LayoutDirection m_direction;
    // Shared by the copies a QIcon makes of its engine.
    std::shared_ptr<std::optional<QIcon>> m_icon;
};

class WindowStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // The direction is settled now, because the option and the widget are not kept for the
        // later load. The option wins over the widget, and the widget over the application.
        const Qt::LayoutDirection direction = option ? option->direction
                                              : widget ? widget->layoutDirection()
                                                       : QGuiApplication::layoutDirection();
        return QIcon(new DeferredStandardIcon(this, which, direction));
    }
};

}  // namespace

void useWindowStyle()
{
    if (!dynamic_cast<WindowStyle*>(QApplication::style())) QApplication::setStyle(new WindowStyle);
    // What the first window would otherwise wait for is looked up on a
    // worker thread while it is made: the desktop's fonts first, which the
    // window's first measured text waits for, then the image readers the
    // style reads its frame pictures with, needed only by the first paint.
    // One after the other, so the fonts have a processor of their own beside
    // the thread making the window.
    QThreadPool::globalInstance()->start([] {
        (void)QFontDatabase::families();
        (void)QImageReader::supportedImageFormats();
    });
}

QFont windowFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPointSize(8);
    return f;
}

bool isDarkPalette(const QPalette& p)
{
    const QColor window = p.color(QPalette::Active, QPalette::Window);
    const QColor text = p.color(QPalette::Active, QPalette::WindowText);
    // Lightness runs from 0 to 255. A window at 240 with text at 0 is light; one at 50 is dark by
    // the first test, and one at 150 with text at 255 by the second.
    return window.lightness() < 128 || text.lightness() > window.lightness();
}

QPalette lightPalette(const QPalette& base, const QColor& window)
{
    QPalette p = base;
    if (isDarkPalette(base)) {
        const QColor text(0, 0, 0), button(240, 240, 240), white(255, 255, 255), grey(120, 120, 120);
        p = QPalette(text, button, white, QColor(160, 160, 160), QColor(200, 200, 200), text, white, white, button);
        p.setColor(QPalette::ButtonText, text);
        p.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
        p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
        p.setColor(QPalette::ToolTipText, text);
        p.setColor(QPalette::PlaceholderText, grey);
        p.setColor(QPalette::Highlight, QColor(0, 120, 215));
        p.setColor(QPalette::HighlightedText, white);
        p.setColor(QPalette::Link, QColor(0, 0, 255));
        p.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
        p.setColor(QPalette::BrightText, white);
        // This must come after the calls above: setColor without a group sets the role in all
        // colour groups, so a later ButtonText would wipe out the disabled grey.
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, grey);
    }
    // Applies to a light base too; the default QColor is invalid and leaves the palette's own
    // window colour.
    if (window.isValid()) p.setColor(QPalette::Window, window);
    return p;
}

void forceLightLook(QWidget* w, const QColor& window)
{
    w->setPalette(lightPalette(w->palette(), window));
    // Without this a child widget would not paint its own Window colour, and its parent's would
    // show through.
    w->setAutoFillBackground(true);
}

void lightenStyledParts(QWidget* window)
{
    // The desktop's palette is tested, not the window's, which forceLightLook may already have
    // made light.
    const QPalette desktop = QGuiApplication::palette();
    if (!isDarkPalette(desktop)) return;
    const QPalette light = lightPalette(desktop);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        bool styled = qobject_cast<QMenu*>(w) != nullptr;
        // The walk ends below window, so a sheet on window itself does not count, while one on a
        // group box also marks a label inside it.
        for (const QWidget* p = w; p && p != window && !styled; p = p->parentWidget())
            styled = !p->styleSheet().isEmpty();
        if (styled) w->setPalette(light);
    }
}

void prepareFirstPaint()
{
#ifdef __GLIBC__
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize px = screen->size() * screen->devicePixelRatio();
    const qint64 image = qint64(px.width()) * px.height() * 4;
    // Two screens' pictures: the backing store and a chart's buffers. glibc
    // takes blocks from the heap up to a threshold of at most 32 MiB.
    const qint64 block = 2 * image;
    const qint64 threshold = block + (qint64(1) << 20);
    if (image <= 0 || threshold > (qint64(32) << 20)) return;
    mallopt(M_MMAP_THRESHOLD, int(threshold));
    mallopt(M_TRIM_THRESHOLD, int(2 * threshold));
    char* memory = static_cast<char*>(std::malloc(size_t(block)));
    if (!memory) return;
    QThreadPool::globalInstance()->start([memory, block] {
        // After the fonts, which the window waits for.
        (void)QFontDatabase::families();
        const auto page = qint64(sysconf(_SC_PAGESIZE));
        for (qint64 at = 0; at < block; at += page) memory[at] = 0;
        std::free(memory);
    });
#endif
}

void centreOnScreen(QWidget* window)
{
    // In an available area of 1920 x 1040 at the origin, center() is (959, 519), so a window of
    // 840 x 270 goes to (539, 384). Without a screen it is not moved.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        window->move(s->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

void fitToScreen(QWidget* window, const QRect& available)
{
    // The frame the window manager adds is known once the window is shown;
    // before that, room for a title bar and thin borders is kept.
    QSize frame = window->frameGeometry().size() - window->size();
    if (!window->isVisible() || frame.isEmpty()) frame = QSize(8, 36);
    const QSize room = (available.size() - frame).expandedTo(QSize(0, 0));
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    window->resize(size);
    // move() places the frame: the whole of it is centred.
    const QSize whole = size + frame;
    QPoint topLeft = available.center() - QPoint(whole.width() / 2, whole.height() / 2);
    topLeft.setX(std::max(topLeft.x(), available.left()));
    topLeft.setY(std::max(topLeft.y(), available.top()));
    window->move(topLeft);
}

void fitToScreen(QWidget* window)
{
    if (const QScreen* s = QGuiApplication::primaryScreen()) fitToScreen(window, s->availableGeometry());
}

}  // namespace kor
