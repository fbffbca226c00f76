// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "morpho/EStruct.h"

namespace {

// Scans the whole dim x dim square, so a result of dim * dim (9 for side 3) means every cell holds
// the value.
int countCells(const EStruct& e, int value)
{
    int n = 0;
    for (unsigned i = 0; i < e.dim; ++i)
        for (unsigned j = 0; j < e.dim; ++j)
            n += e[i][j] == value;
    return n;
}

TEST(EStruct, NewElementIsZeroAndSetFillsEveryCell)
{
    EStruct e(3, 1.0);
    EXPECT_EQ(e.dim, 3u);
    EXPECT_EQ(countCells(e, 0), 9);
    e.set(1);
    EXPECT_EQ(countCells(e, 1), 9);

    EStruct none(0, 2.5);
    none.set(1); // no cells: nothing to write
    EXPECT_EQ(none.cells, nullptr);
    EXPECT_EQ(none.value, 2.5);
}

TEST(EStruct, HandMadeLineShapes)
{
    EStruct e(3, 1.0);
    e.set(0);
    e[1][0] = e[1][1] = e[1][2] = 1;
    for (unsigned i = 0; i < 3; ++i)
        for (unsigned j = 0; j < 3; ++j)
            EXPECT_EQ(e.isMember(i, j), i == 1) << i << "," << j;
    // Membership takes exactly 1: other non-zero values, positive or negative, stay outside the
    // element.
    e[0][0] = 2;
    e[2][2] = -1;
    EXPECT_FALSE(e.isMember(0, 0));
    EXPECT_FALSE(e.isMember(2, 2));
}

TEST(EStruct, CopiesAndAssignmentsAreIndependent)
{
    EStruct a(3, 1.0);
    a.set(1);
    EStruct b(a);
    b[0][0] = 0;
    EXPECT_EQ(a[0][0], 1);

    // Side and value both differ from a's, so the assignment has to replace 25 cells with 9 as
    // well as copy the fields.
    EStruct c(5, 7.0);
    c = a;
    EXPECT_EQ(c.dim, 3u);
    EXPECT_EQ(c.value, 1.0);
    c[2][2] = 0;
    EXPECT_EQ(a[2][2], 1);

    // Self-assignment: releasing the old cells before copying would lose the nine ones counted
    // below.
    EStruct& alias = a;
    a = alias;
    EXPECT_EQ(countCells(a, 1), 9);
}

TEST(EStruct, SetDimReplacesTheCells)
{
    EStruct e(3, 1.0);
    e.set(1);
    // No 1 survives the resize: all 25 cells read 0, so a shape must be filled again after setDim.
    e.setDim(5);
    EXPECT_EQ(e.dim, 5u);
    EXPECT_EQ(countCells(e, 0), 25);
    e.setDim(0);
    EXPECT_EQ(e.cells, nullptr);
}

} // namespace
