#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace enginetest {

// A fresh folder of its own under the system temp folder, removed with everything in it
// afterwards: tests that run at the same time (ctest -j, the shuffled runs) never share one.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "marrowfen-test") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace enginetest
