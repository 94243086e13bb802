// The line numbers grep finds in a file, for the search tests that compare with it.
#ifndef LECTORIX_TESTS_SEARCH_GREP_TESTUTIL_H
#define LECTORIX_TESTS_SEARCH_GREP_TESTUTIL_H

#include <cstdint>
#include <string>
#include <vector>

#include "command_output.h"

// The numbers a command prints, one a line.
inline std::vector<int64_t> GrepNumbers(const std::string& command) {
    const std::string out = CommandOutput(command);
    std::vector<int64_t> lines;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        lines.push_back(std::stoll(out.substr(start, end - start)));
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

// The line numbers a grep command prints (LC_ALL=C grep -na ARGS PATH | cut -d: -f1).
inline std::vector<int64_t> GrepLines(const std::string& args, const std::string& path) {
    return GrepNumbers("LC_ALL=C grep -na " + args + " " + path + " | cut -d: -f1");
}

#endif
