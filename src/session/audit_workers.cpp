/*
 * Splits an audit's rounds over forked processes, collects what each sends back, and draws the
 * progress line. RunWorkers gives each child a pipe; the child writes progress records and finally
 * its result, while the parent polls the read ends, feeds the bytes to Channel::Parse and reports
 * the summed progress. Once the pipes are closed it waits for the children and returns their
 * results in worker order. Callers use SliceOf and WorkerSeed to give each worker its own rounds
 * and seed.
 */
#include "session/audit_workers.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string_view>
#include <utility>

namespace app {

WorkerSlice SliceOf(long total, int jobs, int worker) {
    const long n = jobs < 1 ? 1 : jobs;
    // Each slice ends where the next begins, so no round is lost or played twice. Ten rounds over
    // three workers start at 0, 3 and 6 and count 3, 3 and 4.
    const long first = total * worker / n;
    return {first, total * (worker + 1) / n - first};
}

int SavedCoinsFor(long stakes) {
    // The sum is made as a long and capped before the cast, so a very large stake total cannot
    // overflow the int.
    return static_cast<int>(std::min<long>(1000 + stakes, std::numeric_limits<int>::max() / 2));
}

std::uint64_t WorkerSeed(std::uint64_t seed, int worker) {
    if (worker == 0) return seed;
    // The multiplier is odd and each mixing step can be undone, so two different workers above 0
    // cannot end up with the same seed.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(worker);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take just part of the bytes; the rest goes round again, and an interrupted
        // call is repeated.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// What a worker sends: "p DONE\n" as it goes, then "r LENGTH\n" and the result's bytes.
struct Channel {
    int fd = -1;
    pid_t pid = -1;
    std::string buffer;
    long done = 0;
    bool hasResult = false;
    std::string result;
    bool open = true;

    // Takes what has arrived; returns whether the progress changed.
    bool Parse() {
        bool moved = false;
        // A read can cut a record anywhere, so an unfinished one stays in the buffer for the next
        // call. From "p 3\np 4\np 1" done becomes 4 and "p 1" waits for its newline.
        for (;;) {
            if (buffer.rfind("p ", 0) == 0) {
                const auto end = buffer.find('\n');
                if (end == std::string::npos) return moved;
                done = std::stol(buffer.substr(2, end - 2));
                buffer.erase(0, end + 1);
                moved = true;
            } else if (buffer.rfind("r ", 0) == 0) {
                const auto end = buffer.find('\n');
                if (end == std::string::npos) return moved;
                const auto length = static_cast<std::size_t>(std::stoul(buffer.substr(2, end - 2)));
                // The result is taken once all its announced bytes are here: "r 5\nhello" has its
                // newline at 3 and needs 3 + 1 + 5 = 9 bytes.
                if (buffer.size() < end + 1 + length) return moved;
                result = buffer.substr(end + 1, length);
                hasResult = true;
                buffer.erase(0, end + 1 + length);
            } else {
                return moved;
            }
        }
    }
};

}  // namespace

WorkerResults RunWorkers(int jobs, const WorkerJob& work,
                         const std::function<void(long)>& progress) {
    WorkerResults out;
    if (jobs <= 1) {
        out.results.push_back(work(0, [&](long done) {
            if (progress) progress(done);
        }));
        return out;
    }
    // Text still buffered at the fork would be copied into each child and could be written twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::vector<Channel> channels(static_cast<std::size_t>(jobs));
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        if (::pipe(fds) != 0) {
            // A failure here stops further starts, but the workers already running are still read
            // and waited for below.
            out.error = "could not open a pipe to a worker";
            break;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            out.error = "could not start a worker";
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // The child inherited the read ends of the workers started before it and has no use
            // for them.
            for (int j = 0; j < k; ++j) ::close(channels[static_cast<std::size_t>(j)].fd);
            const int fd = fds[1];
            const std::string result = work(k, [fd](long done) {
                WriteAll(fd, "p " + std::to_string(done) + "\n");
            });
            const bool sent =
                WriteAll(fd, "r " + std::to_string(result.size()) + "\n") && WriteAll(fd, result);
            ::close(fd);
            // Leaves without running the destructors and exit handlers copied from the parent.
            std::_Exit(sent ? 0 : 1);
        }
        ::close(fds[1]);
        // The parent's write end is closed before the next fork, so no later worker holds it and
        // this pipe can reach end of file.
        channels[static_cast<std::size_t>(k)].fd = fds[0];
        channels[static_cast<std::size_t>(k)].pid = pid;
    }

    std::vector<pollfd> polls;
    for (;;) {
        polls.clear();
        for (Channel& c : channels)
            if (c.open && c.fd >= 0) polls.push_back({c.fd, POLLIN, 0});
        if (polls.empty()) break;
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bool moved = false;
        for (const pollfd& p : polls) {
            // A hang-up is read as well, since the pipe may still hold the worker's last bytes.
            if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            for (Channel& c : channels) {
                if (c.fd != p.fd) continue;
                char chunk[1 << 16];
                const ssize_t n = ::read(c.fd, chunk, sizeof chunk);
                if (n > 0) {
                    c.buffer.append(chunk, static_cast<std::size_t>(n));
                    moved = c.Parse() || moved;
                } else if (n == 0 || errno != EINTR) {
                    c.open = false;
                    ::close(c.fd);
                }
            }
        }
        if (moved && progress) {
            long sum = 0;
            for (const Channel& c : channels) sum += c.done;
            progress(sum);
        }
    }
    for (std::size_t k = 0; k < channels.size(); ++k) {
        Channel& c = channels[k];
        if (c.pid > 0) {
            int status = 0;
            while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        // Whether a result came decides, not the exit status. The first failure is kept, and the
        // empty result is still added so that positions match worker numbers.
        if (!c.hasResult && out.error.empty())
            out.error = "worker " + std::to_string(k + 1) + " ended without a report";
        out.results.push_back(std::move(c.result));
    }
    return out;
}

ProgressLine::ProgressLine(std::string what, long total)
    : what_(std::move(what)),
      total_(total),
      shown_(::isatty(STDERR_FILENO) != 0),
      started_(std::chrono::steady_clock::now()),
      lastDrawn_(started_) {}

ProgressLine::~ProgressLine() {
    Finish();
}

void ProgressLine::Update(long done) {
    if (!shown_ || finished_) return;
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most every 200 ms, except that the last round is drawn at once.
    if (done < total_ && now - lastDrawn_ < std::chrono::milliseconds(200)) return;
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    // With 50 of 200 rounds done in 10 s the rate is 5 per second and the 150 left take 30 s.
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    char line[160];
    std::snprintf(line, sizeof line, "\r%s: %ld/%ld rounds, %.0f rounds/s, %.0f s left   ",
                  what_.c_str(), done, total_, rate, left);
    std::cerr << line << std::flush;
}

void ProgressLine::Finish() {
    if (!shown_ || finished_) return;
    finished_ = true;
    std::cerr << '\n' << std::flush;
}

}  // namespace app
