/*
 * Runs a program in a forked child with standard input from /dev/null and with standard output and
 * error sent to files, then collects what it wrote. startProgram names the capture files and
 * forks. In runChild the child redirects its streams, enters the work directory, sets locale,
 * signals and limits, and execs. waitForProgram reaps the child, then reads and removes the
 * capture files, so it must follow each startProgram. runProgram and runProgramWithOutputTo do
 * both steps back to back.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sstream>

#include "argument_vector.h"
#include "support/temp_dir.h"

namespace {

// A missing file reads as empty, so a stream the child never opened gives an empty string.
std::string readText(const std::filesystem::path& path) {
    const Bytes bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

[[noreturn]] void runChild(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workDir, const std::string& locale,
                           const ProgramLimits& limits, const std::filesystem::path& outPath,
                           const std::filesystem::path& errPath) {
    // Created 0600 and truncated, so no earlier run's output remains.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    // Any setup failure ends the child with status 127 before exec; _exit skips the stdio buffers
    // and exit handlers copied from the parent.
    if (out < 0 || err < 0 || in < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(in, 0) < 0 ||
        ::chdir(workDir.c_str()) != 0) {
        ::_exit(127);
    }
    // Cleared, with LC_ALL then set, which outranks every other locale variable.
    for (const char* name : {"LANG", "LANGUAGE", "LC_CTYPE", "LC_MESSAGES"}) {
        ::unsetenv(name);
    }
    ::setenv("LC_ALL", locale.c_str(), 1);
    // The program starts as from an interactive shell, whatever the test
    // runner ignores.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        std::signal(signalNumber, SIG_DFL);
    }
    // Example: with a limit of 4096, a write that would take a file past 4096 bytes fails, or
    // kills the child by SIGXFSZ when fileSizeSignal is set.
    if (limits.fileSizeLimit > 0) {
        // Both survive exec: an ignored signal stays ignored.
        std::signal(SIGXFSZ, limits.fileSizeSignal ? SIG_DFL : SIG_IGN);
        // Soft and hard limits are equal, so the program cannot raise its own limit.
        const struct rlimit limit = {limits.fileSizeLimit, limits.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(127);
        }
    }
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv = argumentVector(program.c_str(), texts);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

}  // namespace

namespace {

ProgramResult runCapturing(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workDir, const std::string& locale,
                           const ProgramLimits& limits, const std::filesystem::path& standardOutput) {
    return waitForProgram(startProgram(program, arguments, workDir, locale, limits, standardOutput));
}

}  // namespace

StartedProgram startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& workDir, const std::string& locale,
                            const ProgramLimits& limits, const std::filesystem::path& stdoutPath) {
    // The captured streams live beside the work directory, not in it, so that
    // the program sees only the files a test put there.
    static int runNumber = 0;
    std::ostringstream stem;
    // Example: work directory .../work, pid 1234 and third run give work.run1234.2.out and .err
    // beside it; the pid separates concurrent test processes, and the counter separates runs
    // within one.
    stem << workDir.filename().string() << ".run" << ::getpid() << "." << runNumber++;
    StartedProgram started;
    // With stdoutPath given, outPath stays empty, so waitForProgram neither reads nor removes that
    // target.
    started.outPath = stdoutPath.empty() ? workDir.parent_path() / (stem.str() + ".out") : std::filesystem::path{};
    started.errPath = workDir.parent_path() / (stem.str() + ".err");
    // If fork fails, pid is -1 and waitForProgram skips the wait, leaving exitStatus at -1.
    started.pid = ::fork();
    if (started.pid == 0) {
        runChild(program, arguments, workDir, locale, limits, stdoutPath.empty() ? started.outPath : stdoutPath,
                 started.errPath);
    }
    return started;
}

ProgramResult waitForProgram(const StartedProgram& started) {
    ProgramResult result;
    int status = 0;
    // A child that ended by neither exit nor signal leaves both defaults, -1 and 0.
    if (started.pid > 0 && ::waitpid(started.pid, &status, 0) == started.pid) {
        if (WIFEXITED(status)) {
            result.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
    }
    std::error_code ignored;
    if (!started.outPath.empty()) {
        result.out = readText(started.outPath);
        std::filesystem::remove(started.outPath, ignored);
    }
    result.err = readText(started.errPath);
    std::filesystem::remove(started.errPath, ignored);
    return result;
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workDir, const std::string& locale,
                         const ProgramLimits& limits) {
    return runCapturing(program, arguments, workDir, locale, limits, {});
}

ProgramResult runProgramWithOutputTo(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::filesystem::path& workDir,
                                     const std::filesystem::path& standardOutput) {
    return runCapturing(program, arguments, workDir, "C.UTF-8", {}, standardOutput);
}
