#include "cli/text_stream.h"

#include <memory>

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "platform/text_encoding.h"

namespace kirune::cli {

namespace {

// Blocks of this size stay in the second-level cache with their results.
constexpr std::size_t kBlock = std::size_t{64} << 10;

// A command over a text that comes in pieces.
class Command {
  public:
    virtual ~Command() = default;
    virtual void Add(std::string_view text, SjisText& result) = 0;
    virtual void Finish(SjisText& result) = 0;
};

template <typename Streamer>
class Streamed : public Command {
  public:
    void Add(std::string_view text, SjisText& result) override { streamer_.Add(text, result); }
    void Finish(SjisText& result) override { streamer_.Finish(result); }

  private:
    Streamer streamer_;
};

// The clipboard text's lines depend on everything before them, so it is made of the whole.
class WholeFormat : public Command {
  public:
    void Add(std::string_view text, SjisText&) override { text_.append(text); }
    void Finish(SjisText& result) override { result.append(FormatForClipboard(text_)); }

  private:
    SjisText text_;
};

std::unique_ptr<Command> NewCommand(Operation operation) {
    switch (operation) {
        case Operation::kEncode:
            return std::make_unique<Streamed<KanaEncoder>>();
        case Operation::kDecode:
            return std::make_unique<Streamed<MorseDecoder>>();
        case Operation::kFormat:
            break;
    }
    return std::make_unique<WholeFormat>();
}

// The input as Shift_JIS, handed on in pieces that end where the conversion allows.
class SjisReader {
  public:
    SjisReader(Input& input, Bytes bytes) : input_(input), bytes_(bytes) {}

    // The next piece, empty at the end.
    std::string_view Next() {
        sjis_.clear();
        while (sjis_.empty()) {
            const std::size_t searched = waiting_.size();
            if (input_.ReadSome(waiting_, kBlock) == 0) {
                if (waiting_.empty()) {
                    return {};
                }
                Convert(waiting_.size());
                break;
            }
            if (bytes_ == Bytes::kSjis) {
                sjis_.swap(waiting_);
                break;
            }
            // Places before the last byte searched were no cut then and are none now.
            const std::size_t from = searched > 0 ? searched - 1 : 0;
            const std::size_t cut = platform::LastUtf8Cut(std::string_view(waiting_).substr(from));
            if (cut != 0) {
                Convert(from + cut);
            }
        }
        return sjis_;
    }

  private:
    void Convert(std::size_t size) {
        if (bytes_ == Bytes::kSjis) {
            sjis_.append(waiting_, 0, size);
        } else {
            platform::AppendSjisOfUtf8(std::string_view(waiting_).substr(0, size), sjis_);
        }
        waiting_.erase(0, size);
    }

    Input& input_;
    Bytes bytes_;
    std::string waiting_;
    SjisText sjis_;
};

// Writes Shift_JIS results as UTF-8 (or as they are), whole characters at a time.
class SjisWriter {
  public:
    SjisWriter(Output& output, Bytes bytes) : output_(output), bytes_(bytes) {}

    // Writes `result` but for a last lead byte, which waits in it for its second half.
    void Write(SjisText& result) {
        const std::size_t cut =
            bytes_ == Bytes::kSjis ? result.size() : platform::LastSjisCut(result);
        WriteConverted(std::string_view(result).substr(0, cut));
        result.erase(0, cut);
    }

    void Finish(SjisText& result) {
        WriteConverted(result);
        result.clear();
        output_.Write("\n");
    }

  private:
    void WriteConverted(std::string_view sjis) {
        if (bytes_ == Bytes::kSjis) {
            output_.Write(sjis);
            return;
        }
        utf8_.clear();
        platform::AppendUtf8OfSjis(sjis, utf8_);
        output_.Write(utf8_);
    }

    Output& output_;
    Bytes bytes_;
    std::string utf8_;
};

}  // namespace

void ConvertText(Input& input, Output& output, Operation operation, Bytes bytes) {
    const std::unique_ptr<Command> command = NewCommand(operation);
    SjisReader reader(input, bytes);
    SjisWriter writer(output, bytes);
    SjisText result;
    for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next()) {
        command->Add(piece, result);
        writer.Write(result);
    }
    command->Finish(result);
    writer.Finish(result);
}

}  // namespace kirune::cli
