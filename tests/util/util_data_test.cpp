/*
 * Pins the number helpers of Util to exact results, mostly through tables of input and expected
 * output: conversions from doubles and text, rounding, hex, shifts, raw bytes of doubles and
 * random ranges. The conversions share a rule for failures: text that is not a number throws
 * invalid_argument, and a value that does not fit throws overflow_error. There is no fixture and
 * no set-up, so cases can be added to a table without regard to order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "util/Util.h"

namespace {

using Kiv::Util;

TEST(UtilDataTest, IntAndLongConversions) {
    struct D {
        double in;
        int32_t out;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is judged after
    // rounding: 2147483647.4 lies above INT32_MAX yet rounds to it and is accepted.
    const D doubles[] = {{2.5, 2},
                         {3.5, 4},
                         {-2.5, -2},
                         {-3.5, -4},
                         {2.4999, 2},
                         {1e9, 1000000000},
                         {-2147483648.4, INT32_MIN},
                         {2147483647.4, INT32_MAX}};
    for (const auto& c : doubles) EXPECT_EQ(Util::Int(c.in), c.out) << c.in;
    // 2147483647.5 is a tie whose even neighbour is 2147483648, one too many. NaN counts as
    // overflow too.
    for (double bad : {2147483647.5, -2147483648.6, std::nan(""), 1e300})
        EXPECT_THROW(Util::Int(bad), std::overflow_error) << bad;

    struct S {
        const char* in;
        int32_t out;
    };
    // Surrounding spaces and one sign are allowed, and leading zeros do not mean octal: "0012" is
    // 12.
    const S texts[] = {
        {"42", 42}, {" -7 ", -7}, {"+3", 3}, {"-2147483648", INT32_MIN}, {"0012", 12}};
    for (const auto& c : texts) EXPECT_EQ(Util::Int(std::string_view(c.in)), c.out) << c.in;
    for (const char* bad : {"", "1.5", "abc", "12a", "--1", "0x10"})
        EXPECT_THROW(Util::Int(std::string_view(bad)), std::invalid_argument) << bad;
    EXPECT_THROW(Util::Int(std::string_view("2147483648")), std::overflow_error);
    EXPECT_THROW(Util::Int(int64_t(1) << 40), std::overflow_error);
    EXPECT_EQ(Util::Int(true), 1);

    EXPECT_EQ(Util::Long(std::string_view("-9223372036854775808")), INT64_MIN);
    EXPECT_THROW(Util::Long(std::string_view("9223372036854775808")), std::overflow_error);
    EXPECT_EQ(Util::Long(4.5), 4);
    // The literal is 2^53 + 1, which a double cannot hold, so the compiler has already rounded it
    // to 9007199254740992 before Long sees it.
    EXPECT_EQ(Util::Long(9007199254740993.0), 9007199254740992);
    EXPECT_THROW(Util::Long(9.3e18), std::overflow_error);
}

TEST(UtilDataTest, FloatsAndTruncation) {
    // Float keeps two decimals. 1.125 is exact in binary, so it is a true tie between 1.12 and
    // 1.13 and goes to the even digit.
    EXPECT_FLOAT_EQ(Util::Float(1.125), 1.12f);
    EXPECT_FLOAT_EQ(Util::Float(1.135), 1.13f);  // the float nearest 1.135 lies below it
    EXPECT_FLOAT_EQ(Util::Float(0.125), 0.12f);  // an exact tie goes to even
    EXPECT_FLOAT_EQ(Util::Float(std::string_view("3.14159")), 3.14f);
    EXPECT_THROW(Util::Float(std::string_view("pi")), std::invalid_argument);
    EXPECT_THROW(Util::Float(std::string_view("1e40")), std::overflow_error);
    // This conversion cuts towards zero, where Int rounds: 2.9 gives 2 here and would give 3
    // there.
    EXPECT_EQ(Util::ConvertFloatToInt(2.9f), 2);
    EXPECT_EQ(Util::ConvertFloatToInt(-2.9f), -2);
    EXPECT_THROW(Util::ConvertFloatToInt(3e9f), std::overflow_error);
    EXPECT_THROW(Util::ConvertFloatToInt(std::numeric_limits<float>::quiet_NaN()),
                 std::overflow_error);
}

TEST(UtilDataTest, HexAndBitOperations) {
    EXPECT_EQ(Util::ToHex(10), "0A");
    EXPECT_EQ(Util::ToHex(255), "FF");
    // Negative numbers show their 32-bit two's complement form. Padding goes up to two digits and
    // no further, so 10 becomes 0A while 4096 stays at four digits.
    EXPECT_EQ(Util::ToHex(-1), "FFFFFFFF");
    EXPECT_EQ(Util::ToHex(4096), "1000");

    struct B {
        int32_t n, c, left, right;
    };
    // Just the low five bits of the count are used: 33 shifts by 1, and -1 shifts by 31. Bits
    // pushed out on the left are lost, so 0x40000000 shifted by 2 gives 0. Right shifts copy the
    // sign bit, so -8 by 1 gives -4.
    const B shifts[] = {{-8, 1, -16, -4},
                        {1, 33, 2, 0},
                        {1, 31, INT32_MIN, 0},
                        {INT32_MIN, 1, 0, -1073741824},
                        {5, 0, 5, 5},
                        {1, -1, INT32_MIN, 0},
                        {0x40000000, 2, 0, 0x10000000}};
    for (const auto& s : shifts) {
        EXPECT_EQ(Util::BitLshift(s.n, s.c), s.left) << s.n << "<<" << s.c;
        EXPECT_EQ(Util::BitRshift(s.n, s.c), s.right) << s.n << ">>" << s.c;
    }
    EXPECT_EQ(Util::Inv(0), -1);
    EXPECT_EQ(Util::BitAnd(0b1100, 0b1010), 0b1000);
    EXPECT_EQ(Util::BitOr(0b1100, 0b1010), 0b1110);
    EXPECT_EQ(Util::BitXor(0b1100, 0b1010), 0b0110);
}

TEST(UtilDataTest, DoublesAsLittleEndianBytes) {
    std::string one = Util::NumberToByte(1.0);
    // 1.0 has the bits 0x3FF0000000000000; with the low byte first, F0 and 3F come last. The
    // length 8 is needed because the literal begins with zeros.
    EXPECT_EQ(one, std::string("\0\0\0\0\0\0\xF0\x3F", 8));
    // The bits are compared, not the values, since -0.0 == 0.0 would hide a lost sign. 5e-324 is
    // the smallest positive double.
    for (double v : {0.0, -0.0, 3.141592653589793, -1e300, 5e-324})
        EXPECT_EQ(std::bit_cast<uint64_t>(Util::ByteToNumber(Util::NumberToByte(v))),
                  std::bit_cast<uint64_t>(v));
    // Extra bytes are ignored; fewer than 8 fail.
    EXPECT_EQ(Util::ByteToNumber(one + "xyz"), 1.0);
    EXPECT_THROW(Util::ByteToNumber("1234567"), std::invalid_argument);
}

TEST(UtilDataTest, RandomRanges) {
    // The integer range leaves out its upper bound, so Random(3, 6) can give 3, 4 or 5; the flags
    // make sure that both ends really occur. The float range is allowed to reach its upper bound.
    bool sawMin = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int32_t r = Util::Random(3, 6);
        ASSERT_GE(r, 3);
        ASSERT_LT(r, 6);
        sawMin |= r == 3;
        sawTop |= r == 5;
        float f = Util::Random(1.5f, 2.0f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin && sawTop);
    // Equal bounds return that bound instead of failing on an empty range.
    EXPECT_EQ(Util::Random(4, 4), 4);
    EXPECT_EQ(Util::Random(INT32_MIN, INT32_MIN + 1), INT32_MIN);
    EXPECT_EQ(Util::Random(2.0f, 2.0f), 2.0f);
    EXPECT_TRUE(Util::IsNull(nullptr));
    enum class Anim { Idle = 0, Run = 3 };
    EXPECT_EQ(Util::GetEnum<Anim>({{"Idle", Anim::Idle}, {"Run", Anim::Run}}, "Run"), Anim::Run);
    // Names must match in case even with the third argument set to true, and an unknown name gives
    // an empty optional.
    EXPECT_FALSE(Util::GetEnum<Anim>({{"Idle", Anim::Idle}}, "idle", true).has_value());
    Engine::Vector3 flat = Util::GetXZProj({1.5f, -2.0f, 3.0f});
    EXPECT_EQ(flat.x, 1.5f);
    EXPECT_EQ(flat.y, 0.0f);
    EXPECT_EQ(flat.z, 3.0f);
}

}  // namespace
