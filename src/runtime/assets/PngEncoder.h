#pragma once
// Writes 8-bit RGBA pixels as a PNG file in memory, tuned for speed: frames
// and snapshots are written while the game runs, so the fastest zlib level
// and the "up" row filter (which suits rendered pictures) are used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// `firstRow` is the top row of the picture; each next row is `stride` bytes
// on (negative for pictures stored bottom row first). False with `error`
// set when the picture is empty or the encoder fails.
bool EncodePngRgba(const std::uint8_t* firstRow, int width, int height, std::ptrdiff_t stride,
                   std::vector<std::uint8_t>& out, std::string& error);

}  // namespace engine
