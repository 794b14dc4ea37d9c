#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kirune::platform {

// The window is laid out in pixels of a 120-dpi display on which its font is 15 pixels
// high. On another display the font keeps its size in points, and every position and size
// grows or shrinks with the font's new pixel height, so the text still fits its controls.
class DesignScale {
  public:
    static constexpr int kDesignDpi = 120;
    static constexpr int kDesignFontPixels = 15;

    explicit DesignScale(int logicalDpi);

    int FontPixels() const { return fontPixels_; }

    int operator()(int designPixels) const;
    QPoint operator()(QPoint design) const;
    QSize operator()(QSize design) const;
    QRect operator()(const QRect& design) const;

  private:
    int fontPixels_;
};

}  // namespace kirune::platform
