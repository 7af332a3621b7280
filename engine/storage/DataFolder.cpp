#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
std::string& RootRef() {
    static std::string r;
    return r;
}
bool WriteAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        off += size_t(n);
    }
    return true;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) {
    fs::path target(path);
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // Appended piece by piece: `"." + string` trips a false -Wrestrict in GCC 12 release builds.
    std::string leaf = ".";
    leaf += target.filename().string();
    leaf += ".XXXXXX";
    std::string tmpl = (dir / leaf).string();
    std::string buf = tmpl;
    int fd = ::mkstemp(buf.data());
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    if (fd < 0) return fail("cannot create temporary file");
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int savedErrno = errno;
    ::fchmod(fd, 0644);
    ::close(fd);
    if (!ok) {
        errno = savedErrno;
        ::unlink(buf.c_str());
        return fail("cannot write temporary file");
    }
    if (::rename(buf.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ::unlink(buf.c_str());
        errno = savedErrno;
        return fail("cannot replace file");
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool DataFolder::SetRoot(const std::string& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        if (error) *error = "cannot create data folder " + dir + ": " + ec.message();
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        if (error) *error = "data folder is not writable: " + dir;
        return false;
    }
    RootRef() = fs::absolute(dir).lexically_normal().string();
    return true;
}

const std::string& DataFolder::Root() { return RootRef(); }

bool DataFolder::IsSafeName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '/') return false;
    for (char c : name)
        if (c == '\0' || c == '\\') return false;
    for (auto& part : fs::path(name))
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

std::string DataFolder::PathOf(const std::string& name) {
    if (!IsSafeName(name) || RootRef().empty()) return {};
    return (fs::path(RootRef()) / name).string();
}

std::optional<std::string> DataFolder::Read(const std::string& name) {
    std::string p = PathOf(name);
    if (p.empty()) return std::nullopt;
    return ReadWholeFile(p);
}

bool DataFolder::Write(const std::string& name, const std::string& data) {
    std::string p = PathOf(name);
    if (p.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(p).parent_path(), ec);
    std::string err;
    if (!WriteFileAtomic(p, data, &err)) {
        Log::Error("Cannot write " + name + ": " + err);
        return false;
    }
    return true;
}

bool DataFolder::Append(const std::string& name, const std::string& line) {
    std::string p = PathOf(name);
    if (p.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(p).parent_path(), ec);
    std::ofstream out(p, std::ios::app | std::ios::binary);
    out << line << '\n';
    return bool(out);
}

bool DataFolder::Delete(const std::string& name) {
    std::string p = PathOf(name);
    std::error_code ec;
    return !p.empty() && fs::remove(p, ec);
}

bool DataFolder::Exists(const std::string& name) {
    std::string p = PathOf(name);
    std::error_code ec;
    return !p.empty() && fs::exists(p, ec);
}

bool DataFolder::SetAside(const std::string& name) {
    std::string p = PathOf(name);
    if (p.empty()) return false;
    return ::rename(p.c_str(), (p + ".corrupt").c_str()) == 0;
}

std::string DataFolder::DefaultRoot() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "marrowfen").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/marrowfen").string();
    return "marrowfen-data";
}

}  // namespace eng
