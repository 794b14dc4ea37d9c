#pragma once

#include <QString>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace kirune::platform {

// A text box lays out each block of its document (each line) whole, and every redraw,
// cursor move and cursor blink works on the whole block again: for a line of millions of
// characters, such as the Morse text of a long hiragana text, that took seconds and
// gigabytes of memory each time. So a line longer than kLongLine characters is held as
// several blocks, cut where the line may wrap on screen anyway, and every block after a cut
// carries a mark that it goes on with the line of the block before. The box's text is its
// blocks joined: with a line break before an unmarked block, without one before a marked
// block.
inline constexpr qsizetype kLongLine = 16384;

// Whether a text cursor starts a new block where it inserts `ch`.
bool StartsBlock(QChar ch);

// Inserts `text` at the cursor, replacing its selection. "\n", "\r\n", "\r" and U+2029
// start new lines; lines longer than kLongLine are cut into marked blocks. Call it in an
// edit block, or every block is laid out as soon as it is inserted.
void InsertText(QTextCursor& cursor, QStringView text);

// The text between two positions of the document: its lines joined by "\n", the blocks of
// a cut line joined without a break.
QString TextBetween(const QTextDocument& document, int from, int to);

// Whether the block goes on with the line of the block before it.
bool ContinuesLine(const QTextBlock& block);

// Unmarks the blocks that start in (from, to]. Where an edit of Qt's own splits a block,
// the new blocks get the format of the block split, mark included; but a line break that
// the user makes is no cut. Becomes part of the last undo step.
void UnmarkNewBlocks(QTextDocument& document, int from, int to);

}  // namespace kirune::platform
