/*
 * Feeds computed sines and silence to the spectrum function and checks where the energy lands and
 * how high it is. N bins are computed from 2N samples, rounded up to a power of two, so a tone of
 * k cycles per window belongs in bin k.
 */
#include "runtime/audio/FrequencyBins.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

using audio::FFTWindow;

std::vector<float> Sine(int count, double cyclesPerSample, float amplitude) {
    std::vector<float> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * cyclesPerSample * i));
    return out;
}

TEST(Spectrum, ASineOnABinPeaksThereWithItsAmplitudeInEveryWindow) {
    // 64 bins from a 128-sample window: bin k is k / 128 cycles per sample.
    const auto input = Sine(128, 16.0 / 128, 0.8f);
    for (auto window : {FFTWindow::Rectangular, FFTWindow::Triangle, FFTWindow::Hamming, FFTWindow::Hanning,
                        FFTWindow::Blackman, FFTWindow::BlackmanHarris}) {
        SCOPED_TRACE(static_cast<int>(window));
        std::vector<float> bins(64);
        audio::ComputeSpectrum(input, bins, window);
        auto peak = std::max_element(bins.begin(), bins.end());
        EXPECT_EQ(peak - bins.begin(), 16);
        // The same bound for each window means the result is scaled for the level a window takes
        // away.
        EXPECT_NEAR(*peak, 0.8f, 0.05f);
        EXPECT_LT(bins[40], 0.05f);
    }
}

TEST(Spectrum, SharperWindowsLeakLessFarFromAnOffBinTone) {
    // 40.5 cycles fall midway between bins 40 and 41, where leakage is strong; bin 120 lies about
    // 80 bins away.
    const auto input = Sine(512, 40.5 / 512, 1.0f);
    std::vector<float> rectangular(256), blackmanHarris(256);
    audio::ComputeSpectrum(input, rectangular, FFTWindow::Rectangular);
    audio::ComputeSpectrum(input, blackmanHarris, FFTWindow::BlackmanHarris);
    EXPECT_LT(blackmanHarris[120] * 100, rectangular[120]);
}

TEST(Spectrum, ShortInputCountsAsSilenceBeforeItAndOtherSizesRoundUp) {
    EXPECT_EQ(audio::SpectrumInputSize(64), 128);
    // 2 * 100 = 200 rounds up to 256.
    EXPECT_EQ(audio::SpectrumInputSize(100), 256);
    // Filled with 7, so that the zeros show every bin was written.
    std::vector<float> bins(100, 7.0f);
    audio::ComputeSpectrum(std::vector<float>(10, 0.0f), bins, FFTWindow::Hanning);
    EXPECT_TRUE(std::all_of(bins.begin(), bins.end(), [](float v) { return v == 0.0f; }));
}

}  // namespace
