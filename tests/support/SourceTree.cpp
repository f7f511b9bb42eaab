/*
 * Returns two folder paths fixed at compile time, each held in a function-local static string.
 */
#include "support/SourceTree.h"

namespace testing_support {

const std::string& ContentDir() {
    static const std::string dir = PELLORIN_CONTENT_DIR;
    return dir;
}

const std::string& TestBinaryDir() {
    static const std::string dir = PELLORIN_TEST_BINARY_DIR;
    return dir;
}

}  // namespace testing_support
