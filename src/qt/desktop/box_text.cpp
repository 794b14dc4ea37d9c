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
    const std::u16string unicode = text::FromSjis(text);
    return QString(reinterpret_cast<const QChar*>(unicode.data()),
                   static_cast<qsizetype>(unicode.size()));
}

}  // namespace kirune::platform
