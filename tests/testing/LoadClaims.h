// tavrel check's findings held against ZCSVTable::Load: each finding says
// what Load's table and result will be (NTool::ZLoadClaim, its row and
// column), and the Load of the same file says whether it is so.

#ifndef TAVREL_TESTS_TESTING_LOADCLAIMS_H_
#define TAVREL_TESTS_TESTING_LOADCLAIMS_H_

#include <string>
#include <vector>

#include "Check.h"

namespace NTesting {

// Writes `bytes` to the file at `path`, checks them at `separatorId` and
// loads the file with ZCSVTable::Load into a table of one cell. Returns the
// findings in `findings`, when given, and the claims of the findings that
// the table and result belie, one line each: none where every claim holds.
// Also belied: a false result no finding foretells.
std::vector<std::string> BeliedClaims(const std::string& bytes, int separatorId, const std::string& path,
                                      std::vector<NTool::ZFinding>* findings = nullptr);

}  // namespace NTesting

#endif  // TAVREL_TESTS_TESTING_LOADCLAIMS_H_
