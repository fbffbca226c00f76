// SPDX-License-Identifier: GPL-3.0-or-later
// The printed page: the four pictures of the "Evolution" page and the title.
#pragma once

#include <array>

class QPainter;
class QPixmap;

// Pictures 0 and 1 in the left column, 2 and 3 in the right, each at one device pixel per
// picture pixel; the title's base line starts 15 pixels right of the right column, 10 pixels
// below the top. A picture larger than its share of the page (half the height, half the width
// left beside the title, less the gaps) is scaled down to fit it, aspect kept, so all four and
// the title stay on the page. A null pointer counts as an empty picture.
void paintResultPage(QPainter& painter, const std::array<const QPixmap*, 4>& pictures);
