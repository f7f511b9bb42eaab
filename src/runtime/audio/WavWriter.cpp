#include "runtime/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace audio {
namespace {

void WriteU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void WriteU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

int BytesPerSample(WavSampleFormat format) { return format == WavSampleFormat::Pcm16 ? 2 : 4; }

// The largest data chunk whose RIFF size still fits 32 bits.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

}  // namespace

std::vector<std::uint8_t> WavHeader(int channels, int frequency, WavSampleFormat format, std::uint32_t dataBytes) {
    const int bytesPerSample = BytesPerSample(format);
    channels = std::max(channels, 1);
    std::vector<std::uint8_t> out;
    out.reserve(44);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    WriteU32(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(36ull + dataBytes, 0xFFFFFFFFull)));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    WriteU32(out, 16);
    WriteU16(out, format == WavSampleFormat::Pcm16 ? 1 : 3);
    WriteU16(out, static_cast<std::uint16_t>(channels));
    WriteU32(out, static_cast<std::uint32_t>(frequency));
    WriteU32(out, static_cast<std::uint32_t>(frequency * channels * bytesPerSample));
    WriteU16(out, static_cast<std::uint16_t>(channels * bytesPerSample));
    WriteU16(out, static_cast<std::uint16_t>(bytesPerSample * 8));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    WriteU32(out, dataBytes);
    return out;
}

void AppendWavSamples(std::vector<std::uint8_t>& out, std::span<const float> samples, WavSampleFormat format) {
    out.reserve(out.size() + samples.size() * static_cast<std::size_t>(BytesPerSample(format)));
    for (float s : samples) {
        if (format == WavSampleFormat::Pcm16) {
            float clipped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
            auto v = static_cast<std::int16_t>(std::lrint(clipped * 32767.0f));
            WriteU16(out, static_cast<std::uint16_t>(v));
        } else {
            std::uint32_t raw;
            std::memcpy(&raw, &s, sizeof raw);
            WriteU32(out, raw);
        }
    }
}

std::vector<std::uint8_t> EncodeWav(const DecodedAudio& audio, WavSampleFormat format) {
    std::uint64_t bytes = audio.samples.size() * static_cast<std::uint64_t>(BytesPerSample(format));
    auto out = WavHeader(audio.channels, audio.frequency, format,
                         static_cast<std::uint32_t>(std::min(bytes, kMaxDataBytes)));
    AppendWavSamples(out, audio.samples, format);
    return out;
}

WavFileWriter::~WavFileWriter() {
    if (file_) {
        std::string ignored;
        Close(ignored);
    }
}

bool WavFileWriter::Open(const std::string& path, int channels, int frequency, WavSampleFormat format,
                         std::string& error) {
    if (file_) {
        error = fmt::format("already writing {}", path_);
        return false;
    }
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) {
        error = fmt::format("cannot create {}: {}", part, std::strerror(errno));
        return false;
    }
    auto header = WavHeader(channels, frequency, format, 0);
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) {
        error = fmt::format("cannot write {}: {}", part, std::strerror(errno));
        std::fclose(file);
        std::remove(part.c_str());
        return false;
    }
    file_ = file;
    path_ = path;
    partPath_ = std::move(part);
    channels_ = std::max(channels, 1);
    frequency_ = frequency;
    format_ = format;
    dataBytes_ = 0;
    failed_ = false;
    full_ = false;
    return true;
}

bool WavFileWriter::Write(std::span<const float> interleaved) {
    if (!file_ || failed_ || full_) return false;
    std::uint64_t bytes = interleaved.size() * static_cast<std::uint64_t>(BytesPerSample(format_));
    if (dataBytes_ + bytes > kMaxDataBytes) {
        full_ = true;
        return false;
    }
    scratch_.clear();
    AppendWavSamples(scratch_, interleaved, format_);
    if (std::fwrite(scratch_.data(), 1, scratch_.size(), file_) != scratch_.size()) {
        failed_ = true;
        return false;
    }
    dataBytes_ += bytes;
    return true;
}

std::uint64_t WavFileWriter::framesWritten() const {
    return dataBytes_ / (static_cast<std::uint64_t>(BytesPerSample(format_)) * static_cast<std::uint64_t>(channels_));
}

bool WavFileWriter::Close(std::string& error) {
    if (!file_) {
        error = "no file is being written";
        return false;
    }
    bool ok = !failed_;
    if (ok) {
        auto header = WavHeader(channels_, frequency_, format_, static_cast<std::uint32_t>(dataBytes_));
        ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file_) == header.size();
        ok = std::fflush(file_) == 0 && ok;
    }
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (!ok) {
        error = fmt::format("cannot write {}: {}", partPath_, std::strerror(errno));
        std::remove(partPath_.c_str());
        return false;
    }
    std::error_code code;
    std::filesystem::rename(partPath_, path_, code);
    if (code) {
        error = fmt::format("cannot rename {} to {}: {}", partPath_, path_, code.message());
        std::remove(partPath_.c_str());
        return false;
    }
    return true;
}

}  // namespace audio
