// Every test program runs headless: no window, no sound card, no real message box.
#include "platform/Headless.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    platform::setHeadless(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
