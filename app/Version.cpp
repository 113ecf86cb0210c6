/*
 * Joins the build's version and commit constants into one text.
 */
#include "Version.h"

#include "BuildInfo.h"

std::string versionText() { return std::string("Vantaro ") + VANTARO_VERSION + " (commit " + VANTARO_COMMIT + ")"; }
