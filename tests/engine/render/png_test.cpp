/*
 * Checks the PNG writer and reader on small generated RGBA images. The writer's output is decoded
 * once by a short decoder built here on zlib and once by the engine's own reader, so an error that
 * writer and reader share would still show. The last test gives both sides bad input and expects
 * them to fail, mostly with a message.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/render/png.h"

namespace {

// Each channel follows its own pattern, so swapped channels, rows or columns change the picture.
// Values wrap at 256: at x = 37 red is 259, stored as 3. Alpha varies too, so losing it shows.
std::vector<std::uint8_t> gradient(int w, int h) {
    std::vector<std::uint8_t> img(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 3);
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    return img;
}

// PNG stores its numbers with the highest byte first: 00 00 00 25 in hex reads as 37.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Decodes the file by hand with zlib, independent of readPng, for the filter-0 / filter-1 rows
// the writer emits.
std::vector<std::uint8_t> inflateByHand(const std::vector<std::uint8_t>& file, int w, int h) {
    // The image may be split over several IDAT chunks that form one zlib stream, so they are
    // joined before inflating.
    std::vector<std::uint8_t> idat;
    // Chunks start after the 8-byte signature. Each has 12 bytes besides its data: length, type
    // and checksum, 4 each.
    for (std::size_t pos = 8; pos + 12 <= file.size();) {
        const std::uint32_t len = be32(&file[pos]);
        if (std::equal(file.begin() + static_cast<long>(pos) + 4,
                       file.begin() + static_cast<long>(pos) + 8, "IDAT"))
            idat.insert(idat.end(), file.begin() + static_cast<long>(pos) + 8,
                        file.begin() + static_cast<long>(pos + 8 + len));
        pos += 12 + len;
    }
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    // Each row has a filter byte in front: 37 pixels make 148 + 1 bytes, and 19 rows make 2831.
    std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(h));
    uLongf size = static_cast<uLongf>(raw.size());
    // The empty result on failure cannot equal the image, so the caller's comparison fails.
    if (uncompress(raw.data(), &size, idat.data(), static_cast<uLong>(idat.size())) != Z_OK)
        return {};
    std::vector<std::uint8_t> out;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &raw[(stride + 1) * static_cast<std::size_t>(y)];
        EXPECT_LE(row[0], 1) << "unexpected filter on row " << y;
        for (std::size_t i = 0; i < stride; ++i) {
            // Filter 1 stores the difference from the same channel one pixel to the left, 4 bytes
            // back in the restored output. The first pixel has no neighbour and adds 0; the sum
            // wraps at 256.
            const std::uint8_t left = (row[0] == 1 && i >= 4) ? out[out.size() - 4] : 0;
            out.push_back(static_cast<std::uint8_t>(row[1 + i] + left));
        }
    }
    return out;
}

TEST(Png, written_file_inflates_to_the_same_pixels) {
    const int w = 37, h = 19;  // odd sizes catch stride mistakes
    const auto img = gradient(w, h);
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(eng::encodePng(img.data(), w, h, file));
    // Signature (8) and the whole IHDR chunk (25) make 33 bytes, so the header reads below stay in
    // range.
    ASSERT_GT(file.size(), 33u);
    EXPECT_EQ(be32(&file[16]), static_cast<std::uint32_t>(w));
    EXPECT_EQ(be32(&file[20]), static_cast<std::uint32_t>(h));
    EXPECT_EQ(file[24], 8);  // bit depth
    EXPECT_EQ(file[25], 6);  // RGBA
    EXPECT_EQ(inflateByHand(file, w, h), img);
}

TEST(Png, write_then_read_round_trips_through_a_file) {
    const int w = 64, h = 3;
    const auto img = gradient(w, h);
    const auto path =
        (std::filesystem::temp_directory_path() / "render_png_roundtrip.png").string();
    std::string error;
    ASSERT_TRUE(eng::writePng(path, img.data(), w, h, &error)) << error;
    std::vector<std::uint8_t> back;
    int bw = 0, bh = 0;
    ASSERT_TRUE(eng::readPng(path, back, bw, bh, &error)) << error;
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    EXPECT_EQ(back, img);
    std::remove(path.c_str());
}

TEST(Png, bad_input_fails_with_a_message) {
    std::string error;
    EXPECT_FALSE(eng::writePng("/nonexistent-dir/x.png", gradient(2, 2).data(), 2, 2, &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);

    std::vector<std::uint8_t> file;
    ASSERT_TRUE(eng::encodePng(gradient(4, 4).data(), 4, 4, file));
    // The checksum covers the chunk's type as well as its data, so a flipped byte in either is
    // caught.
    file[40] ^= 0xFF;  // inside IDAT: the chunk checksum no longer matches
    std::vector<std::uint8_t> out;
    int w = 0, h = 0;
    EXPECT_FALSE(eng::decodePng(file.data(), file.size(), out, w, h, &error));
    EXPECT_FALSE(error.empty());
    // Shorter than the signature itself, so the length must be checked before anything is
    // compared.
    const std::uint8_t notPng[] = {1, 2, 3};
    EXPECT_FALSE(eng::decodePng(notPng, sizeof notPng, out, w, h, &error));
    EXPECT_FALSE(eng::encodePng(nullptr, 0, 0, file, &error));
}

}  // namespace
