/*
 * Checks a callable that pairs an object with a member function, or a data pointer with a free
 * function that takes it as first argument. Equality compares both halves, SameCode the function
 * alone. The helper types return numbers that show which function ran and on which object.
 */
#include "platform/rtl/Method.h"

#include <gtest/gtest.h>

namespace {

class Base : public rtl::TObject {
public:
    int calls = 0;
    virtual int Hit(int step) { return calls += step; }
    int Other(int step) { return calls -= step; }
    int Peek(int) const { return calls; }
};

class Derived : public Base {
public:
    // The factor ten tells this override apart from Base::Hit in the returned count.
    int Hit(int step) override { return calls += 10 * step; }
};

struct Plain {
    int value = 3;
};

int Twice(Plain* data, int step)
{
    return data->value * step * 2;
}

using Method = rtl::TMethod<int(int)>;

} // namespace

TEST(Method, EqualByCodeAndObject)
{
    Base one, two;
    EXPECT_EQ(Method(&one, &Base::Hit), Method(&one, &Base::Hit));
    EXPECT_NE(Method(&one, &Base::Hit), Method(&two, &Base::Hit));
    EXPECT_NE(Method(&one, &Base::Hit), Method(&one, &Base::Other));
    EXPECT_TRUE(Method(&one, &Base::Hit).SameCode(Method(&two, &Base::Hit)));
    Plain data;
    EXPECT_EQ(Method(&data, &Twice), Method(&data, &Twice));
    EXPECT_NE(Method(&data, &Twice), Method(&one, &Base::Hit));
    EXPECT_TRUE(Method().IsEmpty());
    EXPECT_FALSE(Method(&data, &Twice).IsEmpty());
}

TEST(Method, CallsVirtuallyAndNamesTheObjectsClass)
{
    Derived derived;
    const Method method(static_cast<Base*>(&derived), &Base::Hit);
    // Bound as Base::Hit, yet the override runs: 0 + 10 * 2 = 20, where Base::Hit would give 2.
    EXPECT_EQ(method(2), 20);
    EXPECT_EQ(method.ObjectClassName(), "Derived");
    // Peek reads the 20 left behind by the call above.
    EXPECT_EQ(Method(static_cast<const Base*>(&derived), &Base::Peek)(0), 20);

    Plain data;
    const Method function(&data, &Twice);
    EXPECT_EQ(function(5), 30);
    EXPECT_EQ(function.ObjectClassName(), "Plain");
}
