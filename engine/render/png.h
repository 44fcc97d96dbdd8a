#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// PNG files of 8-bit RGBA images, rows top first: screenshots and the images tests compare.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// Writes an RGBA image (w * h * 4 bytes, top row first). False with `error` set on failure.
bool writePng(const std::string& path, const std::uint8_t* rgba, int w, int h,
              std::string* error = nullptr);

/// Encodes an RGBA image as PNG bytes.
bool encodePng(const std::uint8_t* rgba, int w, int h, std::vector<std::uint8_t>& out,
               std::string* error = nullptr);

/// Reads an 8-bit, non-interlaced greyscale, RGB or RGBA PNG into RGBA, top row first.
bool readPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& w, int& h,
             std::string* error = nullptr);
bool decodePng(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba, int& w,
               int& h, std::string* error = nullptr);

}  // namespace eng
