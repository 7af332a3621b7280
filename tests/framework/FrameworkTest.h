/*
 * Gives tests a fixture that resets the engine and the service registry before and after each test
 * and steps time at a fixed rate. The device info is saved in SetUp and put back in TearDown,
 * because SetDevelopmentBuild changes it for the whole process.
 */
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
#include "tests/engine/storage/TempDataFolder.h"

namespace testing_support {

// Clean engine, empty registry, quiet stderr, a temporary data folder.
class FrameworkTest : public ::testing::Test {
protected:
    // An override must call this first, and bind its services afterwards, since the registry is
    // emptied here.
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
        // Sixty frames make one second of engine time.
        for (int i = 0; i < n; ++i) eng::Engine::Step(1 / 60.f);
    }
    static void SetDevelopmentBuild(bool dev) { eng::Platform::services().device.developmentBuild = dev; }

    enginetest::TempDataFolder data;

private:
    eng::DeviceInfo savedDevice_;
};

}  // namespace testing_support
