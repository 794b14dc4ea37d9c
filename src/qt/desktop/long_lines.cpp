#include "qt/desktop/long_lines.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <initializer_list>

#include "shared/sjis_text.h"

namespace kirune::platform {

namespace {

constexpr int kContinuesLine = QTextFormat::UserProperty;

// How far back from the longest block a cut is looked for.
constexpr qsizetype kCutSearch = 1024;

QTextBlockFormat ContinuationFormat() {
    QTextBlockFormat format;
    format.setProperty(kContinuesLine, true);
    return format;
}

// Where a line of more than `limit` characters is cut: where it may wrap on screen, so that
// the cut looks like a wrap (after a space, between two kana), or else between two
// characters as the user sees them. Always in (0, limit].
qsizetype CutPosition(QStringView line, qsizetype limit) {
    const qsizetype windowStart = std::max<qsizetype>(0, limit - kCutSearch);
    // The character after the cut belongs to the window: whether a break may come before it
    // depends on it.
    const QStringView window = line.sliced(windowStart, limit + 1 - windowStart);
    for (const auto type : {QTextBoundaryFinder::Line, QTextBoundaryFinder::Grapheme}) {
        QTextBoundaryFinder finder(type, window);
        finder.setPosition(window.size() - 1);
        const qsizetype at =
            finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
        if (at > 0) {
            return windowStart + at;
        }
    }
    return limit;
}

void InsertLine(QTextCursor& cursor, QStringView line) {
    while (line.size() > kLongLine) {
        const qsizetype cut = CutPosition(line, kLongLine);
        cursor.insertText(line.first(cut).toString());
        cursor.insertBlock(ContinuationFormat());
        line = line.sliced(cut);
    }
    cursor.insertText(line.toString());
}

}  // namespace

bool StartsBlock(QChar ch) {
    return ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator;
}

void InsertText(QTextCursor& cursor, QStringView text) {
    cursor.removeSelectedText();
    qsizetype start = 0;
    for (;;) {
        const auto lineEnd = std::find_if(text.begin() + start, text.end(), StartsBlock);
        const qsizetype end = lineEnd - text.begin();
        InsertLine(cursor, text.sliced(start, end - start));
        if (end == text.size()) {
            return;
        }
        cursor.insertBlock(QTextBlockFormat());
        const bool crLf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
        start = end + (crLf ? 2 : 1);
    }
}

QString TextBetween(const QTextDocument& document, int from, int to) {
    QString text;
    text.reserve(std::max(0, to - from));
    AdviseHugePages(text.constData(), text.capacity() * sizeof(QChar));
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from && !ContinuesLine(block)) {
            text += u'\n';
        }
        const int start = std::max(from, block.position());
        const int end = std::min(to, block.position() + block.length() - 1);
        if (end > start) {
            text += QStringView(block.text()).sliced(start - block.position(), end - start);
        }
    }
    return text;
}

bool ContinuesLine(const QTextBlock& block) {
    return block.blockFormat().boolProperty(kContinuesLine);
}

void UnmarkNewBlocks(QTextDocument& document, int from, int to) {
    QTextCursor cursor(&document);
    bool joined = false;
    for (QTextBlock block = document.findBlock(from).next();
         block.isValid() && block.position() <= to; block = block.next()) {
        if (!ContinuesLine(block)) {
            continue;
        }
        if (!joined) {
            cursor.joinPreviousEditBlock();
            joined = true;
        }
        QTextBlockFormat format = block.blockFormat();
        format.clearProperty(kContinuesLine);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    if (joined) {
        cursor.endEditBlock();
    }
}

}  // namespace kirune::platform
