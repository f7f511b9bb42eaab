/*
 * Encodes float samples as WAV, either into one byte vector or into a file that grows while
 * samples arrive. Both ways share WavHeader and AppendWavSamples, so they lay out bytes alike.
 * WavFileWriter goes through Open, any number of Write calls and Close: the header is first
 * written with a data size of 0, then rewritten by Close with the counted bytes before the file is
 * committed. A write error or a full file is remembered, so later writes are refused until the
 * file is closed and another opened.
 */
#include "runtime/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace audio {
namespace {

// Low byte first, as RIFF requires, whatever the machine's own byte order.
void WriteU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void WriteU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

// std::lrint for values well inside the int range, without the library call:
// the processor's conversion rounds the same way (to nearest, ties to even).
inline long RoundToNearest(float value) {
#if defined(__SSE__)
    return _mm_cvt_ss2si(_mm_set_ss(value));
#else
    return std::lrint(value);
#endif
}

int BytesPerSample(WavSampleFormat format) { return format == WavSampleFormat::Pcm16 ? 2 : 4; }

// The largest data chunk whose RIFF size still fits 32 bits.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

}  // namespace

std::vector<std::uint8_t> WavHeader(int channels, int frequency, WavSampleFormat format, std::uint32_t dataBytes) {
    const int bytesPerSample = BytesPerSample(format);
    // A channel count below 1 would give a block size of 0 or less, so it is raised to 1.
    channels = std::max(channels, 1);
    std::vector<std::uint8_t> out;
    out.reserve(44);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // This size leaves out its own field and the tag before it: 44 header bytes minus 8 is 36, so
    // 1000 data bytes give 1036. Adding in 64 bits and capping keeps a huge size from wrapping
    // round to a small one.
    WriteU32(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(36ull + dataBytes, 0xFFFFFFFFull)));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    WriteU32(out, 16);
    // 1 is the WAV format code for integer PCM, 3 the one for floating point.
    WriteU16(out, format == WavSampleFormat::Pcm16 ? 1 : 3);
    WriteU16(out, static_cast<std::uint16_t>(channels));
    WriteU32(out, static_cast<std::uint32_t>(frequency));
    // Bytes per second, then bytes per frame, then bits per sample: 176400, 4 and 16 for 16-bit
    // stereo at 44100 Hz.
    WriteU32(out, static_cast<std::uint32_t>(frequency * channels * bytesPerSample));
    WriteU16(out, static_cast<std::uint16_t>(channels * bytesPerSample));
    WriteU16(out, static_cast<std::uint16_t>(bytesPerSample * 8));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    WriteU32(out, dataBytes);
    return out;
}

void AppendWavSamples(std::vector<std::uint8_t>& out, std::span<const float> samples, WavSampleFormat format) {
    // Sized once and written in place: a recording converts every mixed sample.
    const std::size_t start = out.size();
    out.resize(start + samples.size() * static_cast<std::size_t>(BytesPerSample(format)));
    std::uint8_t* p = out.data() + start;
    if (format == WavSampleFormat::Pcm16) {
        for (float s : samples) {
            // NaN and both infinities become silence, not full scale. This has to precede the
            // rounding, which expects values well inside the int range.
            const float clipped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
            // Scaling by 32767 keeps both ends symmetric, so -32768 is not produced. 0.5 becomes
            // 16383.5 and rounds to the even 16384. Going through the signed type first gives the
            // two's complement bits: -1.0 becomes -32767, stored as the bytes 01 80.
            const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(RoundToNearest(clipped * 32767.0f)));
            *p++ = static_cast<std::uint8_t>(v & 0xff);
            *p++ = static_cast<std::uint8_t>(v >> 8);
        }
        return;
    }
    for (float s : samples) {
        std::uint32_t raw;
        // Copies the float's bit pattern unchanged, so values beyond -1..1 survive in this format.
        std::memcpy(&raw, &s, sizeof raw);
        for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>((raw >> (8 * i)) & 0xff);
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
    // A destructor can't report an error, so a failure to finish the file goes unnoticed here;
    // call Close to learn of it.
    if (open_) {
        std::string ignored;
        Close(ignored);
    }
}

bool WavFileWriter::Open(const std::string& path, int channels, int frequency, WavSampleFormat format,
                         std::string& error) {
    if (open_) {
        error = fmt::format("already writing {}", path_);
        return false;
    }
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    if (const engine::FileResult opened = file_.Open(path); !opened) {
        error = fmt::format("cannot create {}: {}", path, std::strerror(opened.code));
        return false;
    }
    // Holds the place of the final header. Both are 44 bytes long, so Close can overwrite this one
    // without touching the samples.
    if (const engine::FileResult written = file_.Write(WavHeader(channels, frequency, format, 0)); !written) {
        error = written.error;
        return false;
    }
    // Set only once the file exists and has its header, so after a failed Open the writer still
    // counts as closed and can be tried again.
    open_ = true;
    path_ = path;
    channels_ = std::max(channels, 1);
    frequency_ = frequency;
    format_ = format;
    dataBytes_ = 0;
    failure_.clear();
    full_ = false;
    return true;
}

bool WavFileWriter::Write(std::span<const float> interleaved) {
    if (!open_ || !failure_.empty() || full_) return false;
    std::uint64_t bytes = interleaved.size() * static_cast<std::uint64_t>(BytesPerSample(format_));
    // A chunk that doesn't fit is refused whole. The flag then keeps a smaller one from slipping
    // in behind the gap. failure_ stays empty, so Close still completes the file with what it
    // holds.
    if (dataBytes_ + bytes > kMaxDataBytes) {
        full_ = true;
        return false;
    }
    scratch_.clear();
    AppendWavSamples(scratch_, interleaved, format_);
    if (const engine::FileResult written = file_.Write(scratch_); !written) {
        failure_ = written.error;  // the partial file is already gone
        return false;
    }
    // Counted only after the write succeeded, because Close puts this number in the header.
    dataBytes_ += bytes;
    return true;
}

std::uint64_t WavFileWriter::framesWritten() const {
    return dataBytes_ / (static_cast<std::uint64_t>(BytesPerSample(format_)) * static_cast<std::uint64_t>(channels_));
}

bool WavFileWriter::Close(std::string& error) {
    if (!open_) {
        error = "no file is being written";
        return false;
    }
    // Cleared before anything can fail, so the writer can be opened again after an error and the
    // destructor doesn't close a second time.
    open_ = false;
    if (!failure_.empty()) {
        error = failure_;
        file_.Abandon();
        return false;
    }
    // The sizes are known only now; then the file takes its name in one step.
    engine::FileResult finished =
        file_.WriteAt(0, WavHeader(channels_, frequency_, format_, static_cast<std::uint32_t>(dataBytes_)));
    // Commits only when the header was rewritten; otherwise a file claiming 0 bytes of samples
    // would take the final name.
    if (finished) finished = file_.Commit();
    if (!finished) {
        error = finished.error;
        return false;
    }
    return true;
}

}  // namespace audio
