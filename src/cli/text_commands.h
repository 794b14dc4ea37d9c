#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "cli/text_stream.h"
#include "shared/sjis_text.h"

namespace kirune::cli {

// A piece of the input on its way to the command, as Shift_JIS. In decoding, the reader
// may have read the signs in the middle of it to their code letters (in Wabun, their keys)
// already: those are the bytes from `lettersBegin` to `lettersEnd`.
struct Piece {
    SjisText text;
    std::size_t lettersBegin = 0;
    std::size_t lettersEnd = 0;

    void clear() {
        text.clear();
        lettersBegin = lettersEnd = 0;
    }
};

// One of the window's commands over a text that comes in pieces, giving the whole text's
// result.
class Command {
  public:
    virtual ~Command() = default;
    virtual void Add(const Piece& piece, SjisText& result) = 0;
    virtual void Finish(SjisText& result) = 0;
    // Does part of the work on `text` ahead, on another thread, into `ahead`, which is then
    // added in its place; false for a command that has no part to share, or none in this
    // text. Changes nothing in the command.
    virtual bool WorkAhead(std::string_view /*text*/, Piece& /*ahead*/) const { return false; }
};

std::unique_ptr<Command> NewCommand(Operation operation);

}  // namespace kirune::cli
