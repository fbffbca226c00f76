// SPDX-License-Identifier: GPL-3.0-or-later
// Child processes for the command-line tests: started in a folder of their own with their
// output in files, killed on purpose, and reaped with their peak memory.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace process {

// Starts `argv` in `cwd`, standard output and standard error into the given files (appended).
inline pid_t start(const std::vector<std::string>& argv, const std::string& cwd, const std::string& outFile,
                   const std::string& errFile)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

struct Ended {
    int status = -1;  // exit status, or -1 when a signal ended it
    int signal = 0;   // the signal that ended it
    long peakKb = 0;  // its largest resident set
};

inline Ended wait(pid_t pid)
{
    Ended e;
    int raw = 0;
    struct rusage usage {};
    if (::wait4(pid, &raw, 0, &usage) != pid)
        return e;
    if (WIFEXITED(raw))
        e.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        e.signal = WTERMSIG(raw);
    e.peakKb = usage.ru_maxrss;
    return e;
}

inline Ended run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& outFile,
                 const std::string& errFile)
{
    return wait(start(argv, cwd, outFile, errFile));
}

struct Output {
    Ended ended;
    std::string out, err;
};

// `argv` run in `cwd`, with what it wrote on its standard output and standard error.
inline Output runCaptured(const std::vector<std::string>& argv, const std::string& cwd)
{
    static int n = 0;
    const std::string base = (std::filesystem::temp_directory_path() /
                              ("graniva-cli-run-" + std::to_string(::getpid()) + "-" + std::to_string(n++)))
                                 .string();
    Output r;
    r.ended = run(argv, cwd, base + ".out", base + ".err");
    r.out = readBytes(base + ".out");
    r.err = readBytes(base + ".err");
    std::filesystem::remove(base + ".out");
    std::filesystem::remove(base + ".err");
    return r;
}

} // namespace process
