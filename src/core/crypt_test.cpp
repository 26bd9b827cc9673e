#include "core/crypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string hexOf(const unsigned char* p, size_t n) { return hexEncode(p, n).ToStdString(); }

std::string md5OfBytes(const std::string& bytes, size_t chunk) {
  Md5Context c;
  md5Init(c);
  for (size_t k = 0; k < bytes.size(); k += chunk)
    md5Update(c, bytes.data() + k, std::min(chunk, bytes.size() - k));
  unsigned char d[16];
  md5Final(c, d);
  return hexOf(d, 16);
}

}  // namespace

// RFC 6229: key stream for the keys 0x01 0x02 ... of each length, at offsets.
TEST(Rc4, Rfc6229KeyStreams) {
  struct Case {
    size_t keyLength;
    size_t offset;
    const char* stream;
  };
  const Case cases[] = {
      {5, 0, "b2396305f03dc027ccc3524a0a1118a8"},     {5, 16, "6982944f18fc82d589c403a47a0d0919"},
      {5, 240, "28cb1132c96ce286421dcaadb8b69eae"},   {5, 4080, "068326a2118416d21f9d04b2cd1ca050"},
      {7, 0, "293f02d47f37c9b633f2af5285feb46b"},     {7, 496, "75f81411e871cffa70b90c74c592e454"},
      {8, 0, "97ab8a1bf0afb96132f2f67258da15a8"},     {8, 4080, "d5fa5a3469d29aaaf83d23589db8c85b"},
      {10, 0, "ede3b04643e586cc907dc21851709902"},    {10, 256, "48532b21fb6079c9114c0ffd9c04a1ad"},
      {16, 0, "9ac7cc9a609d1ef7b2932899cde41b97"},    {16, 16, "5248c4959014126a6e8a84f11d1a9e1c"},
      {16, 4080, "ff38265c1642c1abe8d3c2fe5e572bf8"}, {24, 0, "0595e57fe5f0bb3c706edac8a4b2db11"},
      {24, 240, "b06b9b1e195d13d8f4a7995c4553ac05"},  {32, 0, "eaa6bd25880bf93d3f5d1e4ca2611d91"},
      {32, 4080, "a13a7c79c7e119b5ab0296ab28c300b9"},
  };
  unsigned char key[32];
  for (int k = 0; k < 32; ++k) key[k] = static_cast<unsigned char>(k + 1);
  for (const Case& c : cases) {
    Crypt crypt;
    rc4KeySchedule(crypt.rc4State, key, c.keyLength);
    std::vector<unsigned char> buf(c.offset + 16, 0);
    crypt.crypt(buf.data(), buf.data(), buf.size());
    EXPECT_EQ(hexOf(buf.data() + c.offset, 16), c.stream) << c.keyLength << "@" << c.offset;
  }
}

TEST(Crypt, SetKeyUsesTheMd5DigestOfTheUtf8Password) {
  // Oracle: openssl enc -rc4 with the MD5 digest of the password as the key.
  Crypt c;
  EXPECT_EQ(c.hashName, "md5");
  EXPECT_EQ(c.cipherName, "arcfour");
  EXPECT_TRUE(c.mode.empty());
  c.setKey(wxString::FromUTF8("p\xc3\xa4ssword"));
  unsigned char zeros[16] = {};
  c.crypt(zeros, zeros, 16);
  EXPECT_EQ(hexOf(zeros, 16), "411b42f44cac177f0564ff97076b9a4f");
  EXPECT_EQ(encryptToHex("abc", "abc"), "4a868a");
}

TEST(Crypt, EveryCallStartsTheKeyStreamAfresh) {
  Crypt c;
  c.setKey("secret");
  const unsigned char plain[] = "some plain bytes";
  unsigned char a[sizeof plain], b[sizeof plain];
  c.crypt(a, plain, sizeof plain);
  c.crypt(b, plain, sizeof plain);
  EXPECT_EQ(0, std::memcmp(a, b, sizeof plain));  // same stream for both buffers
  EXPECT_NE(0, std::memcmp(a, plain, sizeof plain));
  c.crypt(a, a, sizeof plain);  // in place, and the same call deciphers
  EXPECT_EQ(0, std::memcmp(a, plain, sizeof plain));
}

TEST(Md5, Rfc1321Suite) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (auto& [text, digest] : cases) EXPECT_EQ(md5Hex(text), digest) << text;
}

TEST(Md5, ChunkedUpdatesMatchOneCall) {
  // Pieces that straddle the 64-byte block and the 56-byte padding limit.
  std::string million(1000000, 'a');
  for (size_t chunk : {1000000, 1, 7, 55, 56, 63, 64, 65, 4096})
    EXPECT_EQ(md5OfBytes(million, chunk), "7707d6ae4e027c70eea2a935c2296f21") << chunk;
  for (size_t len : {55, 56, 57, 63, 64, 65, 119, 120}) {
    std::string s(len, 'x');
    EXPECT_EQ(md5OfBytes(s, 1), md5OfBytes(s, len)) << len;
  }
}

TEST(Md5, HexOfNonAsciiTextUsesUtf8) {
  EXPECT_EQ(md5Hex(wxString::FromUTF8("p\xc3\xa4ssword")), "8e1843033a0f6ee52e2f618aa8ebbef4");
}

TEST(HexText, EncryptDecryptRoundTrip) {
  EXPECT_EQ(encryptToHex("", "pw"), "");
  EXPECT_EQ(decryptHex("", "pw"), "");
  wxString text = wxString::FromUTF8(
      "Gr\xc3\xbc\xc3\x9f"
      "e, \xe4\xb8\x96\xe7\x95\x8c");  // 15 UTF-8 bytes
  wxString hex = encryptToHex(text, "pw");
  EXPECT_EQ(hex.length(), 30u);
  EXPECT_EQ(decryptHex(hex, "pw"), text);
  EXPECT_NE(decryptHex(hex, "other"), text);
}

TEST(HexText, DecryptStopsAtNulAndRefusesBadUtf8) {
  Crypt c;
  c.setKey("pw");
  unsigned char withNul[] = {'a', 'b', 0, 'c', 'd'};
  c.crypt(withNul, withNul, sizeof withNul);
  EXPECT_EQ(decryptHex(hexEncode(withNul, sizeof withNul), "pw"), "ab");
  unsigned char bad[] = {'a', 0xff, 'b'};
  c.crypt(bad, bad, sizeof bad);
  EXPECT_EQ(decryptHex(hexEncode(bad, sizeof bad), "pw"), "");
}

TEST(Hex, EncodeAndDecode) {
  const unsigned char bytes[] = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(hexEncode(bytes, 4), "000fa5ff");
  EXPECT_EQ(hexEncode(bytes, 0), "");
  unsigned char buf[8];
  std::memset(buf, 0x55, sizeof buf);
  ASSERT_EQ(hexDecode("000FA5fF", buf), 4);
  EXPECT_EQ(0, std::memcmp(buf, bytes, 4));
  EXPECT_EQ(buf[4], 0);
  std::memset(buf, 0x55, sizeof buf);
  ASSERT_EQ(hexDecode("abc", buf), 2);  // a last single digit is a high nibble
  EXPECT_EQ(buf[0], 0xab);
  EXPECT_EQ(buf[1], 0xc0);
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(hexDecode("", buf), 0);
  EXPECT_EQ(buf[0], 0);
}

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (auto& [plain, coded] : cases) {
    size_t n = std::strlen(plain);
    std::vector<char> out((n * 4 + 8) / 3 + 1, '#');
    int len = base64Encode(reinterpret_cast<const unsigned char*>(plain), n, out.data());
    EXPECT_EQ(std::string(out.data()), coded);
    EXPECT_EQ(len, static_cast<int>(std::strlen(coded)));

    std::string unpadded(coded);
    unpadded.erase(unpadded.find_last_not_of('=') + 1);
    std::vector<unsigned char> back(unpadded.size() * 3 / 4 + 1, '#');
    int got = base64Decode(unpadded.data(), unpadded.size(), back.data());
    EXPECT_EQ(got, static_cast<int>(n));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.data()), got), plain);
  }
}

TEST(Base64, AllByteValuesRoundTrip) {
  unsigned char bytes[256];
  for (int k = 0; k < 256; ++k) bytes[k] = static_cast<unsigned char>(255 - k);
  char text[(256 * 4 + 8) / 3 + 1];
  int n = base64Encode(bytes, 256, text);
  ASSERT_EQ(n, 344);
  EXPECT_EQ(std::string(text, 4), "//79");
  unsigned char back[256];
  EXPECT_EQ(base64Decode(text, 342, back), 256);  // without the "=="
  EXPECT_EQ(0, std::memcmp(back, bytes, 256));
}

TEST(CryptNames, OnlyTheExactLowerCaseNamesAreKnown) {
  EXPECT_TRUE(isKnownCryptAlgorithm("md5"));
  EXPECT_TRUE(isKnownCryptAlgorithm("arcfour"));
  for (const char* name : {"MD5", "Arcfour", "rc4", "", " md5"})
    EXPECT_FALSE(isKnownCryptAlgorithm(name)) << name;
}

TEST(StrictUtf8, StopsAtNulAndRefusesWhatCannotConvert) {
  wxString withNul("ab");
  withNul += wxUniChar(0);
  withNul += "cd";
  EXPECT_EQ(toUtf8Strict(withNul), "ab");
  EXPECT_EQ(toUtf8Strict(wxString::FromUTF8("\xc3\xa4")), "\xc3\xa4");
  wxString lone("a");
  lone += wxUniChar(0xD800);  // a lone surrogate has no UTF-8 form
  EXPECT_EQ(toUtf8Strict(lone), "");

  EXPECT_EQ(fromUtf8Strict("ab\0cd", 5), "ab");
  EXPECT_EQ(fromUtf8Strict("a\xc3(", 3), "");
  EXPECT_EQ(fromUtf8Strict("\xed\xa0\x80", 3), "");      // encoded surrogate
  EXPECT_EQ(fromUtf8Strict("\xc1\x81", 2), "");          // overlong
  EXPECT_EQ(fromUtf8Strict("\xf4\x90\x80\x80", 4), "");  // above U+10FFFF
  EXPECT_EQ(fromUtf8Strict("\xc3\xa4", 2), wxString::FromUTF8("\xc3\xa4"));
}
