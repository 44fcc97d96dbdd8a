/*
 * Stamps each logged text with frame and time and hands it to the attached sinks in the order they
 * were added. The free functions in log share one State, which holds the sink list and the clock;
 * info(), warning() and error() all go through write().
 */
#include "engine/base/log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

bool MemoryLogSink::contains(std::string_view text) const { return count(text) > 0; }

// Compares whole lines, not substrings: after "disk full" is logged, count("disk") is 0.
std::size_t MemoryLogSink::count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

void ConsoleLogSink::write(const LogLine& line) {
    std::FILE* out = line.level == LogLevel::Info ? stdout : stderr;
    std::string s = stamp_ ? log::format(line) : line.text;
    std::fprintf(out, "%s\n", s.c_str());
    // Stdout may be buffered, so without this an info line could appear after a later error.
    std::fflush(out);
}

// If the open fails file_ stays null: ok() reports it and write() drops its lines.
FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::write(const LogLine& line) {
    if (!file_) return;
    std::fprintf(file_, "%s\n", log::format(line).c_str());
    std::fflush(file_);
}

namespace log {
namespace {
struct State {
    std::vector<std::shared_ptr<LogSink>> sinks;
    std::function<void(std::uint64_t&, double&)> clock;
};
// Built on first use, so even code running during static initialisation can log.
State& state() {
    static State s;
    return s;
}
}  // namespace

void write(LogLevel level, std::string_view text) {
    State& s = state();
    LogLine line{level, std::string(text), 0, 0};
    // Without a clock, lines keep frame 0 and time 0.
    if (s.clock) s.clock(line.frame, line.time);
    // Copy: a sink may detach itself while writing.
    auto sinks = s.sinks;
    for (auto& sink : sinks) sink->write(line);
}
void info(std::string_view text) { write(LogLevel::Info, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }
void addSink(std::shared_ptr<LogSink> sink) { state().sinks.push_back(std::move(sink)); }
void removeSink(const std::shared_ptr<LogSink>& sink) {
    auto& v = state().sinks;
    // Drops every entry of this sink if it was added twice; an unknown sink changes nothing.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void clearSinks() { state().sinks.clear(); }
void setClock(std::function<void(std::uint64_t&, double&)> clock) {
    state().clock = std::move(clock);
}
std::string format(const LogLine& line) {
    char head[64];
    const char* tag = line.level == LogLevel::Info ? "" : (line.level == LogLevel::Warning ? "warning: " : "error: ");
    std::snprintf(head, sizeof head, "[frame %llu t=%.3f] %s",
                  static_cast<unsigned long long>(line.frame), line.time, tag);
    // Only the prefix passes through the fixed buffer, so long texts are not cut.
    return head + line.text;
}
}  // namespace log

}  // namespace eng
