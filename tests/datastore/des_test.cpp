// DES and triple DES: published known answers, the modes and key rules, and a
// randomised comparison with OpenSSL's implementation.
#include "datastore/files/des.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/des.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vigil {
namespace {

using Bytes = std::vector<uint8_t>;

// Turns pairs of hex digits into bytes: "0123" gives 0x01 and 0x23. An odd digit at the end is
// dropped. Adjacent literals in the calls join into one string, so the gaps between blocks are
// only for the eye.
Bytes Hex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  return out;
}

// Runs CDES::Crypt on a copy of `in` into a separate output buffer.
Bytes Crypt(const Bytes& in, const Bytes& key, bool decipher, int mode) {
  // Room for the padded data: 60 bytes give (60 + 7) / 8 * 8 = 64, and 16 stay 16.
  Bytes out((in.size() + 7) / 8 * 8);
  // Goes in as the number of data bytes and comes back as the number of bytes processed, padding
  // included.
  uint32_t length = static_cast<uint32_t>(in.size());
  EXPECT_EQ(CDES::Crypt(out.data(), in.data(), &length, key.data(),
                        static_cast<uint32_t>(key.size()), decipher, mode),
            1);
  EXPECT_EQ(length, out.size());
  return out;
}

Bytes Xor(Bytes a, const Bytes& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
  return a;
}

Bytes Slice(const Bytes& data, size_t offset, size_t size) {
  return Bytes(data.begin() + offset, data.begin() + offset + size);
}

// ---- OpenSSL as the second implementation -------------------------------------
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// `keyCount` DES keys from `key`; a two-key cipher repeats the first key as third.
// `data` must be a whole number of blocks; CBC starts from a zero vector.
Bytes OpenSslCrypt(const Bytes& data, const Bytes& key, int keyCount, bool decipher, bool cbc) {
  DES_key_schedule ks[3];
  for (int i = 0; i < 3; ++i) {
    // Which key each of the three stages takes: 0, 0, 0 for one key, 0, 1, 0 for two and 0, 1, 2
    // for three.
    const int k = keyCount == 1 ? 0 : keyCount == 2 ? (i == 1 ? 1 : 0) : i;
    DES_cblock block;
    std::memcpy(block, key.data() + 8 * k, 8);
    // The unchecked call skips the tests for parity and weak keys; the random keys used below
    // would mostly fail the parity test.
    DES_set_key_unchecked(&block, &ks[i]);
  }
  Bytes out(data.size());
  const int enc = decipher ? DES_DECRYPT : DES_ENCRYPT;
  if (cbc) {
    // Made anew for each call, since both CBC functions write the last ciphertext block back into
    // it.
    DES_cblock iv = {0};
    if (keyCount == 1) {
      DES_ncbc_encrypt(data.data(), out.data(), static_cast<long>(data.size()), &ks[0], &iv, enc);
    } else {
      DES_ede3_cbc_encrypt(data.data(), out.data(), static_cast<long>(data.size()), &ks[0],
                           &ks[1], &ks[2], &iv, enc);
    }
    return out;
  }
  // In ECB no block depends on another, so each is copied out, processed alone and put in its
  // place. The loop reads eight bytes at a time, hence the whole blocks asked for above.
  for (size_t i = 0; i < data.size(); i += 8) {
    const_DES_cblock in;
    DES_cblock result;
    std::memcpy(in, data.data() + i, 8);
    if (keyCount == 1) {
      DES_ecb_encrypt(&in, &result, &ks[0], enc);
    } else {
      DES_ecb3_encrypt(&in, &result, &ks[0], &ks[1], &ks[2], enc);
    }
    std::memcpy(out.data() + i, result, 8);
  }
  return out;
}

#pragma GCC diagnostic pop

// ---- Known answers ---------------------------------------------------------------
struct KnownAnswer {
  // Becomes part of the test's name, so it must be unique and hold only characters valid there.
  const char* name;
  const char* key;
  int mode;
  // Whole blocks, as deciphering is compared with this text and would return any padding with it.
  const char* plain;
  const char* cipher;
};

class KnownAnswers : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(KnownAnswers, EnciphersAndDeciphers) {
  const KnownAnswer& c = GetParam();
  const Bytes key = Hex(c.key), plain = Hex(c.plain), cipher = Hex(c.cipher);
  EXPECT_EQ(Crypt(plain, key, false, c.mode), cipher);
  EXPECT_EQ(Crypt(cipher, key, true, c.mode), plain);
}

// The folding in the CBC row is byte by byte: 0x4E from the ECB row's plaintext XOR 0x12 from the
// vector gives 0x5C, the first byte of its plaintext. With a zero start, chaining then yields the
// published ciphertext.
INSTANTIATE_TEST_SUITE_P(
    Des, KnownAnswers,
    ::testing::Values(
        // FIPS 81 ECB example, "Now is the time for all ".
        KnownAnswer{"Fips81Ecb", "0123456789ABCDEF", CDES::kEcb,
                    "4E6F772069732074" "68652074696D6520" "666F7220616C6C20",
                    "3FA40E8A984D4815" "6A271787AB8883F9" "893D51EC4B563B53"},
        // FIPS 81 CBC example; its vector 1234567890ABCDEF is folded into the first
        // plaintext block, because chaining here starts from zero.
        KnownAnswer{"Fips81Cbc", "0123456789ABCDEF", CDES::kCbc,
                    "5C5B2158F9D8ED9B" "68652074696D6520" "666F7220616C6C20",
                    "E5C7CDDE872BF27C" "43E934008C389C0F" "683788499A7C05F6"},
        KnownAnswer{"ClassicExample", "133457799BBCDFF1", CDES::kEcb, "0123456789ABCDEF",
                    "85E813540F0AB405"},
        // SP 800-20 variable plaintext, variable key, permutation and substitution.
        KnownAnswer{"VarText1", "0101010101010101", CDES::kEcb, "8000000000000000",
                    "95F8A5E5DD31D900"},
        KnownAnswer{"VarText2", "0101010101010101", CDES::kEcb, "4000000000000000",
                    "DD7F121CA5015619"},
        KnownAnswer{"VarText3", "0101010101010101", CDES::kEcb, "2000000000000000",
                    "2E8653104F3834EA"},
        KnownAnswer{"VarText4", "0101010101010101", CDES::kEcb, "1000000000000000",
                    "4BD388FF6CD81D4F"},
        KnownAnswer{"VarKey1", "8001010101010101", CDES::kEcb, "0000000000000000",
                    "95A8D72813DAA94D"},
        KnownAnswer{"VarKey2", "4001010101010101", CDES::kEcb, "0000000000000000",
                    "0EEC1487DD8C26D5"},
        KnownAnswer{"Permutation", "1046913489980131", CDES::kEcb, "0000000000000000",
                    "88D55E54F54C97B4"},
        KnownAnswer{"Substitution1", "7CA110454A1A6E57", CDES::kEcb, "01A1D6D039776742",
                    "690F5B0D9A26939B"},
        KnownAnswer{"Substitution2", "0131D9619DC1376E", CDES::kEcb, "5CD54CA83DEF57DA",
                    "7A389D10354BD271"},
        // Triple DES with both halves equal is single DES.
        KnownAnswer{"TwoEqualKeys", "0101010101010101" "0101010101010101", CDES::kEcb,
                    "8000000000000000", "95F8A5E5DD31D900"},
        KnownAnswer{"ThreeEqualKeys", "1046913489980131" "1046913489980131" "1046913489980131",
                    CDES::kEcb, "0000000000000000", "88D55E54F54C97B4"},
        // SP 800-67 three-key example, "The qufck brown fox jump".
        KnownAnswer{"Sp80067ThreeKeys",
                    "0123456789ABCDEF" "23456789ABCDEF01" "456789ABCDEF0123", CDES::kEcb,
                    "5468652071756663" "6B2062726F776E20" "666F78206A756D70",
                    "A826FD8CE53B855F" "CCE21C8112256FE6" "68D5C05DD9B6B900"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Key lengths ----------------------------------------------------------------
struct KeyLengthCase {
  uint32_t keyLength;
  int keyCount;
};

// 8 to 15 bytes give one key, 16 to 23 two, and from 24 on three; the rows take both ends of the
// first two ranges, then 24 and 40.
class KeyLengths : public ::testing::TestWithParam<KeyLengthCase> {};

// Bytes past the keys in use must not matter.
TEST_P(KeyLengths, DecideTheNumberOfKeys) {
  const KeyLengthCase& c = GetParam();
  Bytes key(c.keyLength);
  // 0x11 * i + 3 gives a different byte for each index below 256, so the keys taken from it differ
  // and a wrong key count shows.
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0x11 * i + 3);
  Bytes padded = key;
  // The filler is not read: OpenSslCrypt copies eight bytes for each key in use. A 40-byte key is
  // cut to 24.
  padded.resize(24, 0xEE);
  const Bytes plain = Hex("0011223344556677" "8899AABBCCDDEEFF");
  for (int mode : {CDES::kEcb, CDES::kCbc}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(Crypt(plain, key, false, mode),
              OpenSslCrypt(plain, padded, c.keyCount, false, mode == CDES::kCbc));
  }
}

INSTANTIATE_TEST_SUITE_P(Des, KeyLengths,
                         ::testing::Values(KeyLengthCase{8, 1}, KeyLengthCase{15, 1},
                                           KeyLengthCase{16, 2}, KeyLengthCase{23, 2},
                                           KeyLengthCase{24, 3}, KeyLengthCase{40, 3}),
                         [](const auto& info) {
                           return "Length" + std::to_string(info.param.keyLength);
                         });

// One argument is wrong in each call, so each check is proved by itself. The result is 0, and
// length, input and output keep their values.
TEST(Des, MissingArgumentsOrShortKeyTouchNothing) {
  const Bytes key(8, 0x42);
  Bytes in(16, 0x5A), out(16, 0xCC);
  uint32_t length = 16;
  EXPECT_EQ(CDES::Crypt(out.data(), in.data(), &length, key.data(), 7, 0, CDES::kEcb), 0);
  EXPECT_EQ(CDES::Crypt(nullptr, in.data(), &length, key.data(), 8, 0, CDES::kEcb), 0);
  EXPECT_EQ(CDES::Crypt(out.data(), nullptr, &length, key.data(), 8, 0, CDES::kEcb), 0);
  EXPECT_EQ(CDES::Crypt(out.data(), in.data(), nullptr, key.data(), 8, 0, CDES::kEcb), 0);
  EXPECT_EQ(CDES::Crypt(out.data(), in.data(), &length, nullptr, 8, 0, CDES::kEcb), 0);
  EXPECT_EQ(length, 16u);
  EXPECT_EQ(in, Bytes(16, 0x5A));
  EXPECT_EQ(out, Bytes(16, 0xCC));
}

// A length whose padded size does not fit the length word is refused, not turned
// into "processed 0 bytes" with success.
TEST(Des, LengthThatCannotBePaddedIsRefused) {
  const Bytes key(8, 0x42);
  Bytes in(8, 0x5A), out(8, 0xCC);
  // 0xFFFFFFF9 is the smallest such length: adding 7 gives 2^32, which wraps to 0. The buffers
  // hold only eight bytes, so the refusal must come before the data is processed.
  for (uint32_t given : {0xFFFFFFF9u, 0xFFFFFFFFu}) {
    uint32_t length = given;
    EXPECT_EQ(CDES::Crypt(out.data(), in.data(), &length, key.data(), 8, 0, CDES::kEcb), 0);
    EXPECT_EQ(length, given);
  }
  EXPECT_EQ(out, Bytes(8, 0xCC));
}

// Both cases return 1, so that result does not prove that the output was written. Empty input gets
// no padding block, and length stays as given.
TEST(Des, UnknownModeOrEmptyInputProcessNothing) {
  const Bytes key(8, 0x42);
  Bytes in(16, 0x5A), out(16, 0xCC);
  uint32_t length = 16;
  EXPECT_EQ(CDES::Crypt(out.data(), in.data(), &length, key.data(), 8, 0, 4), 1);
  EXPECT_EQ(length, 16u);
  EXPECT_EQ(out, Bytes(16, 0xCC));
  length = 0;
  EXPECT_EQ(CDES::Crypt(out.data(), in.data(), &length, key.data(), 8, 0, CDES::kCbc), 1);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(out, Bytes(16, 0xCC));
}

// ---- Padding and modes ------------------------------------------------------------
TEST(Des, PadsAPrivateCopyNotTheCallersInput) {
  const Bytes key = Hex("0123456789ABCDEF" "FEDCBA9876543210");
  // 60 bytes of data, then four bytes that are not the caller's data and must stay.
  Bytes in(64, 0xCC);
  // Bytes 60 to 63 keep 0xCC; padding in place would overwrite them and fail the comparison with
  // original.
  for (size_t i = 0; i < 60; ++i) in[i] = static_cast<uint8_t>(i * 7);
  const Bytes original = in;
  for (int mode : {CDES::kEcb, CDES::kCbc}) {
    SCOPED_TRACE(mode);
    Bytes out(64, 0xCC);
    uint32_t length = 60;
    ASSERT_EQ(CDES::Crypt(out.data(), in.data(), &length, key.data(), 16, 0, mode), 1);
    EXPECT_EQ(length, 64u);
    EXPECT_EQ(in, original);
    Bytes padded = Slice(original, 0, 60);
    // Padding is 0x80 and then zeros up to the block's end: 60 + 4 = 64 bytes.
    for (uint8_t b : {0x80, 0x00, 0x00, 0x00}) padded.push_back(b);
    EXPECT_EQ(out, OpenSslCrypt(padded, key, 2, false, mode == CDES::kCbc));
    // Deciphering keeps the padding.
    EXPECT_EQ(Crypt(out, key, true, mode), padded);
  }
}

TEST(Des, FullBlocksGetNoPaddingBlock) {
  const Bytes key = Hex("133457799BBCDFF1");
  const Bytes in(16, 0x33);
  // One block more than the input needs: bytes 16 to 23 keep 0xCC only if no padding block is
  // added.
  Bytes out(24, 0xCC);
  uint32_t length = 16;
  ASSERT_EQ(CDES::Crypt(out.data(), in.data(), &length, key.data(), 8, 0, CDES::kEcb), 1);
  EXPECT_EQ(length, 16u);
  EXPECT_EQ(Slice(out, 16, 8), Bytes(8, 0xCC));
}

// With a zero start the first block equals ECB; the second is E(P2 XOR C1), rebuilt below from ECB
// and Xor.
TEST(Des, CbcChainsTheSecondBlockOnTheFirstCiphertext) {
  const Bytes key = Hex("0123456789ABCDEF");
  const Bytes plain = Hex("1111111111111111" "2222222222222222");
  const Bytes cipher = Crypt(plain, key, false, CDES::kCbc);
  EXPECT_EQ(Slice(cipher, 0, 8), Crypt(Slice(plain, 0, 8), key, false, CDES::kEcb));
  EXPECT_EQ(Slice(cipher, 8, 8),
            Crypt(Xor(Slice(plain, 8, 8), Slice(cipher, 0, 8)), key, false, CDES::kEcb));

  // Deciphering in place restores both blocks.
  Bytes buffer = cipher;
  // In place, each plaintext block overwrites the ciphertext block that the next one needs for its
  // XOR, so Crypt has to keep that block aside first.
  uint32_t length = 16;
  ASSERT_EQ(CDES::Crypt(buffer.data(), buffer.data(), &length, key.data(), 8, 1, CDES::kCbc), 1);
  EXPECT_EQ(buffer, plain);
}

// Input and output are the same buffer. length stays 24 after the first call, as whole blocks get
// no padding, and serves the second call unchanged.
TEST(Des, EcbInPlaceRoundTrip) {
  const Bytes key = Hex("0123456789ABCDEF" "23456789ABCDEF01" "456789ABCDEF0123");
  const Bytes plain = Hex("5468652071756663" "6B2062726F776E20" "666F78206A756D70");
  Bytes buffer = plain;
  uint32_t length = 24;
  ASSERT_EQ(CDES::Crypt(buffer.data(), buffer.data(), &length, key.data(), 24, 0, CDES::kEcb), 1);
  EXPECT_EQ(buffer, Hex("A826FD8CE53B855F" "CCE21C8112256FE6" "68D5C05DD9B6B900"));
  ASSERT_EQ(CDES::Crypt(buffer.data(), buffer.data(), &length, key.data(), 24, 1, CDES::kEcb), 1);
  EXPECT_EQ(buffer, plain);
}

TEST(Des, ChainedModeFeedsTheOutputForward) {
  const Bytes key = Hex("0123456789ABCDEF" "FEDCBA9876543210");
  const Bytes plain = Hex("0102030405060708" "1112131415161718" "2122232425262728");
  // Enciphering: the same as CBC.
  EXPECT_EQ(Crypt(plain, key, false, CDES::kChained), Crypt(plain, key, false, CDES::kCbc));
  // Deciphering: out = D(in XOR previous out).
  const Bytes out = Crypt(plain, key, true, CDES::kChained);
  Bytes previous(8, 0);
  for (size_t i = 0; i < plain.size(); i += 8) {
    const Bytes expected = Crypt(Xor(Slice(plain, i, 8), previous), key, true, CDES::kEcb);
    EXPECT_EQ(Slice(out, i, 8), expected) << i;
    // The output is carried on here; in CBC deciphering it would be the input block.
    previous = expected;
  }
}

// Compared on a single block, once in each direction.
TEST(Des, BlockwiseModeEqualsEcb) {
  const Bytes key = Hex("0123456789ABCDEF");
  const Bytes one = Hex("4E6F772069732074");
  EXPECT_EQ(Crypt(one, key, false, CDES::kBlockwise), Crypt(one, key, false, CDES::kEcb));
  EXPECT_EQ(Crypt(one, key, true, CDES::kBlockwise), Crypt(one, key, true, CDES::kEcb));
}

// ---- Against OpenSSL ----------------------------------------------------------------
TEST(Des, RandomisedAgainstOpenSsl) {
  // A fixed seed gives the same 600 rounds on each run, so a failure can be repeated; the trace
  // names the round, key count, mode and length.
  const unsigned seed = 0x5EED1234;
  std::mt19937 random(seed);
  for (int round = 0; round < 600; ++round) {
    const int keyCount = 1 + static_cast<int>(random() % 3);
    const bool cbc = random() % 2;
    Bytes key(24);
    for (uint8_t& b : key) b = static_cast<uint8_t>(random());
    Bytes plain(1 + random() % 80);
    for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round << " keys "
                                      << keyCount << (cbc ? " CBC" : " ECB") << " length "
                                      << plain.size());

    // The padding is worked out apart from CDES: 13 bytes become 14 with 0x80 and then 16 with
    // zeros, while whole blocks stay as they are.
    Bytes padded = plain;
    if (padded.size() % 8) {
      padded.push_back(0x80);
      padded.resize((padded.size() + 7) / 8 * 8, 0);
    }
    // CDES tells the key count from the key's length, so the 24 bytes are cut to 8 * keyCount;
    // OpenSslCrypt is told the count separately.
    const Bytes usedKey(key.begin(), key.begin() + 8 * keyCount);
    const int mode = cbc ? CDES::kCbc : CDES::kEcb;
    const Bytes cipher = Crypt(plain, usedKey, false, mode);
    ASSERT_EQ(cipher, OpenSslCrypt(padded, key, keyCount, false, cbc));
    ASSERT_EQ(Crypt(cipher, usedKey, true, mode), padded);
    // Here padded is used as ciphertext, so deciphering is also compared on data that enciphering
    // did not produce.
    ASSERT_EQ(Crypt(padded, usedKey, true, mode), OpenSslCrypt(padded, key, keyCount, true, cbc));
  }
}

// Each call keeps its own key schedules: threads with different keys never see
// each other's.
TEST(Des, ConcurrentCallsWithDifferentKeys) {
  constexpr int kThreads = 4;
  const Bytes plain = Hex("0123456789ABCDEF" "0011223344556677" "8899AABBCCDDEEFF");
  std::vector<Bytes> keys, expected;
  for (int t = 0; t < kThreads; ++t) {
    // Threads 0 to 3 get 1, 2, 3 and 1 keys, so the three key counts run side by side.
    Bytes key(8 * (1 + t % 3));
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(t * 31 + i * 13);
    keys.push_back(key);
    Bytes full = key;
    full.resize(24);
    // Worked out before the threads start; from then on keys, expected and plain are only read.
    expected.push_back(OpenSslCrypt(plain, full, 1 + t % 3, false, true));
  }
  // Each thread counts in its own element, so no lock is needed.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 3000; ++i) {
        // A fresh buffer each time keeps an earlier correct result from hiding a failed call,
        // whose return value is not looked at.
        Bytes out(plain.size());
        uint32_t length = static_cast<uint32_t>(plain.size());
        CDES::Crypt(out.data(), plain.data(), &length, keys[t].data(),
                    static_cast<uint32_t>(keys[t].size()), 0, CDES::kCbc);
        if (out != expected[t]) ++mismatches[t];
      }
    });
  }
  // The counts may be read only after every thread has ended.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace vigil
