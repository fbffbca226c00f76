// SPDX-License-Identifier: GPL-3.0-or-later
// Structuring element: a square matrix of cells; a cell holding exactly 1 takes part.
#pragma once

class EStruct {
public:
    int* cells = nullptr;
    unsigned dim = 0;
    double value = 0.0;

    EStruct(unsigned dim, const double& value);
    EStruct(const EStruct& other);
    EStruct& operator=(const EStruct& other);
    ~EStruct();

    void setDim(unsigned dim);
    int* operator[](unsigned row) { return cells + static_cast<unsigned long>(row) * dim; }
    const int* operator[](unsigned row) const { return cells + static_cast<unsigned long>(row) * dim; }
    void set(int v);

    bool isMember(unsigned row, unsigned col) const { return (*this)[row][col] == 1; }
};
