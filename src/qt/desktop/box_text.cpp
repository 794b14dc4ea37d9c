/*
 * Converts between Qt strings and Shift_JIS, passing a QString's UTF-16 units to the text module
 * as a view.
 */
#include "qt/desktop/box_text.h"

#include <string_view>

#include "text/text_encoding.h"

namespace kirune::platform {

QString PlainText(QString text) {
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::Nbsp, u' ');
    return text;
}

namespace {

std::u16string_view Units(const QString& text) {
    // The view is valid only while the string lives and is unchanged.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

SjisText ToSjis(const QString& text) {
    return text::ToSjis(Units(text));
}

SjisText PlainTextToSjis(const QString& text) {
    return text::PlainTextToSjis(Units(text));
}

QString FromSjis(const SjisText& text) {
    // Every character takes at least one byte; the string is not cleared first.
    QString unicode(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    AdviseHugePages(unicode.data(), text.size() * sizeof(char16_t));
    // FromSjisInto returns how many units it wrote; the string is cut to that length, and squeeze
    // then frees the unused capacity.
    unicode.resize(static_cast<qsizetype>(
        text::FromSjisInto(text, reinterpret_cast<char16_t*>(unicode.data()))));
    unicode.squeeze();
    return unicode;
}

}  // namespace kirune::platform
