// The headless test fixture: a fresh runtime with a fixed frame time, a seeded generator and
// a temporary data directory, plus helpers that advance frames and seconds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/runtime.h"

namespace testing_support {

/// A temporary directory removed when the object ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class HeadlessTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    HeadlessTest();
    ~HeadlessTest() override;

    rt::Runtime& Runtime() { return *runtime_; }
    /// Runs `n` frames of the fixed frame time.
    void Frames(int n);
    /// Runs frames until `seconds` of real time have passed.
    void Seconds(float seconds);
    const std::filesystem::path& DataDir() const { return dataDir_.Path(); }

private:
    TempDir dataDir_;
    std::unique_ptr<rt::Runtime> runtime_;
};

}  // namespace testing_support
