#include <gtest/gtest.h>

#include <string>

#include "platform/Md5.h"

namespace {

using platform::Md5;

TEST(Md5Test, MatchesTheReferenceDigests) {
    // The test suite of RFC 1321, appendix A.5.
    const struct {
        std::string input;
        std::string digest;
    } rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Md5::Hex(row.input), row.digest) << '"' << row.input << '"';
    }
}

TEST(Md5Test, DigestsEveryByteOfTheInput) {
    // UTF-8 text as its bytes, and bytes after a NUL still count.
    EXPECT_EQ(Md5::Hex("\xea\xb3\xa8\xeb\x93\x9c"), "91632542f1b75e9ccc0373c2fed96c13");
    EXPECT_EQ(Md5::Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

TEST(Md5Test, BytesBelowSixteenKeepTheirLeadingZero) {
    // Its digest starts with byte 0x09 and has several more bytes below 0x10.
    EXPECT_EQ(Md5::Hex("crumbala-43"), "098b2774d0cd64026a9ed9f99722773c");
}

}  // namespace
