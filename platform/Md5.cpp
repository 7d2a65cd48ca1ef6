#include "platform/Md5.h"

#include <openssl/evp.h>

#include "engine/core/Log.h"

namespace platform {
namespace {

// Fetching the algorithm is the slow part of a digest, so it happens once per process.
const EVP_MD* Md5Algorithm() {
    static const EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return algorithm;
}

}  // namespace

std::string Md5::Hex(std::string_view bytes) {
    const EVP_MD* algorithm = Md5Algorithm();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (algorithm == nullptr ||
        EVP_Digest(bytes.data(), bytes.size(), digest, &digestSize, algorithm, nullptr) != 1) {
        engine::Log::Error("md5: libcrypto has no MD5 digest");
        return {};
    }
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex(digestSize * 2, '0');
    for (unsigned int i = 0; i < digestSize; ++i) {
        hex[2 * i] = kHexDigits[digest[i] >> 4];
        hex[2 * i + 1] = kHexDigits[digest[i] & 0x0f];
    }
    return hex;
}

}  // namespace platform
