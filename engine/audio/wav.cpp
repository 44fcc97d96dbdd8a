/*
 * Packs a clip into an in-memory WAV image, which writeWav() then saves in one go. Writer moves
 * through the buffer as it writes, so the order of calls in encodeWav() is the file layout.
 */
#include "engine/audio/wav.h"

#include <cstdio>

#include "engine/base/log.h"

namespace eng {

namespace {
// Fills a buffer sized up front, little-endian whatever the host is.
struct Writer {
    // Moves on with every byte and has no end check; the caller sizes the buffer exactly.
    std::uint8_t* at;
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void u16(std::uint16_t v) {
        *at++ = static_cast<std::uint8_t>(v);
        *at++ = static_cast<std::uint8_t>(v >> 8);
    }
    void tag(const char (&t)[5]) {
        for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(t[i]);
    }
};
}  // namespace

std::vector<std::uint8_t> encodeWav(const PcmClip& clip) {
    const auto channels = static_cast<std::uint16_t>(clip.channels);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    // The header takes 12 bytes for RIFF, 24 for the format chunk and 8 for the data chunk's own
    // header.
    std::vector<std::uint8_t> out(44 + std::size_t{dataBytes});
    Writer w{out.data()};
    w.tag("RIFF");
    // Counts everything after this field, hence 44 - 8 = 36.
    w.u32(36 + dataBytes);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(16);
    w.u16(1);  // integer PCM
    w.u16(channels);
    w.u32(rate);
    w.u32(rate * channels * 2);
    w.u16(static_cast<std::uint16_t>(channels * 2));
    w.u16(16);
    w.tag("data");
    w.u32(dataBytes);
    for (std::int16_t s : clip.samples) w.u16(static_cast<std::uint16_t>(s));
    return out;
}

bool writeWav(const PcmClip& clip, const std::string& path) {
    std::vector<std::uint8_t> bytes = encodeWav(clip);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        log::error("Cannot write sound file \"" + path + "\"");
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closes even after a short write, and counts a failed close as failure because buffered bytes
    // may be flushed only then.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) log::error("Writing sound file \"" + path + "\" failed");
    return ok;
}

}  // namespace eng
