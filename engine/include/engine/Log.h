#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Writes one printf-style line to the log sink (standard error by default). A trailing newline is not needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Receives every log line, without its newline.
using LogSink = std::function<void(const std::string& line)>;

/// Replaces the sink; an empty function restores standard error. Returns the previous sink so scoped captures can
/// put it back. Main thread only.
LogSink setLogSink(LogSink sink);

/// Captures the log lines written during its lifetime (tests), and restores the previous sink afterwards.
class LogCapture {
public:
    /// Installs the capturing sink; the destructor restores the previous one. Main thread only.
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    /// Lines captured so far, oldest first, without newlines.
    const std::vector<std::string>& lines() const { return m_lines; }
    /// True when some captured line contains `text`.
    bool contains(const std::string& text) const;
    /// Forgets the lines captured so far; capturing goes on.
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    LogSink m_previous;
};

} // namespace engine
