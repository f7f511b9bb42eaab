#pragma once
// Test helper: writes a tiny but valid Ogg Vorbis stream, so decoding can be
// tested on bytes made right here. The stream uses short blocks of 256
// samples only, a flat floor and one residue book, which lets each channel
// carry either silence or one steady MDCT coefficient (a tone).
//
// Layout: page 1 holds the identification header, page 2 the comment and
// setup headers, page 3 every audio packet (last page, granule = samples).
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class BitWriter {
public:
    // Vorbis packs bits starting at the lowest bit of each byte.
    void Put(std::uint64_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used_ == 0) bytes_.push_back(0);
            if ((value >> i) & 1u) bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (1u << used_));
            used_ = (used_ + 1) & 7;
        }
    }
    void PutText(const std::string& text) {
        for (char c : text) Put(static_cast<std::uint8_t>(c), 8);
    }
    // A float in the codebook's 32-bit packing: mantissa * 2^(exponent - 788).
    void PutFloat(double value) {
        if (value == 0) {
            Put(0, 32);
            return;
        }
        int exponent = 0;
        double fraction = std::frexp(std::fabs(value), &exponent);  // value = fraction * 2^exponent
        auto mantissa = static_cast<std::uint32_t>(std::lround(fraction * (1 << 21)));
        std::uint32_t packed = mantissa & 0x1fffff;
        packed |= static_cast<std::uint32_t>(exponent - 21 + 788) << 21;
        if (value < 0) packed |= 0x80000000u;
        Put(packed, 32);
    }
    [[nodiscard]] std::vector<std::uint8_t> Take() {
        used_ = 0;
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 0;
};

struct TinyVorbisShape {
    int channels = 1;
    int sampleRate = 44100;
    int packets = 10;  // each short block adds 128 samples after the first
    // Per channel: the MDCT coefficient (0..15) that carries the tone, or -1 for silence.
    std::vector<int> toneBin = {8};
    double toneAmplitude = 0.5;
    // Samples cut from the end through the last page's granule position.
    int trimSamples = 0;
    // Overrides the declared frame count when >= 0 (to write a lying stream).
    long long granuleOverride = -1;
};

inline std::uint32_t OggCrc(const std::vector<std::uint8_t>& page) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::uint8_t b : page) crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xff];
    return crc;
}

inline void AppendOggPage(std::vector<std::uint8_t>& out, const std::vector<std::vector<std::uint8_t>>& packets,
                          std::uint8_t flags, std::int64_t granule, std::uint32_t sequence) {
    std::vector<std::uint8_t> lacing, body;
    for (const auto& packet : packets) {
        std::size_t left = packet.size();
        while (left >= 255) {
            lacing.push_back(255);
            left -= 255;
        }
        lacing.push_back(static_cast<std::uint8_t>(left));
        body.insert(body.end(), packet.begin(), packet.end());
    }
    std::vector<std::uint8_t> page = {'O', 'g', 'g', 'S', 0, flags};
    for (int i = 0; i < 8; ++i) page.push_back(static_cast<std::uint8_t>((static_cast<std::uint64_t>(granule) >> (8 * i)) & 0xff));
    const std::uint32_t serial = 0x50454c4c;
    for (int i = 0; i < 4; ++i) page.push_back(static_cast<std::uint8_t>((serial >> (8 * i)) & 0xff));
    for (int i = 0; i < 4; ++i) page.push_back(static_cast<std::uint8_t>((sequence >> (8 * i)) & 0xff));
    for (int i = 0; i < 4; ++i) page.push_back(0);  // CRC, filled below
    page.push_back(static_cast<std::uint8_t>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    page.insert(page.end(), body.begin(), body.end());
    std::uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<std::uint8_t>((crc >> (8 * i)) & 0xff);
    out.insert(out.end(), page.begin(), page.end());
}

// The number of samples per channel a decoder gives for the shape.
inline long long TinyVorbisFrames(const TinyVorbisShape& shape) {
    if (shape.granuleOverride >= 0) return shape.granuleOverride;
    return static_cast<long long>(shape.packets - 1) * 128 - shape.trimSamples;
}

inline std::vector<std::uint8_t> MakeTinyVorbis(const TinyVorbisShape& shape) {
    constexpr int kPartitionSize = 4;
    constexpr int kPartitions = 4;  // the residue covers coefficients 0..15

    BitWriter id;
    id.Put(1, 8);
    id.PutText("vorbis");
    id.Put(0, 32);  // version
    id.Put(static_cast<std::uint64_t>(shape.channels), 8);
    id.Put(static_cast<std::uint64_t>(shape.sampleRate), 32);
    id.Put(0, 32);
    id.Put(0, 32);
    id.Put(0, 32);
    id.Put(8, 4);  // short blocks: 2^8
    id.Put(8, 4);  // long blocks: 2^8 too
    id.Put(1, 1);

    BitWriter comment;
    comment.Put(3, 8);
    comment.PutText("vorbis");
    const std::string vendor = "pellorin tests";
    comment.Put(vendor.size(), 32);
    comment.PutText(vendor);
    comment.Put(0, 32);
    comment.Put(1, 1);

    BitWriter setup;
    setup.Put(5, 8);
    setup.PutText("vorbis");
    setup.Put(2 - 1, 8);  // two codebooks
    for (int book = 0; book < 2; ++book) {
        setup.Put(0x564342, 24);
        setup.Put(1, 16);  // dimensions
        setup.Put(2, 24);  // entries
        setup.Put(0, 1);   // not ordered
        setup.Put(0, 1);   // not sparse
        setup.Put(0, 5);   // entry 0: length 1
        setup.Put(0, 5);   // entry 1: length 1
        if (book == 0) {
            setup.Put(0, 4);  // class book: no lookup
        } else {
            setup.Put(1, 4);  // residue book: values 0 and amplitude
            setup.PutFloat(0.0);
            setup.PutFloat(shape.toneAmplitude);
            setup.Put(0, 4);  // one bit per value
            setup.Put(0, 1);
            setup.Put(0, 1);
            setup.Put(1, 1);
        }
    }
    setup.Put(0, 6);  // one time-domain entry
    setup.Put(0, 16);
    setup.Put(0, 6);  // one floor, type 1, no partitions
    setup.Put(1, 16);
    setup.Put(0, 5);
    setup.Put(0, 2);  // multiplier 1
    setup.Put(7, 4);  // range 0..128
    setup.Put(0, 6);  // one residue, type 1
    setup.Put(1, 16);
    setup.Put(0, 24);
    setup.Put(kPartitionSize * kPartitions, 24);
    setup.Put(kPartitionSize - 1, 24);
    setup.Put(2 - 1, 6);  // two classes
    setup.Put(0, 8);      // class book
    setup.Put(1, 3);      // class 0 decodes in pass 0
    setup.Put(0, 1);
    setup.Put(0, 3);  // class 1 decodes nothing
    setup.Put(0, 1);
    setup.Put(1, 8);  // class 0, pass 0: book 1
    setup.Put(0, 6);  // one mapping
    setup.Put(0, 16);
    setup.Put(0, 1);  // one submap
    setup.Put(0, 1);  // no coupling
    setup.Put(0, 2);
    setup.Put(0, 8);
    setup.Put(0, 8);  // floor 0
    setup.Put(0, 8);  // residue 0
    setup.Put(0, 6);  // one mode: short block, mapping 0
    setup.Put(0, 1);
    setup.Put(0, 16);
    setup.Put(0, 16);
    setup.Put(0, 8);
    setup.Put(1, 1);

    std::vector<std::vector<std::uint8_t>> audio;
    for (int p = 0; p < shape.packets; ++p) {
        BitWriter packet;
        packet.Put(0, 1);  // audio packet; one mode needs no mode bits
        for (int c = 0; c < shape.channels; ++c) {
            int bin = c < static_cast<int>(shape.toneBin.size()) ? shape.toneBin[static_cast<std::size_t>(c)] : -1;
            if (bin < 0) {
                packet.Put(0, 1);  // floor unused: silence
                continue;
            }
            packet.Put(1, 1);
            packet.Put(255, 8);  // flat floor at full level
            packet.Put(255, 8);
        }
        // Residue, per partition: the class of every sounding channel, then its values.
        for (int part = 0; part < kPartitions; ++part) {
            for (int c = 0; c < shape.channels; ++c) {
                int bin = c < static_cast<int>(shape.toneBin.size()) ? shape.toneBin[static_cast<std::size_t>(c)] : -1;
                if (bin < 0) continue;
                packet.Put(bin / kPartitionSize == part ? 0 : 1, 1);
            }
            for (int c = 0; c < shape.channels; ++c) {
                int bin = c < static_cast<int>(shape.toneBin.size()) ? shape.toneBin[static_cast<std::size_t>(c)] : -1;
                if (bin < 0 || bin / kPartitionSize != part) continue;
                for (int i = 0; i < kPartitionSize; ++i) packet.Put(part * kPartitionSize + i == bin ? 1 : 0, 1);
            }
        }
        audio.push_back(packet.Take());
    }

    std::vector<std::uint8_t> out;
    AppendOggPage(out, {id.Take()}, 0x02, 0, 0);
    AppendOggPage(out, {comment.Take(), setup.Take()}, 0x00, 0, 1);
    AppendOggPage(out, audio, 0x04, TinyVorbisFrames(shape), 2);
    return out;
}

}  // namespace testing_support
