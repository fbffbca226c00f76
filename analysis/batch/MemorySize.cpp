// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/batch/MemorySize.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#ifdef _WIN32
#include "image/WindowsApi.h"
#else
#include <unistd.h>
#endif

namespace analysis::batch {

// Reads a size typed as text into bytes, and asks the system for its physical memory. The text is
// cut into a leading run of digits and dots and a unit; the unit loses its "iB" or "B", and the
// one letter that may remain picks a power of 1024. `bytes` is written only on success.
bool parseMemorySize(const std::string& text, std::uint64_t& bytes)
{
    std::size_t end = 0;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    const std::string number = text.substr(0, end);
    std::string unit = text.substr(end);
    // Refuses a lone "." and "1.2.3": strtod would read "1.2" and ignore the rest.
    if (number.empty() || number.find_first_of("0123456789") == std::string::npos ||
        number.find('.') != number.rfind('.'))
        return false;
    // The longer suffix goes first: taking only "B" off "2GiB" would leave "Gi", which is no unit.
    for (const char* suffix : {"iB", "B"}) {
        const std::string s = suffix;
        if (unit.size() >= s.size() && unit.compare(unit.size() - s.size(), s.size(), s) == 0) {
            unit.resize(unit.size() - s.size());
            break;
        }
    }
    int power = 0;
    if (unit.size() == 1) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(unit[0])));
        const std::string units = "KMGT";
        const std::size_t at = units.find(u);
        if (at == std::string::npos)
            return false;
        // In "1.5G" the letter is at position 2, so the power is 3 and the result 1610612736.
        power = static_cast<int>(at) + 1;
    } else if (!unit.empty()) {
        return false;
    }
    const double value = std::strtod(number.c_str(), nullptr) * std::pow(1024.0, power);
    // The limit stays below 2^64, beyond which the cast would be undefined.
    if (!(value >= 1) || value > 1.8e19)
        return false;
    bytes = static_cast<std::uint64_t>(value);
    return true;
}

std::uint64_t machineMemory()
{
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying, since the product can exceed a 32-bit long.
    return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
#endif
}

} // namespace analysis::batch
