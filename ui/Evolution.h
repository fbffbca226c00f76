// The figures of the processing action: one worker's block and the before/after ratios.
#pragma once

#include <QString>

#include <optional>

// after / before x 100, computed in double precision and truncated toward zero (21/5 gives 420).
// No value when `before` is 0.
std::optional<long long> evolutionPercent(int after, int before);
