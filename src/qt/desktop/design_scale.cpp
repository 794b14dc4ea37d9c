/*
 * Scales design pixels in two roundings: the constructor turns the design font height into this
 * display's (15 at 96 dpi gives 12), and each operator scales a length by that font height, so
 * every size follows the rounded font.
 */
#include "qt/desktop/design_scale.h"

namespace kirune::platform {

namespace {

// a * b / c, rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    // Division truncates toward zero, so the half is added to a positive product and subtracted
    // from a negative one: -120 / 15 becomes -127 / 15 = -8.
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DesignScale::DesignScale(int logicalDpi)
    : fontPixels_(MulDiv(kDesignFontPixels, logicalDpi, kDesignDpi)) {}

int DesignScale::operator()(int designPixels) const {
    return MulDiv(designPixels, fontPixels_, kDesignFontPixels);
}

QPoint DesignScale::operator()(QPoint design) const {
    return {(*this)(design.x()), (*this)(design.y())};
}

QSize DesignScale::operator()(QSize design) const {
    return {(*this)(design.width()), (*this)(design.height())};
}

QRect DesignScale::operator()(const QRect& design) const {
    return {(*this)(design.topLeft()), (*this)(design.size())};
}

}  // namespace kirune::platform
