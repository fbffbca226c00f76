// SPDX-License-Identifier: GPL-3.0-or-later
// The edit file: the corrections made by hand to one picture's grains, with what they were made
// on (the picture's size and the hash of its grey picture, the detector and its settings), as
// JSON, so that the corrected result can be reproduced from the photograph, the settings and
// this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/chain/ChainParams.h"
#include "analysis/edit/EditOps.h"
#include "analysis/edit/PictureIdentity.h"

namespace analysis::edit {

inline constexpr int kEditFileVersion = 1;

struct EditFile {
    std::string picturePath; // as the analysis was given it; for the reader's information
    PictureIdentity picture;
    chain::ChainParams params; // what the grains were found with
    std::vector<EditOp> operations;
    std::uint64_t textHash = 0; // FNV-1a-64 of the text it was read from
};

std::string editFileJson(const EditFile& file);

// False, with the reason, for anything but an edit file this program writes: its version, the
// picture's size (1 to 2^20 pixels a side) and hash, the detector and settings as a parameter
// file has them, and each operation with its points within the picture.
bool parseEditFile(const std::string& text, EditFile& file, std::string& error);
// Reads and parses a file; the message names the file.
bool readEditFile(const std::string& path, EditFile& file, std::string& error);

} // namespace analysis::edit
