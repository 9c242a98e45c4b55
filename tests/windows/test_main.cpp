// The Windows tests' main: every message box of the run is answered (answered_boxes.h), so a
// failure report never waits for a person.
#include <gtest/gtest.h>

#include "answered_boxes.h"

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    pvtest::AnsweredBoxes::Install();
    return RUN_ALL_TESTS();
}
