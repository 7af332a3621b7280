/*
 * Sends each log line to stderr, to an optional file and to the attached sinks. Write is the hub:
 * under one mutex it prints and appends to the file, then calls the sinks after letting go of the
 * lock. Only the file copy passes through Redact, and WriteFileLine starts a new file through
 * OpenFile when the cap would be passed. The settings and the open file live in the single
 * LogState; LogCapture is a sink that keeps its lines in memory.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <map>
#include <mutex>

#include "engine/core/Escape.h"

namespace eng {
namespace {
// `fd` is -1 or a regular file opened from `path`, and `written` is its size as counted here,
// which both the cap and the repair of a failed write rely on. OpenFile and WriteFileLine expect
// the mutex to be held.
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool toStderr = true;
    bool quiet = false;
    int fd = -1;
    std::string path;
    size_t written = 0;
    size_t cap = Log::kFileCap;
};
LogState& State() {
    static LogState s;
    return s;
}
char Letter(LogLevel l) { return l == LogLevel::Info ? 'I' : (l == LogLevel::Warning ? 'W' : 'E'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
// Ends a masked value. Other characters run on into it, so token=a.b/c is masked whole.
bool EndsValue(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\'' || c == ',' || c == ';' ||
           c == '&' || c == '}' || c == ')';
}

// At `at`, one of the secret names as a word of its own ("token", "sdk_key") or the end of a
// camel-case one ("appKey", "authToken"): the length matched, else 0.
size_t SecretNameAt(std::string_view t, size_t at) {
    static constexpr std::string_view names[] = {"password", "passwd", "secret", "token", "key"};
    for (std::string_view n : names) {
        if (at + n.size() > t.size()) continue;
        bool same = true;
        for (size_t i = 0; i < n.size() && same; ++i) same = Lower(t[at + i]) == n[i];
        if (!same) continue;
        // An upper-case first letter starts a new word, so appKey matches at K.
        if (at > 0 && IsLetter(t[at - 1]) && !IsUpper(t[at])) continue;  // "monkey", "broken"
        return n.size();
    }
    return 0;
}

// Opens (or reopens) the file for appending and learns how much it holds. Only a regular file
// is written, and never through a link: a FIFO in its place would block every log line, a
// link would write somewhere else. What it was is said once on stderr.
void OpenFile(LogState& s, bool truncate) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.written = 0;
    if (s.path.empty()) return;
    int flags = O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    struct stat st {};
    bool special = ::lstat(s.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    int fd = special ? -1 : ::open(s.path.c_str(), flags, 0644);
    // Checked again on the open descriptor, since the path may have changed after lstat. This also
    // fills `st` with the size used below.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
        special = true;
    }
    if (fd < 0) {
        // Straight to stderr: the callers hold the mutex, and Log::Warning would lock it again.
        if (s.toStderr)
            std::fprintf(stderr, "W|Not writing the log file: %s is %s\n", EscapeForLine(s.path).c_str(),
                         special ? "not a regular file" : std::strerror(errno));
        return;
    }
    s.fd = fd;
    s.written = size_t(st.st_size);
}

void WriteFileLine(LogState& s, LogLevel level, std::string_view text) {
    std::string line = std::string(1, Letter(level)) + "|" + Log::Redact(text) + "\n";
    // An empty file takes even a line longer than the cap, since moving it aside would gain
    // nothing. With cap 100 and 90 written, a 10 byte line still fits and an 11 byte one starts a
    // new file.
    if (s.written > 0 && s.written + line.size() > s.cap) {
        ::close(s.fd);
        s.fd = -1;
        std::rename(s.path.c_str(), (s.path + ".1").c_str());
        OpenFile(s, true);
        if (s.fd < 0) return;
    }
    // One write per line; one that fails part way is cut back, so no torn line stays.
    size_t off = 0;
    while (off < line.size()) {
        ssize_t n = ::write(s.fd, line.data() + off, line.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // `written` still holds the size before this line.
            if (::ftruncate(s.fd, off_t(s.written)) != 0) {
                // Nothing more to do: the next line still starts after it.
            }
            return;
        }
        off += size_t(n);
    }
    s.written += line.size();
}
}  // namespace

// Copies the text through; at a secret name or "bearer " it copies up to the value, then skips the
// value. In "appKey: ab12, x" the match is at K, the value runs to the comma, and the result is
// "appKey: ***, x".
std::string Log::Redact(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        size_t n = SecretNameAt(t, i);
        bool bearer = false;
        // Needs more than the 7 characters of "bearer ", so t[i + k] below stays in range.
        if (!n && t.size() - i > 7 && (i == 0 || !IsLetter(t[i - 1]))) {
            static constexpr std::string_view b = "bearer ";
            bearer = true;
            for (size_t k = 0; k < b.size() && bearer; ++k) bearer = Lower(t[i + k]) == b[k];
            if (bearer) n = b.size();
        }
        if (!n) {
            out += t[i++];
            continue;
        }
        size_t j = i + n;
        if (!bearer) {
            // Past the name: an optional closing quote, spaces, then ':' or '=' is required.
            if (j < t.size() && (t[j] == '"' || t[j] == '\'')) ++j;
            while (j < t.size() && t[j] == ' ') ++j;
            // A name with no ':' or '=' after it is plain text, as in "key pressed".
            if (j >= t.size() || (t[j] != ':' && t[j] != '=')) {
                out.append(t.substr(i, n));
                i += n;
                continue;
            }
            ++j;
            while (j < t.size() && (t[j] == ' ' || t[j] == '"' || t[j] == '\'')) ++j;
        }
        size_t end = j;
        while (end < t.size() && !EndsValue(t[end])) ++end;
        out.append(t.substr(i, j - i));
        if (end > j) out += "***";
        i = end;
    }
    return out;
}

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    LogLine line{level, std::string(text)};
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr && (!s.quiet || level != LogLevel::Info))
            std::fprintf(stderr, "%c|%.*s\n", Letter(level), static_cast<int>(text.size()), text.data());
        if (s.fd >= 0) WriteFileLine(s, level, text);
        // Copied so the sinks run without the lock: a sink may then log, add or remove sinks
        // without deadlock. They run in order of id, oldest first.
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(line);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetStderr(bool enabled) { State().toStderr = enabled; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.path = path;
    OpenFile(s, false);
}

bool Log::FileActive() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.fd >= 0;
}

void Log::TruncateFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Reopening with truncation also sets `written` back to 0.
    if (s.fd >= 0) OpenFile(s, true);
}

void Log::SetFileCap(size_t bytes) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Takes effect at the next line written; no file is moved here.
    s.cap = bytes ? bytes : kFileCap;
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the destructor has to detach it before `lines_` goes away.
    sink_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}
int LogCapture::CountLevel(LogLevel level) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.level == level) ++n;
    return n;
}

}  // namespace eng
