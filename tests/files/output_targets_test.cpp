// Every program that writes a file whole treats its output as cp would: a
// link leads to the file that is replaced, a device, a FIFO or a descriptor
// is written straight into, "-" is standard output, and a file or directory
// the user may not write is refused before anything is written.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fcntl.h>

#include <functional>
#include <thread>

#include "files/files_fixture.h"

namespace {

// The fill of a.d88; the expected outputs of imgmint, imgconv and imgpeek are built from it.
constexpr int kFill = 0xE5;
// Sector data only, with no header or per-sector records: 80 tracks * 16 sectors * 256 = 327680
// bytes.
constexpr std::size_t kRawBytes = 80 * 16 * 256;

// One program under test: where its output name goes on its command line, what the output must
// hold, and how it refuses an output.
struct Writer {
    const char* name;
    // Points at one of the fixture's path strings and is read through at run time.
    const std::string* program;
    std::function<std::vector<std::string>(const std::string& output)> arguments;
    // What the output holds after the run, from the images a.d88 and b.d88.
    std::function<Bytes(const Bytes& first, const Bytes& second)> expected;
    // imgmint refuses with status 2, the others with 1.
    int refusalStatus;
    // When false, the read-only file test expects imgmint's fixed message instead.
    bool namesFile;  // its refusals name the file and the system's reason
};

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

// Each test gets a fresh directory with a.d88 (fill 0xE5), b.d88 (fill 0x5A) and two.d88, the two
// concatenated, from which extract takes disk 1.
struct WriterTest : testing::TestWithParam<Writer> {
    TempDir dir;
    Bytes first;
    Bytes second;

    void SetUp() override {
        first = mintBasicImage(dir, "a.d88", kFill);
        second = mintBasicImage(dir, "b.d88", 0x5A);
        Bytes both = first;
        both.insert(both.end(), second.begin(), second.end());
        writeFileBytes(dir.file("two.d88"), both);
    }

    // Runs the parameter's program in the test directory with its arguments for the given output
    // name.
    ProgramResult run(const std::string& output) {
        return runProgram(*GetParam().program, GetParam().arguments(output), dir.path());
    }
};

// imgmint's 229 is 0xE5 in decimal, so its output equals a.d88; extract of disk 1 equals b.d88;
// join gives a.d88 then b.d88; imgconv and imgpeek give only fill bytes.
const Writer kWriters[] = {
    {"imgmint", &kImgmint, [](const std::string& out) { return std::vector<std::string>{"-o", out, "2dbas", "229"}; },
     [](const Bytes& first, const Bytes&) { return first; }, 2, false},
    {"imgdisk_extract", &kImgdisk,
     [](const std::string& out) { return std::vector<std::string>{"extract", "two.d88", "1", out}; },
     [](const Bytes&, const Bytes& second) { return second; }, 1, true},
    {"imgdisk_join", &kImgdisk,
     [](const std::string& out) { return std::vector<std::string>{"join", out, "a.d88", "b.d88"}; },
     [](const Bytes& first, const Bytes& second) {
         Bytes both = first;
         both.insert(both.end(), second.begin(), second.end());
         return both;
     },
     1, true},
    {"imgconv", &kImgconv,
     [](const std::string& out) { return std::vector<std::string>{"--to", "raw", "a.d88", out}; },
     [](const Bytes&, const Bytes&) { return Bytes(kRawBytes, kFill); }, 1, true},
    {"imgpeek_read", &kImgpeek,
     [](const std::string& out) { return std::vector<std::string>{"a.d88", "0", "0", "1", "512", out}; },
     [](const Bytes&, const Bytes&) { return Bytes(512, kFill); }, 1, true},
};

// Applies the parameter's expected function to the two images minted in SetUp.
Bytes expectedOutput(const WriterTest& test) { return test.GetParam().expected(test.first, test.second); }

// The link must stay a link with the same target while the file it names gets the new bytes; real/
// is checked for dot files because that is where a temporary file beside the target would be.
TEST_P(WriterTest, ThroughALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
    std::filesystem::create_directory(dir.file("real"));
    writeFileBytes(dir.file("real/out.bin"), {1, 2, 3});
    std::filesystem::create_symlink("real/out.bin", dir.file("link.bin"));

    const ProgramResult result = run("link.bin");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(isSymbolicLink(dir.file("link.bin")));
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("link.bin")), "real/out.bin");
    EXPECT_EQ(readFileBytes(dir.file("real/out.bin")), expectedOutput(*this));
    EXPECT_TRUE(hiddenFiles(dir.file("real")).empty());
}

// A link into a missing directory is refused: the link stays, the directory is not created, and
// writers with namesFile name the link, its target and the system's reason.
TEST_P(WriterTest, RefusesALinkThatLeadsNowhere) {
    std::filesystem::create_symlink("missing/out.bin", dir.file("dangling.bin"));

    const ProgramResult result = run("dangling.bin");
    EXPECT_EQ(result.exitStatus, GetParam().refusalStatus);
    EXPECT_TRUE(isSymbolicLink(dir.file("dangling.bin")));
    EXPECT_FALSE(fileExists(dir.file("missing")));
    if (GetParam().namesFile) {
        EXPECT_NE(result.err.find("dangling.bin"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("missing/out.bin: No such file or directory"), std::string::npos) << result.err;
    }
}

TEST_P(WriterTest, WritesStraightIntoAFifo) {
    const auto fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    // The reader thread opens the FIFO and reads until the writer closes it; it is started first
    // so that the run's open has a reader to meet.
    std::thread reader([&fifo, &received] { received = readFileBytes(fifo); });

    const ProgramResult result = run("pipe");
    reader.join();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(received, expectedOutput(*this));
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO is still a FIFO";
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

// "-" and the names of this process's own descriptors are its standard
// output; the result line then goes to standard error.
TEST_P(WriterTest, WritesToStandardOutputByDashOrByDescriptorName) {
    // Four names of the same standard output, each checked in its own pass.
    for (const std::string output : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(output);
        // The captured output lies beside the test directory, not in it, so it cannot be mistaken
        // for one of the run's files.
        const auto captured = dir.path().parent_path() / (dir.path().filename().string() + ".stdout");
        const ProgramResult result =
            runProgramWithOutputTo(*GetParam().program, GetParam().arguments(output), dir.path(), captured);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(readFileBytes(captured), expectedOutput(*this));
        EXPECT_FALSE(result.err.empty()) << "the result line is on standard error";
        EXPECT_FALSE(fileExists(dir.file("-")));
        std::filesystem::remove(captured);
        struct stat status {};
        // Shows the run wrote through /dev/stdout rather than replacing the host's link.
        ASSERT_EQ(::lstat("/dev/stdout", &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << "/dev/stdout was replaced";
    }
}

TEST_P(WriterTest, WritesStraightIntoADeviceNode) {
    if (!runningAsRoot()) {
        GTEST_SKIP() << "making a device node needs root";
    }
    const auto device = dir.file("null");
    // Major 1, minor 3 is the null device on Linux, so the bytes are discarded and only the node's
    // type is checked.
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);

    const ProgramResult result = run("null");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    struct stat status {};
    ASSERT_EQ(::lstat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device node is still a device node";
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

// The hard link other.bin keeps the old bytes, which shows the output is a new file taking the
// name rather than the old one written over.
TEST_P(WriterTest, AReplacedFileKeepsItsPermissionsAndOwnerAndOtherLinksKeepTheOldContents) {
    const auto output = dir.file("out.bin");
    writeFileBytes(output, {1, 2, 3});
    ASSERT_EQ(::chmod(output.c_str(), 0640), 0);
    if (runningAsRoot()) {
        ASSERT_EQ(::chown(output.c_str(), 1234, 5678), 0);
    }
    std::filesystem::create_hard_link(output, dir.file("other.bin"));

    const ProgramResult result = run("out.bin");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(readFileBytes(output), expectedOutput(*this));
    EXPECT_EQ(readFileBytes(dir.file("other.bin")), (Bytes{1, 2, 3}));
    struct stat status {};
    ASSERT_EQ(::stat(output.c_str(), &status), 0);
    // 07777 also keeps the setuid, setgid and sticky bits in the comparison.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (runningAsRoot()) {
        EXPECT_EQ(status.st_uid, 1234u);
        EXPECT_EQ(status.st_gid, 5678u);
    }
}

TEST_P(WriterTest, RefusesAFileTheUserMayNotWrite) {
    if (!canRunAsNobody()) {
        GTEST_SKIP() << "needs root and setpriv to run as an ordinary user";
    }
    // The directory is opened to everyone, so the refusal can rest only on the file's 0444 mode.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const auto output = dir.file("keep.bin");
    writeFileBytes(output, {1, 2, 3});
    ASSERT_EQ(::chmod(output.c_str(), 0444), 0);

    const ProgramResult result = runAsNobody(*GetParam().program, GetParam().arguments("keep.bin"), dir.path());
    EXPECT_EQ(result.exitStatus, GetParam().refusalStatus);
    EXPECT_EQ(readFileBytes(output), (Bytes{1, 2, 3}));
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
    if (GetParam().namesFile) {
        EXPECT_NE(result.err.find("keep.bin"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("(Permission denied)"), std::string::npos) << result.err;
    } else {
        EXPECT_EQ(result.err, "ファイルをオープンできません.\n");
    }
}

// The file itself is writable (0666) but its directory is 0555, so a temporary file cannot be made
// beside it; the refusal must name the directory.
TEST_P(WriterTest, RefusesAWritableFileInADirectoryTheUserMayNotWriteNamingTheDirectory) {
    if (!canRunAsNobody()) {
        GTEST_SKIP() << "needs root and setpriv to run as an ordinary user";
    }
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    std::filesystem::create_directory(dir.file("locked"));
    const auto output = dir.file("locked/out.bin");
    writeFileBytes(output, {1, 2, 3});
    ASSERT_EQ(::chmod(output.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);

    const ProgramResult result = runAsNobody(*GetParam().program, GetParam().arguments("locked/out.bin"), dir.path());
    EXPECT_EQ(result.exitStatus, GetParam().refusalStatus);
    EXPECT_EQ(readFileBytes(output), (Bytes{1, 2, 3}));
    EXPECT_TRUE(hiddenFiles(dir.file("locked")).empty());
    if (GetParam().namesFile) {
        EXPECT_NE(result.err.find("(locked: Permission denied)"), std::string::npos) << result.err;
    }
}

// Test names take the Writer's name.
INSTANTIATE_TEST_SUITE_P(Writers, WriterTest, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

// imgdisk's rewrites of the file itself follow a link as the outputs do.
TEST(ImageRewrite, RemoveThroughALinkRewritesTheImageAndKeepsTheLink) {
    // Removing disk 0 through the link must leave only the second image in two.d88 and keep
    // link.d88 a link.
    TempDir dir;
    const Bytes first = mintBasicImage(dir, "a.d88", 1);
    const Bytes second = mintBasicImage(dir, "b.d88", 2);
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    writeFileBytes(dir.file("two.d88"), both);
    std::filesystem::create_symlink("two.d88", dir.file("link.d88"));

    const ProgramResult result = runProgram(kImgdisk, {"remove", "link.d88", "0"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(isSymbolicLink(dir.file("link.d88")));
    EXPECT_EQ(readFileBytes(dir.file("two.d88")), second);
}

// A 0444 image of two disks in a 0777 directory: remove as nobody must fail with status 1, name
// the file with the system's reason and leave every byte as it was.
TEST(ImageRewrite, RemoveRefusesAnImageTheUserMayNotWrite) {
    if (!canRunAsNobody()) {
        GTEST_SKIP() << "needs root and setpriv to run as an ordinary user";
    }
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const Bytes first = mintBasicImage(dir, "a.d88", 1);
    Bytes both = first;
    both.insert(both.end(), first.begin(), first.end());
    writeFileBytes(dir.file("keep.d88"), both);
    ASSERT_EQ(::chmod(dir.file("keep.d88").c_str(), 0444), 0);

    const ProgramResult result = runAsNobody(kImgdisk, {"remove", "keep.d88", "0"}, dir.path());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(readFileBytes(dir.file("keep.d88")), both);
    EXPECT_NE(result.err.find("keep.d88"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("(Permission denied)"), std::string::npos) << result.err;
}

}  // namespace

namespace {

// A descriptor the shell opened for the run, named by /dev/fd/N: a pipe to
// another process (imgconv's output through >(...)) and a file.
TEST(DescriptorOutput, ImgconvWritesIntoADescriptorTheShellOpened) {
    TempDir dir;
    mintBasicImage(dir, "a.d88", kFill);
    // bash runs each script with imgconv as $0; process substitution needs bash, and wait $! waits
    // for cat so piped.bin is complete before it is read.
    const std::vector<std::pair<std::string, std::string>> scripts = {
        {"piped.bin", R"("$0" --to raw a.d88 >(cat > piped.bin); wait $!)"},
        {"fd3.bin", R"("$0" --to raw a.d88 /dev/fd/3 3> fd3.bin)"},
    };
    for (const auto& [received, script] : scripts) {
        SCOPED_TRACE(script);
        const ProgramResult result = runProgram("/bin/bash", {"-c", script, kImgconv}, dir.path());
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(readFileBytes(dir.file(received)), Bytes(kRawBytes, kFill));
        EXPECT_TRUE(hiddenFiles(dir.path()).empty());
    }
}

}  // namespace
