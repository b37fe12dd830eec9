/*
 * Checks the MD5, base64 and gzip helpers of Util against published vectors, by round trips, with
 * damaged input, and against the md5sum, base64 and gzip commands. The last comparison goes
 * through a POSIX shell on files in a temporary folder, in both directions, so an error made alike
 * by an encoder and its decoder would still show. The inflate limit, the host hooks and the list
 * of debuggers are shared by the whole process. Tests that change them put them back themselves,
 * since there is no fixture here to do it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

#include "support/TempDir.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace {

using Kiv::Util;

// Output of a shell command (only fixed commands on files in a temporary folder).
std::string Shell(const std::string& command) {
    // The deleter is pclose, which waits for the command to end. Callers depend on that: a gzip
    // run that redirects into a file has finished writing before the next line reads the file. A
    // null pipe is not passed to the deleter, so throwing below is fine.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) throw std::runtime_error("popen failed");
    std::string out;
    // Output is read by count, not by line, so zero bytes coming from gzip survive. A short read
    // adds just its n bytes, and 0 ends the loop.
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
    return out;
}

// The standard fixes the sequence of mt19937 for a given seed, so a failure can be repeated with
// the same bytes. Such data hardly compresses, which makes it the opposite of the long runs of one
// letter used elsewhere.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = char(rng() & 0xFF);
    return s;
}

TEST(UtilCodecTest, Md5KnownVectors) {
    // RFC 1321, appendix A.5
    const std::pair<std::string, std::string> vectors[] = {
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
    // The three functions must return the same lowercase hex digits. The last two texts need more
    // than one 64-byte block: 62 bytes plus the 9 that padding takes at least make 71, and 80
    // bytes exceed a block by themselves.
    for (const auto& [text, digest] : vectors) {
        EXPECT_EQ(Util::md5(text), digest) << text;
        EXPECT_EQ(Util::HashToMD5Hex(text), digest);
        EXPECT_EQ(Util::md5ByteArray(text), digest);
    }
    // Digests with leading zero bytes keep their 32 digits.
    EXPECT_EQ(Util::md5("jk8ssl").substr(0, 2), "00");
    // If a byte were printed without padding to two digits, 00 would shrink to 0 and the digest
    // would lose a digit.
    EXPECT_EQ(Util::md5("jk8ssl").size(), 32u);
}

TEST(UtilCodecTest, Base64KnownVectorsAndMalformedInput) {
    // RFC 4648, section 10
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    // The lengths 0 to 6 cover each remainder of a division by three: one byte left over ends in
    // "==", two end in "=", none needs no padding.
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(Util::Encode(plain), coded);
        EXPECT_EQ(Util::Decode(coded), plain);
    }
    EXPECT_EQ(Util::Encode("中文"), "5Lit5paH");
    EXPECT_EQ(Util::Decode("Zm9v\r\nYmFy"), "foobar");  // white space is skipped
    // The length is given because the literal starts with a zero byte; without it the string would
    // be empty and the round trip would prove nothing.
    const std::string binary("\0\xFF\x10", 3);
    EXPECT_EQ(Util::Decode(Util::Encode(binary)), binary);
    // In order: a group of three characters, a character outside the alphabet, too much padding
    // for even one byte, padding at the front, padding inside a group, and a fifth digit left
    // alone.
    for (const char* bad : {"Zg=", "Zm9v!", "Z===", "=Zm9", "Zm=v", "abcde"})
        EXPECT_THROW(Util::Decode(bad), std::invalid_argument) << bad;
}

TEST(UtilCodecTest, GzipRoundTripsAndMagic) {
    // The texts cover no data, multi-byte characters, data that shrinks greatly and data that
    // hardly shrinks.
    for (const std::string& text : {std::string(), std::string("hello 中文"),
                                    std::string(100000, 'x'), RandomBytes(70000, 1)}) {
        std::string zipped = Util::CompressStrToBytes(text);
        // This must stop the test on failure, as the next two lines index the first two bytes.
        ASSERT_GE(zipped.size(), 2u);
        // The cast matters where char is signed: 0x8B would then read as -117 and never equal the
        // expected value.
        EXPECT_EQ(uint8_t(zipped[0]), 0x1F);
        EXPECT_EQ(uint8_t(zipped[1]), 0x8B);
        EXPECT_EQ(Util::DecompressBytesToStr(zipped), text);
        EXPECT_EQ(Util::Decompress(Util::Compress(text)), text);
    }
    // Two members one after the other read as their concatenation.
    EXPECT_EQ(Util::Gunzip(Util::Gzip("ab") + Util::Gzip("cd")), "abcd");
    // Empty input is accepted as empty output, unlike other input without a gzip header, which
    // throws.
    EXPECT_EQ(Util::Gunzip(""), "");
}

TEST(UtilCodecTest, GunzipRejectsDamageAndBoundsItsOutput) {
    std::string zipped = Util::Gzip(std::string(50000, 'q'));
    // Half of the stream ends before the compressed data does, so what was inflated so far must
    // not be returned as a result.
    EXPECT_THROW(Util::Gunzip(zipped.substr(0, zipped.size() / 2)), std::runtime_error);
    std::string flipped = zipped;
    // The last four bytes hold the length, low byte first. 50000 is 0xC350, stored as 50 C3 00 00,
    // so this turns the third byte into 55. The data still inflates correctly, and just the
    // comparison with the trailer can reveal the change.
    flipped[zipped.size() - 2] ^= 0x55;  // the length in the trailer
    EXPECT_THROW(Util::Gunzip(flipped), std::runtime_error);
    EXPECT_THROW(Util::Gunzip("not gzip at all"), std::runtime_error);
    EXPECT_THROW(Util::Gunzip(zipped + "garbage"), std::runtime_error);

    // A small download that inflates past the cap is refused, not expanded.
    std::string bomb = Util::Gzip(std::string(8 << 20, '\0'));
    EXPECT_LT(bomb.size(), 64u << 10);
    // The limit is a static value, so it is saved here and restored after the catch block. It is
    // lowered to 1 MiB, an eighth of what the input expands to.
    const uint64_t saved = Util::maxInflatedBytes;
    Util::maxInflatedBytes = 1 << 20;
    // Gunzip throws the same type for damaged data, so the message has to be examined to know that
    // the limit was the reason.
    try {
        Util::Gunzip(bomb);
        ADD_FAILURE() << "no limit";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("exceeds the limit"), std::string::npos);
    }
    Util::maxInflatedBytes = saved;
}

TEST(UtilCodecTest, DecompressLogsBadBase64) {
    struct Recorder : Kiv::IDebugger {
        std::vector<Kiv::LogEventArgs> events;
        void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
    };
    auto r = std::make_shared<Recorder>();
    Kiv::Debugger::AddDebugger(r);
    // The text fails in the base64 step, before gzip sees it, hence invalid_argument and not the
    // runtime_error of a bad stream.
    EXPECT_THROW(Util::Decompress("%%%%"), std::invalid_argument);
    // The recorder is removed before the assertions because ASSERT_EQ leaves the test on failure
    // and would otherwise keep it registered for later tests. The local pointer keeps the events
    // readable.
    Kiv::Debugger::RemoveDebugger(r);
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(r->events[0].Level, Kiv::LogLevel::Error);
    EXPECT_EQ(r->events[0].Message, "Decompress---->>>>%%%%");
}

TEST(UtilCodecTest, AgreesWithTheSystemTools) {
    KivTest::TempDir dir;
    const std::pair<std::string, std::string> files[] = {
        {"empty.bin", ""},
        {"text.txt", "asset list 中文\n"},
        {"random.bin", RandomBytes(300000, 7)},
    };
    for (const auto& [name, bytes] : files) {
        std::string path = dir.Write(name, bytes).string();
        // md5sum prints the digest followed by the file name; the first 32 characters are the
        // digest.
        std::string md5 = Shell("md5sum '" + path + "'").substr(0, 32);
        EXPECT_EQ(Util::md5file(path), md5) << name;
        EXPECT_EQ(Util::md5(bytes), md5) << name;

        // -w0 turns off line wrapping, so the output can be compared as a whole. The decoding
        // check below uses the wrapped form on purpose, which makes Base64Decode skip real line
        // breaks.
        std::string b64 = Shell("base64 -w0 '" + path + "'");
        EXPECT_EQ(Util::Base64Encode(bytes), b64) << name;
        EXPECT_EQ(Util::Base64Decode(Shell("base64 '" + path + "'")), bytes) << name;

        // gzip's output reads back here, and ours reads back with gzip.
        Shell("gzip -c '" + path + "' > '" + path + ".gz'");
        EXPECT_EQ(Util::DecompressFile(path + ".gz"), bytes) << name;
        Util::CompressFile(path, path + ".ours.gz");
        EXPECT_EQ(Shell("gzip -dc '" + path + ".ours.gz'"), bytes) << name;
        // Compress returns the gzip stream as base64 text, so the shell has to undo the two layers
        // in that order.
        EXPECT_EQ(Shell("base64 -d '" + dir.Write(name + ".b64", Util::Compress(bytes)).string() +
                        "' | gzip -dc"),
                  bytes)
            << name;
    }
}

TEST(UtilCodecTest, Md5FileErrorsAreReworded) {
    try {
        Util::md5file("/nonexistent/kiv/file");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("md5file() fail, error:")) << e.what();
    }
    EXPECT_THROW(Util::DecompressFile("/nonexistent/kiv/file.gz"), std::runtime_error);
    // GetLuaFileMd5 gets the script's bytes from a host hook and hashes them. An unset hook and a
    // hook that returns nullopt both end in a runtime_error, as the two EXPECT_THROW lines around
    // the hook show.
    EXPECT_THROW(Util::GetLuaFileMd5("Main"), std::runtime_error);  // no Lua host yet
    Util::host().luaFileBytes = [](const std::string& name) -> std::optional<std::string> {
        if (name == "Main") return std::string("print(1)");
        return std::nullopt;
    };
    EXPECT_EQ(Util::GetLuaFileMd5("Main"), Util::md5("print(1)"));
    EXPECT_THROW(Util::GetLuaFileMd5("Other"), std::runtime_error);
    Util::host().luaFileBytes = nullptr;
}

}  // namespace
