#pragma once
#include <string>

namespace eng {

/// Moves a file that cannot be used to the first free "<path>.corrupt-<n>", never replacing an
/// earlier one, so it stays there for a look. Returns the new name, or "" when it could not be
/// moved.
std::string setFileAside(const std::string& path);

}  // namespace eng
