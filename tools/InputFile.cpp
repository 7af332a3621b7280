#include "tools/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "tools/CommandLine.h"

namespace tools {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

}  // namespace

bool ReadInputFile(const std::string& path, std::string& text, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = QuoteInput(path) + " " + why;
        return false;
    };
    auto unreadable = [&] {
        error = "cannot read " + QuoteInput(path) + ": " + std::strerror(errno);
        return false;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return unreadable();
    if (!S_ISREG(st.st_mode)) return fail(std::string("is ") + KindOf(st.st_mode) + ", not a file");
    // Non-blocking in case the name was swapped for a FIFO since the check; the type is
    // checked again on what was opened.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return unreadable();
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail("is not a file");
    if (uint64_t(st.st_size) > kMaxInputBytes) return fail("is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB");
    text.clear();
    text.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return unreadable();
        if (got == 0) break;
        if (text.size() + size_t(got) > kMaxInputBytes)
            return fail("is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB");
        text.append(buf, size_t(got));
    }
    return true;
}

}  // namespace tools
