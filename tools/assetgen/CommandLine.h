#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvane::assetgen {

// The tool's command line (arguments without the program name). Exit codes: 0 done, 1 the
// check found missing files (each printed as "missing: PATH (referenced by WHO)"), 2 a usage
// error, 3 a failure (a bad recipe, an unwritable folder), reported on `err`.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorvane::assetgen
