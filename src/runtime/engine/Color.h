/*
 * Colour arithmetic works channel by channel, alpha included, and does not clamp, so sums and
 * scaled colours can leave the unit range. ToRGBA32 clamps when it packs a colour, while Lerp
 * clamps only its blend factor. Equality allows a small tolerance.
 */
#pragma once
// RGBA colour of floats in [0, 1] (tints, labels, clear colours), with the
// usual named colours and a 32-bit form for pixels.
#include <cstdint>

#include "runtime/engine/Mathf.h"

namespace engine {

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // A factor outside 0 to 1 yields an end colour: t = 1.5 acts as 1 and gives y.
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // From 8-bit channels.
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // 0xRRGGBBAA of the channels, each rounded to the nearest byte.
    [[nodiscard]] std::uint32_t ToRGBA32() const {
        // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
        // Clamping first keeps each value within 0 to 255, so no channel spills into its
        // neighbour's bits.
        auto byte = [](float v) { return static_cast<std::uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
        return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
    }

    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Compares the squared distance, so colours match when less than about 0.00001 apart. One
    // 8-bit step, 1/255 or about 0.004, still counts as different.
    friend bool operator==(Color x, Color y) {
        Color d = x - y;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }
    friend bool operator!=(Color x, Color y) { return !(x == y); }
};

}  // namespace engine
