/*
 * Packs headers and bodies into their stored form and unpacks them again, checking both
 * directions. Sample text comes either from a repeated line that shrinks well or from seeded noise
 * that does not, and expected bytes are rebuilt with direct zlib calls and a separate
 * reverse-and-encipher helper, so a matching mistake in packing and unpacking would not cancel
 * out. Later tests feed truncated, altered, gzip-framed or wrongly sized input to the unpacker and
 * compare whatever it managed to inflate.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>

#include "core/crypt.h"
#include "store/format.h"

namespace {

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on each
// run; each byte is the low eight bits of one draw.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Overshoots by up to one line and then cuts to exactly n bytes, which lets callers hit the 149
// and 150 byte boundary.
std::string compressible(size_t n) {
  std::string s;
  while (s.size() < n) s += "<p>The same paragraph again and again.</p>\n";
  return s.substr(0, n);
}

// zlib's own one-shot compression at the default level: the reference for
// what the toolkit's stream must write.
std::string zlibCompress(const std::string& in) {
  // Goes in as the buffer's capacity and comes back as the length written, hence the resize
  // afterwards.
  uLongf len = compressBound(in.size());
  std::string out(len, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(in.data()),
                      in.size(), Z_DEFAULT_COMPRESSION),
            Z_OK);
  out.resize(len);
  return out;
}

std::string gzipCompress(const std::string& in) {
  z_stream z{};
  // Adding 16 to the window bits selects gzip framing, whose header and trailer are larger than
  // zlib's; the 32 spare bytes below leave room, since the single Z_FINISH call must fit
  // everything.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(compressBound(in.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = in.size();
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = out.size();
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// RC4 from the start of the key stream over `bytes`, reversed first when asked.
std::string expectedCipher(std::string bytes, const Crypt& c, bool reverse) {
  // The parameter is a copy, so the caller's text stays usable for later comparisons.
  if (reverse) std::reverse(bytes.begin(), bytes.end());
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  c.crypt(p, p, bytes.size());
  return bytes;
}

}  // namespace

TEST(PackBody, CompressionThresholdAndShrinkRule) {
  struct Case {
    std::string body;
    bool comp;
    bool expectCompressed;
  };
  // Noise cannot win: zlib framing alone adds 6 bytes (2 header, 4 checksum), so 150 random bytes
  // come out longer and are stored as they are.
  const Case cases[] = {
      {compressible(149), true, false},                                         // below the threshold
      {compressible(150), true, true},     {compressible(150), false, false},   // "comp" off
      {compressible(5000), true, true},    {randomBytes(150, 1), true, false},  // does not shrink
      {randomBytes(4000, 2), true, false}, {"", true, false},
  };
  for (const Case& c : cases) {
    // Starts true so that the uncompressed cases prove packBodyBytes clears it.
    bool compressed = true;
    std::string stored = packBodyBytes(c.body, c.comp, nullptr, compressed);
    EXPECT_EQ(compressed, c.expectCompressed) << c.body.size();
    EXPECT_EQ(stored, compressed ? zlibCompress(c.body) : c.body) << c.body.size();
    std::string back;
    EXPECT_TRUE(unpackBodyBytes(stored, compressed, nullptr, back));
    EXPECT_EQ(back, c.body);
  }
}

TEST(PackBody, ModesReverseThenEncipher) {
  struct Case {
    const char* mode;
    bool reverseHeader, reverseBody;
  };
  // A mode shorter than two characters counts as no reversal for the missing position: "r"
  // reverses headers only, "" neither.
  const Case cases[] = {{"rr", true, true},  {"nn", false, false}, {"rn", true, false},
                        {"nr", false, true}, {"r", true, false},   {"", false, false}};
  const std::string plainBody = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::string bigBody = compressible(1000);
  NodeHeader header{{Key::cap, "Caf\xc3\xa9"}, {Key::p, "1"}};
  const std::string headerUtf8 = "cap=Caf\xc3\xa9\np=1\n";
  for (const Case& c : cases) {
    Crypt crypt;
    crypt.setKey("key text");
    crypt.mode = c.mode;
    bool compressed;
    // At 36 bytes this body is under the 150 byte minimum, so it stays uncompressed although
    // compression is requested, and only the cipher step shows.
    std::string stored = packBodyBytes(plainBody, true, &crypt, compressed);
    EXPECT_FALSE(compressed);
    EXPECT_EQ(stored, expectedCipher(plainBody, crypt, c.reverseBody)) << c.mode;
    stored = packBodyBytes(bigBody, true, &crypt, compressed);
    EXPECT_TRUE(compressed);
    // Pins the order: compress, reverse, encipher. Enciphering first would leave noise that no
    // longer shrinks.
    EXPECT_EQ(stored, expectedCipher(zlibCompress(bigBody), crypt, c.reverseBody)) << c.mode;
    std::string back;
    EXPECT_TRUE(unpackBodyBytes(stored, true, &crypt, back));
    EXPECT_EQ(back, bigBody) << c.mode;

    std::string hdr = packHeaderBytes(header, &crypt);
    EXPECT_EQ(hdr, expectedCipher(headerUtf8, crypt, c.reverseHeader)) << c.mode;
    EXPECT_EQ(unpackHeaderBytes(hdr, &crypt), header) << c.mode;
  }
}

TEST(PackHeader, EmptyHeaderIsStoredAsNothing) {
  Crypt crypt;
  crypt.setKey("k");
  crypt.mode = "rr";
  EXPECT_EQ(packHeaderBytes(NodeHeader{}, &crypt), "");
  EXPECT_EQ(packHeaderBytes(NodeHeader{}, nullptr), "");
  EXPECT_TRUE(unpackHeaderBytes("", &crypt).empty());
  EXPECT_EQ(packHeaderBytes(NodeHeader{{Key::sz, "0"}}, nullptr), "sz=0\n");
}

TEST(PackHeader, WrongKeyOrBadUtf8GivesNoProperties) {
  Crypt right, wrong;
  right.setKey("right");
  wrong.setKey("wrong");
  NodeHeader h{{Key::cap, "x"}, {Key::ch, "2,3"}};
  std::string stored = packHeaderBytes(h, &right);
  // Only inequality is asserted: RC4 carries no check value, so a wrong key shows up only as
  // garbage that fails to decode or parse.
  EXPECT_NE(unpackHeaderBytes(stored, &wrong), h);
  // 0xFF can never occur in UTF-8, and one bad byte discards the whole header, not just its own
  // value.
  EXPECT_TRUE(unpackHeaderBytes("cap=\xff\xfe\n", nullptr).empty());
}

TEST(UnpackBody, InflaterTakesGzipToo) {
  std::string body = compressible(3000);
  std::string back;
  EXPECT_TRUE(unpackBodyBytes(gzipCompress(body), true, nullptr, back));
  EXPECT_EQ(back, body);
}

TEST(UnpackBody, DamagedCompressedDataIsReported) {
  // The repeated half shrinks to very little, so the middle of the compressed stream falls among
  // the noise.
  std::string body = compressible(20000) + randomBytes(20000, 3);
  std::string z = zlibCompress(body);
  std::string back;
  EXPECT_FALSE(unpackBodyBytes(z.substr(0, z.size() / 2), true, nullptr, back));  // truncated
  EXPECT_LT(back.size(), body.size());
  // Even on failure the output must be a true prefix of the body.
  EXPECT_EQ(back, body.substr(0, back.size()));
  EXPECT_FALSE(unpackBodyBytes("not zlib at all, plainly", true, nullptr, back));
  std::string flipped = z;
  // The altered byte may still decode to something, but then the Adler-32 check fails. The output
  // is not compared, as it may hold wrong bytes.
  flipped[z.size() / 2] ^= 0x55;
  EXPECT_FALSE(unpackBodyBytes(flipped, true, nullptr, back));
  // A flag without bytes loses nothing.
  EXPECT_TRUE(unpackBodyBytes("", true, nullptr, back));
  EXPECT_EQ(back, "");
}

TEST(UnpackBody, ASizeHintThatIsWrongChangesNothing) {
  // "sz" sizes the buffer only: a stale, tiny, absurd or missing hint
  // inflates the same bytes, and a damaged stream still fails.
  const std::string body = compressible(300000) + randomBytes(5000, 9);
  const std::string z = zlibCompress(body);
  // Hints 1 and size - 1 are too small for the one-call inflater, so zlib takes over with a
  // growing buffer; larger ones are trimmed to the real length. The last exceeds 1100 times the
  // stored size and is ignored before anything is allocated.
  for (size_t hint : {size_t(0), size_t(1), body.size() - 1, body.size(), body.size() + 1, body.size() * 3,
                      size_t(1) << 40}) {
    std::string back;
    EXPECT_TRUE(unpackBodyBytes(z, true, nullptr, back, hint)) << hint;
    EXPECT_EQ(back, body) << hint;
    // The final 4 bytes are the checksum, so cutting 10 also removes compressed data.
    EXPECT_FALSE(unpackBodyBytes(z.substr(0, z.size() - 10), true, nullptr, back, hint)) << hint;
    EXPECT_EQ(back, body.substr(0, back.size())) << hint;
  }
  std::string empty;
  // An empty body still compresses to a non-empty stream, so the 100 byte buffer is really
  // allocated and must shrink to 0.
  EXPECT_TRUE(unpackBodyBytes(zlibCompress(""), true, nullptr, empty, 100));
  EXPECT_EQ(empty, "");
}

TEST(UnpackBody, BytesAfterTheStreamAndABadChecksumAsZlibTakesThem) {
  // With and without the size: bytes after the stream's end are not read,
  // and a stream whose check value is wrong fails after giving every byte.
  const std::string body = compressible(5000) + randomBytes(700, 4);
  const std::string z = zlibCompress(body);
  std::string badCheck = z;
  // Changes only the stored checksum, leaving the compressed data intact, which is why the full
  // body is expected despite the failure.
  badCheck.back() ^= 0x01;
  for (size_t hint : {size_t(0), body.size()}) {
    std::string back;
    EXPECT_TRUE(unpackBodyBytes(z + "trailing bytes", true, nullptr, back, hint)) << hint;
    EXPECT_EQ(back, body) << hint;
    EXPECT_FALSE(unpackBodyBytes(badCheck, true, nullptr, back, hint)) << hint;
    EXPECT_EQ(back, body) << hint;
    // A gzip stream starts with 0x1F, whose low four bits are 15 rather than the 8 of a zlib
    // header, so even with a size it goes to zlib's inflater.
    EXPECT_TRUE(unpackBodyBytes(gzipCompress(body), true, nullptr, back, hint)) << hint;
    EXPECT_EQ(back, body) << hint;
  }
}

TEST(UnpackBody, UncompressedBytesComeBackAsStored) {
  std::string odd = "\xff\x00\xfe binary";
  odd[1] = '\0';
  std::string back;
  // With the flag off and no cipher the bytes are copied without inflating or decoding, so a byte
  // that is invalid in UTF-8 survives.
  EXPECT_TRUE(unpackBodyBytes(odd, false, nullptr, back));
  EXPECT_EQ(back, odd);
}
