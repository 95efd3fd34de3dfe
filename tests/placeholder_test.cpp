/*
 * Holds one always-passing test that needs nothing beyond GoogleTest itself.
 */
#include <gtest/gtest.h>
TEST(P, P) { EXPECT_EQ(1, 1); }
