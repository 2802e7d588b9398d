#include "game/cipher_key.h"

#include <algorithm>

namespace game {

bool IsPermutationOfAlphabet(std::string_view key) {
    std::string sorted(key);
    std::sort(sorted.begin(), sorted.end());
    return sorted == kAlphabet;
}

}  // namespace game
