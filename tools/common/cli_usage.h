// How the tools end on a bad command line, on CLI11: the message names the program and points to
// --help, and the exit status is 2 (0 for --help itself).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace pvtool {

constexpr int kUsageError = 2;

// Failures of app's command line are reported as "program: what\nRun with --help ...".
inline void NameFailuresAfter(CLI::App &app, const std::string &program) {
    app.failure_message([program](const CLI::App *, const CLI::Error &e) {
        return program + ": " + e.what() + "\nRun with --help for more information.\n";
    });
}

// Reports e as CLI11 does (help on standard output, failures on standard error) and gives the
// exit status.
inline int UsageExit(const CLI::App &app, const CLI::ParseError &e) {
    return app.exit(e) == 0 ? 0 : kUsageError;
}

}  // namespace pvtool
