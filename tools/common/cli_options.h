// The command-line options the tools share, on CLI11: a check built from one of the parsers of
// option_values.h, and the picture size and display options.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "common/option_values.h"

namespace pvtool {

// A CLI11 check that accepts what parse accepts; form names what is expected in the message.
template <typename Parse>
CLI::Validator Accepts(Parse parse, const std::string &form) {
    return CLI::Validator(
        [parse, form](std::string &text) {
            return parse(text) ? std::string() : "'" + text + "' is not " + form;
        },
        "");
}

// --size WxH into size.
inline CLI::Option *AddFrameSizeOption(CLI::App &app, FrameSize &size,
                                       const std::string &description) {
    return app
        .add_option_function<std::string>(
            "--size", [&size](const std::string &text) { size = *ParseFrameSize(text); },
            description)
        ->type_name("WxH")
        ->check(Accepts(ParseFrameSize, "a size WxH up to 4096x4096"));
}

// --display NAME into display.
inline CLI::Option *AddDisplayOption(CLI::App &app, std::optional<PlatformDisplay> &display,
                                     const std::string &description) {
    return app
        .add_option_function<std::string>(
            "--display", [&display](const std::string &text) { display = ParseDisplay(text); },
            description)
        ->type_name("NAME")
        ->check(Accepts(ParseDisplay, "palette, palette-alt or truecolor"));
}

}  // namespace pvtool
