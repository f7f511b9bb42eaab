#pragma once
// Frequency spectra of sample windows, for audio sources and the mixer's
// output: a window function, a radix-2 FFT and the magnitude of each bin.
#include <span>

namespace audio {

// Window applied before the transform. Values are the numbers callers store.
enum class FFTWindow { Rectangular = 0, Triangle = 1, Hamming = 2, Hanning = 3, Blackman = 4, BlackmanHarris = 5 };

// The largest spectrum ComputeSpectrum fills; bins past it are set to 0.
inline constexpr int kMaxSpectrumBins = 16384;

// Fills `bins` (N values) with the spectrum of the last 2N' samples of
// `window`, where 2N' is the smallest power of two that is at least 2N
// (so for a power-of-two N the bins span 0 Hz up to half the sample rate).
// Samples missing at the front of a short window count as silence. A bin
// answers the amplitude of a sine at its frequency: a full-scale sine that
// sits on a bin gives about 1 there (less between bins, by the window's spread).
void ComputeSpectrum(std::span<const float> window, std::span<float> bins, FFTWindow windowType);

// The number of input samples ComputeSpectrum uses for `bins` output values.
[[nodiscard]] int SpectrumInputSize(int bins);

}  // namespace audio
