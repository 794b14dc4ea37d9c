#include "win32/soft_breaks.h"

#include <algorithm>
#include <cstddef>

namespace kirune::win32 {

namespace {

bool IsHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The shortest start of `line` that is not empty and does not split a pair of surrogates.
std::size_t FirstCharacterEnd(std::wstring_view line) {
    return line.size() > 1 && IsHighSurrogate(line[0]) && IsLowSurrogate(line[1]) ? 2 : 1;
}

// Where the first row of `line` (a line without line breaks) ends when it is wrapped at
// `lineWidth`: after its last space that still fits, else before the first unit that does
// not; a row holds at least one character however narrow the box.
std::size_t FirstRowEnd(std::wstring_view line, int lineWidth, std::span<const int> unitWidths) {
    int width = 0;
    std::size_t afterSpace = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        width += unitWidths[line[i]];
        if (width > lineWidth) {
            if (afterSpace > 0) {
                return afterSpace;
            }
            const std::size_t end = i > 0 && IsLowSurrogate(line[i]) ? i - 1 : i;
            return end > 0 ? end : FirstCharacterEnd(line);
        }
        if (line[i] == L' ') {
            afterSpace = i + 1;
        }
    }
    return line.size();
}

void AppendRows(std::wstring_view line, int lineWidth, std::span<const int> unitWidths,
                std::wstring& out) {
    while (!line.empty()) {
        const std::size_t end = FirstRowEnd(line, lineWidth, unitWidths);
        out.append(line.substr(0, end));
        line.remove_prefix(end);
        if (!line.empty()) {
            out.append(kSoftBreak);
        }
    }
}

// The line break that ends the line at `text`'s start, and its length: the CRs before a
// line feed are taken as one CR LF, as the box shows them.
struct LineEnd {
    std::size_t contentLength;
    std::size_t breakLength;
    std::wstring_view written;
};

LineEnd FindLineEnd(std::wstring_view text) {
    const std::size_t feed = text.find(L'\n');
    if (feed == std::wstring_view::npos) {
        return {text.size(), 0, L""};
    }
    std::size_t returns = 0;
    while (returns < feed && text[feed - 1 - returns] == L'\r') {
        ++returns;
    }
    return {feed - returns, returns + 1, returns > 0 ? L"\r\n" : L"\n"};
}

}  // namespace

std::wstring WithSoftBreaks(std::wstring_view text, int lineWidth,
                            std::span<const int> unitWidths) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    while (!text.empty()) {
        const LineEnd end = FindLineEnd(text);
        AppendRows(text.substr(0, end.contentLength), lineWidth, unitWidths, out);
        out.append(end.written);
        text.remove_prefix(end.contentLength + end.breakLength);
    }
    return out;
}

std::wstring WithoutSoftBreaks(std::wstring text) {
    std::size_t write = text.find(kSoftBreak);
    if (write == std::wstring::npos) {
        return text;
    }
    std::size_t read = write + kSoftBreak.size();
    for (;;) {
        const std::size_t next = text.find(kSoftBreak, read);
        const std::size_t end = next == std::wstring::npos ? text.size() : next;
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(read),
                  text.begin() + static_cast<std::ptrdiff_t>(end),
                  text.begin() + static_cast<std::ptrdiff_t>(write));
        write += end - read;
        if (next == std::wstring::npos) {
            break;
        }
        read = next + kSoftBreak.size();
    }
    text.resize(write);
    return text;
}

std::size_t PlainPosition(std::wstring_view rows, std::size_t position) {
    std::size_t removed = 0;
    for (std::size_t at = rows.find(kSoftBreak); at < position;
         at = rows.find(kSoftBreak, at + kSoftBreak.size())) {
        if (position < at + kSoftBreak.size()) {
            return at - removed;
        }
        removed += kSoftBreak.size();
    }
    return position - removed;
}

std::size_t RowsPosition(std::wstring_view rows, std::size_t position) {
    std::size_t added = 0;
    for (std::size_t at = rows.find(kSoftBreak);
         at != std::wstring_view::npos && at - added < position;
         at = rows.find(kSoftBreak, at + kSoftBreak.size())) {
        added += kSoftBreak.size();
    }
    return position + added;
}

}  // namespace kirune::win32
