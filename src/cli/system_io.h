#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kirune::cli {

// The calls on files and standard streams that differ between POSIX and Windows, each a
// function of its own. Failures leave their reason in errno.

// Sets the standard streams up for bytes: a closed pipe becomes an error of the write (not a
// signal), and Windows translates no line break.
void PrepareStandardStreams();

inline constexpr int kStandardInput = 0;

// A file for reading by its UTF-8 name (wide on Windows), or -1.
int OpenForReading(const std::string& path);
void CloseFile(int descriptor);
bool IsRegularFile(int descriptor);
// Whether a read would wait for bytes to come: a pipe or terminal with none there yet.
bool ReadWouldWait(int descriptor);
// Up to `size` bytes, 0 at the end, -1 on failure.
std::ptrdiff_t ReadBytes(int descriptor, char* out, std::size_t size);

// Writes some of `bytes` to standard output and says how many, or -1. On a Windows console
// the text is shown as Unicode, whatever the console's code page.
std::ptrdiff_t WriteStandardOutput(std::string_view bytes);
// Whether errno after a failed write means that the reader has gone.
bool ReaderHasGone();

}  // namespace kirune::cli
