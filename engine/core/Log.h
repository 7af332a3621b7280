#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Process-wide log. Every line goes to the attached sinks; stderr is one of them unless detached.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    using Sink = std::function<void(const LogLine&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static void SetStderr(bool enabled);
    static void SetQuiet(bool quiet);  // stderr keeps warnings and errors only
    // Appends every line to this file (development builds); empty path stops it. Lines go to
    // the file with anything that looks like a key, token or password masked (Redact). A file
    // that reaches the cap is moved to PATH.1 (replacing the older one) and begun anew, so the
    // log never holds more than about twice the cap on the device.
    static void SetFile(const std::string& path);
    static bool FileActive();
    static void TruncateFile();  // empties the file being written, if any
    static constexpr size_t kFileCap = size_t(1) << 20;
    static void SetFileCap(size_t bytes);  // tests; 0 restores kFileCap

    // Masks the value after a secret-looking name ("token=...", "appKey: ...", "\"password\":
    // \"...\"", "Bearer ...") with "***".
    static std::string Redact(std::string_view text);
};

// Collects lines for a test while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    int CountLevel(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sink_ = 0;
};

}  // namespace eng
