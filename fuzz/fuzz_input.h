#pragma once
// What the fuzz targets share: the input as text, and as a file in a scratch folder for the
// loaders that read files (removed again, with whatever the loader left beside it).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

class ScratchFile {
  public:
    ScratchFile(const std::uint8_t* data, std::size_t size, const char* name) {
        dir_ = std::filesystem::temp_directory_path() /
               ("schoolgame_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / name).string();
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ~ScratchFile() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::filesystem::path dir_;
    std::string path_;
};

}  // namespace fuzz
