// Writes that fail: a file size limit, a full disk, a read-only target, a
// folder or a link at the target; and a missing output folder, which the
// command line makes, so that nothing fails. Every kind is
// requested through the command line; each case says which kinds fail, with
// which message, file and reason, and which old targets must keep their bytes. Every other
// target must hold exactly what a run without the fault writes, and no
// temporary file may be left anywhere.

#include "convert/convert_command.hpp"
#include "convert/messages.hpp"
#include "hostile/run_cli.hpp"
#include "support/bmp_builder.hpp"
#include "support/recording_sink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::vector<std::string> kTargets = {"OUT.GRP", "OUT_16.PAL", "OUT_256.PAL", "OUT_16.RL",  "OUT_256.RL",
                                           "OUT.TRL", "OUT.PAL",    "OUT_F.bmp",   "OUT_F_a.bmp"};

// Files above this size fail under the file size limit.
constexpr unsigned long kRoom = 12288;
// Room left on the nearly full disk: 7 pages of 4 KiB. Each file that
// succeeds takes its pages before the old target's page is given back, so
// the room must hold all of them at once; the ".GRP" alone needs 8.
constexpr unsigned long kDiskRoom = 7 * 4096;

// 128 × 128 at 8 bits, in runs of 8: the ".GRP" (32 KiB) and the two 32-bit
// BMPs (64 KiB) do not fit in kRoom, the run-length files and palettes do.
// Indices 0 to 15 of colours that give words of their own, so that no kind
// warns: the lines on stderr are the failures alone.
Bytes Source()
{
    test::BmpSpec spec;
    spec.width = 128;
    spec.height = 128;
    for (int i = 0; i < 256; ++i)
        spec.palette.push_back(
            {static_cast<std::uint8_t>(8 * (i % 32)), static_cast<std::uint8_t>(8 * (i / 32)), 0, 0});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            spec.pixels.push_back(static_cast<std::uint32_t>((x / 8 + 4 * (y / 16)) % 16));
    return test::BuildBmp(spec);
}

Bytes OldBytes(const std::string& name)
{
    const std::string text = "the old " + name + "\n";
    return Bytes(text.begin(), text.end());
}

// What every kind writes for Source() when nothing goes wrong.
const std::map<std::string, Bytes>& FreshOutputs()
{
    static const std::map<std::string, Bytes> outputs = [] {
        test::TempDir dir;
        test::WriteFile(dir / "in.bmp", Source());
        ConversionRequest request;
        request.m_strBmpPath = dir / "in.bmp";
        request.m_strOutFolder = dir.path();
        request.m_strBaseName = "OUT";
        request.m_bOutFlat16 = request.m_bOutFlat256 = request.m_bOutRl16 = true;
        request.m_bOutRl256 = request.m_bOutTextRl = request.m_bOutTransBmp = true;
        test::RecordingSink sink;
        RunConverters(request, sink);
        std::map<std::string, Bytes> files;
        for (const std::string& name : kTargets)
            files[name] = test::ReadFile(dir / name);
        return files;
    }();
    return outputs;
}

enum class Setting { Plain, FileSizeLimit, DiskFull, MissingFolder };

// One failure line: the kind's option, its message, and the target the
// system refused with its reason.
struct Expected {
    std::string_view option;
    std::string_view message;
    std::string target;
    std::string_view reason;
};

struct FaultCase {
    std::string name;
    Setting setting = Setting::Plain;
    std::vector<std::string> readOnly; // old targets without write permission
    std::vector<std::string> folders;  // targets taken by an empty folder
    std::vector<std::string> links;    // targets that are links to old files in another folder
    std::vector<std::string> dangling; // targets that are links into a missing folder
    std::vector<Expected> failures;
    std::vector<std::string> keepOld; // targets that must keep their old bytes (or stay absent)
};

using namespace messages;

constexpr std::string_view kTooLarge = "File too large";
constexpr std::string_view kNoSpace = "No space left on device";
constexpr std::string_view kDenied = "Permission denied";
constexpr std::string_view kIsFolder = "Is a directory";
constexpr std::string_view kNotFound = "No such file or directory";

const FaultCase kCases[] = {
    {"FileSizeLimit",
     Setting::FileSizeLimit,
     {},
     {},
     {},
     {},
     {{"--flat16", kGrpCreateFailed, "OUT.GRP", kTooLarge},
      {"--flat256", kGrpCreateFailed, "OUT.GRP", kTooLarge},
      {"--trans-bmp", kTransBmpCreateFailed, "OUT_F.bmp", kTooLarge}},
     {"OUT.GRP", "OUT_16.PAL", "OUT_256.PAL", "OUT_F.bmp", "OUT_F_a.bmp"}},
    {"DiskFull",
     Setting::DiskFull,
     {},
     {},
     {},
     {},
     {{"--flat16", kGrpCreateFailed, "OUT.GRP", kNoSpace},
      {"--flat256", kGrpCreateFailed, "OUT.GRP", kNoSpace},
      {"--trans-bmp", kTransBmpCreateFailed, "OUT_F.bmp", kNoSpace}},
     {"OUT.GRP", "OUT_16.PAL", "OUT_256.PAL", "OUT_F.bmp", "OUT_F_a.bmp"}},
    {"ReadOnlyTarget",
     Setting::Plain,
     {"OUT.GRP", "OUT.PAL"},
     {},
     {},
     {},
     {{"--flat16", kGrpCreateFailed, "OUT.GRP", kDenied},
      {"--flat256", kGrpCreateFailed, "OUT.GRP", kDenied},
      {"--text-rl", kTextPalCreateFailed, "OUT.PAL", kDenied}},
     {"OUT.GRP", "OUT_16.PAL", "OUT_256.PAL", "OUT.PAL"}},
    {"FolderAtTarget",
     Setting::Plain,
     {},
     {"OUT_16.RL", "OUT_F.bmp"},
     {},
     {},
     {{"--rl16", kRl16CreateFailed, "OUT_16.RL", kIsFolder},
      {"--trans-bmp", kTransBmpCreateFailed, "OUT_F.bmp", kIsFolder}},
     {"OUT_16.RL", "OUT_F.bmp"}},
    // The command line makes a missing output folder, so nothing fails; each
    // converter's failure in a missing folder is the convert tests' to show.
    {"MissingFolder", Setting::MissingFolder, {}, {}, {}, {}, {}, {}},
    {"LinkWithFileSizeLimit",
     Setting::FileSizeLimit,
     {},
     {},
     {"OUT.GRP", "OUT_F.bmp", "OUT_256.RL"},
     {"OUT_16.RL"},
     {{"--flat16", kGrpCreateFailed, "OUT.GRP", kTooLarge},
      {"--flat256", kGrpCreateFailed, "OUT.GRP", kTooLarge},
      {"--rl16", kRl16CreateFailed, "OUT_16.RL", kNotFound},
      {"--trans-bmp", kTransBmpCreateFailed, "OUT_F.bmp", kTooLarge}},
     {"OUT.GRP", "OUT_16.PAL", "OUT_256.PAL", "OUT_16.RL", "OUT_F.bmp", "OUT_F_a.bmp"}},
};

bool Contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::vector<std::string> TemporaryFiles(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".korvane-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

// A tmpfs mounted for one test, with exactly kRoom bytes left free.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& at) : at_(at)
    {
        fs::create_directory(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Takes all but kDiskRoom bytes of what is free now.
    bool Fill() const
    {
        struct statvfs st {};
        if (::statvfs(at_.c_str(), &st) != 0)
            return false;
        const unsigned long long free = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
        if (free < kDiskRoom)
            return false;
        test::WriteFile(at_ + "/filler", Bytes(free - kDiskRoom, 0xAA));
        return true;
    }

private:
    std::string at_;
    bool mounted_ = false;
};

class WriteFault : public testing::TestWithParam<FaultCase> {};

TEST_P(WriteFault, FailingKindsReportAndKeepTheOldBytes)
{
    const FaultCase& c = GetParam();
    if (c.setting == Setting::DiskFull && !test::RunningAsRoot())
        GTEST_SKIP() << "mounting a small tmpfs needs root";

    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string source = dir / "in.bmp";
    test::WriteFile(source, Source());
    const std::string out = dir / "out";
    const std::string elsewhere = dir / "elsewhere";

    std::unique_ptr<SmallDisk> disk;
    if (c.setting == Setting::DiskFull) {
        disk = std::make_unique<SmallDisk>(out);
        if (!disk->mounted())
            GTEST_SKIP() << "this system does not let the tests mount a tmpfs";
    } else if (c.setting != Setting::MissingFolder) {
        fs::create_directory(out);
    }
    if (c.setting != Setting::MissingFolder) {
        // The program may run as "nobody" (for read-only targets): everything
        // but the read-only targets must be open to it.
        ::chmod(out.c_str(), 0777);
        fs::create_directory(elsewhere);
        ::chmod(elsewhere.c_str(), 0777);
        for (const std::string& name : kTargets) {
            if (Contains(c.folders, name)) {
                fs::create_directory(out + "/" + name);
            } else if (Contains(c.dangling, name)) {
                fs::create_symlink("../missing/" + name, out + "/" + name);
            } else if (Contains(c.links, name)) {
                test::WriteFile(elsewhere + "/" + name, OldBytes(name));
                ::chmod((elsewhere + "/" + name).c_str(), 0666);
                fs::create_symlink("../elsewhere/" + name, out + "/" + name);
            } else {
                test::WriteFile(out + "/" + name, OldBytes(name));
                ::chmod((out + "/" + name).c_str(), Contains(c.readOnly, name) ? 0444 : 0666);
            }
        }
    }
    if (disk) {
        ASSERT_TRUE(disk->Fill());
    }

    test::CliLimits limits;
    if (c.setting == Setting::FileSizeLimit)
        limits.fileSizeLimit = kRoom;
    limits.dropRoot = !c.readOnly.empty();
    const test::CliRun run = test::RunKorvane({"--all", "-o", out, "-n", "OUT", source}, limits);

    std::vector<std::string> expected;
    for (const Expected& e : c.failures)
        expected.push_back("korvane: " + source + ": " + std::string(e.option) + ": " + std::string(e.message) + " (" +
                           out + "/" + e.target + ": " + std::string(e.reason) + ")");
    if (!c.failures.empty())
        expected.emplace_back(kConvertFailed);
    EXPECT_EQ(run.ErrLines(), expected);
    EXPECT_EQ(run.exitCode, c.failures.empty() ? 0 : 1);
    EXPECT_TRUE(TemporaryFiles(out).empty()) << TemporaryFiles(out).front();
    EXPECT_TRUE(TemporaryFiles(elsewhere).empty());

    for (const std::string& name : kTargets) {
        SCOPED_TRACE(name);
        const std::string path = out + "/" + name;
        if (Contains(c.folders, name)) {
            EXPECT_TRUE(fs::is_directory(path));
            EXPECT_TRUE(fs::is_empty(path));
        } else if (Contains(c.dangling, name)) {
            EXPECT_TRUE(fs::is_symlink(path));
            EXPECT_FALSE(test::FileExists(dir / "missing"));
        } else {
            if (Contains(c.links, name)) {
                EXPECT_TRUE(fs::is_symlink(path)) << "the link was replaced";
            }
            const Bytes& wanted = Contains(c.keepOld, name) ? OldBytes(name) : FreshOutputs().at(name);
            EXPECT_EQ(test::ReadFile(path), wanted);
        }
    }
}

std::string FaultName(const testing::TestParamInfo<FaultCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFault, testing::ValuesIn(kCases), FaultName);

// The limits above really hold for this source.
TEST(WriteFaultSource, FailingFilesExceedTheRoomAndTheOthersFit)
{
    unsigned long pagesOfTheRest = 0;
    for (const auto& [name, bytes] : FreshOutputs()) {
        const bool tooLarge = name == "OUT.GRP" || name == "OUT_F.bmp" || name == "OUT_F_a.bmp";
        EXPECT_EQ(bytes.size() > kRoom, tooLarge) << name << " has " << bytes.size() << " bytes";
        EXPECT_EQ(bytes.size() > kDiskRoom, tooLarge) << name << " has " << bytes.size() << " bytes";
        EXPECT_FALSE(bytes.empty()) << name;
        // The flat palettes are never written: their ".GRP" fails first.
        if (!tooLarge && name != "OUT_16.PAL" && name != "OUT_256.PAL")
            pagesOfTheRest += (bytes.size() + 4095) / 4096;
    }
    EXPECT_LE(pagesOfTheRest * 4096, kDiskRoom);
}

// A link at the target is followed: the file it names gets the new bytes and
// the link stays a link.
TEST(WriteThroughLink, ReplacesTheLinkedFileAndKeepsTheLink)
{
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", Source());
    fs::create_directory(dir / "out");
    fs::create_directory(dir / "elsewhere");
    test::WriteFile(dir / "elsewhere/real.GRP", OldBytes("real.GRP"));
    fs::create_symlink("../elsewhere/real.GRP", dir / "out/OUT.GRP");

    const test::CliRun run = test::RunKorvane({"--flat16", "-o", dir / "out", "-n", "OUT", dir / "in.bmp"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir / "out/OUT.GRP"));
    EXPECT_EQ(test::ReadFile(dir / "elsewhere/real.GRP"), FreshOutputs().at("OUT.GRP"));
    EXPECT_TRUE(TemporaryFiles(dir / "out").empty());
    EXPECT_TRUE(TemporaryFiles(dir / "elsewhere").empty());
}

} // namespace
} // namespace korvane
