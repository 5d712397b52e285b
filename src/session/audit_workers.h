// What the audits share: their rounds split across worker processes and merged back, and the
// line on standard error that shows a long audit's progress.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

/// A worker's share of `total` rounds: rounds [First, First + Count).
struct WorkerSlice {
    long first = 0;
    long count = 0;
};
WorkerSlice SliceOf(long total, int jobs, int worker);

/// The seed worker `worker` plays from: the audit's own seed for worker 0, a seed of its own
/// for each other, so that the same seed and number of workers give the same report.
std::uint64_t WorkerSeed(std::uint64_t seed, int worker);

/// Runs `work(worker, report)` for each worker 0 to jobs - 1, each in a process of its own when
/// `jobs` is above 1 (in this process when it is 1), and returns what each returned, in worker
/// order. A worker calls `report(done)` as it goes; `progress` hears the sum over the workers.
/// On a worker that ends without a result, `error` says which and the results are incomplete.
struct WorkerResults {
    std::vector<std::string> results;
    std::string error;
};
using WorkerJob = std::function<std::string(int worker, const std::function<void(long)>& report)>;
WorkerResults RunWorkers(int jobs, const WorkerJob& work, const std::function<void(long)>& progress);

/// The coins of a saved game from which `stakes` coins can all be staked and 1,000 are left
/// over, held well inside the wallet's range.
int SavedCoinsFor(long stakes);

/// One line on standard error, rewritten in place, with the rounds done, the rate and the
/// time left; silent unless standard error is a terminal.
class ProgressLine {
public:
    ProgressLine(std::string what, long total);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    void Update(long done);
    /// Ends the line (once).
    void Finish();
    bool Shown() const { return shown_; }

private:
    std::string what_;
    long total_;
    bool shown_;
    bool finished_ = false;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace app
