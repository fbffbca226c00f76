// SPDX-License-Identifier: GPL-3.0-or-later
// What every graniva-cli command shares: usage errors, option values, exit codes and messages.
#pragma once

#include <string>
#include <vector>

#include "analysis/io/Language.h"

namespace cli {

inline constexpr int kOk = 0, kFailed = 1, kUsage = 2;

struct UsageError {
    std::string message;
};

// The value after option args[i] (i moves to it); a UsageError when there is none.
std::string valueOf(const std::vector<std::string>& args, std::size_t& i);
// The same for an option that names a directory: an empty name is a UsageError too.
std::string directoryValue(const std::vector<std::string>& args, std::size_t& i);

// A decimal number from 0 to 4294967295, nothing else.
bool parseUnsigned(const std::string& text, unsigned& value);

// A finite decimal number.
bool parseNumber(const std::string& text, double& value);
// A positive finite decimal number.
bool parsePositive(const std::string& text, double& value);

// The language of the messages on standard error: English unless the command's --lang says
// otherwise.
void setMessageLanguage(analysis::io::Language language);

// Prints "graniva-cli: <message>" on standard error, invalid UTF-8 escaped, in the message
// language (the core's reasons are English).
void printError(const std::string& message);
// The same, always in English: a usage error goes with the usage text, which is English.
void printUsageError(const std::string& message);

// Creates the directory and its parents; false with the reason otherwise.
bool makeDirectory(const std::string& dir, std::string& error);

// The arguments after the program name, as UTF-8 (the core's encoding of file names).
std::vector<std::string> arguments(int argc, char** argv);

} // namespace cli
