#include "cli/text_stream.h"

#include <QString>

#include "platform/text_encoding.h"

namespace kirune::cli {

namespace {

SjisText AsSjis(const std::string& bytes, Bytes kind) {
    if (kind == Bytes::kSjis) {
        return bytes;
    }
    return platform::ToSjis(
        platform::PlainText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))));
}

std::string AsOutput(const SjisText& text, Bytes kind) {
    if (kind == Bytes::kSjis) {
        return text;
    }
    return platform::FromSjis(text).toUtf8().toStdString();
}

}  // namespace

void ConvertText(Input& input, Output& output, SjisText (*convert)(const SjisText&), Bytes bytes) {
    std::string text;
    input.ReadAll(text);
    output.Write(AsOutput(convert(AsSjis(text, bytes)), bytes) + "\n");
}

}  // namespace kirune::cli
