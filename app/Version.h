#pragma once
#include <string>

/// "Vantaro 1.0.0 (commit 0123456789ab)": the release version and the build's commit, as
/// `--version` prints it and the log's first line says it.
std::string versionText();
