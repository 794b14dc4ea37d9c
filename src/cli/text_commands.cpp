#include "cli/text_commands.h"

#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "conversion/wabun.h"

namespace kirune::cli {

namespace {

template <typename Streamer>
class Streamed : public Command {
  public:
    void Add(const Piece& piece, SjisText& result) override { streamer_.Add(piece.text, result); }
    void Finish(SjisText& result) override { streamer_.Finish(result); }

  private:
    Streamer streamer_;
};

// Decoding shares its work: the signs of a piece from its first space to its last can be read
// on the reader's thread (to their code letters, or in Wabun to their keys), while the
// decoder pairs the letters or follows the Wabun state before them.
template <typename Decoder, void (*kReadAhead)(std::string_view, SjisText&),
          void (Decoder::*kAddReadAhead)(std::string_view, SjisText&)>
class Decoding : public Command {
  public:
    void Add(const Piece& piece, SjisText& result) override {
        std::string_view text = piece.text;
        if (piece.lettersEnd != 0) {
            decoder_.Add(text.substr(0, piece.lettersBegin), result);
            (decoder_.*kAddReadAhead)(
                text.substr(piece.lettersBegin, piece.lettersEnd - piece.lettersBegin), result);
            text.remove_prefix(piece.lettersEnd);
        }
        decoder_.Add(text, result);
    }
    void Finish(SjisText& result) override { decoder_.Finish(result); }

    bool WorkAhead(std::string_view text, Piece& ahead) const override {
        const std::size_t first = text.find(' ');
        const std::size_t last = text.rfind(' ');
        if (first == last) {
            return false;
        }
        // The bytes up to the first space finish the sign the decoder holds.
        ahead.text.assign(text.substr(0, first + 1));
        ahead.lettersBegin = ahead.text.size();
        kReadAhead(text.substr(first + 1, last - first), ahead.text);
        ahead.lettersEnd = ahead.text.size();
        ahead.text.append(text.substr(last + 1));
        return true;
    }

  private:
    Decoder decoder_;
};

using TwoLetterDecoding =
    Decoding<MorseDecoder, &MorseDecoder::ReadLetters, &MorseDecoder::AddLetters>;
using WabunDecoding = Decoding<WabunDecoder, &WabunDecoder::ReadKeys, &WabunDecoder::AddKeys>;

}  // namespace

std::unique_ptr<Command> NewCommand(Operation operation) {
    switch (operation) {
        case Operation::kEncode:
            return std::make_unique<Streamed<KanaEncoder>>();
        case Operation::kDecode:
            return std::make_unique<TwoLetterDecoding>();
        case Operation::kEncodeWabun:
            return std::make_unique<Streamed<WabunEncoder>>();
        case Operation::kDecodeWabun:
            return std::make_unique<WabunDecoding>();
        case Operation::kFormat:
            break;
    }
    return std::make_unique<Streamed<ClipboardFormatter>>();
}

}  // namespace kirune::cli
