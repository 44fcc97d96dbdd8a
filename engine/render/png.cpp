/*
 * Converts 8-bit RGBA pixels to PNG bytes and back, with zlib doing the compression and checksums.
 * Encoding filters the rows, compresses them in one go and wraps the result in chunks. Decoding
 * walks the chunks, joins the image data, inflates it, undoes the row filters and widens the
 * pixels to RGBA. The file functions add only reading or writing around these two. Failures return
 * false with a reason in the optional error string, and no state is kept between calls.
 */
#include "engine/render/png.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace eng {
namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// PNG stores integers with the high byte first: 1280 becomes 0, 0, 5, 0.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t get32(const std::uint8_t* p) {
    // Widened before shifting, because a byte of 128 or more would otherwise shift into the sign
    // bit of an int.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
              std::size_t size) {
    put32(out, static_cast<std::uint32_t>(size));
    // Taken after the length is written, because the checksum covers the type and data but not the
    // length.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
    put32(out, static_cast<std::uint32_t>(crc));
}

// Picks the neighbour closest to a + b - c. With a 10, b 20 and c 12 the estimate is 18, the
// distances are 8, 2 and 6, and b wins. Ties must go to a, then b, or the rows decode wrongly.
int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

// Expects w * h * 4 bytes without row padding, top row first.
bool encodePng(const std::uint8_t* rgba, int w, int h, std::vector<std::uint8_t>& out,
               std::string* error) {
    if (!rgba || w <= 0 || h <= 0) {
        setError(error, "PNG: empty image");
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    // Each row carries the "Sub" filter: screenshots are mostly flat colour, which it turns
    // into runs of zeros that deflate well.
    std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = rgba + stride * static_cast<std::size_t>(y);
        std::uint8_t* dst = raw.data() + (stride + 1) * static_cast<std::size_t>(y);
        dst[0] = 1;
        // Subtracts the same channel of the pixel to the left, from the source and not the
        // filtered row. The result wraps at 256: 4 after 250 is stored as 10, and decoding 250 +
        // 10 gives 4 again.
        for (std::size_t i = 0; i < stride; ++i)
            dst[1 + i] = static_cast<std::uint8_t>(src[i] - (i >= 4 ? src[i - 4] : 0));
    }
    // The worst case, so the output always fits. compress2 then lowers packedSize to the bytes
    // really used, which is why the chunk below takes it and not packed.size().
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
        Z_OK) {
        setError(error, "PNG: zlib compression failed");
        return false;
    }
    out.assign(std::begin(kSignature), std::end(kSignature));
    const std::uint8_t ihdr[13] = {static_cast<std::uint8_t>(w >> 24),
                                   static_cast<std::uint8_t>(w >> 16),
                                   static_cast<std::uint8_t>(w >> 8),
                                   static_cast<std::uint8_t>(w),
                                   static_cast<std::uint8_t>(h >> 24),
                                   static_cast<std::uint8_t>(h >> 16),
                                   static_cast<std::uint8_t>(h >> 8),
                                   static_cast<std::uint8_t>(h),
                                   8,
                                   6,
                                   0,
                                   0,
                                   0};  // 8-bit RGBA, deflate, no interlace
    putChunk(out, "IHDR", ihdr, sizeof ihdr);
    putChunk(out, "IDAT", packed.data(), packedSize);
    putChunk(out, "IEND", nullptr, 0);
    return true;
}

bool writePng(const std::string& path, const std::uint8_t* rgba, int w, int h, std::string* error) {
    std::vector<std::uint8_t> bytes;
    // Encoded before the file is opened, so a bad image doesn't truncate an existing file.
    if (!encodePng(rgba, w, h, bytes, error)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        setError(error, "PNG: cannot open " + path + " for writing: " + std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data, so a full disk may only show here. fclose stands first so
    // that it runs even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) setError(error, "PNG: failed writing " + path);
    return ok;
}

// On failure w and h keep their values, but rgba may already be resized and partly filled.
bool decodePng(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba, int& w,
               int& h, std::string* error) {
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) {
        setError(error, "PNG: not a PNG file");
        return false;
    }
    std::uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<std::uint8_t> packed;
    bool sawHeader = false, sawEnd = false;
    // 12 bytes is the smallest chunk: length, type and checksum with no data.
    for (std::size_t pos = 8; pos + 12 <= size && !sawEnd;) {
        std::uint32_t len = get32(data + pos);
        // The loop condition keeps this subtraction from wrapping. With size 100 and pos 60, at
        // most 28 data bytes fit.
        if (len > size - pos - 12) {
            setError(error, "PNG: truncated chunk");
            return false;
        }
        const std::uint8_t* type = data + pos + 4;
        const std::uint8_t* body = data + pos + 8;
        if (crc32(0, type, len + 4) != get32(body + len)) {
            setError(error, "PNG: chunk checksum mismatch");
            return false;
        }
        if (std::memcmp(type, "IHDR", 4) == 0 && len == 13) {
            width = get32(body);
            height = get32(body + 4);
            const int depth = body[8], colorType = body[9], interlace = body[12];
            // Palette images and grey with alpha give 0 and are refused below.
            channels = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 6 ? 4 : 0;
            if (depth != 8 || channels == 0 || interlace != 0) {
                setError(error, "PNG: only 8-bit grey, RGB or RGBA without interlace is read");
                return false;
            }
            sawHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // One zlib stream may be split over several chunks, so they are joined before
            // inflating.
            packed.insert(packed.end(), body, body + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            sawEnd = true;
        }
        pos += 12 + len;
    }
    // The limit of 32768 a side also keeps the final conversions to int in range.
    if (!sawHeader || width == 0 || height == 0 || width > 1u << 15 || height > 1u << 15) {
        setError(error, "PNG: missing or bad header");
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // Each row has one extra byte in front for its filter number.
    std::vector<std::uint8_t> raw((stride + 1) * height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // Demanding the exact size lets the loop below read every row without further bounds checks.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) !=
            Z_OK ||
        rawSize != raw.size()) {
        setError(error, "PNG: image data does not inflate to the expected size");
        return false;
    }
    // PNG treats the row above the first as zeros.
    std::vector<std::uint8_t> prev(stride, 0), cur(stride);
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const std::size_t bpp = static_cast<std::size_t>(channels);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = raw.data() + (stride + 1) * y;
        const int filter = row[0];
        for (std::size_t i = 0; i < stride; ++i) {
            // The left, upper and upper left neighbours of the same channel, already unfiltered;
            // those before the first pixel count as 0.
            const int a = i >= bpp ? cur[i - bpp] : 0, b = prev[i],
                      c = i >= bpp ? prev[i - bpp] : 0;
            int pred = 0;
            switch (filter) {
                case 0:
                    pred = 0;
                    break;
                case 1:
                    pred = a;
                    break;
                case 2:
                    pred = b;
                    break;
                case 3:
                    // The sum is an int, so 200 and 100 average to 150 instead of wrapping first.
                    pred = (a + b) / 2;
                    break;
                case 4:
                    pred = paeth(a, b, c);
                    break;
                default:
                    setError(error, "PNG: unknown row filter");
                    return false;
            }
            cur[i] = static_cast<std::uint8_t>(row[1 + i] + pred);
        }
        std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(width) * 4 * y;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* s = cur.data() + x * bpp;
            dst[x * 4 + 0] = s[0];
            // Grey is copied to all three colours, and images without alpha become opaque.
            dst[x * 4 + 1] = channels >= 3 ? s[1] : s[0];
            dst[x * 4 + 2] = channels >= 3 ? s[2] : s[0];
            dst[x * 4 + 3] = channels == 4 ? s[3] : 255;
        }
        // The finished row becomes the one above; the old buffer is overwritten next.
        std::swap(prev, cur);
    }
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

bool readPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& w, int& h,
             std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        setError(error, "PNG: cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return decodePng(bytes.data(), bytes.size(), rgba, w, h, error);
}

}  // namespace eng
