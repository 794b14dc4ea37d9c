/*
 * Works out the twiddle factors and the bit-reversal permutation once for a power-of-two size. The
 * transform then runs in place: it permutes the input into bit-reversed order, then combines it
 * with butterflies in stages of doubling length.
 */
#include "sound/fft.h"

#include <numbers>
#include <stdexcept>
#include <utility>

namespace kirune {

Fft::Fft(std::size_t size) : twiddles_(size / 2), reversed_(size) {
    if (size < 2 || (size & (size - 1)) != 0) {
        throw std::invalid_argument("Fft: the size must be a power of two");
    }
    for (std::size_t k = 0; k < size / 2; ++k) {
        twiddles_[k] = std::polar(1.0, -2.0 * std::numbers::pi * double(k) / double(size));
    }
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < size) {
        ++bits;
    }
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t reversed = 0;
        for (std::size_t bit = 0; bit < bits; ++bit) {
            // Mirrors the low bits of i: with size 8 (3 bits), 1 (001) maps to 4 (100) and 3 (011)
            // to 6 (110).
            reversed |= ((i >> bit) & 1u) << (bits - 1 - bit);
        }
        reversed_[i] = reversed;
    }
}

void Fft::Transform(std::span<std::complex<float>> data) const {
    // data must hold at least Size() values; its length is not checked.
    const std::size_t size = Size();
    for (std::size_t i = 0; i < size; ++i) {
        // Swapping only while i is below its partner moves each pair once; a second swap would
        // undo it.
        if (i < reversed_[i]) {
            std::swap(data[i], data[reversed_[i]]);
        }
    }
    for (std::size_t length = 2; length <= size; length *= 2) {
        const std::size_t half = length / 2;
        const std::size_t stride = size / length;
        for (std::size_t k = 0; k < half; ++k) {
            // k * stride picks this stage's roots from the size-wide table: with size 8 and length
            // 4, stride is 2 and k 1 picks twiddles_[2], which is -i.
            const std::complex<float> w = twiddles_[k * stride];
            for (std::size_t start = 0; start < size; start += length) {
                const std::complex<float> a = data[start + k];
                const std::complex<float> b = data[start + k + half];
                // Written out: the operator of std::complex checks for infinities on every
                // product, which costs more than the butterfly itself.
                const std::complex<float> wb(w.real() * b.real() - w.imag() * b.imag(),
                                             w.real() * b.imag() + w.imag() * b.real());
                data[start + k] = a + wb;
                data[start + k + half] = a - wb;
            }
        }
    }
}

}  // namespace kirune
