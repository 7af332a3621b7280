#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"

namespace enginetest {

// A fresh data folder under the system temp dir, removed afterwards. The data folder sits one
// level down so tests can check that nothing escapes it.
class TempDataFolder {
public:
    TempDataFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "marrowfen-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) base_ = tmpl;
        root_ = base_ + "/data";
        std::string err;
        ok_ = !base_.empty() && eng::DataFolder::SetRoot(root_, &err);
        eng::Prefs::Clear();
    }
    ~TempDataFolder() {
        eng::Prefs::Clear();
        std::error_code ec;
        if (!base_.empty()) std::filesystem::remove_all(base_, ec);
    }
    bool ok() const { return ok_; }
    const std::string& base() const { return base_; }
    const std::string& root() const { return root_; }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }

private:
    std::string base_, root_;
    bool ok_ = false;
};

}  // namespace enginetest
