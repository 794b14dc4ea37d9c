/*
 * Checks Fft against a direct discrete Fourier sum, computed in double, for every power-of-two
 * size from 2 to 2048. It also checks that the constructor throws std::invalid_argument for any
 * other size, including 0 and 1.
 */
#include "sound/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace kirune {
namespace {

std::vector<std::complex<double>> Dft(const std::vector<std::complex<float>>& data) {
    const std::size_t size = data.size();
    std::vector<std::complex<double>> result(size);
    for (std::size_t k = 0; k < size; ++k) {
        for (std::size_t n = 0; n < size; ++n) {
            // Reducing k*n modulo size keeps the angle within one turn, which holds precision for
            // large indices. For example, with k = n = 2047 and size 2048, the product 4190209
            // reduces to 1.
            const double angle = -2 * std::numbers::pi * double(k * n % size) / double(size);
            result[k] += std::complex<double>(data[n]) * std::polar(1.0, angle);
        }
    }
    return result;
}

// Every size the tone search may use, against the sum the transform stands for.
TEST(FftTest, MatchesTheDiscreteFourierTransform) {
    // A fixed seed makes the random input the same on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (std::size_t size = 2; size <= 2048; size *= 2) {
        std::vector<std::complex<float>> data(size);
        for (auto& x : data) {
            x = {value(random), value(random)};
        }
        const std::vector<std::complex<double>> expected = Dft(data);
        // Transform works in place and is compared with an unscaled sum using the e^{-i} sign.
        Fft(size).Transform(data);
        for (std::size_t k = 0; k < size; ++k) {
            // The tolerance grows with size because float rounding accumulates over more terms; at
            // size 2048 it is about 0.2.
            ASSERT_NEAR(data[k].real(), expected[k].real(), 1e-4 * double(size))
                << size << " " << k;
            ASSERT_NEAR(data[k].imag(), expected[k].imag(), 1e-4 * double(size))
                << size << " " << k;
        }
    }
}

TEST(FftTest, RefusesSizesThatAreNoPowerOfTwo) {
    for (const std::size_t size : {0, 1, 3, 12, 1000}) {
        EXPECT_THROW(Fft{size}, std::invalid_argument) << size;
    }
}

}  // namespace
}  // namespace kirune
