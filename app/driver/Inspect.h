#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng { class Scene; }

/// FIELD=VALUE filters of `find`: image, text, name, tag, type, class.
using NodeFilters = std::vector<std::pair<std::string, std::string>>;

bool isFilterField(const std::string& field);

/// The game class of a scene: that of its first descendant layer that has one (null if none).
nlohmann::json sceneClass(eng::Scene* scene);

/// `dump` (no filters) or `find`: the top scene's tree, nodes in drawing order.
nlohmann::json dumpScene(const NodeFilters& filters, double seconds);

/// `stats`: frame times since the last `stats` (taken, so the next one starts afresh) and the
/// draw calls and quads of the last frame drawn.
nlohmann::ordered_json takeFrameStats();
