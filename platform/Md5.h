#pragma once
// MD5 (RFC 1321) of the save's tamper check. Not for anything that needs secrecy.
#include <string>
#include <string_view>

namespace platform {

class Md5 {
public:
    /// 32 lowercase hexadecimal digits of the digest of the bytes (UTF-8 text goes in as it is);
    /// "" only when libcrypto cannot give MD5, which is logged.
    static std::string Hex(std::string_view bytes);
};

}  // namespace platform
