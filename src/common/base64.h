#pragma once

// Standard Base64 (the alphabet with "+" and "/", "=" padding), written and
// read strictly: a text is read only when it is exactly what the writer
// would write for its bytes (length a multiple of 4, padding only at the
// end and only as much as needed, unused bits of the last character zero,
// no white space or any other character).

#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::base64 {

std::string encode(std::string_view bytes);

// The bytes of `text`, or what is wrong with it:
// "longueur {n} non multiple de 4", "caractère {code} invalide à la
// position {i}", "remplissage invalide à la position {i}", "bits de fin non
// nuls à la position {i}" (positions from 0, codes as decimal byte values).
Result<std::string> decode(std::string_view text);

// The size that `decode` gives for a text it accepts.
std::size_t decoded_size(std::string_view text);

}  // namespace tolvane::base64
