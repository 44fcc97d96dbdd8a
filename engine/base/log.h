#pragma once
// The engine's log: information and error lines delivered to every attached sink.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::uint64_t frame = 0;  ///< frame number when written
    double time = 0;          ///< game seconds since start-up when written
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogLine& line) = 0;
};

/// Keeps every line in memory; tests read them back.
class MemoryLogSink : public LogSink {
public:
    void write(const LogLine& line) override { lines.push_back(line); }
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    std::vector<LogLine> lines;
};

/// Writes "[frame time] text" lines to stdout (info) or stderr (warnings, errors).
class ConsoleLogSink : public LogSink {
public:
    explicit ConsoleLogSink(bool withStamp = true) : stamp_(withStamp) {}
    void write(const LogLine& line) override;

private:
    bool stamp_;
};

/// Appends lines to a file, flushed per line so a crash keeps what was written.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    void write(const LogLine& line) override;
    bool ok() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

/// Process-wide log. Sinks are shared so a test can attach one and drop it.
namespace log {
void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);
void addSink(std::shared_ptr<LogSink> sink);
void removeSink(const std::shared_ptr<LogSink>& sink);
void clearSinks();
/// Source of the frame number and game time stamped on each line.
void setClock(std::function<void(std::uint64_t& frame, double& time)> clock);
/// Formats "[frame 12 t=0.200] text".
std::string format(const LogLine& line);
}  // namespace log

}  // namespace eng
