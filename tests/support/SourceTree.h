#pragma once
// Where the tests find the source tree's content and the build's own programs.
// The two paths are compiled into SourceTree.cpp alone, so no other test file
// depends on where the tree was checked out or built.
#include <string>

namespace testing_support {

// The source tree's content/ folder (the sample game).
const std::string& ContentDir();
// The build folder that holds pellorin and pellorin-pack.
const std::string& TestBinaryDir();

}  // namespace testing_support
