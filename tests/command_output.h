// What a shell command prints on its standard output, for native tests that compare
// with a reference tool (objdump, unzip).
#ifndef LECTORIX_TESTS_COMMAND_OUTPUT_H
#define LECTORIX_TESTS_COMMAND_OUTPUT_H

#include <cstdio>
#include <string>

inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

#endif
