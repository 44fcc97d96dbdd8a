#pragma once
// Shared helpers for the preference store tests: a scratch folder, a log capture, raw file access.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "support/killed_writer.h"

namespace prefs_test {

/// A fresh folder under the test temp dir, removed with everything in it afterwards.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }
    const std::filesystem::path& path() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

/// Captures log lines for the life of the object.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    std::size_t errors() const;
    /// Every error line joined by newlines, for assertion messages and substring checks.
    std::string errorText() const;

  private:
    std::shared_ptr<eng::MemoryLogSink> sink_ = std::make_shared<eng::MemoryLogSink>();
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);
/// Runs SQL on a file through plain SQLite; returns the first column of the first row, if any.
/// With `keepLog` the connection closes without folding its write-ahead log into the file, as a
/// killed process would leave it.
std::string rawSql(const std::filesystem::path& file, const std::string& sql, bool keepLog = false);
/// Every file in a folder by name with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);
/// "ok" when SQLite finds the file sound.
std::string integrity(const std::filesystem::path& file);

using testsupport::killAfterAcks;

}  // namespace prefs_test
