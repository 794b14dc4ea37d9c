// Conversions of a text that comes in pieces, as kirune-cli reads and writes it: the pieces'
// results joined must be the whole text's, byte for byte, however the text is cut. Covers
// KanaEncoder, MorseDecoder and ClipboardFormatter against EncodeKana, DecodeMorse and
// FormatForClipboard, kirune-cli's decoding with letters read ahead on every other piece,
// and UTF-8 to Shift_JIS and back against the boxes' own path.

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/text_commands.h"
#include "clipboard/format.h"
#include "conversion/conversion.h"
#include "support/check.h"
#include "support/input.h"
#include "text/text_encoding.h"
#include "text/utf8_text.h"

namespace {

using kirune::SjisText;
using namespace kirune::fuzz;

// Bytes that matter to the cuts: Morse, line breaks, quotes, the bytes of kana in Shift_JIS and in
// UTF-8, a combining mark's, a no-break space's, an emoji's and a byte order mark's.
constexpr std::string_view kAlphabet =
    " .-/a\"'\r\n\x81\x82\x41\x42\x9F\xA9\xC8\xE0\xE3\x80\x99\xBF\xCC\xF0\x9F\xC2\xA0\xEF\xBB";

// Piece sizes from 1 to `largest`, drawn from a small generator seeded by the data.
class PieceSizes {
  public:
    PieceSizes(std::uint32_t seed, std::size_t largest) : state_(seed | 1), largest_(largest) {}
    std::size_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return 1 + (state_ >> 8) % largest_;
    }

  private:
    std::uint32_t state_;
    std::size_t largest_;
};

template <typename Streamer>
SjisText Streamed(std::string_view text, PieceSizes sizes) {
    Streamer streamer;
    SjisText out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = std::min(sizes.Next(), text.size() - at);
        streamer.Add(text.substr(at, size), out);
        at += size;
    }
    streamer.Finish(out);
    return out;
}

// kirune-cli's decoding, with the letters of every other piece read ahead where it can be.
SjisText DecodedWithLettersReadAhead(std::string_view text, PieceSizes sizes) {
    const auto decoding = kirune::cli::NewCommand(kirune::cli::Operation::kDecode);
    SjisText out;
    bool readAhead = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view part = text.substr(at, std::min(sizes.Next(), text.size() - at));
        at += part.size();
        kirune::cli::Piece piece;
        readAhead = !readAhead;
        if (!readAhead || !decoding->WorkAhead(part, piece)) {
            piece.text = part;
        }
        decoding->Add(piece, out);
    }
    decoding->Finish(out);
    return out;
}

// Reads `text` in pieces, converting up to the last cut `lastCut` finds each time.
template <typename Convert, typename LastCut>
std::string InPieces(std::string_view text, PieceSizes sizes, Convert convert, LastCut lastCut) {
    std::string out;
    std::string waiting;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = std::min(sizes.Next(), text.size() - at);
        waiting.append(text.substr(at, size));
        at += size;
        const std::size_t cut = lastCut(waiting);
        convert(std::string_view(waiting).substr(0, cut), out);
        waiting.erase(0, cut);
    }
    convert(waiting, out);
    return out;
}

void Check(const char* property, std::string_view text, const std::string& streamed,
           const std::string& whole) {
    if (streamed != whole) {
        Fail(property, {Bytes("text", text), Bytes("in pieces", streamed), Bytes("whole", whole)});
    }
}

// UTF-8 as a text box takes it, and what a box shows for Shift_JIS, as UTF-8.
kirune::SjisText BoxReading(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return kirune::text::PlainTextToSjis(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

std::string BoxWriting(const std::string& sjis) {
    const std::u16string text = kirune::text::FromSjis(sjis);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()))
        .toUtf8()
        .toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int operation = data.ConsumeIntegralInRange(0, 5);
    const PieceSizes sizes(data.ConsumeIntegral<std::uint32_t>(),
                           data.ConsumeIntegralInRange<std::size_t>(1, 80));
    const std::string text = TextSource(data, kAlphabet).TakeRest();
    switch (operation) {
        case 0:
            Check("encoding in pieces is encoding whole", text,
                  Streamed<kirune::KanaEncoder>(text, sizes), kirune::EncodeKana(text));
            break;
        case 1:
            Check("decoding in pieces is decoding whole", text,
                  Streamed<kirune::MorseDecoder>(text, sizes), kirune::DecodeMorse(text));
            break;
        case 2:
            Check("UTF-8 in pieces reads as the whole", text,
                  InPieces(text, sizes, kirune::text::AppendSjisOfUtf8, kirune::text::LastUtf8Cut),
                  BoxReading(text));
            break;
        case 3:
            Check("formatting in pieces is formatting whole", text,
                  Streamed<kirune::ClipboardFormatter>(text, sizes),
                  kirune::FormatForClipboard(text));
            break;
        case 4:
            Check("decoding with letters read ahead is decoding whole", text,
                  DecodedWithLettersReadAhead(text, sizes), kirune::DecodeMorse(text));
            break;
        default:
            Check("Shift_JIS in pieces writes as the whole", text,
                  InPieces(text, sizes, kirune::text::AppendUtf8OfSjis, kirune::text::LastSjisCut),
                  BoxWriting(text));
            break;
    }
    return 0;
}
