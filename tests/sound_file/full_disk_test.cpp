// A WAV file that does not fit where it goes: the system's reason is reported and a file of
// that name keeps its bytes. Linux only: the disk is a small tmpfs in a mount namespace of
// the test's own, and a file size limit is the same failure without one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "sound_file/wav_file.h"
#include "support/case_name.h"
#include "support/temp_folder.h"

namespace kirune {
namespace {

constexpr const char* kOlder = "the file that was there before";

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteSmallFile(const std::string& path, const std::string& text) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return descriptor >= 0 && write(descriptor, text.data(), text.size()) == ssize_t(text.size()) &&
           close(descriptor) == 0;
}

// Maps the user to root in a new user namespace, which lets an ordinary user mount a tmpfs.
bool BecomeRootOfANewUserNamespace() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return false;
    }
    return WriteSmallFile("/proc/self/setgroups", "deny") &&
           WriteSmallFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteSmallFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// A 64 KiB disk on `folder` for as long as it lives, seen by this process only; or the reason
// it cannot be had (a container without the right to mount, say).
class SmallDisk {
  public:
    explicit SmallDisk(const std::string& folder) : folder_(folder) {
        if (unshare(CLONE_NEWNS) != 0 && !BecomeRootOfANewUserNamespace()) {
            failure_ = std::string("no mount namespace: ") + std::strerror(errno);
        } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                   mount("kirune-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            failure_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        }
    }
    ~SmallDisk() {
        if (!failure_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    const std::optional<std::string>& Failure() const { return failure_; }

  private:
    std::string folder_;
    std::optional<std::string> failure_;
};

// Files of this process may grow to `bytes` only, as long as it lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the test
        const rlimit limit{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_DFL);
    }

  private:
    rlimit before_{};
};

struct FullCase {
    const char* name;
    bool smallDisk;  // else a file size limit
    const char* reason;
};

const FullCase kFullCases[] = {
    {"full disk", true, "No space left on device"},
    {"file size limit", false, "File too large"},
};

class WavFileFullTest : public testing::TestWithParam<FullCase> {};

TEST_P(WavFileFullTest, SaysWhyAndKeepsTheOlderFile) {
    const FullCase& c = GetParam();
    const test::TempFolder folder;
    std::optional<SmallDisk> disk;
    if (c.smallDisk) {
        disk.emplace(folder.Path());
        if (disk->Failure()) {
            GTEST_SKIP() << *disk->Failure();
        }
    }
    const std::string path = folder.Path("kirune.wav");
    ASSERT_TRUE(WriteSmallFile(path, kOlder));

    // Ten seconds of sound, 880 KB: more than the disk or the limit allows.
    const WavJob job{path, "-.- .- -. .- /", MorseTiming{5, 5}, 700, kWavDefaultRate};
    WavOutcome outcome;
    {
        std::optional<FileSizeLimit> limit;
        if (!c.smallDisk) {
            limit.emplace(64 << 10);
        }
        outcome = WriteWavFile(job, [](std::int64_t, std::int64_t) { return true; });
    }
    EXPECT_EQ(outcome.result, WavOutcome::Result::Failed);
    EXPECT_EQ(outcome.error, c.reason);
    EXPECT_EQ(FileBytes(path), kOlder);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kirune.wav"});
}

INSTANTIATE_TEST_SUITE_P(WavFile, WavFileFullTest, testing::ValuesIn(kFullCases), test::CaseName{});

}  // namespace
}  // namespace kirune
