#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "tests/engine/TempFolder.h"

namespace enginetest {

// A fresh data folder under the system temp dir, removed afterwards. The data folder sits one
// level down so tests can check that nothing escapes it.
class TempDataFolder {
public:
    TempDataFolder() : root_(base_.Path("data")) {
        std::string err;
        ok_ = base_.ok() && eng::DataFolder::SetRoot(root_, &err);
        eng::Prefs::Clear();
    }
    ~TempDataFolder() { eng::Prefs::Clear(); }
    bool ok() const { return ok_; }
    const std::string& base() const { return base_.path(); }
    const std::string& root() const { return root_; }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }

private:
    TempFolder base_;
    std::string root_;
    bool ok_ = false;
};

}  // namespace enginetest
