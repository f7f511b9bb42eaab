/*
 * Turns a stretch of samples into the magnitudes of its frequency bins. ComputeSpectrum takes the
 * transform length from SpectrumInputSize, weights the newest samples with WindowWeight, runs Fft
 * in place and scales the first half of the result. Callers that gather their own input use
 * SpectrumInputSize as well, so both sides agree on how many samples are needed.
 */
#include "runtime/audio/FrequencyBins.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace audio {
namespace {

double WindowWeight(FFTWindow type, int n, int size) {
    const double m = size - 1;
    const double x = 2.0 * std::numbers::pi * n / m;
    switch (type) {
        case FFTWindow::Rectangular: return 1.0;
        // The ends don't reach 0 here: with size 4, m is 3, and n = 0 to 3 weigh 0.25, 0.75, 0.75
        // and 0.25.
        case FFTWindow::Triangle: return 1.0 - std::abs((n - m / 2.0) / (size / 2.0));
        case FFTWindow::Hamming: return 0.54 - 0.46 * std::cos(x);
        case FFTWindow::Hanning: return 0.5 * (1.0 - std::cos(x));
        case FFTWindow::Blackman: return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
        case FFTWindow::BlackmanHarris:
            return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    }
    return 1.0;
}

// In-place iterative radix-2 transform; data.size() is a power of two.
void Fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    // Puts the samples in bit-reversed order, which the in-place passes below rely on. j counts
    // upwards with its bits mirrored: for n = 8, i = 1 gives j = 4 and i = 3 gives j = 6. Swapping
    // only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                auto u = data[i + k];
                auto v = data[i + k + len / 2] * w;
                data[i + k] = u + v;
                data[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

int SpectrumInputSize(int bins) {
    bins = std::clamp(bins, 1, kMaxSpectrumBins);
    // 1000 bins need at least 2000 samples, so the size becomes 2048. The clamp makes 2 the
    // smallest size and 32768 the largest.
    int size = 2;
    while (size < 2 * bins) size <<= 1;
    return size;
}

void ComputeSpectrum(std::span<const float> window, std::span<float> bins, FFTWindow windowType) {
    std::fill(bins.begin(), bins.end(), 0.0f);
    if (bins.empty()) return;
    const int used = static_cast<int>(std::min<std::size_t>(bins.size(), kMaxSpectrumBins));
    const int size = SpectrumInputSize(used);
    std::vector<std::complex<double>> data(static_cast<std::size_t>(size));
    const std::size_t have = std::min<std::size_t>(window.size(), static_cast<std::size_t>(size));
    // A window of 500 samples for a size of 2048 leaves 1548 zeros in front; one of 3000 has no
    // padding and starts at its sample 952.
    const std::size_t pad = static_cast<std::size_t>(size) - have;
    double weightSum = 0;
    for (int i = 0; i < size; ++i) {
        double w = WindowWeight(windowType, i, size);
        // Padded positions count too, so the scale doesn't depend on how short the window was.
        weightSum += w;
        if (static_cast<std::size_t>(i) >= pad) {
            float s = window[window.size() - have + (static_cast<std::size_t>(i) - pad)];
            data[static_cast<std::size_t>(i)] = std::complex<double>(s * w, 0.0);
        }
    }
    Fft(data);
    // A real sine splits its energy between a bin and its mirror in the upper half, hence the 2.
    // The sum can be 0: a single bin gives size 2, where both Hanning weights are 0.
    const double scale = weightSum > 0 ? 2.0 / weightSum : 0.0;
    for (int k = 0; k < used; ++k) bins[static_cast<std::size_t>(k)] = static_cast<float>(std::abs(data[static_cast<std::size_t>(k)]) * scale);
}

}  // namespace audio
