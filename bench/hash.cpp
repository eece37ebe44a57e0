// Hash speed on one 1 MiB buffer: CRC-32 against zlib, MD5, SHA-256 and
// SHA-512 against OpenSSL (hardware paths, then software only).
#include "engine/data/hash.h"
#include "openssl_rows.h"

#include <openssl/evp.h>
#include <zlib.h>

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

void ourCrc32(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Hash::crc32(buffer()));
    setBytes(state);
}

void zlibCrc32(benchmark::State& state)
{
    const auto& b = buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(b.data()), uInt(b.size())));
    setBytes(state);
}

template <typename Ctx>
void ours(benchmark::State& state)
{
    const auto& b = buffer();
    uint8_t digest[64];
    for (auto _ : state) {
        Ctx ctx;
        ctx.init();
        ctx.update(b.data(), b.size()); // each context takes its own length type
        ctx.final(digest);
        benchmark::DoNotOptimize(digest);
    }
    setBytes(state);
}

void openssl(benchmark::State& state, const EVP_MD* md)
{
    const auto& b = buffer();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(b.data(), b.size(), digest, &length, md, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    setBytes(state);
}

void registerRows()
{
    if (!BenchRows::opensslSoftware()) {
        benchmark::RegisterBenchmark("Ours/Crc32", ourCrc32);
        benchmark::RegisterBenchmark("Zlib/Crc32", zlibCrc32);
        benchmark::RegisterBenchmark("Ours/Md5", ours<Md5>);
        benchmark::RegisterBenchmark("Ours/Sha256", ours<Sha256>);
        benchmark::RegisterBenchmark("Ours/Sha512", ours<Sha512>);
    }
    benchmark::RegisterBenchmark(BenchRows::opensslName("Md5").c_str(), openssl, EVP_md5());
    benchmark::RegisterBenchmark(BenchRows::opensslName("Sha256").c_str(), openssl, EVP_sha256());
    benchmark::RegisterBenchmark(BenchRows::opensslName("Sha512").c_str(), openssl, EVP_sha512());
}

} // namespace

int main(int argc, char** argv) { return BenchRows::run(argc, argv, registerRows); }
