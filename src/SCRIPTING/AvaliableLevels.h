// The record stored as JSON text under "AvailLevel": entry c is the open-level count of chapter c.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

struct AvaliableLevels {
    std::vector<int> levels;
};

void to_json(nlohmann::json& json, const AvaliableLevels& record);
// Takes an object whose "levels" is a list of 32-bit integers, of any length; anything else throws
// (the JSON helpers turn that into a failed read).
void from_json(const nlohmann::json& json, AvaliableLevels& record);
