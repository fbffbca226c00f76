// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/rundir/ProcessId.h"

#ifdef _WIN32
#include "image/WindowsApi.h"
#else
#include <cerrno>
#include <signal.h>
#include <unistd.h>
#endif

namespace analysis::rundir::processid {

#ifdef _WIN32

unsigned long current()
{
    return static_cast<unsigned long>(::GetCurrentProcessId());
}

bool runs(unsigned long pid)
{
    if (pid == 0)
        return false;
    // Waiting on the handle needs SYNCHRONIZE; without it the wait fails and every process,
    // this one included, would look ended.
    HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        // Another user's process cannot be opened but exists; a gone one is an invalid id.
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    // A process that has ended stays openable while someone holds a handle to it.
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

#else

unsigned long current()
{
    return static_cast<unsigned long>(::getpid());
}

bool runs(unsigned long pid)
{
    const auto id = static_cast<pid_t>(pid);
    if (pid == 0 || id <= 0 || static_cast<unsigned long>(id) != pid)
        return false;
    // Signal 0 only checks: EPERM means the process exists but is not ours to signal.
    return ::kill(id, 0) == 0 || errno == EPERM;
}

#endif

} // namespace analysis::rundir::processid
