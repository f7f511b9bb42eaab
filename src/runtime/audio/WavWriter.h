#pragma once
// Writing WAV files: a whole file in memory (EncodeWav), or a file on disk
// that grows while samples arrive (WavFileWriter, used to record what the
// mixer plays). The disk file is written beside its final name and put in
// place durably when closed (see engine/DurableFile.h), so a crash never
// leaves half a file under that name.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/audio/AudioDecoder.h"
#include "runtime/engine/DurableFile.h"

namespace audio {

// How samples are stored: 16-bit PCM (values outside -1..1 clipped) or 32-bit float.
enum class WavSampleFormat { Pcm16, Float32 };

// The 44-byte header of a plain WAV file holding `dataBytes` bytes of samples.
[[nodiscard]] std::vector<std::uint8_t> WavHeader(int channels, int frequency, WavSampleFormat format,
                                                  std::uint32_t dataBytes);
// A complete WAV file of the samples.
[[nodiscard]] std::vector<std::uint8_t> EncodeWav(const DecodedAudio& audio,
                                                  WavSampleFormat format = WavSampleFormat::Pcm16);
// Appends the samples in the file's sample format (little-endian).
void AppendWavSamples(std::vector<std::uint8_t>& out, std::span<const float> samples, WavSampleFormat format);

class WavFileWriter {
public:
    WavFileWriter() = default;
    // Finishes the file when it is still open.
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Starts the file beside `path`; false with the reason in `error` when it cannot be created.
    bool Open(const std::string& path, int channels, int frequency, WavSampleFormat format, std::string& error);
    // Appends interleaved frames. Past the 4 GB a WAV file can hold, samples
    // are dropped (answers false from then on).
    bool Write(std::span<const float> interleaved);
    // Writes the final sizes into the header and puts the file in place under
    // its path. False (with `error`) when writing failed; nothing is left then.
    bool Close(std::string& error);

    [[nodiscard]] bool isOpen() const { return open_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::uint64_t framesWritten() const;

private:
    engine::DurableFileWriter file_;
    bool open_ = false;
    std::string path_;
    int channels_ = 0;
    int frequency_ = 0;
    WavSampleFormat format_ = WavSampleFormat::Pcm16;
    std::uint64_t dataBytes_ = 0;
    std::string failure_;  // why a write failed; the file is then abandoned
    bool full_ = false;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace audio
