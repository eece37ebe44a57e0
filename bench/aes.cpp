// AES-256 in single blocks (ECB) over one 1 MiB buffer, ours against OpenSSL's
// EVP (hardware paths, then software only), both directions.
#include "engine/data/aes.h"
#include "openssl_rows.h"

#include <openssl/evp.h>

#include <string>

namespace {

// 1 << 20 is 1,048,576 bytes, exactly 65,536 blocks of 16, so the block loop in ours never meets a
// partial block.
constexpr size_t kBytes = 1 << 20;
const uint8_t kKey[32] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// Made once on first call and shared by every row, which each rewrite it in place, so a row starts
// from whatever the rows before it left.
std::string& buffer()
{
    static std::string b(kBytes, 'p');
    return b;
}

void ours(benchmark::State& state, bool encrypt)
{
    Aes aes;
    aes.setKey(kKey, 256);
    auto* p = reinterpret_cast<uint8_t*>(buffer().data());
    for (auto _ : state) {
        // Each block is read and written at the same address, so the pass works in place like the
        // OpenSSL row.
        for (size_t at = 0; at < kBytes; at += 16)
            encrypt ? aes.encryptBlock(p + at, p + at) : aes.decryptBlock(p + at, p + at);
        // Keeps the compiler from dropping the block writes, whose results nothing reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void openssl(benchmark::State& state, bool encrypt)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, kKey, nullptr, encrypt ? 1 : 0);
    // With padding off, each update gives back every full block it was handed, with no final block
    // held back for a finish call.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    auto* p = reinterpret_cast<unsigned char*>(buffer().data());
    int outLength = 0;
    for (auto _ : state) {
        // One update over the whole buffer per iteration, in place; outLength is not checked.
        EVP_CipherUpdate(ctx, p, &outLength, p, int(kBytes));
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void registerRows()
{
    // Our rows are registered only when opensslSoftware() is false; the OpenSSL rows are
    // registered either way.
    if (!BenchRows::opensslSoftware()) {
        benchmark::RegisterBenchmark("Ours/Aes256EcbEncrypt", ours, true);
        benchmark::RegisterBenchmark("Ours/Aes256EcbDecrypt", ours, false);
    }
    benchmark::RegisterBenchmark(BenchRows::opensslName("Aes256EcbEncrypt").c_str(), openssl, true);
    benchmark::RegisterBenchmark(BenchRows::opensslName("Aes256EcbDecrypt").c_str(), openssl, false);
}

} // namespace

int main(int argc, char** argv) { return BenchRows::run(argc, argv, registerRows); }
