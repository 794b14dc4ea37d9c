#include "cli/text_stream.h"

#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

#include "cli/channel.h"
#include "cli/text_commands.h"
#include "text/utf8_text.h"

namespace kirune::cli {

namespace {

// Blocks of this size stay in the second-level cache with their results.
constexpr std::size_t kBlock = std::size_t{64} << 10;

// The input as Shift_JIS, handed on in pieces that end where the conversion allows.
class SjisReader {
  public:
    // `beforeWaiting` is called before a read that has to wait for input.
    SjisReader(Input& input, Bytes bytes, std::function<void()> beforeWaiting)
        : input_(input), bytes_(bytes), beforeWaiting_(std::move(beforeWaiting)) {}

    // Puts the next piece into `piece`; false at the end.
    bool Next(SjisText& piece) {
        piece.clear();
        while (piece.empty()) {
            const std::size_t searched = waiting_.size();
            if (input_.ReadSome(waiting_, kBlock, beforeWaiting_) == 0) {
                Convert(waiting_.size(), piece);
                return !piece.empty();
            }
            if (bytes_ == Bytes::kSjis) {
                Convert(waiting_.size(), piece);
                continue;
            }
            // Places before the last byte searched were no cut then and are none now.
            const std::size_t from = searched > 0 ? searched - 1 : 0;
            const std::size_t cut = text::LastUtf8Cut(std::string_view(waiting_).substr(from));
            if (cut != 0) {
                Convert(from + cut, piece);
            }
        }
        return true;
    }

  private:
    void Convert(std::size_t size, SjisText& piece) {
        const std::string_view bytes = std::string_view(waiting_).substr(0, size);
        if (piece.empty() && (bytes_ == Bytes::kSjis || text::PlainAsciiLength(bytes) == size)) {
            // Already Shift_JIS: handed on in the block it was read into.
            piece.swap(waiting_);
            waiting_.assign(piece, size);
            piece.resize(size);
            return;
        }
        text::AppendSjisOfUtf8(bytes, piece);
        waiting_.erase(0, size);
    }

    Input& input_;
    Bytes bytes_;
    std::function<void()> beforeWaiting_;
    std::string waiting_;
};

// Writes Shift_JIS results as UTF-8 (or as they are), whole characters at a time: a last
// lead byte waits for its second half.
class SjisWriter {
  public:
    SjisWriter(Output& output, Bytes bytes) : output_(output), bytes_(bytes) {}

    void Write(std::string_view result) {
        std::string_view text = result;
        if (!waiting_.empty()) {
            waiting_.append(result);
            text = waiting_;
        }
        const std::size_t cut =
            bytes_ == Bytes::kSjis ? text.size() : kirune::text::LastSjisCut(text);
        WriteConverted(text.substr(0, cut));
        if (text.data() == waiting_.data()) {
            waiting_.erase(0, cut);
        } else {
            waiting_.assign(text.substr(cut));
        }
    }

    void Finish() {
        WriteConverted(waiting_);
        waiting_.clear();
        output_.Write("\n");
    }

  private:
    void WriteConverted(std::string_view sjis) {
        if (bytes_ == Bytes::kUtf8) {
            // ASCII is the same in UTF-8: it goes out without a copy.
            const std::size_t ascii = text::AsciiLength(sjis);
            output_.Write(sjis.substr(0, ascii));
            sjis.remove_prefix(ascii);
            utf8_.clear();
            text::AppendUtf8OfSjis(sjis, utf8_);
            sjis = utf8_;
        }
        output_.Write(sjis);
    }

    Output& output_;
    Bytes bytes_;
    SjisText waiting_;
    std::string utf8_;
};

// Blocks on their way between two threads, and the emptied ones on their way back, so that
// the same few blocks are filled again and their memory stays warm.
constexpr std::size_t kBlocksInFlight = 8;

void Reserve(SjisText& block, std::size_t bytes) {
    block.reserve(bytes);
}

void Reserve(Piece& block, std::size_t bytes) {
    block.text.reserve(bytes);
}

template <typename Block>
struct Lane {
    // A new block has room for `blockBytes` from the start: growing it step by step would
    // touch fresh memory at every step.
    explicit Lane(std::size_t blockBytes) : blockBytes(blockBytes) {}

    std::size_t blockBytes;
    Channel<Block> full{kBlocksInFlight};
    // Room for every block there can be: sending one back never waits.
    Channel<Block> empty{4 * kBlocksInFlight};

    Block EmptyBlock() {
        std::optional<Block> block = empty.TryReceive();
        if (!block) {
            Block fresh;
            Reserve(fresh, blockBytes);
            return fresh;
        }
        block->clear();
        return std::move(*block);
    }
};

// The reader helps the command with a piece when half the lane waits for it: the command
// has fallen behind.
constexpr std::size_t kPiecesWaitingForHelp = kBlocksInFlight / 2;

// Does part of the command's work on `piece` ahead, where the command can share it.
void WorkAhead(const Command& command, Piece& piece, Lane<Piece>& pieces) {
    Piece ahead = pieces.EmptyBlock();
    if (command.WorkAhead(piece.text, ahead)) {
        std::swap(piece, ahead);
    }
    pieces.empty.Send(std::move(ahead));
}

// The first stage: the input, converted to Shift_JIS, into pieces.
void ReadPieces(Input& input, Bytes bytes, const Command& command, Lane<Piece>& pieces) {
    // About to wait for input, the command gets what was read.
    SjisReader reader(input, bytes, [&] { pieces.full.Flush(); });
    for (Piece piece = pieces.EmptyBlock(); reader.Next(piece.text); piece = pieces.EmptyBlock()) {
        if (pieces.full.Size() >= kPiecesWaitingForHelp) {
            WorkAhead(command, piece, pieces);
        }
        if (!pieces.full.Send(std::move(piece))) {
            return;  // the command has stopped
        }
    }
}

// The next piece, or nothing after the last. About to wait for one, the writer gets what is
// done.
std::optional<Piece> NextPiece(Lane<Piece>& pieces, Lane<SjisText>& results) {
    if (pieces.full.Size() == 0) {
        results.full.Flush();
    }
    return pieces.full.Receive();
}

// The second stage: the command over the pieces, finished once the reader has read all.
void RunCommand(Command& command, Lane<Piece>& pieces, Lane<SjisText>& results) {
    while (std::optional<Piece> piece = NextPiece(pieces, results)) {
        SjisText result = results.EmptyBlock();
        command.Add(*piece, result);
        pieces.empty.Send(std::move(*piece));
        if (!results.full.Send(std::move(result))) {
            return;  // the writer has stopped
        }
    }
    pieces.full.RethrowFailure();
    SjisText result = results.EmptyBlock();
    command.Finish(result);
    results.full.Send(std::move(result));
}

// The third stage: the results, converted back, to the output, ended once the command has
// finished.
void WriteResults(Output& output, Bytes bytes, Lane<SjisText>& results) {
    SjisWriter writer(output, bytes);
    while (std::optional<SjisText> result = results.full.Receive()) {
        writer.Write(*result);
        results.empty.Send(std::move(*result));
    }
    results.full.RethrowFailure();
    writer.Finish();
}

// What `work` throws, or nothing.
template <typename Work>
std::exception_ptr FailureOf(Work work) {
    try {
        work();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

std::jthread StartThread(std::function<void()> work) {
    try {
        return std::jthread(std::move(work));
    } catch (const std::system_error& error) {
        throw Failure("cannot start a thread", error.code().message());
    }
}

// Closes a lane's channel on the way out, so that the stage on its far side stops waiting
// before its thread is joined. Once the stages have ended, it is closed already.
template <typename Block>
struct CloseOnLeaving {
    Channel<Block>& channel;
    ~CloseOnLeaving() { channel.Close(); }
};

}  // namespace

// Three stages on three threads, joined by lanes of blocks: reading the input and converting
// it to Shift_JIS, the command, and converting and writing the result. On two cores the
// command shares one with one of the others, which take less each; a command that falls
// behind gets help from the reader where it can share its work. A stage that ends closes
// its input lane, so that the stage before stops sending, and its output lane with the
// failure that ended it (its own or one passed on), so that the stage after stops and passes
// it on: the last one throws it.
void ConvertText(Input& input, Output& output, Operation operation, Bytes bytes) {
    const std::unique_ptr<Command> command = NewCommand(operation);
    Lane<Piece> pieces(kBlock);
    // Room for the signs of a block of kana.
    Lane<SjisText> results(4 * kBlock);
    const std::jthread reader = StartThread(
        [&] { pieces.full.Close(FailureOf([&] { ReadPieces(input, bytes, *command, pieces); })); });
    const CloseOnLeaving<Piece> stopReader{pieces.full};
    const std::jthread commander = StartThread([&] {
        const std::exception_ptr failure =
            FailureOf([&] { RunCommand(*command, pieces, results); });
        pieces.full.Close();
        results.full.Close(failure);
    });
    const CloseOnLeaving<SjisText> stopCommand{results.full};
    WriteResults(output, bytes, results);
}

}  // namespace kirune::cli
