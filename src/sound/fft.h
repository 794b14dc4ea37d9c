#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kirune {

// A radix-2 discrete Fourier transform of one fixed size, a power of two, with its twiddle
// factors and bit-reversed order worked out once.
class Fft {
  public:
    explicit Fft(std::size_t size);

    std::size_t Size() const { return reversed_.size(); }

    // Transforms in place: data[k] becomes the sum of data[n] * exp(-2 pi i k n / size).
    void Transform(std::span<std::complex<float>> data) const;

  private:
    std::vector<std::complex<float>> twiddles_;
    std::vector<std::uint32_t> reversed_;
};

}  // namespace kirune
