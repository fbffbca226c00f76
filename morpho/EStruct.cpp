// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/EStruct.h"

#include <algorithm>
#include <cstddef>

namespace {
// Owns a dim x dim block of cells, stored row by row, that each element allocates for itself
// through newCells and frees in its destructor. Copies duplicate the cells, so no two elements
// share them. Dimension 0 is held as a null pointer.
int* newCells(unsigned dim, const int* from)
{
    const std::size_t n = static_cast<std::size_t>(dim) * dim;
    if (n == 0)
        return nullptr;
    int* cells = new int[n];
    if (from)
        std::copy_n(from, n, cells);
    else
        std::fill_n(cells, n, 0);
    return cells;
}
} // namespace

EStruct::EStruct(unsigned d, const double& v) : cells(newCells(d, nullptr)), dim(d), value(v) {}

EStruct::EStruct(const EStruct& other)
    : cells(newCells(other.dim, other.cells)), dim(other.dim), value(other.value)
{
}

EStruct& EStruct::operator=(const EStruct& other)
{
    // Copy first, release after: self-assignment keeps the cells.
    int* copy = newCells(other.dim, other.cells);
    delete[] cells;
    cells = copy;
    dim = other.dim;
    value = other.value;
    return *this;
}

EStruct::~EStruct()
{
    delete[] cells;
    cells = nullptr;
}

void EStruct::setDim(unsigned d)
{
    // The old cells are not carried over: the new ones start at 0, so none takes part until set.
    int* fresh = newCells(d, nullptr);
    delete[] cells;
    cells = fresh;
    dim = d;
}

void EStruct::set(int v)
{
    std::fill_n(cells, static_cast<std::size_t>(dim) * dim, v);
}
