#include "cli/text_stream.h"

#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "cli/channel.h"
#include "cli/text_commands.h"
#include "cli/text_module.h"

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
            const std::size_t cut = platform::LastUtf8Cut(std::string_view(waiting_).substr(from));
            if (cut != 0) {
                Convert(from + cut, piece);
            }
        }
        return true;
    }

  private:
    void Convert(std::size_t size, SjisText& piece) {
        const std::string_view bytes = std::string_view(waiting_).substr(0, size);
        if (piece.empty() &&
            (bytes_ == Bytes::kSjis || platform::PlainAsciiLength(bytes) == size)) {
            // Already Shift_JIS: handed on in the block it was read into.
            piece.swap(waiting_);
            waiting_.assign(piece, size);
            piece.resize(size);
            return;
        }
        platform::AppendSjisOfUtf8With(TextModuleConversion(), bytes, piece);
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
        const std::size_t cut = bytes_ == Bytes::kSjis ? text.size() : platform::LastSjisCut(text);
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
            const std::size_t ascii = platform::AsciiLength(sjis);
            output_.Write(sjis.substr(0, ascii));
            sjis.remove_prefix(ascii);
            utf8_.clear();
            platform::AppendUtf8OfSjisWith(TextModuleConversion(), sjis, utf8_);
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

// Runs `work` and keeps what it throws; closes `lanes` when it ends, so the others stop too.
template <typename Work, typename... Lanes>
void Guarded(std::exception_ptr& failure, Work work, Lanes*... lanes) {
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
        (lanes->full.Close(), ...);
    }
}

}  // namespace

// Three threads joined by lanes of blocks: reading the input and converting it to Shift_JIS,
// the command, and converting and writing the result. On two cores the command shares one
// with one of the others, which take less each; a command that falls behind gets help from
// the reader where it can share its work.
void ConvertText(Input& input, Output& output, Operation operation, Bytes bytes) {
    const std::unique_ptr<Command> command = NewCommand(operation);
    Lane<Piece> pieces(kBlock);
    // Room for the signs of a block of kana.
    Lane<SjisText> results(4 * kBlock);
    std::exception_ptr readFailure, commandFailure, writeFailure;

    std::thread reader([&] {
        Guarded(
            readFailure,
            [&] {
                // About to wait for input, the command gets what was read.
                SjisReader sjisReader(input, bytes, [&] { pieces.full.Flush(); });
                for (Piece piece = pieces.EmptyBlock(); sjisReader.Next(piece.text);
                     piece = pieces.EmptyBlock()) {
                    if (pieces.full.Size() >= kPiecesWaitingForHelp) {
                        Piece ahead = pieces.EmptyBlock();
                        if (command->WorkAhead(piece.text, ahead)) {
                            std::swap(piece, ahead);
                        }
                        pieces.empty.Send(std::move(ahead));
                    }
                    if (!pieces.full.Send(std::move(piece))) {
                        return;
                    }
                }
            },
            &pieces);
        pieces.full.Close();
    });
    std::thread writer([&] {
        Guarded(
            writeFailure,
            [&] {
                SjisWriter sjisWriter(output, bytes);
                while (std::optional<SjisText> result = results.full.Receive()) {
                    sjisWriter.Write(*result);
                    results.empty.Send(std::move(*result));
                }
                if (commandFailure == nullptr && readFailure == nullptr) {
                    sjisWriter.Finish();
                }
            },
            &pieces, &results);
    });
    Guarded(
        commandFailure,
        [&] {
            const auto nextPiece = [&] {
                // About to wait for a piece, the writer gets what is done.
                if (pieces.full.Size() == 0) {
                    results.full.Flush();
                }
                return pieces.full.Receive();
            };
            while (std::optional<Piece> piece = nextPiece()) {
                SjisText result = results.EmptyBlock();
                command->Add(*piece, result);
                pieces.empty.Send(std::move(*piece));
                if (!results.full.Send(std::move(result))) {
                    return;
                }
            }
            if (readFailure == nullptr) {
                SjisText result = results.EmptyBlock();
                command->Finish(result);
                results.full.Send(std::move(result));
            }
        },
        &pieces, &results);
    results.full.Close();
    writer.join();
    pieces.full.Close();
    reader.join();
    for (const std::exception_ptr& failure : {writeFailure, readFailure, commandFailure}) {
        if (failure != nullptr) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace kirune::cli
