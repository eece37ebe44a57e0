// Hash speed on one 1 MiB buffer: CRC-32 against zlib, MD5, SHA-256 and
// SHA-512 against OpenSSL (hardware paths, then software only). The ratio rows
// time ours and the reference alternately in one loop, so that a loaded
// machine slows both alike; speed_ratio is our speed over the reference's.
#include "engine/data/hash.h"
#include "openssl_rows.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <ctime>
#include <string>

namespace {

const std::string& buffer()
{
    static const std::string b = [] {
        std::string s(1 << 20, '\0');
        uint32_t x = 1;
        for (auto& c : s) {
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        return s;
    }();
    return b;
}

void setBytes(benchmark::State& state) { state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer().size())); }

uint32_t ourCrc() { return Hash::crc32(buffer()); }

uint32_t zlibCrc()
{
    const auto& b = buffer();
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.data()), uInt(b.size())));
}

template <typename Ctx>
uint8_t ourDigest()
{
    const auto& b = buffer();
    uint8_t digest[64];
    Ctx ctx;
    ctx.init();
    ctx.update(b.data(), b.size()); // each context takes its own length type
    ctx.final(digest);
    return digest[0];
}

uint8_t opensslDigest(const EVP_MD* md)
{
    const auto& b = buffer();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(b.data(), b.size(), digest, &length, md, nullptr);
    return digest[0];
}

template <typename F>
void rate(benchmark::State& state, F f)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(f());
    setBytes(state);
}

double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Ours and the reference in turn on the same buffer, each timed on this thread's CPU clock.
template <typename Ours, typename Reference>
void ratio(benchmark::State& state, Ours ours, Reference reference)
{
    double oursTime = 0, referenceTime = 0;
    for (auto _ : state) {
        double t0 = threadSeconds();
        benchmark::DoNotOptimize(ours());
        double t1 = threadSeconds();
        benchmark::DoNotOptimize(reference());
        referenceTime += threadSeconds() - t1;
        oursTime += t1 - t0;
    }
    state.counters["speed_ratio"] = referenceTime / oursTime;
}

void registerRows()
{
    if (!BenchRows::opensslSoftware()) {
        benchmark::RegisterBenchmark("Ours/Crc32", rate<decltype(&ourCrc)>, &ourCrc);
        benchmark::RegisterBenchmark("Zlib/Crc32", rate<decltype(&zlibCrc)>, &zlibCrc);
        benchmark::RegisterBenchmark("Ours/Md5", rate<decltype(&ourDigest<Md5>)>, &ourDigest<Md5>);
        benchmark::RegisterBenchmark("Ours/Sha256", rate<decltype(&ourDigest<Sha256>)>, &ourDigest<Sha256>);
        benchmark::RegisterBenchmark("Ours/Sha512", rate<decltype(&ourDigest<Sha512>)>, &ourDigest<Sha512>);
        benchmark::RegisterBenchmark("Ratio/Crc32_vs_zlib", ratio<decltype(&ourCrc), decltype(&zlibCrc)>, &ourCrc,
                                     &zlibCrc);
    }
    auto md5 = [] { return opensslDigest(EVP_md5()); };
    auto sha256 = [] { return opensslDigest(EVP_sha256()); };
    auto sha512 = [] { return opensslDigest(EVP_sha512()); };
    benchmark::RegisterBenchmark(BenchRows::opensslName("Md5").c_str(), rate<decltype(md5)>, md5);
    benchmark::RegisterBenchmark(BenchRows::opensslName("Sha256").c_str(), rate<decltype(sha256)>, sha256);
    benchmark::RegisterBenchmark(BenchRows::opensslName("Sha512").c_str(), rate<decltype(sha512)>, sha512);
    if (BenchRows::opensslSoftware()) {
        // Against OpenSSL's integer-only code: the one our portable code is to keep up with.
        benchmark::RegisterBenchmark(BenchRows::opensslName("Sha256_ratio").c_str(),
                                     ratio<decltype(&ourDigest<Sha256>), decltype(sha256)>, &ourDigest<Sha256>,
                                     sha256);
        benchmark::RegisterBenchmark(BenchRows::opensslName("Sha512_ratio").c_str(),
                                     ratio<decltype(&ourDigest<Sha512>), decltype(sha512)>, &ourDigest<Sha512>,
                                     sha512);
    }
}

} // namespace

int main(int argc, char** argv) { return BenchRows::run(argc, argv, registerRows); }
