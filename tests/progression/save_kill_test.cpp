// A saving process killed with SIGKILL at random moments, a thousand times: each time, the
// file left behind must decipher to a complete record set, the one of the last save finished
// or of the save under way, never a mix, a cut-off text or no file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/data_files.h"
#include "platform/log.h"
#include "progression/save_files.h"
#include "progression/trophies_manager.h"
#include "progression/trophies_scriptable_object.h"
#include "support/headless.h"

namespace {

using testing_support::TempDir;

constexpr int kKills = 1000;

// The save number i puts i into the first tier's count, so a loaded file says which save
// wrote it.
TrophiesScriptableObject Numbered(TrophiesScriptableObject set, int i) {
    set.trophies.at(0).trophiesCount.at(0).trophiesCurrentNum = i;
    return set;
}

// The child: saves from + 1, from + 2, ... and reports each finished save with one byte on
// `report`, until it is killed.
[[noreturn]] void SaveForever(const TrophiesScriptableObject& authored, int from, int report) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const Rijndael crypto;
    std::vector<std::uint8_t> soup;
    for (int i = 1; i < 1000000; ++i) {
        if (!save_files::Save(Numbered(authored, from + i), crypto,
                              TrophiesManager::JSON_ENCRPYTED_KEY, soup))
            _exit(3);
        const char done = 1;
        if (write(report, &done, 1) != 1) _exit(4);
    }
    _exit(0);
}

// Bytes the child wrote before it died; blocks until `want` arrived or the pipe is closed.
int Drain(int fd, int want) {
    int got = 0;
    char buffer[256];
    while (got < want || want < 0) {
        const ssize_t n = read(
            fd, buffer,
            want < 0 ? sizeof buffer
                     : std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(want - got)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<int>(n);
    }
    return got;
}

TEST(SaveKill, EveryFileLeftByAKilledSaveIsACompleteRecordSet) {
    TempDir data;
    rt::PersistentData::SetDirectory(data.Path());
    TrophiesScriptableObject authored;
    ASSERT_TRUE(save_files::LoadAsset(TrophiesManager::kResourcePath, authored));
    ASSERT_FALSE(authored.trophies.empty());
    const Rijndael crypto;
    std::vector<std::uint8_t> soup;
    ASSERT_TRUE(
        save_files::Save(Numbered(authored, 0), crypto, TrophiesManager::JSON_ENCRPYTED_KEY, soup));

    std::mt19937 random(20261224);
    int previous = 0;  // the save number the file holds; each child goes on from it
    int sawOld = 0, sawNew = 0, midSave = 0;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(authored, previous, fds[1]);
        }
        close(fds[1]);
        // A random moment: after 1 to 3 finished saves (the child is in its loop), a random
        // stretch of work about as long as a few saves.
        const int before = Drain(fds[0], 1 + static_cast<int>(random() % 3));
        volatile std::uint64_t spin = 0;
        const std::uint64_t stretch = random() % 3000000;
        for (std::uint64_t i = 0; i < stretch; ++i) spin = spin + i;
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        const int finished = before + Drain(fds[0], -1);
        close(fds[0]);

        // A temporary file beside it: the kill came while a save was writing.
        std::filesystem::path temporary = save_files::FilePath(authored.name);
        temporary += ".tmp";
        midSave += std::filesystem::exists(temporary) ? 1 : 0;
        std::string error;
        const auto bytes = rt::ReadWholeFile(save_files::FilePath(authored.name), error);
        ASSERT_TRUE(bytes) << "kill " << round << ": " << error;
        const std::string text = crypto.Decrypt(*bytes, TrophiesManager::JSON_ENCRPYTED_KEY);
        TrophiesScriptableObject loaded;
        ASSERT_TRUE(save_files::Overwrite(loaded, text, "the file left behind"))
            << "kill " << round << ": " << bytes->size() << " bytes";
        const int number = loaded.trophies.at(0).trophiesCount.at(0).trophiesCurrentNum;
        // The last save finished, or the one under way when its rename had happened.
        const int last = previous + finished;
        ASSERT_TRUE(number == last || number == last + 1)
            << "kill " << round << ": file holds save " << number << ", last finished " << last;
        EXPECT_EQ(Numbered(loaded, 0).trophies, Numbered(authored, 0).trophies);
        (number == last ? sawOld : sawNew) += 1;
        previous = number;
    }
    rt::PersistentData::SetDirectory({});
    std::printf(
        "%d kills, %d of them while a save was writing: %d files held the last finished save, "
        "%d the save under way, 0 damaged\n",
        kKills, midSave, sawOld, sawNew);
}

}  // namespace
