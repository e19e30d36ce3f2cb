/*
 * Pins down how strictly command-line arguments become options: which spellings count as a number,
 * which ranges hold and what the error says. Good input is checked through the parsed values. For
 * bad input Parse throws, and ErrorOf hands the message to a table of cases that looks for the
 * expected words in it.
 */
#include "engine/runtime/LaunchOptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Engine::LaunchOptions;

namespace {
// Only std::invalid_argument is turned into text; an exception of another type leaves this
// function and fails the calling test.
std::string ErrorOf(const std::vector<std::string>& args) {
    try {
        LaunchOptions::Parse(args);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(LaunchOptions, NumbersAreWrittenOutAndWithinTheirRange) {
    // 4294967295 is the largest 32-bit unsigned value; the table below refuses the number one
    // above it.
    LaunchOptions o = LaunchOptions::Parse({"--seconds", "2.5", "--dt", "0.02", "--seed", "4294967295"});
    EXPECT_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.dt, 0.02);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(*LaunchOptions::Parse({"--frames", "120"}).frames, 120);
    // An exponent is an accepted spelling, while the hexadecimal 0x10 below is not.
    EXPECT_EQ(LaunchOptions::Parse({"--dt", "1e-2"}).dt, 0.01);

    // A refused argument list and a part of its message. Text not written as a plain number
    // "needs" one (0x10, ' 10', inf), while a well-formed number outside the limits "must be"
    // within them (-3, 1e300).
    struct Case {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"--seconds", ""}, "--seconds needs a number, got ''"},
        {{"--frames", ""}, "--frames needs a whole number"},
        {{"--seconds", "1e300"}, "--seconds must be from 0 to"},
        {{"--dt", "1e-300"}, "--dt must be from 0.0001 to 0.333333"},
        {{"--dt", "0"}, "--dt must be from"},
        {{"--dt", "0.5"}, "--dt must be from"},
        {{"--frames", "0x10"}, "--frames needs a whole number, got '0x10'"},
        {{"--seconds", "0x10"}, "--seconds needs a number, got '0x10'"},
        {{"--frames", " 10"}, "--frames needs a whole number, got ' 10'"},
        {{"--seconds", "10 "}, "--seconds needs a number"},
        {{"--seconds", "inf"}, "--seconds needs a number"},
        {{"--seconds", "nan"}, "--seconds needs a number"},
        {{"--frames", "2.5"}, "--frames needs a whole number"},
        {{"--frames", "-3"}, "--frames must be a whole number from 0"},
        {{"--frames", "99999999999999999999999"}, "--frames must be a whole number from 0"},
        {{"--seed", "4294967296"}, "--seed must be a whole number from 0 to 4294967295"},
        {{"--screenshot-frame", "0"}, "--screenshot-frame must be a whole number from 1"},
        // A flag without its value does not take the next flag as one.
        {{"--trace", "--headless"}, "--trace needs a value"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--prefs"}, "--prefs needs a value"},
    };
    for (const auto& c : cases) {
        std::string said = ErrorOf(c.args);
        // The case of --prefs has a single argument, so args[1] is read only after checking the
        // size.
        EXPECT_NE(said.find(c.said), std::string::npos)
            << c.args[0] << " '" << (c.args.size() > 1 ? c.args[1] : "") << "': " << said;
    }
    EXPECT_EQ(LaunchOptions::Parse({"--trace", "-"}).trace, "-");  // standard output, not an option
}
