// Cipher, digest and packing throughput: Crypt::crypt and MD5 on 64 MiB
// against OpenSSL's libcrypto in the same run, and the document packing
// pipeline on a 1 MiB compressible body against zlib's compress2/uncompress.
// Prints the rates and the ratios after the benchmark table.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "core/crypt.h"
#include "store/format.h"

namespace {

// Times this program's cipher, digest and body packing beside OpenSSL and zlib doing comparable
// work on the same input. Two buffers, built once from fixed seeds, feed the benchmarks, and each
// benchmark reports the bytes it handled so that the library derives a bytes_per_second counter.
// RateReporter collects that counter under the benchmark's function name while the table prints,
// and main pairs the names afterwards to print the ratios. The OpenSSL providers must be loaded
// before the benchmarks run, because the RC4 peer looks its cipher up at run time.
const size_t kBig = 64u << 20;
const size_t kBody = 1u << 20;

const std::string& bigBuffer() {
  static const std::string data = [] {
    std::mt19937_64 gen(7);
    std::string s(kBig, '\0');
    // The size is a multiple of 8, so these steps fill the whole buffer: 67,108,864 bytes take
    // 8,388,608 draws.
    for (size_t k = 0; k + 8 <= s.size(); k += 8) {
      uint64_t v = gen();
      std::memcpy(&s[k], &v, 8);
    }
    return s;
  }();
  return data;
}

// Page-like HTML: repeated markup with varying words, about 4:1 under zlib.
const std::string& bodyBuffer() {
  static const std::string data = [] {
    static const char* words[] = {"outline", "page",     "diary",   "note",    "bookmark", "search", "the",
                                  "and",     "document", "meeting", "summary", "draft",    "plan"};
    std::mt19937 gen(3);
    std::string s;
    // Whole paragraphs are added until the target is reached, so the text normally overshoots; the
    // resize below trims it to exactly 1,048,576 bytes, possibly in the middle of a tag.
    while (s.size() < kBody) {
      s += "<p class=\"item\">";
      for (int w = 0; w < 12; ++w) {
        // The modulus must equal the number of entries in words: a larger one would read past the
        // array, a smaller one would never pick the last words.
        s += words[gen() % 13];
        s += ' ';
      }
      s += wxString::Format("%u", static_cast<unsigned>(gen() % 100000)).ToStdString();
      s += "</p>\n";
    }
    s.resize(kBody);
    return s;
  }();
  return data;
}

const unsigned char kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void Ours_Rc4(benchmark::State& state) {
  // A private copy, because the cipher writes its output over its input and the shared buffer must
  // stay unchanged for the other benchmarks.
  std::string buf = bigBuffer();
  Crypt c;
  rc4KeySchedule(c.rc4State, kKey, 16);
  auto* p = reinterpret_cast<unsigned char*>(buf.data());
  for (auto _ : state) {
    c.crypt(p, p, buf.size());
    benchmark::DoNotOptimize(p[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}
BENCHMARK(Ours_Rc4)->Unit(benchmark::kMillisecond);

void OpenSsl_Rc4(benchmark::State& state) {
  std::string buf = bigBuffer();
  auto* p = reinterpret_cast<unsigned char*>(buf.data());
  // The fetch yields null when no loaded provider offers RC4. The benchmark then leaves before
  // reporting any bytes, so it has no rate and its ratio line is omitted.
  EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
  if (!rc4) {
    state.SkipWithError("RC4 not available from OpenSSL");
    return;
  }
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    int n = 0;
    EVP_EncryptInit_ex(ctx, rc4, nullptr, kKey, nullptr);  // fresh key stream, as ours
    // The length parameter is an int; 67,108,864 fits, but a buffer of 2 GiB or more would not.
    EVP_EncryptUpdate(ctx, p, &n, p, static_cast<int>(buf.size()));
    benchmark::DoNotOptimize(p[0]);
  }
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(rc4);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}
BENCHMARK(OpenSsl_Rc4)->Unit(benchmark::kMillisecond);

void Ours_Md5(benchmark::State& state) {
  const std::string& buf = bigBuffer();
  unsigned char d[16];
  for (auto _ : state) {
    // A context carries the state of one digest, so each iteration starts a new one and runs init,
    // update and final in that order.
    Md5Context c;
    md5Init(c);
    md5Update(c, buf.data(), buf.size());
    md5Final(c, d);
    benchmark::DoNotOptimize(d[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}
BENCHMARK(Ours_Md5)->Unit(benchmark::kMillisecond);

void OpenSsl_Md5(benchmark::State& state) {
  const std::string& buf = bigBuffer();
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  for (auto _ : state) {
    EVP_Digest(buf.data(), buf.size(), d, &len, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(d[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}
BENCHMARK(OpenSsl_Md5)->Unit(benchmark::kMillisecond);

// Built on the first call and kept until exit, so the pointer stays valid and packing and
// unpacking share one key and mode. The adjacent literals join into a single string argument.
Crypt* documentCipher() {
  static Crypt c = [] {
    Crypt k;
    k.setKey(
        "dbid"
        "password"
        "2024-01-01 00:00:00");
    k.mode = "rr";
    return k;
  }();
  return &c;
}

// A null crypt measures packing without the cipher. The rate counts body bytes going in, not
// stored bytes coming out, which keeps it comparable with zlib's.
void packBench(benchmark::State& state, const Crypt* crypt) {
  const std::string& body = bodyBuffer();
  bool compressed = false;
  size_t stored = 0;
  for (auto _ : state) {
    std::string out = packBodyBytes(body, true, crypt, compressed);
    stored = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Body size over stored size from the last iteration: 1,048,576 bytes stored in 262,144 would
  // show 4.
  state.counters["ratio"] = double(body.size()) / double(stored);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
void Ours_PackBody(benchmark::State& state) { packBench(state, nullptr); }
void Ours_PackBodyCipher(benchmark::State& state) { packBench(state, documentCipher()); }
BENCHMARK(Ours_PackBody)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_PackBodyCipher)->Unit(benchmark::kMillisecond);

void unpackBench(benchmark::State& state, const Crypt* crypt) {
  const std::string& body = bodyBuffer();
  bool compressed = false;
  // Packed once outside the timed loop. The compressed flag set here has to accompany the bytes
  // into unpackBodyBytes.
  std::string stored = packBodyBytes(body, true, crypt, compressed);
  std::string out;
  for (auto _ : state) {
    // Only success and length are checked, which keeps a content comparison out of the timing.
    if (!unpackBodyBytes(stored, compressed, crypt, out) || out.size() != body.size()) {
      state.SkipWithError("unpack failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
void Ours_UnpackBody(benchmark::State& state) { unpackBench(state, nullptr); }
void Ours_UnpackBodyCipher(benchmark::State& state) { unpackBench(state, documentCipher()); }
BENCHMARK(Ours_UnpackBody)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_UnpackBodyCipher)->Unit(benchmark::kMillisecond);

void Zlib_Compress2(benchmark::State& state) {
  const std::string& body = bodyBuffer();
  std::string out(compressBound(body.size()), '\0');
  for (auto _ : state) {
    // len is both input and output: capacity going in, compressed size coming out. It is reset
    // each iteration, or the next call would see only the previous result's size as its room.
    uLongf len = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(body.data()),
              body.size(), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(len);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(Zlib_Compress2)->Unit(benchmark::kMillisecond);

void Zlib_Uncompress(benchmark::State& state) {
  const std::string& body = bodyBuffer();
  std::string z(compressBound(body.size()), '\0');
  // Starts as the capacity of z and becomes the true compressed length, which is what uncompress
  // must be given instead of z.size().
  uLongf zlen = z.size();
  compress2(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(body.data()),
            body.size(), Z_DEFAULT_COMPRESSION);
  std::string out(body.size(), '\0');
  for (auto _ : state) {
    uLongf len = out.size();
    uncompress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(z.data()), zlen);
    benchmark::DoNotOptimize(len);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(Zlib_Uncompress)->Unit(benchmark::kMillisecond);

// The console table, plus each run's rate kept for the closing ratios.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rates;  // MB/s by benchmark name
  // Colour is used only when standard output is a terminal, so redirected output has no escape
  // codes.
  RateReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Single runs, or the mean of repetitions.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean") continue;
      auto it = r.counters.find("bytes_per_second");
      // Stored in units of 1,000,000 bytes per second. The key is the bare function name that
      // printRatio looks up, and a later entry replaces an earlier one, so with repetitions the
      // mean, reported after the single runs, is what remains.
      if (it != r.counters.end()) rates[r.run_name.function_name] = it->second.value / 1e6;
    }
  }
};

// Prints nothing unless both sides have a rate, as when a command line filter leaves one out.
// Above 1 means ours is faster: 450 against 300 MB/s gives 1.50.
void printRatio(const RateReporter& r, const char* ours, const char* peer) {
  auto a = r.rates.find(ours), b = r.rates.find(peer);
  if (a == r.rates.end() || b == r.rates.end() || b->second <= 0) return;
  std::printf("%-22s %8.1f MB/s   %-16s %8.1f MB/s   ratio %.2f\n", ours, a->second, peer, b->second,
              a->second / b->second);
}

}  // namespace

int main(int argc, char** argv) {
  // RC4 lives in OpenSSL 3's legacy provider.
  OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  // Loading any provider explicitly stops OpenSSL from loading the default one by itself, so it is
  // requested here too; MD5 comes from it.
  OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");
  benchmark::Initialize(&argc, argv);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  printRatio(reporter, "Ours_Rc4", "OpenSsl_Rc4");
  printRatio(reporter, "Ours_Md5", "OpenSsl_Md5");
  printRatio(reporter, "Ours_PackBody", "Zlib_Compress2");
  // The zlib peer does no encryption, so this ratio includes the cost of the cipher on our side.
  printRatio(reporter, "Ours_PackBodyCipher", "Zlib_Compress2");
  printRatio(reporter, "Ours_UnpackBody", "Zlib_Uncompress");
  printRatio(reporter, "Ours_UnpackBodyCipher", "Zlib_Uncompress");
  benchmark::Shutdown();
  if (legacy) OSSL_PROVIDER_unload(legacy);
  if (deflt) OSSL_PROVIDER_unload(deflt);
  return 0;
}
