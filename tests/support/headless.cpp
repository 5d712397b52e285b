/*
 * Gives a test its own runtime and temporary data directory, with random numbers and round seeds
 * starting from one fixed value. Time moves only when a test calls Frames or Seconds. At the end
 * the runtime goes first, while its data directory still exists.
 */
#include "support/headless.h"

#include <unistd.h>
#include <atomic>

#include "core/round_seed.h"
#include "platform/data_files.h"
#include "platform/random.h"

namespace testing_support {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side, and the counter separates
    // directories within one.
    path_ = std::filesystem::temp_directory_path() /
            ("saravento-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form does not throw for a failed removal, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
}

HeadlessTest::HeadlessTest() : runtime_(std::make_unique<rt::Runtime>()) {
    rt::Random::Seed(12345);
    // The rounds' seeds follow from the same seed, as under the runner's --seed.
    round_seed::StartRun(12345);
    rt::PersistentData::SetDirectory(dataDir_.Path());
}

HeadlessTest::~HeadlessTest() {
    runtime_.reset();
    rt::PersistentData::SetDirectory({});
}

void HeadlessTest::Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->Step(kFrame);
}

void HeadlessTest::Seconds(float seconds) {
    runtime_->Advance(seconds, kFrame);
}

}  // namespace testing_support
