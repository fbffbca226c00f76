// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "analysis/io/ReasonText.h"
#include "analysis/io/TextOut.h"

#ifdef _WIN32
#include "image/WindowsApi.h"
#include <shellapi.h>
#endif

namespace cli {

// Takes the next argument as it stands, even one that begins with a dash: "--seed -5" hands "-5"
// to parseUnsigned, which refuses it. On return i is on the value, so the caller's loop continues
// after it.
std::string valueOf(const std::vector<std::string>& args, std::size_t& i)
{
    if (i + 1 >= args.size())
        throw UsageError{"option " + args[i] + " needs a value"};
    return args[++i];
}

std::string directoryValue(const std::vector<std::string>& args, std::size_t& i)
{
    // Copied before valueOf moves i, or the message would name the value instead of the option.
    const std::string option = args[i];
    std::string dir = valueOf(args, i);
    if (dir.empty())
        throw UsageError{option + " needs a directory name"};
    return dir;
}

bool parseUnsigned(const std::string& text, unsigned& value)
{
    // strtoull by itself would skip leading spaces and accept a sign, turning "-1" into a huge
    // number, so only digits get through.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v > 0xFFFFFFFFull)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

bool parseNumber(const std::string& text, double& value)
{
    // Keeps out what strtod would also read: "inf", "nan", hexadecimal and leading spaces. Strings
    // such as "1e" or "1.2.3" pass this test and are refused below, because strtod stops before
    // their end.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parsePositive(const std::string& text, double& value)
{
    double v = 0;
    if (!parseNumber(text, v) || !(v > 0))
        return false;
    value = v;
    return true;
}

namespace {

analysis::io::Language& messageLanguage()
{
    static analysis::io::Language language = analysis::io::Language::English;
    return language;
}

} // namespace

void setMessageLanguage(analysis::io::Language language)
{
    messageLanguage() = language;
}

void printError(const std::string& message)
{
    const std::string text = analysis::io::reasonText(analysis::io::escapeInvalidUtf8(message), messageLanguage());
    std::fprintf(stderr, "graniva-cli: %s\n", text.c_str());
}

void printUsageError(const std::string& message)
{
    std::fprintf(stderr, "graniva-cli: %s\n", analysis::io::escapeInvalidUtf8(message).c_str());
}

bool makeDirectory(const std::string& dir, std::string& error)
{
    std::error_code ec;
    // A directory that exists already is fine: create_directories then reports no error, and its
    // return value, false in that case, is not looked at.
    std::filesystem::create_directories(std::filesystem::u8path(dir), ec);
    if (ec || !std::filesystem::is_directory(std::filesystem::u8path(dir))) {
        error = "cannot create directory '" + dir + "': " + (ec ? ec.message() : "not a directory");
        return false;
    }
    return true;
}

std::vector<std::string> arguments(int argc, char** argv)
{
#ifdef _WIN32
    // argv holds the ANSI code page, which cannot name every file: take the wide command line.
    int n = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
        std::vector<std::string> args;
        for (int i = 1; i < n; ++i) {
            // The count for a length of -1 includes the closing zero, so "é" gives 3 and a string
            // of 2 bytes. 0 (failure) and 1 (empty) both give an empty argument, which is still
            // pushed to keep options and values in step.
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string arg(bytes > 1 ? static_cast<std::size_t>(bytes - 1) : 0, '\0');
            if (bytes > 1)
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr, nullptr);
            args.push_back(std::move(arg));
        }
        LocalFree(wide);
        return args;
    }
#endif
    return std::vector<std::string>(argv + 1, argv + argc);
}

} // namespace cli
