#pragma once

// The version of the programs, as the build knows it.

#include <string>
#include <string_view>

namespace tarvik::platform {

/// The project's version ("1.0").
std::string_view ProgramVersion();

/// The commit the programs were built from ("0123456789ab", with
/// "-modified" when the checkout had changes), or empty when the sources were
/// not a git checkout.
std::string_view BuildCommit();

/// "PROGRAM 1.0 (commit 0123456789ab)", or "PROGRAM 1.0" without a commit.
std::string VersionLine(std::string_view program);

} // namespace tarvik::platform
