// SPDX-License-Identifier: GPL-3.0-or-later
// Reading figures out of a JSON text this program wrote earlier, where a missing member and a
// member of another kind are both "not there".
#pragma once

#include <nlohmann/json.hpp>

namespace analysis::io::json {

// The member `key` of an object, or null (also when `object` is no object).
inline const nlohmann::json& member(const nlohmann::json& object, const char* key)
{
    static const nlohmann::json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

} // namespace analysis::io::json
