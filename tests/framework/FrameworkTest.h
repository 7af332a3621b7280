#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "framework/core/ServiceLocator.h"

namespace testing_support {

// A fresh data folder per test, removed afterwards.
class TempDataDir {
public:
    TempDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "marrowfen-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
        eng::DataFolder::SetRoot(path_);
    }
    ~TempDataDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Clean engine, empty registry, quiet stderr, a temporary data folder.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        eng::Log::SetStderr(false);
        savedDevice_ = eng::Platform::device();
    }
    void TearDown() override {
        eng::Engine::Reset();
        Corvane::ServiceLocator::Clear();
        eng::Platform::services().device = savedDevice_;
        eng::Log::SetStderr(true);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::Step(1 / 60.f);
    }
    static void SetDevelopmentBuild(bool dev) { eng::Platform::services().device.developmentBuild = dev; }

    TempDataDir data;

private:
    eng::DeviceInfo savedDevice_;
};

}  // namespace testing_support
