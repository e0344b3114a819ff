#pragma once
#include <string>

#include <gtest/gtest.h>

// "Suite.Name" of the test running now, for a guard's failure; "no test" between tests.
inline std::string RunningTestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + '.' + test->name() : std::string("no test");
}
