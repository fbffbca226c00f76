// SPDX-License-Identifier: GPL-3.0-or-later
// The file that builds the interface tests' precompiled header.
